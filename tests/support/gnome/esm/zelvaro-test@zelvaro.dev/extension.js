// Test only: the module form of zelvaro-test@zelvaro.dev (../../zelvaro-test@zelvaro.dev), for
// GNOME Shell 45 and later; it does the same.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import Meta from 'gi://Meta';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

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
  </interface>
</node>`;

export default class TestSession extends Extension {
    enable() {
        // A headless shell has no pointer until the tests' remote-desktop session makes one:
        // the seat then gains it, and the clients bind it only after a round trip, too late
        // for the first press. A pointer from the start, as a desktop with a mouse has.
        this._pointer = Clutter.get_default_backend().get_default_seat().create_virtual_device(
            Clutter.InputDeviceType.POINTER_DEVICE);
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
        for (const [object, id] of this._ids)
            object.disconnect(id);
        this._ids = [];
        this._exported.unexport();
        if (this._nameId)
            Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
        this._pointer = null;
    }

    PointerWindow() {
        const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
        for (let a = global.stage.get_device_actor(pointer, null); a; a = a.get_parent()) {
            if (a instanceof Meta.WindowActor)
                return a.meta_window.get_id();
        }
        return 0;
    }

    // Where Zelvaro's top-bar icon is, for a click; -1, -1 without one.
    IndicatorCentre() {
        const button = Main.panel.statusArea['zelvaro'];
        if (!button)
            return [-1, -1];
        const [x, y] = button.get_transformed_position();
        const [width, height] = button.get_transformed_size();
        return [Math.round(x + width / 2), Math.round(y + height / 2)];
    }

    // Whether the shell sends the pointer's events to Zelvaro's icon.
    PointerOnIndicator() {
        const button = Main.panel.statusArea['zelvaro'];
        const pointer = Clutter.get_default_backend().get_default_seat().get_pointer();
        const actor = global.stage.get_device_actor(pointer, null);
        return button !== undefined && actor !== null && button.contains(actor);
    }

    // Placed and on the screen: the shell shows a new window after placing it.
    WindowShown(id) {
        const actor = global.get_window_actors().find(a => a.meta_window.get_id() === id);
        return actor !== undefined && actor.visible && actor.mapped;
    }

    Windows() {
        return global.get_window_actors().map(a => a.meta_window)
            .filter(w => w.get_window_type() === Meta.WindowType.NORMAL)
            .map(w => {
                const r = w.get_frame_rect();
                return [w.get_id(), w.get_pid(), r.x, r.y, r.width, r.height];
            });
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
        if (!Main.overview.visible) {
            this._ready();
            return;
        }
        this._ids.push([Main.overview, Main.overview.connect('hidden', () => this._ready())]);
        Main.overview.hide();
    }

    _ready() {
        if (this._nameId)
            return;
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, 'dev.zelvaro.ShellTest',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
}
