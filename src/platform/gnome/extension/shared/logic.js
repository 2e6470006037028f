// The extension's decisions that need no shell: argument checks, rectangle arithmetic and
// the drag's modifier state. Plain script with no imports so that both extension forms and
// the gjs tests load it; everything it offers is in zelvaroExports.

// The D-Bus interface this extension serves; the program refuses any other.
const interfaceVersion = 2;

// Modifier bits of Clutter.ModifierType that matter to the program: Shift, Control, Alt
// (Mod1), Mod4 and Super. Lock and the pointer buttons are left out so that Caps Lock or a
// button press during a drag is no modifier change.
const modifierMask = (1 << 0) | (1 << 2) | (1 << 3) | (1 << 6) | (1 << 26);

// Frames larger than this on either side are refused whatever the monitors: no monitor
// layout comes near it, and Mutter's own sizes are 16-bit.
const sizeLimit = 32767;

// Most sections an overlay call may show; a bigger count is a broken caller.
const sectionLimit = 256;

// Zelvaro's own windows are named to the extension by this ending of their title, with a
// serial after it; the program's pid says whose they are.
const ownWindowMark = ' #';

function isInteger(value) {
    return typeof value === 'number' && Number.isInteger(value);
}

function intersects(a, b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
        b.y < a.y + a.height;
}

// The bounding box of every monitor, or null without monitors.
function unionOf(monitors) {
    if (monitors.length === 0)
        return null;
    let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (const m of monitors) {
        minX = Math.min(minX, m.x);
        minY = Math.min(minY, m.y);
        maxX = Math.max(maxX, m.x + m.width);
        maxY = Math.max(maxY, m.y + m.height);
    }
    return {x: minX, y: minY, width: maxX - minX, height: maxY - minY};
}

// Why a frame cannot be given to a window, or null when it can. A frame must have a
// positive size no larger than all monitors together and must overlap some monitor.
function checkFrame(frame, monitors) {
    for (const key of ['x', 'y', 'width', 'height']) {
        if (!isInteger(frame[key]))
            return `${key} is not a whole number`;
    }
    const all = unionOf(monitors);
    if (all === null)
        return 'there is no monitor';
    if (frame.width < 1 || frame.height < 1 || frame.width > sizeLimit ||
        frame.height > sizeLimit || frame.width > all.width || frame.height > all.height)
        return `absurd size ${frame.width}x${frame.height}`;
    if (!monitors.some(m => intersects(frame, m)))
        return `frame ${frame.x},${frame.y} ${frame.width}x${frame.height} is off every monitor`;
    return null;
}

// Why sections cannot be shown on the monitor, or null when they can. `highlighted` is an
// index into `sections`, or -1 for none, or a list of indices (a span).
function checkSections(monitorIndex, sections, highlighted, monitors) {
    if (!isInteger(monitorIndex) || monitorIndex < 0 || monitorIndex >= monitors.length)
        return `no monitor ${monitorIndex}`;
    if (sections.length === 0 || sections.length > sectionLimit)
        return `${sections.length} sections`;
    if (Array.isArray(highlighted)) {
        const bad = highlighted.find(h => !isInteger(h) || h < 0 || h >= sections.length);
        if (bad !== undefined)
            return `no section ${bad} to highlight`;
    } else if (!isInteger(highlighted) || highlighted < -1 || highlighted >= sections.length) {
        return `no section ${highlighted} to highlight`;
    }
    const monitor = monitors[monitorIndex];
    for (let i = 0; i < sections.length; i++) {
        const s = sections[i];
        if (![s.x, s.y, s.width, s.height].every(isInteger) || s.width < 1 || s.height < 1 ||
            !intersects(s, monitor))
            return `section ${i + 1} is not on monitor ${monitorIndex}`;
        // The program numbers its sections; a number is what the user reads, never empty.
        if (!isInteger(s.number) || s.number < 1 || s.number > 9999)
            return `section ${i + 1} has no number to show`;
    }
    return null;
}

// Sections alike in place and number: an overlay showing them needs no new widgets.
function sameRects(a, b) {
    return a.length === b.length &&
        a.every((r, i) => r.x === b[i].x && r.y === b[i].y && r.width === b[i].width &&
            r.height === b[i].height && r.number === b[i].number);
}

// The serial of one of the program's own windows from its title, or null for any other
// title: `title` must end in the mark and a serial of digits alone.
function ownWindowSerial(title) {
    if (typeof title !== 'string')
        return null;
    const at = title.lastIndexOf(ownWindowMark);
    if (at < 0)
        return null;
    const serial = title.slice(at + ownWindowMark.length);
    return /^[0-9]{1,9}$/.test(serial) ? Number(serial) : null;
}

// Why a placement of one of the program's own windows is refused, or null when it can be
// done: a serial the program gave, a level among its window levels and a frame a window
// may take.
function checkOwnPlacement(serial, frame, level, monitors) {
    if (!isInteger(serial) || serial < 1 || serial > 999999999)
        return `no window serial ${serial}`;
    if (!isInteger(level) || level < 0 || level > 100)
        return `no window level ${level}`;
    return checkFrame(frame, monitors);
}

// The serials of the program's own windows in the order they are raised, lowest level
// first and, within a level, the one placed last above the others. `windows` holds
// {serial, level, placed} with `placed` counting up.
function raiseOrder(windows) {
    return [...windows].sort((a, b) => a.level - b.level || a.placed - b.placed)
        .map(w => w.serial);
}

// The window held in a move grab and the modifiers last reported for it. The shell sends
// no event when a key goes down while the pointer rests, so the modifiers are read on a
// timer during the grab and only a change is reported.
class DragState {
    constructor() {
        this.windowId = null;
        this.modifiers = 0;
    }

    get active() {
        return this.windowId !== null;
    }

    begin(windowId, modifiers) {
        this.windowId = windowId;
        this.modifiers = modifiers & modifierMask;
    }

    end() {
        this.windowId = null;
        this.modifiers = 0;
    }

    // Whether the modifiers read now differ from the last ones reported; records them.
    modifiersChanged(modifiers) {
        if (!this.active)
            return false;
        const masked = modifiers & modifierMask;
        if (masked === this.modifiers)
            return false;
        this.modifiers = masked;
        return true;
    }
}

var zelvaroExports = {
    interfaceVersion,
    modifierMask,
    sizeLimit,
    sectionLimit,
    ownWindowMark,
    intersects,
    unionOf,
    checkFrame,
    checkSections,
    sameRects,
    ownWindowSerial,
    checkOwnPlacement,
    raiseOrder,
    DragState,
};
