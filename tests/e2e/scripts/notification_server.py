"""A desktop notification server, as far as Notify goes: prints each notice on one line.

    /usr/bin/python3 -u notification_server.py

Prints "ready" once it owns org.freedesktop.Notifications on the session bus, then
"NOTIFY <app name>|<icon>|<summary>|<body>" for each notice.
"""
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.count = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        self.count += 1
        print("NOTIFY %s|%s|%s|%s" % (app_name, icon, summary, body.replace("\n", " ")))
        return self.count

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "zelvaro", "1", "1.2")


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
server = Server(bus)
name = dbus.service.BusName(NAME, bus)
print("ready")
GLib.MainLoop().run()
