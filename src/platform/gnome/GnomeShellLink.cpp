/*
 * Follows the extension on the bus and mirrors what it reports. When either watched name appears,
 * the link checks the interface version, reads monitors, windows, desktop and pointer into the
 * state, and only then counts as connected. From there onSignal() keeps the state current and
 * passes changes to the event handlers, state first and handler second, so a handler can ask the
 * state. Requests go the other way, most as blocking calls with a time limit, while the two used
 * for the editor's windows do not wait. When the shell leaves the bus, its windows and any grab
 * are forgotten.
 */
#include "platform/gnome/GnomeShellLink.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>

#include "platform/Console.h"
#include "platform/gnome/GnomeDisplayConfig.h"

namespace zelvaro::gnomewire {

// One section of an overlay call and the number drawn on it, marshalled as (iiiii).
struct SectionRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int number = 0;
};

// The order of the fields is the wire format: five ints, number last. operator>> must read them in
// the same order.
QDBusArgument& operator<<(QDBusArgument& out, const SectionRect& rect) {
    out.beginStructure();
    out << rect.x << rect.y << rect.width << rect.height << rect.number;
    out.endStructure();
    return out;
}

// Sections are only sent here, but qDBusRegisterMetaType needs both operators to register the
// type.
const QDBusArgument& operator>>(const QDBusArgument& in, SectionRect& rect) {
    in.beginStructure();
    in >> rect.x >> rect.y >> rect.width >> rect.height >> rect.number;
    in.endStructure();
    return in;
}

}  // namespace zelvaro::gnomewire

// Has to stand outside any namespace, and lets a SectionRect travel inside a QVariant.
Q_DECLARE_METATYPE(zelvaro::gnomewire::SectionRect)

namespace zelvaro {

namespace {

// A blocked call waits this long at most: the shell answers within milliseconds unless it
// hangs, and then Zelvaro must not hang with it.
constexpr int callTimeoutMs = 2000;

// The constructor subscribes to these names and the destructor unsubscribes from them, so a signal
// handled in onSignal() but absent from this list would not arrive.
const char* const signalNames[] = {
    "WindowAdded",      "WindowChanged", "WindowRemoved",    "GrabBegin",
    "GrabMotion",       "GrabEnd",       "ModifiersChanged", "MonitorsChanged",
    "WorkspaceChanged", "FocusChanged",  "WindowOpened",
};

// Reads x, y, width and height from four arguments in a row: with first = 1, arguments 1 to 4.
// QList::value() gives an invalid QVariant past the end, which reads as 0.
DeviceRect rectAt(const QList<QVariant>& args, int first) {
    return {args.value(first).toInt(), args.value(first + 1).toInt(), args.value(first + 2).toInt(),
            args.value(first + 3).toInt()};
}

// Consumes exactly one structure, which moves the caller's array on to its next element. The id
// and pid go through Qt's integer types because QDBusArgument reads qulonglong and uint, while
// std::uint64_t may be a different type of the same size.
GnomeWindow windowFrom(const QDBusArgument& in) {
    GnomeWindow w;
    qulonglong id = 0;
    uint pid = 0;
    QString wmClass;
    QString title;
    in.beginStructure();
    in >> id >> w.frame.x >> w.frame.y >> w.frame.width >> w.frame.height >> pid >> wmClass >>
        title;
    in.endStructure();
    w.id = id;
    w.pid = pid;
    w.wmClass = wmClass.toStdString();
    w.title = title.toStdString();
    return w;
}

}  // namespace

GnomeShellLink::GnomeShellLink(QDBusConnection connection, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      watcher_(
          QString(), connection_,
          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
    // Both the element and its list must be registered before showSections() can marshal a list of
    // sections.
    qDBusRegisterMetaType<gnomewire::SectionRect>();
    qDBusRegisterMetaType<QList<gnomewire::SectionRect>>();
    watcher_.addWatchedService(QString::fromLatin1(serviceName));
    watcher_.addWatchedService(QString::fromLatin1(clientName));
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { tryConnect(); });
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& name) {
                // The watcher reports both names, so the name is checked: only the shell's
                // departure ends the connection.
                if (name == QLatin1String(serviceName)) disconnectShell();
            });
    // Subscribed before the first read, so a change that follows the read is not missed. One slot
    // taking the whole message serves every signature.
    for (const char* name : signalNames) {
        connection_.connect(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                            QString::fromLatin1(interfaceName), QString::fromLatin1(name), this,
                            SLOT(onSignal(QDBusMessage)));
    }
    tryConnect();
}

