// Test only. A headless shell opens the overview at start, where windows cannot be dragged;
// this hides it and then owns dev.zelvaro.ShellTest, the event the tests wait on.
/* exported init */
const {Gio} = imports.gi;
const Main = imports.ui.main;

class TestSession {
    enable() {
        this._ids = [];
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
        if (this._nameId)
            Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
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

function init() {
    return new TestSession();
}
