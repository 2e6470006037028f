// The extension's D-Bus service: it reports windows, grabs, monitors, workspaces and the
// focus to the Zelvaro program and carries out its requests. It decides nothing itself.

const busName = 'dev.zelvaro.Shell';
const objectPath = '/dev/zelvaro/Shell';
const interfaceName = 'dev.zelvaro.Shell1';
// The only client served: the process owning this name on the same session bus.
const clientName = 'dev.zelvaro.Zelvaro';
// A key going down while the pointer rests must show within a frame.
const modifierPollMs = 8;

class ShellService {
    // deps: Gio, GLib, Meta, St, Clutter, Main, PanelMenu, Logic, Overlay, Indicator,
    // interfaceXml, log.
    constructor(deps) {
        this._deps = deps;
        this._windows = new Map();
        this._signals = [];
        this._owner = null;
        this._pollId = 0;
        // The client's pid, asked of the bus once per owner; its own windows are its pid's.
        this._ownerPid = null;
        // Serial of each of the client's own windows: the frame and level last asked for,
        // and a count that orders placements.
        this._ownPlacements = new Map();
        this._placements = 0;
        this._drag = new deps.Logic.DragState();
        this._overlay = new deps.Overlay.SectionOverlay(deps);
        const {Meta} = deps;
        this._moveOps = [Meta.GrabOp.MOVING, Meta.GrabOp.KEYBOARD_MOVING,
            Meta.GrabOp.MOVING_UNCONSTRAINED].filter(op => op !== undefined);
    }

