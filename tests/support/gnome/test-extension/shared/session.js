// Test only. A headless shell opens the overview at start, where windows cannot be dragged;
// this hides it and then owns dev.zelvaro.ShellTest, the event the tests wait on. It also
// tells which window the pointer's events go to: the shell picks it a little after a
// motion, and a press before that lands on what lay there before; a window that appears
// under a resting pointer is not picked until the pointer moves. And it tells when a new
// window is placed and shown, where Zelvaro's top-bar icon is, which windows there are and
// what the shell's overlay labels read. Plain script, as the extension's shared files are,
// for both extension forms; everything it offers is in zelvaroExports.

const testXml = `<node>
  <interface name="dev.zelvaro.ShellTest1">
    <method name="PointerWindow">
      <arg name="window" type="t" direction="out"/>
    </method>
    <method name="IndicatorCentre">
      <arg name="x" type="i" direction="out"/>
      <arg name="y" type="i" direction="out"/>
    </method>
    <method name="PointerOnIndicator">
      <arg name="on" type="b" direction="out"/>
    </method>
    <method name="WindowShown">
      <arg name="window" type="t" direction="in"/>
      <arg name="shown" type="b" direction="out"/>
    </method>
    <method name="Windows">
      <!-- id, pid, frame x, y, width, height; for tests that are not Zelvaro -->
      <arg name="windows" type="a(tuiiii)" direction="out"/>
    </method>
    <method name="Pointer">
      <arg name="x" type="i" direction="out"/>
      <arg name="y" type="i" direction="out"/>
    </method>
    <method name="Monitors">
      <arg name="monitors" type="a(iiii)" direction="out"/>
    </method>
    <method name="Activate">
      <arg name="window" type="t" direction="in"/>
    </method>
    <method name="Close">
      <arg name="window" type="t" direction="in"/>
    </method>
    <method name="FocusedWindow">
      <arg name="window" type="t" direction="out"/>
    </method>
    <method name="Grabbing">
      <arg name="grabbing" type="b" direction="out"/>
    </method>
    <method name="TitledWindows">
      <!-- id, pid, frame x, y, width, height, title, kept above -->
      <arg name="windows" type="a(tuiiiisb)" direction="out"/>
    </method>
    <method name="StageLabels">
      <!-- text of each label the stage's top-level boxes hold, with the box's frame -->
      <arg name="labels" type="a(siiii)" direction="out"/>
    </method>
  </interface>
</node>`;

class TestSession {
    // deps: Clutter, Gio, Meta, Main; `virtualPointer`: make a pointer at the start.
    constructor(deps) {
        this._deps = deps;
    }

    enable() {
        const {Clutter, Gio, Main} = this._deps;
        // A headless shell of GNOME 45 and later has no pointer until the tests'
        // remote-desktop session makes one: the seat then gains it, and the clients bind it
        // only after a round trip, too late for the first press. A pointer from the start,
        // as a desktop with a mouse has.
        const seat = Clutter.get_default_backend().get_default_seat();
        if (this._deps.virtualPointer)
            this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        // Nor a keyboard, in any version: the first key a test sends would be lost the same
        // way, before the clients have bound the keyboard it brings.
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._ids = [];
        this._exported = Gio.DBusExportedObject.wrapJSObject(testXml, this);
        this._exported.export(Gio.DBus.session, '/dev/zelvaro/ShellTest');
        this._grabbing = false;
        this._ids.push([global.display,
            global.display.connect('grab-op-begin', () => (this._grabbing = true))]);
        this._ids.push([global.display,
            global.display.connect('grab-op-end', () => (this._grabbing = false))]);
        if (Main.layoutManager._startingUp)
            this._ids.push([Main.layoutManager,
                Main.layoutManager.connect('startup-complete', () => this._hideOverview())]);
        else
            this._hideOverview();
    }

    disable() {
        const {Gio} = this._deps;
        for (const [object, id] of this._ids)
            object.disconnect(id);
        this._ids = [];
        this._exported.unexport();
        if (this._nameId)
            Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
        this._pointer = null;
        this._keyboard = null;
    }

    PointerWindow() {
        const {Clutter, Meta} = this._deps;
        const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
        for (let a = global.stage.get_device_actor(pointer, null); a; a = a.get_parent()) {
            if (a instanceof Meta.WindowActor)
                return a.meta_window.get_id();
        }
        return 0;
    }

