// Entry of the extension for GNOME Shell 43 and 44, which load the legacy imports form.
/* exported init */
const {Gio, GLib, Meta, St, Clutter} = imports.gi;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const Me = imports.misc.extensionUtils.getCurrentExtension();

class ZelvaroExtension {
    enable() {
        const Service = Me.imports.service.zelvaroExports;
        this._service = new Service.ShellService({
            Gio, GLib, Meta, St, Clutter, Main, PanelMenu,
            Logic: Me.imports.logic.zelvaroExports,
            Overlay: Me.imports.overlay.zelvaroExports,
            Indicator: Me.imports.indicator.zelvaroExports,
            interfaceXml: Me.imports.interface.zelvaroExports.interfaceXml,
            log,
        });
        this._service.start();
    }

    disable() {
        this._service.stop();
        this._service = null;
    }
}

function init() {
    return new ZelvaroExtension();
}
