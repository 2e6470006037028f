#include "app/ZelvaroApp.h"

#include <QApplication>
#include <QMetaObject>
#include <QPixmapCache>
#include <QThreadPool>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "app/CommandLine.h"
#include "app/CommandLineClient.h"
#include "app/ControlService.h"
#include "app/DesktopServices.h"
#include "app/ErrorLine.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/UserTranslations.h"
#include "platform/Console.h"
#include "platform/DesktopBackend.h"
#include "platform/backends/DesktopSessions.h"
#include "tray/TrayController.h"

namespace zelvaro {

int ZelvaroApp::run(int argc, char** argv) {
    // Kept as given: Qt removes the options it understands from argv, and a relaunch must
    // start the program exactly as it was started.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::unique_ptr<DesktopSession> session = findDesktopSession();
    const std::string display = session->displayName();
    const CommandLineRequest request = parseCommandLine(arguments);
    switch (request.action) {
        case CommandLineRequest::Action::ShowHelp:
        case CommandLineRequest::Action::ShowVersion:
            Console::printLine(request.text);
            return 0;
        case CommandLineRequest::Action::Fail:
            printErrorLine(request.text);
            return exitCode(ExitStatus::usage);
        case CommandLineRequest::Action::Run:
            break;
        default: {
            // An operation for the running Zelvaro: the session bus only, no display.
            QCoreApplication client(argc, argv);
            return CommandLineClient::run(request, display);
        }
    }

    if (const auto problem = session->prepareApplication()) {
        printErrorLine(*problem);
        return exitCode(ExitStatus::failure);
    }

    QApplication application(argc, argv);
    const UserTranslations translations;
    application.setQuitOnLastWindowClosed(false);
    // Threads that Qt starts for itself would otherwise wake up only to expire; Zelvaro does
    // no work at all while nothing happens on the desktop.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QThreadPool::globalInstance()->setMaxThreadCount(2);  // and few, since they never expire
    // Qt's pixmap cache starts a 30-second flush timer at its first entry (an icon drawn in
    // the panel or the tray), which woke the idle program once; the few icons are cheap to
    // draw again.
    QPixmapCache::setCacheLimit(0);
    QApplication::setApplicationName(QStringLiteral("Zelvaro"));
    QApplication::setApplicationVersion(QString::fromStdString(appVersion()));

    // Before any window: a second start only opens the running one's panel.
    ControlService control;
    SingleInstance instance;
    std::string claimLine;
    const SingleInstance::Claim claim = instance.claim(control, display, claimLine);
    if (claim != SingleInstance::Claim::first) {
        Console::printLine(claimLine);
        return claim == SingleInstance::Claim::alreadyRunning ? 0 : 1;
    }
    if (!claimLine.empty()) Console::printLine(claimLine);
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&instance] { instance.release(); });

    std::string error;
    std::unique_ptr<DesktopServices> desktop = DesktopServices::connect(*session, error);
    if (!desktop) {
        printErrorLine(error);
        return exitCode(ExitStatus::failure);
    }
    desktop->install();

    TerminationSignals terminationSignals;
    AppDelegate::Services services;
    services.arguments = arguments;
    if (request.atLogin) services.trayWaitAtLaunch = AppDelegate::trayWaitAtLogin;
    AppDelegate delegate(services);
    // Started without a tray, the panel window gives way to the icon once a tray shows it.
    desktop->onTrayHostChange([&delegate](bool running) {
        if (running) delegate.tray().trayHostAppeared();
    });
    control.setHandlers(delegate.controlHandlers());
    QMetaObject::invokeMethod(&delegate, &AppDelegate::launched, Qt::QueuedConnection);
    return application.exec();
}

}  // namespace zelvaro
