/*
 * Builds the surroundings of the app tests in a GoogleTest environment registered before main.
 * SetUp fills one shared state: folder and environment variables first, then the QApplication that
 * reads them, then the desktop, the windowing on top of it and the overlay factory. The accessors
 * dereference that state, so they may be called only once SetUp has run.
 */
#include "AppTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "model/LayoutSelection.h"
#include "overlay/LayoutWindow.h"
#include "platform/Platform.h"
#include "support/SimDesktop.h"
#include "support/SimOverlayViews.h"
#include "support/SimWindowing.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {

namespace {

// Members are destroyed in reverse order: the windowing goes before the desktop it refers to, and
// the folder goes last.
struct Shared {
    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<SimDesktop> desktop;
    std::unique_ptr<SimWindowing> windowing;
    std::unique_ptr<SimOverlayViews> views;
};

Shared& shared() {
    static Shared state;
    return state;
}

class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        Shared& state = shared();
        state.folder = std::make_unique<TemporaryFolder>("zelvaro-app-tests");
        const QByteArray root = QByteArray::fromStdString(state.folder->root().string());
        // Never the real home: the tests write data files and autostart entries.
        qputenv("HOME", root + "/home");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        // A platform already chosen by the caller's environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // QApplication keeps referring to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: the process-wide objects that Qt objects hang on live until exit,
        // after the statics that a QApplication destructor would still need.
        new QApplication(argc, argv);
        // Otherwise a test closing its last window would make the application quit.
        QApplication::setQuitOnLastWindowClosed(false);

        state.desktop = std::make_unique<SimDesktop>();
        state.desktop->setScreens({SimDesktop::makeScreen("Main", {0, 0, 1440, 900})});
        state.windowing = std::make_unique<SimWindowing>(*state.desktop, *state.desktop);
        state.views = std::make_unique<SimOverlayViews>();
        // The desktop's own platform with just the windowing replaced, so windows made through it
        // land in the shared log.
        Platform platform = state.desktop->platform();
        platform.windowing = state.windowing.get();
        Platform::install(platform);
        LayoutSelection::setSharedOverlayFactory(
            LayoutWindow::factory(*state.windowing, *state.views, *state.desktop, *state.desktop));
    }
};

// Initialising this variable does the registration; GoogleTest owns the environment object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

SimDesktop& AppTestEnvironment::desktop() { return *shared().desktop; }
SimWindowing& AppTestEnvironment::windowing() { return *shared().windowing; }
OverlayViews& AppTestEnvironment::views() { return *shared().views; }
std::filesystem::path AppTestEnvironment::scratchFolder() { return shared().folder->root(); }

}  // namespace zelvaro