GnomeShellLink::~GnomeShellLink() {
    for (const char* name : signalNames) {
        connection_.disconnect(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                               QString::fromLatin1(interfaceName), QString::fromLatin1(name), this,
                               SLOT(onSignal(QDBusMessage)));
    }
}

// Blocks without running the event loop, so no signal is handled while a call waits. A refusal or
// a timeout comes back as an error message, not an exception, which is why callers check the
// reply's type before its arguments.
QDBusMessage GnomeShellLink::call(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
        QString::fromLatin1(interfaceName), method);
    message.setArguments(arguments);
    return connection_.call(message, QDBus::Block, callTimeoutMs);
}

// Runs at construction and each time either name is registered; once connected, further runs do
// nothing.
void GnomeShellLink::tryConnect() {
    if (connected_ || !connection_.isConnected()) return;
    // Built by hand because the property is read through the standard Properties interface,
    // whereas call() addresses the extension's own.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QString::fromLatin1(interfaceName), QStringLiteral("InterfaceVersion")});
    const QDBusMessage reply = connection_.call(get, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    // Properties.Get wraps its answer in a variant, hence the two steps to reach the number.
    // Anything that is no number reads as 0 and fails the comparison below.
    const uint version = reply.arguments().first().value<QDBusVariant>().variant().toUInt();
    // The match is exact: with interfaceVersion at 2, an extension that answers 1 or 3 is turned
    // away alike.
    if (version != interfaceVersion) {
        // A mismatch would come up again at every registration, so the message is printed once in
        // the link's life.
        if (!versionReported_) {
            Console::printLine("The Zelvaro GNOME Shell extension speaks interface version " +
                               std::to_string(version) + ", this Zelvaro needs version " +
                               std::to_string(interfaceVersion) + ": install matching versions");
            versionReported_ = true;
        }
        return;
    }
    // Refused until this connection owns the client name; the watcher calls again then.
    if (!readAll()) return;
    // Set after the state is filled and before the handler runs, so a handler that asks
    // isConnected() gets true and finds the monitors and windows in place.
    connected_ = true;
    if (events_.connectionChanged) events_.connectionChanged(true);
}

bool GnomeShellLink::readAll() {
    const QDBusMessage monitors = call(QStringLiteral("GetMonitors"));
    // Leaving here, before the other two calls, makes a hanging shell cost one wait of 2000 ms in
    // this method instead of three.
    if (monitors.type() != QDBusMessage::ReplyMessage || monitors.arguments().size() != 2) {
        return false;
    }
    const QDBusMessage windows = call(QStringLiteral("ListWindows"));
    const QDBusMessage desktop = call(QStringLiteral("GetDesktop"));
    // All three answers are checked before the state is touched, so a failed read leaves it as it
    // was.
    if (windows.type() != QDBusMessage::ReplyMessage || windows.arguments().size() != 1 ||
        desktop.type() != QDBusMessage::ReplyMessage || desktop.arguments().size() != 3) {
        return false;
    }
    readMonitors(monitors.arguments().at(0), monitors.arguments().at(1).toInt());
    // The list is the whole truth at this moment, so windows known from before must not linger
    // beside it.
    state_.clearWindows();
    const QDBusArgument list = windows.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        const GnomeWindow w = windowFrom(list);
        state_.addWindow(w);
        // The answer is dropped: the call is made for its effect on the state, as these processes
        // were already running when the link connected.
        state_.isNewProcess(w.pid);
    }
    list.endArray();
    state_.setWorkspace(desktop.arguments().at(0).toInt());
    state_.setFocusedWindow(desktop.arguments().at(2).toULongLong());
    // The result is ignored on purpose of connecting: without an answer the link still connects
    // and the state keeps the pointer it had.
    readPointer();
    return true;
}

// Serves both the first read and MonitorsChanged, whose first argument has the same layout. The
// list is built whole and then replaces the old one.
void GnomeShellLink::readMonitors(const QVariant& value, int primary) {
    std::vector<GnomeMonitor> monitors;
    const QDBusArgument list = value.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        GnomeMonitor m;
        list.beginStructure();
        // Nine values in the extension's order: four for the frame, four for the work area, then
        // the scale.
        list >> m.frame.x >> m.frame.y >> m.frame.width >> m.frame.height >> m.workArea.x >>
            m.workArea.y >> m.workArea.width >> m.workArea.height >> m.scale;
        list.endStructure();
        monitors.push_back(m);
    }
    list.endArray();
    // The extension tells where monitors are, Mutter what they are. Unanswered, monitors
    // are known by position alone.
    if (const auto known = GnomeDisplayConfig::read(connection_)) {
        GnomeDisplayConfig::identify(monitors, *known);
    }
    state_.setMonitors(std::move(monitors), primary);
}

