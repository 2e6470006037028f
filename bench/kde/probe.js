// The benchmark's view of KWin: windows appearing and going (Zelvaro's layer-shell surfaces
// among them) and interactive moves starting and ending, each stamped with KWin's clock when
// the signal ran. KWin adds a window to its workspace once its surface has committed a
// buffer it can paint.
const service = "dev.zelvaro.KwinBench";
const path = "/dev/zelvaro/KwinBench";
const iface = "dev.zelvaro.KwinBench1";

function tell(type, w) {
    const f = w.frameGeometry;
    callDBus(service, path, iface, "report", JSON.stringify({
        type: type, time: Date.now(), id: String(w.internalId), pid: w.pid,
        normal: w.normalWindow, caption: w.caption, resourceClass: String(w.resourceClass), x: f.x, y: f.y, width: f.width, height: f.height
    }));
}

function watch(w) {
    w.interactiveMoveResizeStarted.connect(function () { tell("moveStarted", w); });
    w.interactiveMoveResizeFinished.connect(function () { tell("moveFinished", w); });
}

workspace.windowList().forEach(function (w) {
    watch(w);
    tell("added", w);
});
workspace.windowAdded.connect(function (w) {
    watch(w);
    tell("added", w);
});
workspace.windowRemoved.connect(function (w) { tell("removed", w); });
