// Test only: the entry of zelvaro-test@zelvaro.dev for GNOME Shell 45 and later (ES modules).
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import Meta from 'gi://Meta';
import St from 'gi://St';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import Session from './session.js';

export default class TestExtension extends Extension {
    enable() {
        this._session = new Session.TestSession({Clutter, Gio, Meta, St, Main,
            virtualPointer: true});
        this._session.enable();
    }

    disable() {
        this._session.disable();
        this._session = null;
    }
}
