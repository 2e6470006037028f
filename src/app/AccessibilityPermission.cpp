/*
 * Decides at launch whether snapping can start in the current session and, if not, which alert the
 * user gets. checkAccessibilityPermission() asks the session what it is and hands over to one of
 * three alert methods, which turn the pressed button into an Outcome. goOn lets
 * AppDelegate::launched() build the snapping engine, while quitting and relaunching make it return
 * before that. Without an alert presenter the three methods answer goOn, so the app doesn't end
 * unless the user chose it.
 */
#include "app/AccessibilityPermission.h"

#include "platform/AlertPresenter.h"
#include "platform/Console.h"
#include "platform/ProcessStarter.h"
#include "platform/SessionSupport.h"

namespace zelvaro {

namespace {
// Positions in the alerts' button lists: "Restart" and "Quit" each stand first in theirs, so
// reordering a list changes what a press does.
constexpr std::size_t restartButton = 0;
constexpr std::size_t quitButton = 0;
}  // namespace

AccessibilityPermission::AccessibilityPermission(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

ModalAlert AccessibilityPermission::accessibilityAlert() {
    return ModalAlert{
        tr("Zelvaro needs accessibility permissions.").toStdString(),
        tr("Zelvaro can move windows only in an X11 session with a window manager. Log in to an "
           "X11 session, then restart the app.")
            .toStdString(),
        {tr("Restart").toStdString(), tr("Cancel").toStdString()},
    };
}

ModalAlert AccessibilityPermission::waylandAlert() {
    return ModalAlert{
        tr("Zelvaro needs an X11 session.").toStdString(),
        tr("This is a Wayland session: Zelvaro can move only X11 windows, those of applications "
           "running through Xwayland. Log in to an X11 session to snap every window, or continue "
           "anyway.")
            .toStdString(),
        {tr("Quit").toStdString(), tr("Continue Anyway").toStdString()},
    };
}

ModalAlert AccessibilityPermission::gnomeExtensionAlert() {
    return ModalAlert{
        tr("Zelvaro needs its GNOME Shell extension.").toStdString(),
        tr("The Zelvaro extension of GNOME Shell does not answer. Enable it with the command "
           "gnome-extensions enable zelvaro@zelvaro.dev\n\nGNOME loads a newly installed "
           "extension at the next login: log out and in again after installing Zelvaro. Continue, "
           "and Zelvaro starts working as soon as the extension is enabled.")
            .toStdString(),
        {tr("Quit").toStdString(), tr("Continue").toStdString()},
    };
}

std::vector<std::string> AccessibilityPermission::relaunchArguments(
    const std::string& programPath, const std::vector<std::string>& arguments) {
    // With sh -c, the first word after the script becomes $0 and the rest become $@. For the path
    // /opt/z and the argument --at-login the list is -c, the script, /opt/z, --at-login, and the
    // shell ends up running /opt/z --at-login.
    std::vector<std::string> shellArguments{"-c", relaunchScript, programPath};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return shellArguments;
}

AccessibilityPermission::Outcome AccessibilityPermission::checkAccessibilityPermission() {
    if (deps_.session != nullptr && deps_.session->isSupportedSession()) {
        Console::printLine("Accessibility permissions granted.");
        return Outcome::goOn;
    }
    // GNOME is asked before Wayland because a session can be both, and the extension's alert is
    // the one that helps there. A null session skips both questions and gets the general alert.
    if (deps_.session != nullptr && deps_.session->isGnomeSession()) return showGnomeAlert();
    if (deps_.session != nullptr && deps_.session->isWaylandSession()) return showWaylandAlert();
    return showAccessibilityAlert();
}

AccessibilityPermission::Outcome AccessibilityPermission::showWaylandAlert() {
    if (deps_.alerts == nullptr || deps_.alerts->runModal(waylandAlert()) != quitButton) {
        return Outcome::goOn;
    }
    if (deps_.terminate) deps_.terminate();
    return Outcome::quitting;
}

AccessibilityPermission::Outcome AccessibilityPermission::showGnomeAlert() {
    if (deps_.alerts == nullptr || deps_.alerts->runModal(gnomeExtensionAlert()) != quitButton) {
        return Outcome::goOn;
    }
    if (deps_.terminate) deps_.terminate();
    return Outcome::quitting;
}

AccessibilityPermission::Outcome AccessibilityPermission::showAccessibilityAlert() {
    if (deps_.alerts == nullptr) {
        return Outcome::goOn;
    }
    if (deps_.alerts->runModal(accessibilityAlert()) != restartButton) {
        return Outcome::goOn;
    }
    return relaunchApp();
}

AccessibilityPermission::Outcome AccessibilityPermission::relaunchApp() {
    if (deps_.processes == nullptr) {
        return Outcome::goOn;
    }
    // A returned value is the error text. Terminating comes only after a successful start, so a
    // failed one leaves this instance running.
    if (auto error = deps_.processes->startDetached(
            "/bin/sh", relaunchArguments(deps_.programPath, deps_.arguments))) {
        Console::printLine("Failed to relaunch Zelvaro: " + *error);
        return Outcome::goOn;
    }
    if (deps_.terminate) {
        deps_.terminate();
    }
    return Outcome::relaunching;
}

}  // namespace zelvaro
