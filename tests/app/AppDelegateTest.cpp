/*
 * Drives the application delegate through launch, quitting, snapping, the tray panel and the
 * scripted operations on a simulated desktop. The fixture builds the delegate at its first use, so
 * a test sets the session, the tray and the answer to the alert beforehand. Alerts, termination
 * and printed lines go into one event list, which shows their order. The desktop, the layout
 * selection and the settings are shared beyond a single test, so tests compare monitor counts with
 * a starting value and undo the layouts, exclusions and windows they add.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "app/AccessibilityPermission.h"
#include "app/AppDelegate.h"
#include "app/ControlOperations.h"

#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "overlay/LayoutWindow.h"
#include "platform/AlertPresenter.h"
#include "platform/Console.h"
#include "platform/ProcessStarter.h"
#include "support/SimDesktop.h"
#include "support/SimWindowing.h"
#include "tray/PanelWindow.h"
#include "tray/TrayController.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {
namespace {

// Counts the alerts and answers with a preset button. The default of 1 is Cancel in the permission
// alert, so a launch goes on unless a test chooses 0.
struct AnsweringAlerts : AlertPresenter {
    std::size_t answer = 1;
    int shown = 0;
    std::vector<std::string>* events = nullptr;
    std::size_t runModal(const ModalAlert&) override {
        ++shown;
        events->push_back("alert");
        return answer;
    }
};

// Keeps what would have been started and reports success, so a relaunch in these tests runs no
// process.
struct RecordingStarter : ProcessStarter {
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    std::optional<std::string> startDetached(const std::string& program,
                                             const std::vector<std::string>& arguments) override {
        started.emplace_back(program, arguments);
        return std::nullopt;
    }
};

// One delegate on the shared simulated desktop, with the user's answers, the process
// starter and the termination recorded, and every printed line kept in `events_`.
class DelegateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Other tests switch this off on the same shared desktop, so each one starts by switching
        // it on again.
        desktop().setSessionSupported(true);
        // The mere presence of this variable stops a launch, even with an empty value, so it is
        // removed rather than cleared.
        qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
        alerts_.events = &events_;
        Console::setSink([this](const std::string& line) { events_.push_back(line); });
        // The shared desktop may already have monitors; tests therefore look at the difference
        // from this count.
        monitorsBefore_ = desktop().monitorCount();
    }
    void TearDown() override {
        // The delegate was given pointers and callbacks into the fixture, so it goes first, while
        // the sink and the fakes are still in place.
        delegate_.reset();
        Console::setSink({});
        qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
        desktop().setModifiers(0);
    }

    static SimDesktop& desktop() { return AppTestEnvironment::desktop(); }

    // Builds the delegate on the first call and returns the same one afterwards. trayWait_ is
    // copied at that moment, so it must be set earlier; trayAvailable_ is read through a callback
    // at each question, so a test can let the tray appear later.
    AppDelegate& delegate() {
        if (!delegate_) {
            AppDelegate::Services services;
            services.ready = &ready_;
            services.alerts = &alerts_;
            services.processes = &starter_;
            services.terminate = [this] { events_.emplace_back("terminate"); };
            // The spaces here and in the second argument would show up in the relaunch test if the
            // command line were joined and split again.
            services.programPath = "/opt/Zelvaro Apps/zelvaro";
            services.arguments = {"--some", "thing else"};
            services.trayAvailable = [this] { return trayAvailable_; };
            services.trayWaitAtLaunch = trayWait_;
            delegate_ = std::make_unique<AppDelegate>(services);
        }
        return *delegate_;
    }

    bool printed(const std::string& line) const {
        return std::find(events_.begin(), events_.end(), line) != events_.end();
    }
    // Position of the first event equal to `event`; the end when there is none.
    std::ptrdiff_t positionOf(const std::string& event) const {
        // An absent event gives the size of the list, which is greater than each real position. "a
        // before b" therefore also holds when b is absent, and the tests that compare positions
        // check with printed() that the later event took place.
        return std::find(events_.begin(), events_.end(), event) - events_.begin();
    }

    ZelvaReady ready_;
    AnsweringAlerts alerts_;
    RecordingStarter starter_;
    std::vector<std::string> events_;
    std::size_t monitorsBefore_ = 0;
    bool trayAvailable_ = true;
    std::chrono::milliseconds trayWait_{0};
    // Declared after the members it points to, and so destroyed before them.
    std::unique_ptr<AppDelegate> delegate_;
};

// Lines are compared whole, so this text and the next must match the printed ones to the
// character.
const std::string observing = "All apps are being observed for window movement.";
const std::string granted = "Accessibility permissions granted.";

TEST_F(DelegateTest, UnderThePreviewRendererNothingIsSetUp) {
    desktop().setSessionSupported(false);  // the alert would show if the guard let the launch go on
    for (const char* value : {"1", ""}) {
        SCOPED_TRACE(std::string("XCODE_RUNNING_FOR_PREVIEWS=") + value);
        qputenv("XCODE_RUNNING_FOR_PREVIEWS", value);
        // Both passes launch the same delegate; the second would reveal anything that the first
        // had left half set up.
        delegate().launched();
        EXPECT_FALSE(ready_.isReady());
        EXPECT_EQ(delegate().tray().statusItem(), nullptr);
        EXPECT_EQ(delegate().tray().popover(), nullptr);
        EXPECT_FALSE(delegate().mouseUpMonitor().has_value());
        EXPECT_EQ(delegate().engine(), nullptr);
        EXPECT_EQ(desktop().monitorCount(), monitorsBefore_);
        EXPECT_TRUE(events_.empty());
    }
}

TEST_F(DelegateTest, LaunchSetsEverythingUpAndBecomesReadyLast) {
    // Stays empty if the signal is not emitted, so the comparison below also proves that it was.
    std::optional<std::size_t> monitorsWhenReady;
    QObject::connect(&ready_, &ZelvaReady::isReadyChanged,
                     [&] { monitorsWhenReady = desktop().monitorCount(); });
    // Whoever waits for the ready line drags and presses keys at once: both monitors are in
    // place by then.
    std::optional<std::size_t> monitorsWhenObserving;
    // Replaces the fixture's sink, and so has to keep filling events_ itself for the order checks
    // further down.
    Console::setSink([&](const std::string& line) {
        events_.push_back(line);
        if (line == observing) monitorsWhenObserving = desktop().monitorCount();
    });

    delegate().launched();

    ASSERT_NE(delegate().tray().statusItem(), nullptr);
    EXPECT_EQ(delegate().tray().statusItem()->toolTip(), "Zelvaro");
    EXPECT_FALSE(delegate().tray().statusItem()->icon().isNull());
    ASSERT_NE(delegate().tray().popover(), nullptr);
    EXPECT_FALSE(delegate().tray().popover()->isVisible());
    // Its view waits until the popup is first wanted.
    EXPECT_FALSE(delegate().tray().popover()->hasContent());
    EXPECT_TRUE(desktop().isObserving());
    EXPECT_TRUE(delegate().mouseUpMonitor().has_value());
    // The two additions are the mouse-up monitor and the modifier monitor; quitting later removes
    // the first of them.
    EXPECT_EQ(desktop().monitorCount(), monitorsBefore_ + 2);
    EXPECT_TRUE(ready_.isReady());
    EXPECT_EQ(monitorsWhenReady, monitorsBefore_ + 2);
    EXPECT_EQ(monitorsWhenObserving, monitorsBefore_ + 2);
    EXPECT_EQ(alerts_.shown, 0);
    EXPECT_LT(positionOf(granted), positionOf(observing));
    EXPECT_TRUE(printed(observing));
    // Asking for the content is what makes the view. The launch is over by now, so it starts on a
    // page instead of the loading view.
    EXPECT_FALSE(delegate().tray().popover()->content()->isShowingLoadingView());
}

TEST_F(DelegateTest, WithoutPermissionCancelGoesOnWithTheLaunch) {
    desktop().setSessionSupported(false);
    alerts_.answer = 1;
    delegate().launched();
    EXPECT_EQ(alerts_.shown, 1);
    EXPECT_FALSE(printed(granted));
    // The alert comes before the observing line: the launch waits for the answer.
    EXPECT_LT(positionOf("alert"), positionOf(observing));
    EXPECT_TRUE(printed(observing));
    EXPECT_EQ(desktop().monitorCount(), monitorsBefore_ + 2);
    EXPECT_TRUE(ready_.isReady());
    EXPECT_TRUE(starter_.started.empty());
    EXPECT_FALSE(printed("terminate"));
}

TEST_F(DelegateTest, WithoutPermissionRestartRelaunchesAndStopsTheLaunch) {
    desktop().setSessionSupported(false);
    alerts_.answer = 0;
    delegate().launched();
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].first, "/bin/sh");
    EXPECT_EQ(starter_.started[0].second,
              (std::vector<std::string>{"-c", AccessibilityPermission::relaunchScript,
                                        "/opt/Zelvaro Apps/zelvaro", "--some", "thing else"}));
    // Nothing of the launch happens after the relaunch.
    const std::vector<std::string> fromAlert(events_.begin() + positionOf("alert"), events_.end());
    // The comparison starts at the alert, so lines printed earlier do not count, while any line
    // after it other than the termination fails the test.
    EXPECT_EQ(fromAlert, (std::vector<std::string>{"alert", "terminate"}));
    EXPECT_FALSE(ready_.isReady());
    EXPECT_FALSE(delegate().mouseUpMonitor().has_value());
    EXPECT_EQ(desktop().monitorCount(), monitorsBefore_);
}

TEST_F(DelegateTest, QuittingRemovesOnlyTheMouseUpMonitor) {
    delegate().launched();
    // An ASSERT, because the count after quitting says nothing unless both monitors were there
    // before.
    ASSERT_EQ(desktop().monitorCount(), monitorsBefore_ + 2);
    // A real quit: the event loop ends and the application says it is about to quit.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // The timer fires inside exec, since a request to exit has no effect before the loop runs. Qt
    // announces the coming quit as the loop ends, and the delegate must act on that.
    QApplication::exec();
    EXPECT_FALSE(delegate().mouseUpMonitor().has_value());
    EXPECT_EQ(desktop().monitorCount(), monitorsBefore_ + 1);
    // The modifier monitor still drives the engine (the key shows the overlay during a drag).
    const ClientWindow window = desktop().createWindow({100, 100, 300, 200});
    desktop().dragWindow(window, {150, 790}, {{200, 700}});
    desktop().pressModifier(modifierControl);
    EXPECT_TRUE(LayoutSelection::shared().flags().isOverlayShown);
    desktop().releaseModifier(modifierControl);
    desktop().releaseButton();
    desktop().destroyWindow(window);
}

TEST_F(DelegateTest, TheMonitorsDriveASnap) {
    delegate().launched();
    // The current layout is the default one: one section, the middle quarter of the screen.
    const ClientWindow window = desktop().createWindow({100, 100, 300, 200});
    // From here on the recorded requests are those of the snap, not of the window's creation.
    desktop().clearRequests();
    desktop().pressModifier(modifierControl);
    // The key alone is part of a shortcut; the drag's first move shows the overlay.
    EXPECT_FALSE(LayoutSelection::shared().flags().isOverlayShown);
    // The last point, 720, 450, is the centre of the section: 360 + 720 / 2 and 225 + 450 / 2. The
    // button is thus released inside it.
    desktop().dragWindow(window, {150, 790}, {{400, 600}, {700, 460}, {720, 450}});
    EXPECT_TRUE(LayoutSelection::shared().flags().isOverlayShown);
    desktop().releaseButton();
    desktop().flush();
    EXPECT_FALSE(LayoutSelection::shared().flags().isOverlayShown);
    ASSERT_FALSE(desktop().setFrameRequests().empty());
    EXPECT_EQ(desktop().setFrameRequests().back().size, (Size{720, 450}));
    // The section is half the screen each way: 360 on either side of 720 makes 1440, and 225 above
    // and below 450 makes 900. Half of each gives a quarter of the area.
    EXPECT_EQ(desktop().boundsOf(window), (WindowRect{360, 225, 720, 450}));
    desktop().releaseModifier(modifierControl);
    desktop().destroyWindow(window);
}

// The popup the delegate makes works on the process-wide objects and services.
TEST_F(DelegateTest, ThePopupWorksOnTheProcessWideObjects) {
    delegate().launched();
    // Making the content after the launch gives a page at once; before it, the page would be null.
    QWidget* page = delegate().tray().popover()->content()->currentPageView();
    ASSERT_NE(page, nullptr);
    // Widgets are found by object name, so renaming one in the page breaks this lookup.
    auto* picker = page->findChild<QComboBox*>("layoutPicker");
    ASSERT_NE(picker, nullptr);
    ActualSelectedLayout& selected = LayoutSelection::shared().selected();
    EXPECT_EQ(picker->currentText().toStdString(), selected.selectedLayout());
    EXPECT_NE(page->findChild<QCheckBox*>("startAtLoginToggle"), nullptr)
        << "the platform has an autostart entry";

    // The pencil opens the current layout's editor and closes it again.
    auto* edit = page->findChild<QToolButton*>("editButton");
    ASSERT_NE(edit, nullptr);
    // The popup has not been shown, so the view's editorOpened signal finds no open window to
    // close, and the same button can be clicked again below.
    edit->click();
    EXPECT_TRUE(LayoutSelection::shared().isEditing());
    // A cast to a reference throws std::bad_cast if the window is of another type, so a wrong type
    // fails here and not at a later use.
    const auto& current =
        dynamic_cast<LayoutWindow&>(*LayoutSelection::shared().currentLayout()->layoutWindow);
    EXPECT_TRUE(current.editorBarWindow().isVisible());
    edit->click();
    EXPECT_FALSE(LayoutSelection::shared().isEditing());
    EXPECT_FALSE(current.editorBarWindow().isVisible());

    auto* quit = page->findChild<QPushButton*>("quitButton");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit Zelvaro");
    quit->click();
    EXPECT_TRUE(printed("terminate"));
}

TEST_F(DelegateTest, TheCurrentLayoutsOverlayIsMadeReadyAfterTheLaunchAndAtEachChange) {
    SimWindowing& windowing = AppTestEnvironment::windowing();
    // Counts the prepare calls in the windowing log. One is expected for each section of the
    // current layout, so clearing the log before each step keeps the steps apart.
    const auto preparedCount = [&] {
        return std::count_if(windowing.log().begin(), windowing.log().end(), [](const auto& call) {
            return call.operation == SimWindow::Operation::prepare;
        });
    };
    windowing.clearLog();
    delegate().launched();
    // Not within the launch: whoever waits for the ready line is not held up by it.
    EXPECT_EQ(preparedCount(), 0);
    // Runs the work that the launch queued; the count is 0 before this call and complete after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(preparedCount(),
              static_cast<long>(
                  LayoutSelection::shared().layouts().currentLayout()->sectionConfigs.size()));

    windowing.clearLog();
    ASSERT_TRUE(LayoutSelection::shared().layouts().createLayout("Readied"));
    // Creating a layout also selects it; the count below relies on that, as it is compared with
    // the current layout's sections.
    ASSERT_EQ(LayoutSelection::shared().layouts().currentLayoutName(), "Readied");
    QCoreApplication::processEvents();
    EXPECT_EQ(preparedCount(),
              static_cast<long>(
                  LayoutSelection::shared().layouts().currentLayout()->sectionConfigs.size()));
    // The layouts are shared with other tests, so the new one is removed, and events are processed
    // once more while the delegate is still there to handle them.
    LayoutSelection::shared().layouts().deleteLayout("Readied");
    QCoreApplication::processEvents();
}

TEST_F(DelegateTest, WithoutATrayThePanelIsAnOrdinaryWindowOpenedAtLaunchAndOnRequest) {
    // The fixture's wait is 0 ms, so the launch decides at once and the window is there when
    // launched() returns.
    trayAvailable_ = false;
    delegate().launched();
    PanelWindow* window = delegate().tray().panelWindow();
    ASSERT_NE(window, nullptr) << "no panel window at launch";
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(delegate().tray().popover()->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Zelvaro");
    EXPECT_EQ(window->accessibleName().toStdString(), "Zelvaro");
    // Framed and managed by the window manager, unlike the tray's popup.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    ASSERT_NE(window->content()->currentPageView(), nullptr);
    EXPECT_NE(window->content()->currentPageView()->findChild<QComboBox*>("layoutPicker"), nullptr);

    // Closing has to hide the window and not destroy it: the pointer is used again below and must
    // still be the panel window.
    window->close();
    EXPECT_FALSE(window->isVisible());
    delegate().tray().openPanel();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate().tray().panelWindow(), window) << "one panel window, shown again";
    window->close();
}

// Started at login, the tray may come up a moment after Zelvaro: the launch waits for it
// before it opens the panel window, and opens none when the tray came.
TEST_F(DelegateTest, AtLoginThePanelWindowOpensOnlyWhenNoTrayCameWithinTheWait) {
    for (const bool trayComes : {true, false}) {
        SCOPED_TRACE(trayComes ? "the tray comes" : "no tray comes");
        // A new delegate is needed for each pass, since the wait is copied when it is built.
        delegate_.reset();
        trayAvailable_ = false;
        trayWait_ = std::chrono::milliseconds(600);
        delegate().launched();
        EXPECT_EQ(delegate().tray().panelWindow(), nullptr) << "opened before the wait";
        ASSERT_TRUE(delegate().tray().waitingForTray());
        // Seen by the delegate already launched, because its callback reads the member anew each
        // time it asks.
        trayAvailable_ = trayComes;
        // Processes events until the wait is over. The limit of 10000 ms is far above the 600 ms
        // wait, so a slow machine does not fail the test, and a normal run returns early.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate().tray().waitingForTray(); }, 10000));
        if (trayComes) {
            EXPECT_EQ(delegate().tray().panelWindow(), nullptr);
        } else {
            ASSERT_NE(delegate().tray().panelWindow(), nullptr);
            EXPECT_TRUE(delegate().tray().panelWindow()->isVisible());
            delegate().tray().panelWindow()->close();
        }
    }
}

TEST_F(DelegateTest, WithATrayThePanelIsThePopupEvenWhenAskedForBeforeTheLaunch) {
    // A second start can ask before the launch has made the popup.
    delegate().tray().openPanel();
    // The earlier request has to be remembered, as the popup is expected open with no second
    // request.
    delegate().launched();
    EXPECT_TRUE(delegate().tray().popover()->isVisible());
    EXPECT_EQ(delegate().tray().panelWindow(), nullptr);
    delegate().tray().popover()->close();
    // After a close, a request opens the popup again, and still makes no panel window.
    delegate().tray().openPanel();
    EXPECT_TRUE(delegate().tray().popover()->isVisible());
    delegate().tray().popover()->close();
}

// The bus's EditLayout opens the editor on the current layout, as the panel's pencil does.
TEST_F(DelegateTest, TheScriptedEditOpensTheEditor) {
    delegate().launched();
    // The handlers are called directly, so the test needs no bus. An empty result means done; a
    // value would be the error sent back.
    const ControlService::Handlers handlers = delegate().operations().handlers();
    ASSERT_TRUE(handlers.editLayout);
    EXPECT_FALSE(handlers.editLayout().has_value());
    EXPECT_TRUE(LayoutSelection::shared().isEditing());
    // Asked again while open, it stays open.
    EXPECT_FALSE(handlers.editLayout().has_value());
    EXPECT_TRUE(LayoutSelection::shared().isEditing());
    // The selection is shared, so an editor left open would still be open in the next test.
    LayoutSelection::shared().closeEditor();
}

// Runs a table of operations in order against one desktop, where each activation stays in force
// for the rows after it. Nothing is active at first, yet the targets "0" and "2x" are refused as
// invalid, so the target must be checked before the window. The last row asks for "next" in a
// layout of one section, which leads back to the same section.
TEST_F(DelegateTest, TheScriptedOperationsAnswerWithOneLineWhenRefused) {
    delegate().launched();
    const std::string current = LayoutSelection::shared().layouts().currentLayoutName();
    const std::size_t sections =
        LayoutSelection::shared().layouts().currentLayout()->sectionConfigs.size();
    // The table below has "it has 1" and section 2 as the first bad number, so it holds for one
    // section only.
    ASSERT_EQ(sections, 1u) << "the default layout: one section, the middle quarter";

    const auto [names, selected] = delegate().operations().listLayouts();
    EXPECT_NE(std::find(names.begin(), names.end(), current), names.end());
    EXPECT_EQ(selected, current);

    struct Case {
        std::string operation;
        std::string argument;
        std::optional<std::string> errorName;  // none: done
        std::string message;
    };
    const std::string layout = "\"" + current + "\"";
    const Case cases[] = {
        {"select", "No Such Layout", "UnknownLayout",
         "There is no layout named \"No Such Layout\"."},
        {"select", current, std::nullopt, ""},
        {"snap", "1", "NoActiveWindow", "No window is active."},
        {"snap", "0", "InvalidTarget",
         "A section number from 1, \"next\" or \"previous\" is needed, not '0'."},
        {"snap", "2x", "InvalidTarget",
         "A section number from 1, \"next\" or \"previous\" is needed, not '2x'."},
        {"activateOwn", "", std::nullopt, ""},
        {"snap", "1", "OwnWindow",
         "The active window is Zelvaro's own; Zelvaro does not snap its own windows."},
        {"activateExcluded", "", std::nullopt, ""},
        {"snap", "1", "ExcludedApplication",
         "The active window is one of Gimp, which is excluded from snapping."},
        {"activate", "", std::nullopt, ""},
        {"snap", "2", "NoSuchSection", "The layout " + layout + " has no section 2; it has 1."},
        {"snap", "1", std::nullopt, ""},
        {"snap", "next", std::nullopt, ""},
    };
    const ClientWindow window = desktop().createWindow({100, 100, 300, 200});
    const ClientWindow own = desktop().createWindow({500, 300, 320, 480});
    desktop().markOwnWindow(own);
    const ClientWindow excluded =
        desktop().createWindow({600, 100, 300, 200}, {.title = "Image", .application = "Gimp"});
    // The settings are shared too, hence the removal at the end of the test.
    AppSettings::shared().addExcludedApplication("Gimp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation + " " + c.argument);
        std::optional<ControlError> error;
        if (c.operation == "select") {
            error = delegate().operations().selectLayout(c.argument);
        } else if (c.operation == "snap") {
            error = delegate().operations().snap(c.argument);
        } else {
            // Activation rows change the desktop and leave error empty, which is why their
            // expected error is none.
            desktop().setActiveWindow(c.operation == "activateOwn"        ? own
                                      : c.operation == "activateExcluded" ? excluded
                                                                          : window);
        }
        // Reduced to the name first, so that "no error" and "wrong error" are both caught by one
        // comparison.
        EXPECT_EQ(error ? std::optional<std::string>(error->name) : std::nullopt, c.errorName);
        if (error) {
            EXPECT_EQ(error->message, c.message);
        }
    }
    // A layout selected by name is remembered for this desktop, as the picker's choice is.
    EXPECT_EQ(LayoutSelection::shared().preferences().layoutForCurrentSpace(), current);
    desktop().flush();
    // The ordinary window was snapped; the next two still have the bounds they were created with,
    // so the refusals moved nothing.
    EXPECT_EQ(desktop().boundsOf(window), (WindowRect{360, 225, 720, 450}));
    EXPECT_EQ(desktop().boundsOf(own), (WindowRect{500, 300, 320, 480}));
    EXPECT_EQ(desktop().boundsOf(excluded), (WindowRect{600, 100, 300, 200}));
    AppSettings::shared().removeExcludedApplication("Gimp");
    // No window may stay active once these are destroyed, since the desktop lives on for other
    // tests.
    desktop().setActiveWindow(std::nullopt);
    desktop().destroyWindow(window);
    desktop().destroyWindow(own);
    desktop().destroyWindow(excluded);
}

}  // namespace
}  // namespace zelvaro
