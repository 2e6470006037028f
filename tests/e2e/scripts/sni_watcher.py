"""A StatusNotifierWatcher and host, as a desktop panel that shows StatusNotifierItems has.

    /usr/bin/python3 sni_watcher.py             runs the watcher on the session bus
    /usr/bin/python3 sni_watcher.py --activate  asks the watcher for its items and activates
                                                each one, as a click on its icon does
    /usr/bin/python3 sni_watcher.py --no-host   runs a watcher that says no host is
                                                registered, as a panel without a host has

The watcher says that a host is registered: Qt offers its tray icon over D-Bus only then.
Qt reads the watcher's properties through introspection, so Introspect declares them.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
HOST = "--no-host" not in sys.argv[1:]
ITEM = "org.kde.StatusNotifierItem"
INTROSPECTION = """<node>
<interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
 <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
 <signal name="StatusNotifierHostRegistered"/>
</interface>
<interface name="org.freedesktop.DBus.Properties">
 <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
  <arg type="v" direction="out"/></method>
 <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
</interface>
<interface name="org.freedesktop.DBus.Introspectable">
 <method name="Introspect"><arg type="s" direction="out"/></method>
</interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # A path names an object of the sender; a bus name, its /StatusNotifierItem.
        path = "/StatusNotifierItem"
        if service.startswith("/"):
            path, service = service, sender
        self.items.append(service + path)
        print("registered " + service + path, flush=True)
        self.StatusNotifierItemRegistered(service + path)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(HOST),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s")
    def Introspect(self):
        return INTROSPECTION


def activate():
    bus = dbus.SessionBus()
    watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
    items = dbus.Interface(watcher, dbus.PROPERTIES_IFACE).Get(
        WATCHER, "RegisteredStatusNotifierItems")
    if not items:
        print("no items registered", flush=True)
        return 1
    for item in items:
        service, _, path = str(item).partition("/")
        target = bus.get_object(service, "/" + path)
        # The host's click position; Qt does not pass it on.
        dbus.Interface(target, ITEM).Activate(dbus.Int32(0), dbus.Int32(0))
        print("activated " + str(item), flush=True)
    return 0


def main():
    if "--activate" in sys.argv[1:]:
        return activate()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    bus.request_name(WATCHER)
    print("watcher ready", flush=True)
    GLib.MainLoop().run()
    del watcher
    return 0


sys.exit(main())
