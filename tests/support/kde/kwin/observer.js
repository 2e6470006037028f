// The tests' own view of KWin, apart from Zelvaro's script: every window (Zelvaro's too) with
// its process and frame, the active window and the current desktop, sent whole to the test
// program at each change.
const service = "dev.zelvaro.KwinTest";
const path = "/dev/zelvaro/KwinTest";
const iface = "dev.zelvaro.KwinTest1";

function describe(w) {
    const f = w.frameGeometry;
    return {
        id: String(w.internalId), pid: w.pid, normal: w.normalWindow, caption: w.caption,
        moving: w.move, moveable: w.moveable, x: f.x, y: f.y, width: f.width, height: f.height
    };
}

function publish() {
    const active = workspace.activeWindow;
    callDBus(service, path, iface, "state", JSON.stringify({
        // The stacking order holds layer-shell surfaces too.
        windows: workspace.stackingOrder.filter(function (w) { return !w.deleted; }).map(describe),
        active: active ? String(active.internalId) : "",
        desktop: workspace.currentDesktop ? String(workspace.currentDesktop.id) : "",
        desktops: workspace.desktops.map(function (d) { return String(d.id); })
    }));
}

function watch(w) {
    w.frameGeometryChanged.connect(publish);
    w.interactiveMoveResizeStarted.connect(publish);
    w.interactiveMoveResizeFinished.connect(publish);
}

workspace.windowList().forEach(watch);
workspace.windowAdded.connect(function (w) {
    watch(w);
    publish();
});
workspace.windowRemoved.connect(publish);
workspace.windowActivated.connect(publish);
workspace.currentDesktopChanged.connect(publish);
workspace.desktopsChanged.connect(publish);
// A pointer motion brings a fresh state: the tests' way to see all KWin did up to then.
workspace.cursorPosChanged.connect(publish);
publish();
