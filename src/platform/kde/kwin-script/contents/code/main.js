// Zelvaro's eyes and hands inside KWin. It reports windows, drags, the active window and the
// outputs to Zelvaro over D-Bus, and places windows when Zelvaro asks.
//
// A KWin script cannot export a D-Bus object, so requests travel the other way round: the
// script keeps one call to Zelvaro's nextRequests open, and Zelvaro answers it when it has
// requests (or empty, before the bus's timeout). Only the owner of Zelvaro's bus name can
// send that answer, so no other client can move windows through this script.

const service = "dev.zelvaro.Zelvaro";
const path = "/dev/zelvaro/Zelvaro/KWin";
const iface = "dev.zelvaro.KWinScript1";
// An open call older than the bus's default timeout (25 s) has failed silently: KWin does
// not call back on errors.
const pollLostAfterMs = 30000;

let ownPid = -1;
let pollSentAt = 0;
const tracked = new Map();
// Sections Zelvaro handed for the window being dragged: while set, the script reports the
// section under the pointer when it changes instead of every step.
let drag = null;
const maxSections = 64;

// Steps go to Zelvaro at most once per stepIntervalMs: a 1 kHz mouse would otherwise cost a
// bus message a millisecond on both sides. A step held back is sent when the interval ends,
// or before the finish, so the last one always arrives.
const stepIntervalMs = 4;
let lastStepSentAt = 0;
let heldStep = null;
const stepTimer = new QTimer();
stepTimer.singleShot = true;
stepTimer.timeout.connect(sendHeldStep);

function sendHeldStep() {
    stepTimer.stop();
    if (heldStep) {
        const step = heldStep;
        heldStep = null;
        lastStepSentAt = Date.now();
        send(step);
    }
}

function sendStep(step) {
    const now = Date.now();
    if (!heldStep && now - lastStepSentAt >= stepIntervalMs) {
        lastStepSentAt = now;
        send(step);
        return;
    }
    heldStep = step;
    if (!stepTimer.active) {
        stepTimer.interval = Math.max(1, stepIntervalMs - (now - lastStepSentAt));
        stepTimer.start();
    }
}

function send(event) {
    callDBus(service, path, iface, "report", JSON.stringify(event), function () {
        // Zelvaro answered, so it is there: make sure a request call is open.
        if (pollSentAt === 0 || Date.now() - pollSentAt > pollLostAfterMs) {
            poll();
        }
    });
}

function rect(r) {
    return { x: r.x, y: r.y, width: r.width, height: r.height };
}

function windowId(w) {
    return String(w.internalId);
}

function describe(w) {
    return {
        id: windowId(w),
        pid: w.pid,
        caption: w.caption,
        resourceClass: String(w.resourceClass),
        normal: w.normalWindow,
        transient: Boolean(w.transient),
        frame: rect(w.frameGeometry)
    };
}

function isCandidate(w) {
    return w.normalWindow && !w.specialWindow && w.pid !== ownPid;
}

function reportOutputs() {
    const outputs = workspace.screens.map(function (o) {
        const area = workspace.clientArea(KWin.MaximizeArea, o, workspace.currentDesktop);
        // What the EDID says, for Zelvaro to know the monitor wherever it is plugged in.
        return {
            name: o.name, manufacturer: String(o.manufacturer || ""), model: String(o.model || ""),
            serialNumber: String(o.serialNumber || ""), geometry: rect(o.geometry), workArea: rect(area),
            scale: o.devicePixelRatio
        };
    });
    send({ type: "outputs", outputs: outputs });
}

// With the pointer, which the layout chosen for the desktop depends on too: the script sees it
// only at reports.
function reportDesktop() {
    const d = workspace.currentDesktop;
    send({ type: "desktop", number: d ? d.x11DesktopNumber : 0, cursor: workspace.cursorPos });
}

function reportActive() {
    const w = workspace.activeWindow;
    send({ type: "active", id: w && tracked.has(windowId(w)) ? windowId(w) : "" });
}

