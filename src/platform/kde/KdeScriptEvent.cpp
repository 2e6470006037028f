/*
 * Translates between the JSON text exchanged with the KWin script and C++ values.
 * parseKdeScriptEvent settles the report's type first, since the type decides which other fields
 * are required. A missing required field ends the parse with one line in `error`, while optional
 * ones fall back to a default. The two request builders go the other way and return compact
 * objects whose `op` names the action.
 */
#include "platform/kde/KdeScriptEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <utility>

namespace zelvaro {

namespace {

using Type = KdeScriptEvent::Type;

const std::pair<const char*, Type> typeNames[] = {
    {"added", Type::added},
    {"removed", Type::removed},
    {"geometry", Type::geometry},
    {"moveStarted", Type::moveStarted},
    {"moveStepped", Type::moveStepped},
    {"moveFinished", Type::moveFinished},
    {"active", Type::active},
    {"outputs", Type::outputs},
    {"placed", Type::placed},
    {"hover", Type::hover},
    {"sectionsRefused", Type::sectionsRefused},
    {"desktop", Type::desktop},
};

// Writes the fields one at a time, so a failure part way leaves the earlier ones changed: with a
// bad `width`, x and y are already set. A size of zero passes, a negative one does not.
bool readRect(const QJsonValue& value, KwinRect& rect) {
    if (!value.isObject()) return false;
    const QJsonObject o = value.toObject();
    // The two arrays run in parallel: the name at index i belongs to the field at index i, so they
    // must keep the same order.
    double* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = o.value(QLatin1String(names[i]));
        if (!v.isDouble() || !std::isfinite(v.toDouble())) return false;
        *fields[i] = v.toDouble();
    }
    return rect.width >= 0 && rect.height >= 0;
}

// Decides whether an empty window id is an error. `outputs` and `desktop` reports concern no
// single window, and `active` may say that no window is active.
bool needsWindow(Type type) {
    return type != Type::outputs && type != Type::active && type != Type::desktop;
}

// `placed` is not among these although it can carry a frame: that one is read at the end of the
// parse and is not required.
bool needsFrame(Type type) {
    return type == Type::added || type == Type::geometry || type == Type::moveStarted ||
           type == Type::moveStepped || type == Type::moveFinished || type == Type::hover;
}

}  // namespace

