// Benchmark only. Times what happens inside the shell on the shell's monotonic clock
// (CLOCK_MONOTONIC, microseconds), which the benchmark driver shares: the first stage paint
// that holds Zelvaro's sections, and the moment a window's frame becomes a given one. It
// also moves a window at the end of its drag from the shell itself, the baseline of a snap.
// Nothing is connected while nothing is asked: it costs the shell nothing between rounds.
/* exported init */
const {GLib, Gio, St} = imports.gi;
const Main = imports.ui.main;

const probeXml = `<node>
  <interface name="dev.zelvaro.BenchProbe1">
    <method name="ArmSections">
      <arg name="count" type="u" direction="in"/>
    </method>
    <method name="SectionsPainted">
      <arg name="painted" type="b" direction="out"/>
      <arg name="at" type="x" direction="out"/>
    </method>
    <method name="SectionsAdded">
      <arg name="added" type="b" direction="out"/>
      <arg name="at" type="x" direction="out"/>
    </method>
    <method name="SectionsShown">
      <arg name="count" type="u" direction="out"/>
    </method>
    <method name="WatchFrame">
      <arg name="window" type="t" direction="in"/>
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/>
      <arg name="height" type="i" direction="in"/>
      <arg name="moveOnRelease" type="b" direction="in"/>
    </method>
    <method name="FrameReached">
      <arg name="reached" type="b" direction="out"/>
      <arg name="at" type="x" direction="out"/>
    </method>
    <signal name="SectionsPainted">
      <arg name="at" type="x"/>
    </signal>
    <signal name="FrameReached">
      <arg name="at" type="x"/>
    </signal>
    <method name="SetFrame">
      <arg name="window" type="t" direction="in"/>
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/>
      <arg name="height" type="i" direction="in"/>
    </method>
  </interface>
</node>`;

// Zelvaro's sections in the stage: numbered bins that take no input.
function isSection(actor) {
    return actor instanceof St.Bin && !actor.reactive && actor.get_child() instanceof St.Label;
}

function windowById(id) {
    const actor = global.get_window_actors().find(a => a.meta_window.get_id() === id);
    return actor ? actor.meta_window : null;
}

class Probe {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(probeXml, this);
        this._exported.export(Gio.DBus.session, '/dev/zelvaro/BenchProbe');
        this._paintId = 0;
        this._frameIds = [];
        this._grabId = 0;
        this._paintedAt = null;
        this._reachedAt = null;
    }

    disable() {
        this._stopPaint();
        this._stopFrame();
        this._exported.unexport();
    }

    SectionsShown() {
        return Main.layoutManager.uiGroup.get_children().filter(a => isSection(a) && a.visible)
            .length;
    }

    // The next paint that holds `count` sections is recorded; a paint ends with the frame
    // drawn into the monitor's buffer, which is what a screen shows.
    ArmSections(count) {
        this._stopPaint();
        this._paintedAt = null;
        this._addedAt = null;
        const uiGroup = Main.layoutManager.uiGroup;
        this._addedId = uiGroup.connect('actor-added', () => {
            if (this._addedAt === null && this.SectionsShown() >= count)
                this._addedAt = GLib.get_monotonic_time();
        });
        this._paintId = global.stage.connect('after-paint', () => {
            if (this.SectionsShown() < count)
                return;
            this._paintedAt = GLib.get_monotonic_time();
            this._stopPaint();
            this._emit('SectionsPainted', this._paintedAt);
        });
    }

    SectionsPainted() {
        return [this._paintedAt !== null, this._paintedAt ?? 0];
    }

    // When the sections of the last armed paint were all in the stage, before that paint.
    SectionsAdded() {
        return [this._addedAt !== null, this._addedAt ?? 0];
    }

    // Records when the window's frame first equals the one given; with `moveOnRelease`, the
    // shell itself asks for that frame at the end of the window's grab, as a snap does.
    WatchFrame(id, x, y, width, height, moveOnRelease) {
        this._stopFrame();
        this._reachedAt = null;
        const win = windowById(id);
        if (win === null)
            return;
        const check = () => {
            const r = win.get_frame_rect();
            if (r.x === x && r.y === y && r.width === width && r.height === height) {
                this._reachedAt = GLib.get_monotonic_time();
                this._stopFrame();
                this._emit('FrameReached', this._reachedAt);
            }
        };
        this._frameWindow = win;
        this._frameIds = [win.connect('position-changed', check),
            win.connect('size-changed', check)];
        if (moveOnRelease) {
            this._grabId = global.display.connect('grab-op-end', (_d, grabbed) => {
                if (grabbed !== win)
                    return;
                win.move_resize_frame(true, x, y, width, height);
                win.move_frame(true, x, y);
            });
        }
    }

    FrameReached() {
        return [this._reachedAt !== null, this._reachedAt ?? 0];
    }

    SetFrame(id, x, y, width, height) {
        const win = windowById(id);
        if (win !== null)
            win.move_resize_frame(true, x, y, width, height);
    }

    // A signal rather than a reply to polling: a poll during a round would load the shell
    // that is being timed.
    _emit(name, at) {
        Gio.DBus.session.emit_signal(null, '/dev/zelvaro/BenchProbe', 'dev.zelvaro.BenchProbe1',
            name, new GLib.Variant('(x)', [at]));
    }

    _stopPaint() {
        if (this._paintId !== 0)
            global.stage.disconnect(this._paintId);
        this._paintId = 0;
        if (this._addedId)
            Main.layoutManager.uiGroup.disconnect(this._addedId);
        this._addedId = 0;
    }

    _stopFrame() {
        for (const id of this._frameIds)
            this._frameWindow.disconnect(id);
        this._frameIds = [];
        if (this._grabId !== 0)
            global.display.disconnect(this._grabId);
        this._grabId = 0;
    }
}

function init() {
    return new Probe();
}
