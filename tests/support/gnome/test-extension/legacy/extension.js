// Test only: the entry of zelvaro-test@zelvaro.dev for GNOME Shell 43 and 44 (legacy imports).
/* exported init */
const {Clutter, Gio, Meta, St} = imports.gi;
const Main = imports.ui.main;
const Me = imports.misc.extensionUtils.getCurrentExtension();

function init() {
    const {TestSession} = Me.imports.session.zelvaroExports;
    return new TestSession({Clutter, Gio, Meta, St, Main, virtualPointer: false});
}
