#pragma once

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "platform/ModalAlert.h"

namespace zelvaro {

class SessionSupport;
class AlertPresenter;
class ProcessStarter;

// The launch's permission check: without the right to move other programs' windows the
// user is told so and may restart Zelvaro.
class AccessibilityPermission {
    Q_DECLARE_TR_FUNCTIONS(zelvaro::AccessibilityPermission)

  public:
    struct Dependencies {
        SessionSupport* session = nullptr;  // none counts as unsupported
        AlertPresenter* alerts = nullptr;
        ProcessStarter* processes = nullptr;
        // Ends the application (its termination handlers still run).
        std::function<void()> terminate;
        // The program's own executable and the arguments it was started with.
        std::string programPath;
        std::vector<std::string> arguments;
    };

    enum class Outcome { goOn, relaunching, quitting };

    explicit AccessibilityPermission(Dependencies dependencies);

    // Prints "Accessibility permissions granted." when trusted, else shows the alert (the
    // GNOME extension's alert in GNOME, the Wayland alert in another Wayland session).
    Outcome checkAccessibilityPermission();
    // Zelvaro reaches only Xwayland's windows: "Quit" ends it, anything else goes on.
    Outcome showWaylandAlert();
    // GNOME without its extension: "Quit" ends it; anything else goes on, and Zelvaro works
    // once the extension answers.
    Outcome showGnomeAlert();
    // The alert; "Restart" relaunches, anything else goes on.
    Outcome showAccessibilityAlert();
    // Starts a new instance that waits a second for this one to end, then terminates. When
    // the new instance cannot be started, says so and goes on.
    Outcome relaunchApp();

    static ModalAlert accessibilityAlert();
    static ModalAlert waylandAlert();
    static ModalAlert gnomeExtensionAlert();
    // /bin/sh arguments that wait one second and then run `programPath` with `arguments`.
    // The path and the arguments stay arguments of the shell, never part of its command
    // text, so no character in them can change what the shell does.
    // The shell's script: wait for this instance to end, then run the program ($0) with its
    // arguments ($@), all passed as separate arguments, never spliced into the script.
    static constexpr const char* relaunchScript = "sleep 1; exec \"$0\" \"$@\"";
    static std::vector<std::string> relaunchArguments(const std::string& programPath,
                                                      const std::vector<std::string>& arguments);

  private:
    Dependencies deps_;
};

}  // namespace zelvaro