    // Where Zelvaro's top-bar icon is, for a click; -1, -1 without one, or while the top bar
    // is still to be laid out. The tests' remote-desktop session shows the shell's
    // screen-sharing indicator beside the icon, which moves the icon at the next layout, and
    // a press on that indicator ends the session: a position read before the layout is one
    // the icon is about to leave.
    IndicatorCentre() {
        const {Main} = this._deps;
        const button = Main.panel.statusArea['zelvaro'];
        const sharing = Main.panel.statusArea['screenSharing'];
        if (!button || (sharing && !sharing.visible) || !this._laidOut(button))
            return [-1, -1];
        const [x, y] = button.get_transformed_position();
        const [width, height] = button.get_transformed_size();
        return [Math.round(x + width / 2), Math.round(y + height / 2)];
    }

    // Whether the shell sends the pointer's events to Zelvaro's icon.
    PointerOnIndicator() {
        const {Clutter, Main} = this._deps;
        const button = Main.panel.statusArea['zelvaro'];
        const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
        const actor = global.stage.get_device_actor(pointer, null);
        return button !== undefined && this._laidOut(button) && actor !== null &&
            button.contains(actor);
    }

    // Whether the actor and every actor holding it have their final place: none waits for a
    // relayout, which would move it after the pointer has been put on it.
    _laidOut(actor) {
        for (let a = actor; a !== null && a.get_parent() !== null; a = a.get_parent()) {
            if (!a.has_allocation())
                return false;
        }
        return true;
    }

    // Placed and on the screen: the shell shows a new window after placing it.
    WindowShown(id) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_id() === id);
        return actor !== undefined && actor.visible && actor.mapped;
    }

    Windows() {
        const {Meta} = this._deps;
        return global.get_window_actors().map(a => a.meta_window)
            .filter(w => w.get_window_type() === Meta.WindowType.NORMAL)
            .map(w => {
                const r = w.get_frame_rect();
                return [w.get_id(), w.get_pid(), r.x, r.y, r.width, r.height];
            });
    }

    TitledWindows() {
        const {Meta} = this._deps;
        return global.get_window_actors().map(a => a.meta_window)
            .filter(w => w.get_window_type() === Meta.WindowType.NORMAL)
            .map(w => {
                const r = w.get_frame_rect();
                return [w.get_id(), w.get_pid(), r.x, r.y, r.width, r.height,
                    w.get_title() ?? '', w.is_above()];
            });
    }

    // What the overlay drawn in the shell's stage reads: its boxes are the top-level
    // children of the stage's UI group, each holding a label.
    StageLabels() {
        const {Main, St} = this._deps;
        const labels = [];
        for (const child of Main.layoutManager.uiGroup.get_children()) {
            const label = child.get_first_child();
            if (!child.visible || !(label instanceof St.Label))
                continue;
            labels.push([label.text, Math.round(child.x), Math.round(child.y),
                Math.round(child.width), Math.round(child.height)]);
        }
        return labels;
    }

    Pointer() {
        const [x, y] = global.get_pointer();
        return [x, y];
    }

    Monitors() {
        const monitors = [];
        for (let i = 0; i < global.display.get_n_monitors(); i++) {
            const r = global.display.get_monitor_geometry(i);
            monitors.push([r.x, r.y, r.width, r.height]);
        }
        return monitors;
    }

    Activate(id) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_id() === id);
        if (actor)
            actor.meta_window.activate(global.get_current_time());
    }

    // As the close button of its title bar does.
    Close(id) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_id() === id);
        if (actor)
            actor.meta_window.delete(global.get_current_time());
    }

    FocusedWindow() {
        const w = global.display.focus_window;
        return w ? w.get_id() : 0;
    }

    // Whether a window is being moved or resized by the user.
    Grabbing() {
        return this._grabbing === true;
    }

    _hideOverview() {
        const {Main} = this._deps;
        if (!Main.overview.visible) {
            this._ready();
            return;
        }
        this._ids.push([Main.overview, Main.overview.connect('hidden', () => this._ready())]);
        Main.overview.hide();
    }

    _ready() {
        const {Gio} = this._deps;
        if (this._nameId)
            return;
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, 'dev.zelvaro.ShellTest',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
}

var zelvaroExports = {TestSession};