    start() {
        const {Gio, Main} = this._deps;
        this._bus = Gio.DBus.session;
        this._exported = Gio.DBusExportedObject.wrapJSObject(this._deps.interfaceXml, this);
        this._exported.export(this._bus, objectPath);
        this._indicator = new this._deps.Indicator.ZelvaroIndicator(this._deps);
        this._watchId = Gio.bus_watch_name_on_connection(this._bus, clientName,
            Gio.BusNameWatcherFlags.NONE, (_c, _n, owner) => this._setOwner(owner),
            () => this._clientGone());

        const display = global.display;
        const workspaces = global.workspace_manager;
        this._connect(display, 'window-created', (_d, win) => this._track(win));
        this._connect(display, 'grab-op-begin', (_d, win, op) => this._grabBegin(win, op));
        this._connect(display, 'grab-op-end', (_d, win) => this._grabEnd(win));
        this._connect(display, 'notify::focus-window', () => this._emit('FocusChanged', '(t)',
            [this._focusedId()]));
        this._connect(display, 'workareas-changed', () => this._emitMonitors());
        this._connect(Main.layoutManager, 'monitors-changed', () => this._emitMonitors());
        this._connect(workspaces, 'active-workspace-changed', () => this._emitWorkspace());
        this._connect(workspaces, 'notify::n-workspaces', () => this._emitWorkspace());
        for (const actor of global.get_window_actors())
            this._track(actor.meta_window);

        // Owned last: the program takes the name's appearance as the service being ready.
        this._nameId = Gio.bus_own_name_on_connection(this._bus, busName,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    stop() {
        const {Gio} = this._deps;
        Gio.bus_unown_name(this._nameId);
        Gio.bus_unwatch_name(this._watchId);
        this._stopPolling();
        this._drag.end();
        this._overlay.hide();
        for (const [object, id] of this._signals)
            object.disconnect(id);
        this._signals = [];
        for (const entry of this._windows.values())
            entry.ids.forEach(id => entry.win.disconnect(id));
        this._windows.clear();
        this._exported.unexport();
        this._indicator.destroy();
        this._indicator = null;
        this._owner = null;
    }

    get InterfaceVersion() {
        return this._deps.Logic.interfaceVersion;
    }

    ListWindowsAsync(_params, invocation) {
        this._serve(invocation, 'ListWindows', () => {
            const list = [...this._windows.values()].map(({win}) => this._describe(win));
            return this._value('(a(tiiiiuss))', [list]);
        });
    }

    GetMonitorsAsync(_params, invocation) {
        this._serve(invocation, 'GetMonitors',
            () => this._value('(a(iiiiiiiid)i)', this._monitorData()));
    }

    GetDesktopAsync(_params, invocation) {
        this._serve(invocation, 'GetDesktop', () => {
            const [workspace, count] = this._workspaceData();
            return this._value('(iit)', [workspace, count, this._focusedId()]);
        });
    }

    GetPointerAsync(_params, invocation) {
        this._serve(invocation, 'GetPointer', () => {
            const [x, y, modifiers] = global.get_pointer();
            return this._value('(iiu)', [x, y, modifiers]);
        });
    }

    MoveResizeWindowAsync([id, x, y, width, height], invocation) {
        this._serve(invocation, 'MoveResizeWindow', () => {
            const entry = this._windows.get(id);
            if (entry === undefined)
                return this._error('dev.zelvaro.Shell1.Error.UnknownWindow', `no window ${id}`);
            const why = this._deps.Logic.checkFrame({x, y, width, height}, this._monitorRects());
            if (why !== null)
                return this._error('org.freedesktop.DBus.Error.InvalidArgs', why);
            this._unmaximize(entry.win);
            entry.win.move_resize_frame(true, x, y, width, height);
            // A window that sizes in steps (a terminal's character cells) takes a smaller
            // size, and Mutter then left it away from the corner asked for (measured with
            // xterm): the corner is asked again for the size it took.
            entry.win.move_frame(true, x, y);
            return this._value(null, null);
        });
    }

    ShowSectionsAsync([monitor, sections, highlighted], invocation) {
        this._showSections('ShowSections', monitor, sections, highlighted, invocation);
    }

    ShowSpannedSectionsAsync([monitor, sections, highlighted], invocation) {
        this._showSections('ShowSpannedSections', monitor, sections, highlighted, invocation);
    }

    _showSections(name, monitor, sections, highlighted, invocation) {
        this._serve(invocation, name, () => {
            const rects = sections.map(([x, y, width, height, number]) =>
                ({x, y, width, height, number}));
            const why = this._deps.Logic.checkSections(monitor, rects, highlighted,
                this._monitorRects());
            if (why !== null)
                return this._error('org.freedesktop.DBus.Error.InvalidArgs', why);
            this._overlay.show(rects, highlighted);
            return this._value(null, null);
        });
    }

    HideSectionsAsync(_params, invocation) {
        this._serve(invocation, 'HideSections', () => {
            this._overlay.hide();
            return this._value(null, null);
        });
    }

    PlaceOwnWindowAsync([serial, x, y, width, height, level], invocation) {
        this._serve(invocation, 'PlaceOwnWindow', () => {
            const frame = {x, y, width, height};
            const why = this._deps.Logic.checkOwnPlacement(serial, frame, level,
                this._monitorRects());
            if (why !== null)
                return this._error('org.freedesktop.DBus.Error.InvalidArgs', why);
            this._ownPlacements.set(serial, {frame, level, placed: ++this._placements});
            const win = [...this._windows.values()].map(entry => entry.win)
                .find(w => this._ownSerial(w) === serial);
            if (win !== undefined)
                this._placeOwn(win, false);
            return this._value(null, null);
        }, true);
    }

    _connect(object, signal, handler) {
        this._signals.push([object, object.connect(signal, handler)]);
    }

    _value(signature, values) {
        const {GLib} = this._deps;
        return {value: signature === null ? null : new GLib.Variant(signature, values)};
    }

    _error(name, message) {
        return {error: name, message};
    }

    // Answers the call when it comes from the client, else refuses it with one log line.
    // The name watch may lag behind a new owner, so the bus is asked before a refusal.
    // With `needsPid`, the client's pid is known before the action runs.
    _serve(invocation, method, action, needsPid = false) {
        const sender = invocation.get_sender();
        if (sender !== null && sender === this._owner) {
            if (needsPid && this._ownerPid === null)
                this._askOwnerPid(() => this._answer(invocation, method, sender, action));
            else
                this._answer(invocation, method, sender, action);
            return;
        }
        const {Gio, GLib} = this._deps;
        this._bus.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetNameOwner', new GLib.Variant('(s)', [clientName]), new GLib.VariantType('(s)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (e) {
                    owner = null;
                }
                if (owner !== null && owner === sender) {
                    this._setOwner(owner);
                    if (needsPid && this._ownerPid === null)
                        this._askOwnerPid(() => this._answer(invocation, method, sender, action));
                    else
                        this._answer(invocation, method, sender, action);
                } else {
                    this._refuse(invocation, method, sender,
                        'org.freedesktop.DBus.Error.AccessDenied',
                        `not the owner of ${clientName}`);
                }
            });
    }