void GnomeShellLink::disconnectShell() {
    // Remembered because the flag must be cleared before the handler runs, and a link that never
    // connected has no loss to report.
    const bool was = connected_;
    connected_ = false;
    // No GrabEnd will come from a shell that is gone; left set, the flag would keep GnomePointer
    // reporting the primary button as held.
    grabbing_ = false;
    state_.clearWindows();
    if (was && events_.connectionChanged) events_.connectionChanged(false);
}

bool GnomeShellLink::readPointer() {
    const QDBusMessage reply = call(QStringLiteral("GetPointer"));
    // The count is checked because at() needs a valid index. On failure the state keeps its
    // earlier pointer.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 3) return false;
    const QList<QVariant> args = reply.arguments();
    state_.setPointer(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toUInt());
    return true;
}

QString GnomeShellLink::moveResizeWindow(std::uint64_t id, const DeviceRect& frame) {
    // The id is wrapped as qulonglong so that it goes out as an unsigned 64-bit D-Bus value,
    // followed by four ints.
    const QDBusMessage reply =
        call(QStringLiteral("MoveResizeWindow"),
             {QVariant::fromValue<qulonglong>(id), frame.x, frame.y, frame.width, frame.height});
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
}

void GnomeShellLink::readPointerSoon(std::function<void(bool read)> done) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
        QString::fromLatin1(interfaceName), QStringLiteral("GetPointer"));
    // The watcher is a child of the link, so a link destroyed first takes it along and `done` is
    // then not called.
    auto* watcher =
        new QDBusPendingCallWatcher(connection_.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, done = std::move(done)] {
                // Deletion waits for the event loop because this code runs inside the watcher's
                // own signal, and the reply is still read from it below.
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                const QList<QVariant> args = reply.arguments();
                const bool read = reply.type() == QDBusMessage::ReplyMessage && args.size() == 3;
                if (read)
                    state_.setPointer(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toUInt());
                // Called on failure as well, so the caller hears of each finished read. `done`
                // must hold a function: it is called without a check.
                done(read);
            });
}

void GnomeShellLink::placeOwnWindow(std::uint32_t serial, const DeviceRect& frame, int level) {
    // Without a connection the request is dropped, not kept for later.
    if (!connected_) return;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
        QString::fromLatin1(interfaceName), QStringLiteral("PlaceOwnWindow"));
    message.setArguments({serial, frame.x, frame.y, frame.width, frame.height, level});
    // The shell logs a refusal; nothing here waits on it.
    message.setAutoStartService(false);
    connection_.send(message);
}

QString GnomeShellLink::showSections(int monitor, const std::vector<DeviceRect>& sections,
                                     const std::vector<int>& numbers,
                                     const std::vector<int>& highlighted) {
    // A section with no matching entry in `numbers` gets 0. The highlight picks the method below:
    // none sends ShowSections with -1, {3} sends it with 3, and {1, 2} sends ShowSpannedSections
    // with the whole list.
    QList<gnomewire::SectionRect> rects;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const DeviceRect& r = sections[i];
        rects.append({r.x, r.y, r.width, r.height, i < numbers.size() ? numbers[i] : 0});
    }
    // One section or none goes the way every extension version knows.
    const QDBusMessage reply =
        highlighted.size() <= 1
            ? call(QStringLiteral("ShowSections"),
                   {monitor, QVariant::fromValue(rects), highlighted.empty() ? -1 : highlighted[0]})
            : call(QStringLiteral("ShowSpannedSections"),
                   {monitor, QVariant::fromValue(rects),
                    QVariant::fromValue(QList<int>(highlighted.begin(), highlighted.end()))});
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
}

QString GnomeShellLink::hideSections() {
    const QDBusMessage reply = call(QStringLiteral("HideSections"));
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
}