function track(w) {
    if (!isCandidate(w) || tracked.has(windowId(w))) {
        return;
    }
    const id = windowId(w);
    tracked.set(id, w);
    send(Object.assign({ type: "added" }, describe(w)));
    // KWin activates a Wayland window before it announces it.
    if (workspace.activeWindow === w) {
        reportActive();
    }
    w.interactiveMoveResizeStarted.connect(function () {
        send({ type: "moveStarted", id: id, move: w.move, frame: rect(w.frameGeometry), cursor: workspace.cursorPos });
    });
    w.interactiveMoveResizeStepped.connect(function (r) {
        if (drag && drag.id === id) {
            const hovered = sectionAt(workspace.cursorPos);
            if (hovered !== drag.hovered) {
                drag.hovered = hovered;
                send({ type: "hover", id: id, index: hovered, frame: rect(r), cursor: workspace.cursorPos });
            }
            return;
        }
        sendStep({ type: "moveStepped", id: id, frame: rect(r), cursor: workspace.cursorPos });
    });
    w.interactiveMoveResizeFinished.connect(function () {
        sendHeldStep();
        if (drag && drag.id === id) {
            drag = null;
        }
        // With the time, which Zelvaro orders the key state's changes by: they come faster.
        send({ type: "moveFinished", id: id, frame: rect(w.frameGeometry), cursor: workspace.cursorPos, time: Date.now() });
    });
    w.frameGeometryChanged.connect(function () {
        if (!w.move && !w.resize) {
            send({ type: "geometry", id: id, frame: rect(w.frameGeometry) });
        }
    });
}

function untrack(w) {
    const id = windowId(w);
    if (tracked.delete(id)) {
        send({ type: "removed", id: id, caption: w.caption });
    }
}

function validFrame(f) {
    const numbers = [f.x, f.y, f.width, f.height];
    return numbers.every(function (n) { return typeof n === "number" && isFinite(n) && Math.abs(n) < 1e6; }) &&
        f.width >= 1 && f.height >= 1;
}

function place(request) {
    const w = tracked.get(request.id);
    const answer = { type: "placed", serial: request.serial, id: request.id, ok: false };
    if (!w) {
        answer.error = "no such window";
    } else if (!validFrame(request.frame)) {
        answer.error = "invalid frame";
    } else if (!w.moveable) {
        answer.error = "window cannot move";
    } else {
        // A new object: assigning fields of the returned rectangle would only move a copy.
        w.frameGeometry = {
            x: request.frame.x, y: request.frame.y,
            width: w.resizeable ? request.frame.width : w.frameGeometry.width,
            height: w.resizeable ? request.frame.height : w.frameGeometry.height
        };
        answer.ok = true;
        answer.frame = rect(w.frameGeometry);
    }
    send(answer);
}

function sectionAt(p) {
    for (let i = 0; i < drag.sections.length; ++i) {
        const r = drag.sections[i];
        if (r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height) {
            return i;
        }
    }
    return -1;
}

function followSections(request) {
    const w = tracked.get(request.id);
    const rects = Array.isArray(request.sections) ? request.sections : [];
    if (!w || !(w.move || w.resize) || rects.length > maxSections || !rects.every(validFrame)) {
        send({ type: "sectionsRefused", id: request.id });
        return;
    }
    drag = { id: request.id, sections: rects.map(rect), hovered: -2 };
    const hovered = sectionAt(workspace.cursorPos);
    drag.hovered = hovered;
    send({ type: "hover", id: request.id, index: hovered, frame: rect(w.frameGeometry), cursor: workspace.cursorPos });
}

function handle(requests) {
    pollSentAt = 0;
    let list;
    try {
        list = JSON.parse(requests);
    } catch (e) {
        list = [];
    }
    if (!Array.isArray(list)) {
        list = [];
    }
    list.forEach(function (r) {
        if (r && r.op === "place" && typeof r.id === "string" && r.frame) {
            place(r);
        } else if (r && r.op === "sections" && typeof r.id === "string") {
            followSections(r);
        } else if (r && r.op === "resync") {
            resync();
        }
    });
    poll();
}

function poll() {
    pollSentAt = Date.now();
    callDBus(service, path, iface, "nextRequests", handle);
}

function resync() {
    reportOutputs();
    reportDesktop();
    tracked.forEach(function (w) {
        send(Object.assign({ type: "added" }, describe(w)));
    });
    reportActive();
}

function start() {
    workspace.windowList().forEach(track);
    workspace.windowAdded.connect(function (w) {
        track(w);
    });
    workspace.windowRemoved.connect(untrack);
    workspace.windowActivated.connect(reportActive);
    workspace.screensChanged.connect(reportOutputs);
    workspace.currentDesktopChanged.connect(function () {
        reportOutputs();
        reportDesktop();
    });
    reportOutputs();
    reportDesktop();
    reportActive();
}

// Zelvaro's answer to hello names its process, whose own windows are never tracked.
callDBus(service, path, iface, "hello", function (reply) {
    let info = {};
    try {
        info = JSON.parse(reply);
    } catch (e) {
        info = {};
    }
    ownPid = typeof info.pid === "number" ? info.pid : -1;
    start();
    poll();
});