    _answer(invocation, method, sender, action) {
        let outcome;
        try {
            outcome = action();
        } catch (e) {
            outcome = this._error('org.freedesktop.DBus.Error.Failed', String(e));
        }
        if (outcome.error !== undefined)
            this._refuse(invocation, method, sender, outcome.error, outcome.message);
        else
            invocation.return_value(outcome.value);
    }

    _refuse(invocation, method, sender, errorName, message) {
        this._deps.log(`Zelvaro: refused ${method} from ${sender}: ${message}`);
        invocation.return_dbus_error(errorName, message);
    }

    // Signals go to the client alone, and nowhere when there is none.
    _emit(name, signature, values) {
        if (this._owner === null)
            return;
        const {GLib} = this._deps;
        this._bus.emit_signal(this._owner, objectPath, interfaceName, name,
            new GLib.Variant(signature, values));
    }

    _setOwner(owner) {
        if (owner !== this._owner) {
            this._ownerPid = null;
            this._ownPlacements.clear();
        }
        this._owner = owner;
        this._indicator.setRunning(owner);
    }

    // Asks the bus for the client's pid, then calls `then` whatever the answer: without a
    // pid no window counts as the client's own.
    _askOwnerPid(then) {
        const {Gio, GLib} = this._deps;
        const owner = this._owner;
        this._bus.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    if (owner === this._owner)
                        this._ownerPid = pid;
                } catch (e) {
                    this._deps.log(`Zelvaro: no pid for ${owner}: ${e.message}`);
                }
                then();
            });
    }

    // The serial of one of the client's own windows, or null for any other window.
    _ownSerial(win) {
        if (this._ownerPid === null || win.get_pid() !== this._ownerPid)
            return null;
        return this._deps.Logic.ownWindowSerial(win.get_title());
    }

    // Gives one of the client's windows the frame asked for it, above other applications'
    // windows, and raises the client's windows of higher levels above it. A window that just
    // appeared is raised too: it is new to the stacking.
    _placeOwn(win, appeared) {
        const serial = this._ownSerial(win);
        const wanted = serial === null ? undefined : this._ownPlacements.get(serial);
        if (wanted === undefined)
            return;
        const {x, y, width, height} = wanted.frame;
        if (!win.is_above())
            win.make_above();
        this._unmaximize(win);
        const f = win.get_frame_rect();
        if (f.x !== x || f.y !== y || f.width !== width || f.height !== height)
            win.move_resize_frame(false, x, y, width, height);
        if (appeared)
            win.raise();
        const own = [];
        for (const {win: other} of this._windows.values()) {
            const otherSerial = this._ownSerial(other);
            const placement = otherSerial === null ? undefined
                : this._ownPlacements.get(otherSerial);
            if (placement !== undefined && placement.level > wanted.level)
                own.push({serial: otherSerial, level: placement.level, placed: placement.placed,
                    win: other});
        }
        for (const serialAbove of this._deps.Logic.raiseOrder(own))
            own.find(o => o.serial === serialAbove).win.raise();
    }

    _clientGone() {
        this._owner = null;
        this._ownerPid = null;
        this._ownPlacements.clear();
        this._indicator.setRunning(null);
        this._stopPolling();
        this._drag.end();
        // Nothing the program showed outlives it.
        this._overlay.hide();
    }

    _isAppWindow(win) {
        const {Meta} = this._deps;
        const types = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG,
            Meta.WindowType.MODAL_DIALOG, Meta.WindowType.UTILITY];
        return !win.is_override_redirect() && types.includes(win.get_window_type());
    }

    _track(win) {
        if (!this._isAppWindow(win) || this._windows.has(win.get_id()))
            return;
        const ids = [

            win.connect('position-changed', () => this._windowChanged(win)),
            win.connect('size-changed', () => this._windowChanged(win)),
            win.connect('unmanaged', () => this._untrack(win)),
            // The client's own window gets the place asked for it once it has its title and
            // again once the shell has placed and shown it.
            win.connect('notify::title', () => this._placeOwn(win, true)),
            win.connect('shown', () => this._placeOwn(win, true)),
        ];
        this._windows.set(win.get_id(), {win, ids});
        this._placeOwn(win, true);
        this._emit('WindowAdded', '(tiiiiuss)', this._describe(win));
        this._announceOpening(win);
    }

    // An application's main kind of window tells when its first frame is drawn, placed by
    // the shell: the program may put it elsewhere then. Dialogs and transients never. Xwayland
    // windows give no 'shown' then, so the actor's first frame tells.
    _announceOpening(win) {
        const {Meta} = this._deps;
        const actor = win.get_compositor_private();
        if (actor === null || win.get_window_type() !== Meta.WindowType.NORMAL ||
            win.get_transient_for() !== null)
            return;
        const id = actor.connect('first-frame', () => {
            actor.disconnect(id);
            if (this._windows.has(win.get_id()))
                this._emit('WindowOpened', '(ts)', [win.get_id(), win.get_wm_class() ?? '']);
        });
    }

    _untrack(win) {
        const id = win.get_id();
        const entry = this._windows.get(id);
        if (entry === undefined)
            return;
        entry.ids.forEach(handler => win.disconnect(handler));
        this._windows.delete(id);
        if (this._drag.windowId === id)
            this._endDrag();
        this._emit('WindowRemoved', '(ts)', [id, win.get_title() ?? '']);
    }

    _describe(win) {
        const f = win.get_frame_rect();
        return [win.get_id(), f.x, f.y, f.width, f.height, Math.max(0, win.get_pid()),
            win.get_wm_class() ?? '', win.get_title() ?? ''];
    }

    _windowChanged(win) {
        const id = win.get_id();
        const f = win.get_frame_rect();
        if (this._drag.windowId === id) {
            const [px, py, modifiers] = global.get_pointer();
            this._emit('GrabMotion', '(tiiiiiiu)',
                [id, f.x, f.y, f.width, f.height, px, py, modifiers]);
        } else {
            this._emit('WindowChanged', '(tiiii)', [id, f.x, f.y, f.width, f.height]);
        }
    }

    _grabBegin(win, op) {
        if (this._owner === null || win === null || !this._moveOps.includes(op) ||
            !this._windows.has(win.get_id()))
            return;
        const [px, py, modifiers] = global.get_pointer();
        this._drag.begin(win.get_id(), modifiers);
        this._emit('GrabBegin', '(tiiu)', [win.get_id(), px, py, modifiers]);
        const {GLib} = this._deps;
        this._pollId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, modifierPollMs, () => {
            const [, , now] = global.get_pointer();
            if (this._drag.modifiersChanged(now))
                this._emit('ModifiersChanged', '(u)', [now]);
            return GLib.SOURCE_CONTINUE;
        });
    }

    _grabEnd(win) {
        if (win !== null && this._drag.windowId === win.get_id())
            this._endDrag();
    }

    _endDrag() {
        const id = this._drag.windowId;
        this._stopPolling();
        this._drag.end();
        const [px, py, modifiers] = global.get_pointer();
        this._emit('GrabEnd', '(tiiu)', [id, px, py, modifiers]);
    }

    _stopPolling() {
        if (this._pollId !== 0) {
            this._deps.GLib.source_remove(this._pollId);
            this._pollId = 0;
        }
    }

    _unmaximize(win) {
        const {Meta} = this._deps;
        // Mutter 49 dropped the flags and get_maximized().
        if (typeof win.get_maximized === 'function') {
            if (win.get_maximized() !== 0)
                win.unmaximize(Meta.MaximizeFlags.BOTH);
        } else if (win.is_maximized()) {
            win.unmaximize();
        }
    }

    _focusedId() {
        const win = global.display.focus_window;
        return win === null ? 0 : win.get_id();
    }

    _monitorRects() {
        const display = global.display;
        const rects = [];
        for (let i = 0; i < display.get_n_monitors(); i++) {
            const g = display.get_monitor_geometry(i);
            rects.push({x: g.x, y: g.y, width: g.width, height: g.height});
        }
        return rects;
    }

    _monitorData() {
        const display = global.display;
        const workspace = global.workspace_manager.get_active_workspace();
        const list = [];
        for (let i = 0; i < display.get_n_monitors(); i++) {
            const g = display.get_monitor_geometry(i);
            const w = workspace.get_work_area_for_monitor(i);
            list.push([g.x, g.y, g.width, g.height, w.x, w.y, w.width, w.height,
                display.get_monitor_scale(i)]);
        }
        return [list, display.get_primary_monitor()];
    }

    _emitMonitors() {
        this._emit('MonitorsChanged', '(a(iiiiiiiid)i)', this._monitorData());
    }

    _workspaceData() {
        const workspaces = global.workspace_manager;
        return [workspaces.get_active_workspace_index(), workspaces.get_n_workspaces()];
    }

    _emitWorkspace() {
        this._emit('WorkspaceChanged', '(ii)', this._workspaceData());
    }
}

var zelvaroExports = {busName, objectPath, interfaceName, clientName, ShellService};
