/*
 * Asks Mutter for its logical monitors and uses the answer to give the shell's monitors an
 * identity. read makes one blocking D-Bus call and unpacks the nested reply into records; identify
 * then matches those records to the shell's monitors by their top-left corners and fills in
 * connector and EDID text. The two share no state: the list is handed from one to the other by the
 * caller.
 */
#include "platform/gnome/GnomeDisplayConfig.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

namespace zelvaro {

namespace {

// As the shell's own calls: Mutter answers at once unless it hangs.
constexpr int callTimeoutMs = 2000;

// Mutter's word for a field the monitor's EDID lacks, or for a monitor without an EDID.
bool isKnown(const std::string& field) { return !field.empty() && field != "unknown"; }

}  // namespace

std::optional<std::vector<GnomeDisplayConfig::Monitor>> GnomeDisplayConfig::read(
    const QDBusConnection& connection) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("GetCurrentState"));
    const QDBusMessage reply = connection.call(call, QDBus::Block, callTimeoutMs);
    // (serial, monitors, logical monitors, properties)
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 4) {
        return std::nullopt;
    }
    // Each logical monitor: (x, y, scale, transform, primary, [(connector, vendor, product,
    // serial)], properties).
    const QDBusArgument list = reply.arguments().at(2).value<QDBusArgument>();
    // The reads below rely on exactly this nesting and order of types, so a reply of another shape
    // gives no result instead of misread fields.
    if (list.currentSignature() != QLatin1String("a(iiduba(ssss)a{sv})")) return std::nullopt;
    std::vector<Monitor> monitors;
    // list has to stay const: the const overloads of beginArray and beginStructure read, the
    // others write.
    list.beginArray();
    while (!list.atEnd()) {
        Monitor m;
        double scale = 1.0;
        uint transform = 0;
        bool primary = false;
        list.beginStructure();
        list >> m.origin.x >> m.origin.y >> scale >> transform >> primary;
        list.beginArray();
        bool first = true;
        while (!list.atEnd()) {
            QString connector;
            QString vendor;
            QString product;
            QString serial;
            list.beginStructure();
            list >> connector >> vendor >> product >> serial;
            list.endStructure();
            // Only the first physical monitor is kept, but the rest must still be read to reach
            // the end of the array.
            if (first) {
                m.connector = connector.toStdString();
                m.vendor = vendor.toStdString();
                m.product = product.toStdString();
                m.serial = serial.toStdString();
                first = false;
            }
        }
        list.endArray();
        // Not used, but read so that the cursor stands at the end of the structure before it is
        // closed.
        QVariantMap properties;
        list >> properties;
        list.endStructure();
        monitors.push_back(std::move(m));
    }
    list.endArray();
    return monitors;
}

void GnomeDisplayConfig::identify(std::vector<GnomeMonitor>& monitors,
                                  const std::vector<Monitor>& known) {
    for (GnomeMonitor& monitor : monitors) {
        // Cleared before the search, so a monitor that no longer matches does not keep an identity
        // from an earlier call.
        monitor.edid.clear();
        monitor.connector.clear();
        for (const Monitor& k : known) {
            // Both coordinates must be equal: with known origins (0, 0) and (1920, 0), a shell
            // monitor at (1920, 0) takes the second identity. The first match wins.
            if (k.origin.x == monitor.frame.x && k.origin.y == monitor.frame.y) {
                monitor.edid = edidText(k);
                monitor.connector = k.connector;
                break;
            }
        }
    }
}

std::string GnomeDisplayConfig::edidText(const Monitor& monitor) {
    if (!isKnown(monitor.vendor) && !isKnown(monitor.product) && !isKnown(monitor.serial)) {
        return {};
    }
    // One known field is enough, and the others stay in as Mutter gave them: "ABC", "unknown" and
    // "123" give "ABC-unknown-123".
    return monitor.vendor + "-" + monitor.product + "-" + monitor.serial;
}

}  // namespace zelvaro
