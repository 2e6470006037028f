// Entry of the extension for GNOME Shell 45 and later, which load ES modules only.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import St from 'gi://St';
import Clutter from 'gi://Clutter';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as PanelMenu from 'resource:///org/gnome/shell/ui/panelMenu.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import Logic from './logic.js';
import Overlay from './overlay.js';
import Indicator from './indicator.js';
import Interface from './interface.js';
import Service from './service.js';

export default class ZelvaroExtension extends Extension {
    enable() {
        this._service = new Service.ShellService({
            Gio, GLib, Meta, St, Clutter, Main, PanelMenu, Logic, Overlay, Indicator,
            interfaceXml: Interface.interfaceXml,
            log: message => console.log(message),
        });
        this._service.start();
    }

    disable() {
        this._service.stop();
        this._service = null;
    }
}
