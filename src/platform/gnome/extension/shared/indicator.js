// Zelvaro's icon in the top bar, where GNOME has no tray: a click opens the running
// program's panel, or starts the program when it is not running. Dimmed while it is not.

const panelInterface = 'dev.zelvaro.Zelvaro1';
const panelPath = '/dev/zelvaro/Zelvaro';
const desktopEntry = 'dev.zelvaro.Zelvaro.desktop';

class ZelvaroIndicator {
    // deps: Gio, St, Clutter, Main, PanelMenu, log.
    constructor(deps) {
        this._deps = deps;
        this._owner = null;
        const {St, PanelMenu, Main, Clutter} = deps;
        this.button = new PanelMenu.Button(0.0, 'Zelvaro', true);
        this.button.add_child(new St.Icon({
            icon_name: 'dev.zelvaro.Zelvaro-symbolic',
            fallback_icon_name: 'view-grid-symbolic',
            style_class: 'system-status-icon',
        }));
        this.button.connect('button-press-event', () => {
            this.activate();
            return Clutter.EVENT_STOP;
        });
        this.setRunning(null);
        Main.panel.addToStatusArea('zelvaro', this.button);
    }

    // The unique name of the running program, or null.
    setRunning(owner) {
        this._owner = owner;
        this.button.opacity = owner === null ? 128 : 255;
    }

    activate() {
        const {Gio} = this._deps;
        if (this._owner !== null) {
            Gio.DBus.session.call(this._owner, panelPath, panelInterface, 'OpenPanel', null, null,
                Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                    try {
                        connection.call_finish(result);
                    } catch (e) {
                        this._deps.log(`Zelvaro: the panel did not open: ${e.message}`);
                    }
                });
            return;
        }
        const app = Gio.DesktopAppInfo.new(desktopEntry);
        if (app === null) {
            this._deps.log(`Zelvaro: ${desktopEntry} is not installed`);
            return;
        }
        try {
            app.launch([], global.create_app_launch_context(0, -1));
        } catch (e) {
            this._deps.log(`Zelvaro: cannot start ${desktopEntry}: ${e.message}`);
        }
    }

    destroy() {
        this.button.destroy();
    }
}

var zelvaroExports = {ZelvaroIndicator};
