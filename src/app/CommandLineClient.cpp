/*
 * Carries out one command-line operation as a single blocking call on the session bus. The
 * requested action picks the method name and at most one string argument, and the reply decides
 * the exit status: 0 for a normal reply, 1 with one line on standard error for anything else.
 * Failures are told apart by the D-Bus error name, so that an absent Zelvaro, a refusal and a
 * missing answer read differently. A successful call prints nothing unless layouts were asked for.
 */
#include "app/CommandLineClient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QStringList>
#include <QVariant>

#include "app/ControlService.h"
#include "app/ErrorLine.h"
#include "app/SingleInstance.h"
#include "model/MessageText.h"
#include "platform/Console.h"

namespace zelvaro {

namespace {

// In milliseconds: after 10 seconds without a reply, bus.call returns an error message, which ends
// in the "did not answer" line below.
constexpr int callTimeoutMs = 10000;
const char* const notRunning = "Zelvaro is not running.";

int fail(const std::string& line) {
    printErrorLine(line);
    return exitCode(ExitStatus::failure);
}

// The error names that mean no Zelvaro is there to talk to. UnknownObject counts as well:
// something holds the bus name, but nothing stands at the object path.
bool isNoOwner(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject");
}

}  // namespace

int CommandLineClient::run(const CommandLineRequest& request, const std::string& display) {
    QString method;
    QVariantList arguments;
    switch (request.action) {
        case CommandLineRequest::Action::ListLayouts:
            method = QStringLiteral("ListLayouts");
            break;
        case CommandLineRequest::Action::SelectLayout:
            method = QStringLiteral("SelectLayout");
            arguments << QString::fromStdString(request.layoutName);
            break;
        case CommandLineRequest::Action::Snap:
            method = QStringLiteral("Snap");
            arguments << QString::fromStdString(request.snapTarget);
            break;
        case CommandLineRequest::Action::OpenPanel:
            method = QStringLiteral("OpenPanel");
            break;
        case CommandLineRequest::Action::Quit:
            method = QStringLiteral("Quit");
            break;
        // Run, ShowHelp, ShowVersion and Fail have no method on the bus; they end here with status
        // 1 before the bus is touched.
        default:
            return fail("Nothing to ask of Zelvaro.");
    }

    // Qt's D-Bus thread registers these types itself; registered here first, their registry
    // outlives that thread at the exit of a short run instead of going first, which made
    // the thread warn of invalid types.
    qRegisterMetaType<QDBusObjectPath>();
    qRegisterMetaType<QDBusSignature>();
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus the lock file is the remaining sign of a running instance, looked up for this
    // display.
    if (!bus.isConnected()) {
        return fail(SingleInstance::lockHeld(display)
                        ? "Zelvaro is running, but it cannot be reached without a session bus."
                        : notRunning);
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(ControlService::serviceName),
                                       QString::fromLatin1(ControlService::objectPath),
                                       QString::fromLatin1(ControlService::interfaceName), method);
    call.setArguments(arguments);
    // Starting Zelvaro is the program's own business, never a side effect of a query.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // The order matters for the wording. An error such as
        // dev.zelvaro.Zelvaro1.Error.UnknownLayout carries the prefix, so its message is already
        // meant for the user and is printed unchanged; others, a time-out for example, are
        // introduced as a missing answer.
        if (isNoOwner(reply.errorName())) return fail(notRunning);
        if (reply.errorName().startsWith(QLatin1String(ControlService::errorPrefix))) {
            return fail(reply.errorMessage().toStdString());
        }
        return fail("Zelvaro did not answer: " + reply.errorMessage().toStdString());
    }
    if (request.action == CommandLineRequest::Action::ListLayouts) {
        // The names come first and the selected one second, as ControlService::ListLayouts returns
        // them. value() gives an invalid QVariant for a missing index, so a shorter reply prints
        // nothing rather than reading out of range.
        const QList<QVariant> values = reply.arguments();
        const QStringList names = values.value(0).toStringList();
        const QString selected = values.value(1).toString();
        // The selected layout is matched by its raw name, before oneLine changes it for display.
        // With A and B listed and B selected, the lines are "  A" and "* B".
        for (const QString& name : names) {
            // A name may hold any text; one line each, whatever it holds.
            Console::printLine((name == selected ? "* " : "  ") +
                               MessageText::oneLine(name.toStdString()));
        }
    }
    return 0;
}

}  // namespace zelvaro