// Signals are told apart by name and argument count, and one that matches no branch is ignored.
// The state is updated even before the link is connected; the handlers are not called until it is.
void GnomeShellLink::onSignal(const QDBusMessage& message) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    const auto forward = [this](const auto& handler, auto&&... values) {
        if (connected_ && handler) handler(values...);
    };
    // The arguments are the window id, its frame in 1 to 4, the pointer in 5 and 6, and the button
    // and modifier mask in 7.
    if (member == QLatin1String("GrabMotion") && args.size() == 8) {
        const std::uint64_t id = args.at(0).toULongLong();
        // Taken before setPointer(), which brings in new modifiers together with the position.
        const ModifierFlags before = state_.modifierFlags();
        state_.setPointer(args.at(5).toInt(), args.at(6).toInt(), args.at(7).toUInt());
        // A key that went down since the extension last polled comes with the move, before
        // the poll's own report, which then changes nothing: it is reported here, first, as
        // the user pressed it before moving on.
        if (state_.modifierFlags() != before) {
            forward(events_.modifiersChanged, state_.modifierFlags());
        }
        // The pointer is already up to date here, so a windowMoved handler sees the position that
        // belongs to this motion.
        if (state_.changeWindow(id, rectAt(args, 1))) {
            forward(events_.windowMoved, GnomeShellState::clientWindow(id));
        }
    } else if (member == QLatin1String("WindowChanged") && args.size() == 5) {
        const std::uint64_t id = args.at(0).toULongLong();
        if (state_.changeWindow(id, rectAt(args, 1))) {
            forward(events_.windowMoved, GnomeShellState::clientWindow(id));
        }
    } else if (member == QLatin1String("ModifiersChanged") && args.size() == 1) {
        // Taken ahead of the read below, which may itself change the modifiers; the comparison at
        // the end then covers a change from either source.
        const ModifierFlags before = state_.modifierFlags();
        // During a grab the pointer is known from the window's moves, and Mutter moves the
        // window at its own pace: a key pressed at rest is read with where the pointer is now.
        if (grabbing_) readPointer();
        // Comes after the read, so the modifiers named by the signal are the ones that stand.
        state_.setModifiers(args.at(0).toUInt());
        if (state_.modifierFlags() != before) {
            forward(events_.modifiersChanged, state_.modifierFlags());
        }
    } else if (member == QLatin1String("GrabBegin") && args.size() == 4) {
        // Set before windowMoved is forwarded, so a handler that asks GnomePointer gets the
        // primary button and causes no bus call.
        grabbing_ = true;
        state_.setPointer(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toUInt());
        // A move grab is a drag from its start: Mutter moves the window only at the next
        // motion, and the key pressed while the pointer rests before it must show the overlay.
        const std::uint64_t id = args.at(0).toULongLong();
        // A grab on a window the state does not hold still counts as a grab, but reports no move.
        if (state_.window(GnomeShellState::clientWindow(id)) != nullptr) {
            forward(events_.windowMoved, GnomeShellState::clientWindow(id));
        }
    } else if (member == QLatin1String("GrabEnd") && args.size() == 4) {
        // Cleared before grabEnded is forwarded, so its handlers no longer see a grab in progress.
        grabbing_ = false;
        const ModifierFlags before = state_.modifierFlags();
        state_.setPointer(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toUInt());
        forward(events_.grabEnded);
        // A key let go after the button and before the grab's end: after the drop.
        if (state_.modifierFlags() != before) {
            forward(events_.modifiersChanged, state_.modifierFlags());
        }
    } else if (member == QLatin1String("WindowAdded") && args.size() == 8) {
        // The same eight values in the same order as a ListWindows entry: id, frame, pid, class,
        // title.
        GnomeWindow w;
        w.id = args.at(0).toULongLong();
        w.frame = rectAt(args, 1);
        w.pid = args.at(5).toUInt();
        w.wmClass = args.at(6).toString().toStdString();
        w.title = args.at(7).toString().toStdString();
        if (state_.addWindow(w)) forward(events_.windowAdded, w);
    } else if (member == QLatin1String("WindowOpened") && args.size() == 2) {
        const std::uint64_t id = args.at(0).toULongLong();
        // A Wayland client may give its app id after the window was made.
        if (state_.setWindowClass(id, args.at(1).toString().toStdString())) {
            forward(events_.windowOpened, GnomeShellState::clientWindow(id));
        }
    } else if (member == QLatin1String("WindowRemoved") && args.size() == 2) {
        const std::uint64_t id = args.at(0).toULongLong();
        if (state_.removeWindow(id)) {
            // The title comes with the signal because the window has left the state by the time
            // the handler runs.
            forward(events_.windowRemoved, GnomeShellState::clientWindow(id),
                    args.at(1).toString().toStdString());
        }
    } else if (member == QLatin1String("MonitorsChanged") && args.size() == 2) {
        // Read before the event goes out, so observers that ask for the screens get the new ones.
        readMonitors(args.at(0), args.at(1).toInt());
        forward(events_.monitorsChanged);
    } else if (member == QLatin1String("WorkspaceChanged") && args.size() == 2) {
        state_.setWorkspace(args.at(0).toInt());
        forward(events_.workspaceChanged);
    } else if (member == QLatin1String("FocusChanged") && args.size() == 1) {
        // No event follows: whoever needs the focused window asks the state.
        state_.setFocusedWindow(args.at(0).toULongLong());
    }
}

}  // namespace zelvaro