std::optional<KdeScriptEvent> parseKdeScriptEvent(const std::string& json, std::string& error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    // Text that does not parse gives a null document, which is no object either, so this one test
    // covers both malformed JSON and a top-level array.
    if (!doc.isObject()) {
        error = "KWin script report is not a JSON object";
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    KdeScriptEvent event;
    // A missing type, or one that is not a string, reads as empty, matches no entry of the table
    // and is refused below.
    const QString type = o.value(QLatin1String("type")).toString();
    bool known = false;
    for (const auto& [name, value] : typeNames) {
        if (type == QLatin1String(name)) {
            event.type = value;
            known = true;
        }
    }
    if (!known) {
        error = "KWin script report of unknown type: " + type.toStdString();
        return std::nullopt;
    }
    event.windowId = o.value(QLatin1String("id")).toString().toStdString();
    if (needsWindow(event.type) && event.windowId.empty()) {
        error = "KWin script report without a window: " + type.toStdString();
        return std::nullopt;
    }
    if (needsFrame(event.type) && !readRect(o.value(QLatin1String("frame")), event.frame)) {
        error = "KWin script report with a bad frame: " + type.toStdString();
        return std::nullopt;
    }
    event.caption = o.value(QLatin1String("caption")).toString().toStdString();
    event.resourceClass = o.value(QLatin1String("resourceClass")).toString().toStdString();
    // A pid that is missing or not a whole number becomes -1, the value that stands for an unknown
    // one.
    event.pid = o.value(QLatin1String("pid")).toInt(-1);
    event.transient = o.value(QLatin1String("transient")).toBool(false);
    const QJsonValue cursor = o.value(QLatin1String("cursor"));
    if (cursor.isObject()) {
        const QJsonObject c = cursor.toObject();
        // Both coordinates must be numbers, or the cursor stays unset; the report is accepted
        // either way.
        if (c.value(QLatin1String("x")).isDouble() && c.value(QLatin1String("y")).isDouble())
            event.cursor = Point{c.value(QLatin1String("x")).toDouble(),
                                 c.value(QLatin1String("y")).toDouble()};
    }
    if (event.type == Type::outputs) {
        // A missing `outputs` array reads as an empty one, so the event then carries no outputs
        // and is no error.
        for (const auto& value : o.value(QLatin1String("outputs")).toArray()) {
            const QJsonObject out = value.toObject();
            KwinOutput output;
            output.name = out.value(QLatin1String("name")).toString().toStdString();
            output.manufacturer = out.value(QLatin1String("manufacturer")).toString().toStdString();
            output.model = out.value(QLatin1String("model")).toString().toStdString();
            output.serialNumber = out.value(QLatin1String("serialNumber")).toString().toStdString();
            // One bad rectangle refuses the whole report, so a caller does not get a list that
            // lacks some of the outputs.
            if (!readRect(out.value(QLatin1String("geometry")), output.geometry) ||
                !readRect(out.value(QLatin1String("workArea")), output.workArea)) {
                error = "KWin script report with a bad output: " + output.name;
                return std::nullopt;
            }
            event.outputs.push_back(std::move(output));
        }
    }
    if (event.type == Type::hover) {
        const QJsonValue index = o.value(QLatin1String("index"));
        // The index has to be a number, but one with a fraction, such as 1.5, is still accepted
        // and becomes -1, the same as no section.
        if (!index.isDouble()) {
            error = "KWin script report without a section: hover";
            return std::nullopt;
        }
        event.sectionIndex = index.toInt(-1);
    }
    if (const QJsonValue time = o.value(QLatin1String("time")); time.isDouble())
        event.time = time.toDouble();
    if (event.type == Type::desktop) {
        const QJsonValue number = o.value(QLatin1String("number"));
        // toInt(0) gives 0 for a number with a fraction, so 2.5 is refused just as 0 and -1 are; 1
        // is the lowest that passes.
        if (!number.isDouble() || number.toInt(0) < 1) {
            error = "KWin script report without a desktop number";
            return std::nullopt;
        }
        event.desktopNumber = number.toInt();
    }
    if (event.type == Type::placed) {
        // The serial travels as a double in both directions, which keeps whole numbers exact up to
        // 2^53. A missing one reads as 0.
        event.serial = static_cast<long long>(o.value(QLatin1String("serial")).toDouble());
        event.ok = o.value(QLatin1String("ok")).toBool();
        event.error = o.value(QLatin1String("error")).toString().toStdString();
        // The result is not checked: a report without a usable frame still gets through, so that
        // the outcome of the request is known. With no frame at all, event.frame stays all zero.
        readRect(o.value(QLatin1String("frame")), event.frame);
    }
    return event;
}

namespace {

QJsonObject rectObject(const KwinRect& frame) {
    return {{QLatin1String("x"), frame.x},
            {QLatin1String("y"), frame.y},
            {QLatin1String("width"), frame.width},
            {QLatin1String("height"), frame.height}};
}

}  // namespace

std::string kdeSectionsRequestJson(const std::string& windowId,
                                   const std::vector<KwinRect>& sections) {
    QJsonArray rects;
    // The order must be kept, because a later `hover` event names a section by its index in this
    // list.
    for (const KwinRect& section : sections) rects.append(rectObject(section));
    const QJsonObject request{{QLatin1String("op"), QLatin1String("sections")},
                              {QLatin1String("id"), QString::fromStdString(windowId)},
                              {QLatin1String("sections"), rects}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
}

// The serial is what ties a later `placed` event to this request, so requests under way at the
// same time need different ones.
std::string kdePlaceRequestJson(long long serial, const std::string& windowId,
                                const KwinRect& frame) {
    const QJsonObject rect{{QLatin1String("x"), frame.x},
                           {QLatin1String("y"), frame.y},
                           {QLatin1String("width"), frame.width},
                           {QLatin1String("height"), frame.height}};
    const QJsonObject request{{QLatin1String("op"), QLatin1String("place")},
                              {QLatin1String("serial"), static_cast<double>(serial)},
                              {QLatin1String("id"), QString::fromStdString(windowId)},
                              {QLatin1String("frame"), rect}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace zelvaro
