// The popup's pages driven through their widgets, on the real layout store and per-desktop
// preferences in a private folder, with the simulated desktop behind them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/DataFileDecoding.h"
#include "model/LayoutSelection.h"
#include "model/LayoutTemplates.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "overlay/LayoutWindow.h"
#include "platform/Console.h"
#include "support/SimDesktop.h"
#include "support/SimWindowing.h"
#include "tray/AboutDialog.h"
#include "tray/ApplicationsPage.h"
#include "tray/LayoutNamingPage.h"
#include "tray/LayoutPicker.h"
#include "tray/LayoutTemplatePicker.h"
#include "tray/LayoutsSection.h"
#include "tray/MainPage.h"
#include "tray/PanelWindow.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {
namespace {

// Drives the tray popup's pages with real mouse and key events and checks what reaches the layout
// store, the selection, the per-desktop preferences, the settings and the JSON files on disk. A
// test calls start(), which resets the simulated desktop and builds store, selection and popup on
// a new temporary folder, and then ready_.setReady(true), since before that the popup shows a
// loading view and has no current page. Controls are found by object name on the page shown at
// that moment. The rectangle here stands for the tray icon that the popup opens beside.
const QRect trayIcon(700, 0, 24, 24);

// Reads the file in one go through its stream buffer. A file that cannot be opened gives an empty
// string and no error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One popup on its own store, selection mirror, preferences, settings and flags, with the
// editor's pencil, the quit button and the printed lines recorded.
class PanelTest : public ::testing::Test {
  protected:
    // `layoutsJson` is the store's file before it loads ("" for none); the pointer is on the
    // primary screen, on desktop 1.
    void start(const std::string& layoutsJson = "", const std::string& preferencesJson = "") {
        // The simulated desktop is one object shared by the whole test program, so what an earlier
        // test or case left on it is put back here. Screens, pointer, current desktop, autostart
        // status or autostart failure set by a test before start() are therefore overwritten; set
        // them afterwards.
        desktop().setScreens({SimDesktop::makeScreen("Main", {0, 0, 1440, 900})});
        desktop().movePointer({400, 400});
        desktop().setSpace(1);
        desktop().setAutostartStatus(AutostartStatus::notRegistered);
        desktop().failAutostart(std::nullopt);
        // Each start on files of its own: a table's cases must not see each other's.
        popover_.reset();
        // The flag belongs to the fixture and outlives a single start(). Left true from the
        // previous case, it would bring up the main page at once, before the test has chosen the
        // current and selected layouts that the picker meets when it appears.
        ready_.setReady(false);
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
        // all the files of the last case.
        folder_ = std::make_unique<QTemporaryDir>();
        const std::filesystem::path folder = this->folder();
        // Both files must be on disk before LayoutSelection is built on the folder below. The
        // unnamed stream is closed, and so flushed, at the end of the statement. With an empty
        // string no file is written, and the store then starts with a single layout named
        // "Default".
        if (!layoutsJson.empty()) std::ofstream(folder / "UserLayouts.json") << layoutsJson;
        if (!preferencesJson.empty()) {
            std::ofstream(folder / "SpaceLayoutPreferences.json") << preferencesJson;
        }
        // The old selection goes before the new one is built. A plain assignment would construct
        // the new one first, so that two sets of overlays would exist side by side on the shared
        // windowing. The popup, which holds pointers into the old selection, was already dropped
        // above.
        selection_.reset();
        selection_ = std::make_unique<LayoutSelection>(
            folder,
            LayoutWindow::factory(AppTestEnvironment::windowing(), AppTestEnvironment::views(),
                                  desktop(), desktop()),
            LayoutSelection::servicesOf(desktop().platform(), settings_));
        // These three point into selection_ and are good until the next start() replaces it. A
        // pointer kept by a test from before a second start() must not be used after it.
        layouts_ = &selection_->layouts();
        preferences_ = &selection_->preferences();
        selected_ = &selection_->selected();
        // The popup starts on the store's current layout, whatever is chosen for the desktop.
        selected_->setSelectedLayout(layouts_->currentLayoutName());

        PanelServices services;
        services.layouts = layouts_;
        services.selectedLayout = selected_;
        services.settings = &settings_;
        services.selection = selection_.get();
        services.layoutForCurrentSpace = [this] { return preferences_->layoutForCurrentSpace(); };
        // The counter shows that the button reached this callback; the real toggle follows, so
        // that tests can also see the editor open or close.
        services.toggleEditing = [this] {
            ++toggles_;
            selection_->toggleEditor();
        };
        // withAutostart_, the about address and the version texts are read at this point, so a
        // test has to change them before it calls start(). A null service stands for a desktop
        // without autostart.
        services.autostart = withAutostart_ ? &desktop() : nullptr;
        services.urls = &desktop();
        services.aboutPageAddress = aboutPageAddress_;
        services.appVersion = appVersion_;
        services.buildNumber = buildNumber_;
        services.quit = [this] { ++quits_; };
        services.runningApplications = [] { return desktop().applicationNames(); };
        Console::setSink([this](const std::string& line) { lines_.push_back(line); });
        // Kept so that a test can put the same pages, on the same store and settings, into another
        // window than the popup.
        services_ = services;
        popover_ = std::make_unique<TrayPopover>(new TrayPopupView(ready_, "main", services));
        popover_->showNextTo(trayIcon);
    }

    // The popup goes first because its pages use the store, the selection and the settings.
    // Widgets handed to deleteLater() are then deleted here, while those objects still exist,
    // instead of at some later event loop run after the fixture is gone.
    void TearDown() override {
        popover_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The sink set by start() captures this fixture. If it stayed, a line printed after the
        // test would be appended to a vector that no longer exists.
        Console::setSink({});
    }

    static SimDesktop& desktop() { return AppTestEnvironment::desktop(); }
    std::filesystem::path folder() const { return folder_->path().toStdString(); }
    TrayPopupView& view() { return *popover_->content(); }
    // A control of the page shown now.
    template <class T>
    T* find(const char* name) {
        // Null both while the loading view is up and when the page has no such child. A page left
        // behind is deleted, so look a control up again after each change of page rather than keep
        // the pointer.
        QWidget* page = view().currentPageView();
        return page != nullptr ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QComboBox* picker() { return find<QComboBox>("layoutPicker"); }
    // The failing ASSERTs return from this helper and not from the test, which runs on with its
    // next statement; the failure is still recorded.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        // A check box takes clicks on its box and its text only.
        const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
        // A null point means the centre of the widget. A check box row can be much wider than its
        // text, so its centre may be dead space; 6 pixels from the left at half height lands on
        // the box itself.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          box ? QPoint(6, button->height() / 2) : QPoint());
        // Pages left behind go once their handlers have returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(const char* name) { click(find<QAbstractButton>(name)); }
    // A change of size climbs one layout per posted request, up to the popup.
    static void settleLayouts() {
        for (int i = 0; i < 8; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Closes and opens the popup, as the user does from the tray icon.
    void reopen() {
        // The page and its widgets live through this: a control found before reopening may still
        // be read afterwards, as the start-at-login test does with its check box.
        popover_->close();
        popover_->showNextTo(trayIcon);
    }
    // The names come in the store's own iteration order, and the expected lists in the tests are
    // written in that order, for example "A", "B", "My Layout".
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& [name, layout] : layouts_->layouts()) result.push_back(name);
        return result;
    }
    // A name that is not stored makes at() throw, and an overlay of another type makes the cast
    // throw, so a wrong call fails the test and never yields a bad reference. The reference ends
    // with the layout: do not use it after deleting that layout.
    LayoutWindow& windowOf(const std::string& name) {
        return dynamic_cast<LayoutWindow&>(*layouts_->layouts().at(name)->layoutWindow);
    }
    // The pencil's effect, on the current layout.
    void openEditorOn(const std::string& name) {
        // openEditor() takes no name and works on the store's current layout. The name is here to
        // catch a test that forgot to make that layout current first.
        ASSERT_EQ(layouts_->currentLayoutName(), name);
        selection_->openEditor();
    }
    // The layout's editor windows are up.
    bool editing(const std::string& name) {
        // hasWindows() is asked first, and the bar is looked at only if it says yes, because a
        // layout whose editor is down may have no bar window to ask.
        const LayoutWindow& window = windowOf(name);
        return window.hasWindows() && window.editorBarWindow().isVisible();
    }

    // Members are destroyed in reverse order of declaration, so the popup goes before the
    // selection, the selection before the settings and the ready flag, and the folder last. Keep
    // users declared after what they use.
    std::unique_ptr<QTemporaryDir> folder_;
    ZelvaReady ready_;
    // start() does not replace this object. Within one test a setting changed in one case is still
    // changed in the next, so such a test has to set it back itself or set what it needs.
    AppSettings settings_;
    std::unique_ptr<LayoutSelection> selection_;
    // The selection's parts.
    UserLayouts* layouts_ = nullptr;
    SpaceLayoutPreferences* preferences_ = nullptr;
    ActualSelectedLayout* selected_ = nullptr;
    std::unique_ptr<TrayPopover> popover_;
    // What the popup was given, for other holders of the pages.
    PanelServices services_;
    bool withAutostart_ = true;
    std::string aboutPageAddress_ = "https://zelvaro.dev";
    std::string appVersion_ = "0.1.0";
    std::string buildNumber_ = "abc123";
    int toggles_ = 0;
    int quits_ = 0;
    std::vector<std::string> lines_;
};

// "A" is two halves side by side: the left one starts at 0 and is 0.5 wide, the right one starts
// at 0.5. "B" is one section over the whole screen. Loaded from this, the store has "A" as its
// current layout, which several tests rely on without setting it.
const char* const twoLayouts =
    R"({"A":[{"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
    R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0.5,"yPercentage":0}],)"
    R"("B":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}]})";

TEST_F(PanelTest, ShowsTheLoadingViewUntilReadyThenThePageNamed) {
    start();
    EXPECT_TRUE(view().isShowingLoadingView());
    EXPECT_EQ(view().currentPageView(), nullptr);
    ready_.setReady(true);
    EXPECT_FALSE(view().isShowingLoadingView());
    struct Case {
        const char* page;
        const char* shown;
    };
    // A page name that the popup does not know, here "settings" and the empty one, falls back to
    // the main page instead of showing nothing.
    const Case cases[] = {
        {"new", "newView"},       {"main", "mainPage"}, {"rename", "renameView"},
        {"settings", "mainPage"}, {"", "mainPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        view().setPage(c.page);
        ASSERT_NE(view().currentPageView(), nullptr);
        EXPECT_EQ(view().currentPageView()->objectName(), c.shown);
        EXPECT_TRUE(view().currentPageView()->isVisible());
    }
}

TEST_F(PanelTest, TheLayoutButtonsGoToTheirPagesAndCancelChangesNothingElse) {
    start(twoLayouts);
    ready_.setReady(true);
    // "B" is chosen because the store starts on "A": if opening or cancelling a page reset the
    // choice to the starting layout, the checks further down would notice.
    selected_->setSelectedLayout("B");
    layouts_->setCurrentLayoutName("B");
    const std::string fileBefore = readFile(folder() / "UserLayouts.json");

    click("newButton");
    EXPECT_EQ(view().page(), "new");
    EXPECT_EQ(find<QLineEdit>("layoutNameField")->text(), "My Layout");
    // Typed and then abandoned with Cancel. The page opened next must propose "My Layout" again,
    // which shows that the text is not carried from one visit to the next.
    QTest::keyClicks(find<QLineEdit>("layoutNameField"), "Typed");
    click("cancelButton");
    EXPECT_EQ(view().page(), "main");
    click("newButton");
    EXPECT_EQ(find<QLineEdit>("layoutNameField")->text(), "My Layout") << "starts afresh";
    click("cancelButton");

    click("renameButton");
    EXPECT_EQ(view().page(), "rename");
    EXPECT_EQ(find<QLineEdit>("layoutNameField")->text(), "B");
    EXPECT_EQ(find<QPushButton>("confirmButton")->text(), "Rename");
    click("cancelButton");
    EXPECT_EQ(view().page(), "main");

    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(selected_->selectedLayout(), "B");
    EXPECT_EQ(layouts_->currentLayoutName(), "B");
    EXPECT_EQ(readFile(folder() / "UserLayouts.json"), fileBefore);

    click("editButton");
    EXPECT_EQ(toggles_, 1);
}

// The keyboard alone: Return on the focused button does what a click does, and each page
// change leaves the focus on the new page's first useful control.
TEST_F(PanelTest, ReturnPressesTheFocusedButtonAndEachPageStartsWithTheFocusOnItsControl) {
    start(twoLayouts);
    ready_.setReady(true);
    // Widgets get the keyboard focus only in the active window, so without this the focus checks
    // below would see no focused widget.
    QApplication::setActiveWindow(popover_.get());
    ASSERT_TRUE(popover_->isActiveWindow());
    const auto focusedName = [] {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget->objectName().toStdString() : std::string("none");
    };
    // Focuses the named control, checks that it took the focus and presses Return on it. As in
    // click(), the page left behind is deleted only after the key's handler has returned, since
    // the button pressed may belong to that page.
    const auto returnOn = [this](const char* name) {
        auto* widget = find<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus()) << name;
        QTest::keyClick(widget, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    EXPECT_EQ(focusedName(), "layoutPicker") << "as the popup opens";
    struct Step {
        const char* button;  // Return on it
        const char* page;    // the page after it
        const char* focused;
    };
    // The steps form a chain: each one starts on the page that the step before it led to. A step
    // added in the middle must therefore leave the popup on the page where the next button is
    // found.
    const Step steps[] = {
        {"newButton", "new", "layoutNameField"},
        {"cancelButton", "main", "layoutPicker"},
        {"renameButton", "rename", "layoutNameField"},
        {"confirmButton", "main", "layoutPicker"},  // the same name: nothing to refuse
        {"newButton", "new", "layoutNameField"},
        {"cancelButton", "main", "layoutPicker"},
        {"applicationsButton", "applications", "putNewWindowsToggle"},
        {"doneButton", "main", "layoutPicker"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        returnOn(step.button);
        EXPECT_EQ(view().page(), step.page);
        EXPECT_EQ(focusedName(), step.focused);
    }
    // Create: the editor opens on the new layout and the popup gives way to it.
    returnOn("newButton");
    returnOn("confirmButton");
    EXPECT_TRUE(editing("My Layout"));
    EXPECT_FALSE(popover_->isVisible());
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "My Layout"}));
    // The editor is closed before the popup is shown again, so that the rest of the test runs with
    // the popup alone.
    selection_->closeEditor();

    // Return flips no check box (Space does); it presses Quit.
    popover_->showNextTo(trayIcon);
    QApplication::setActiveWindow(popover_.get());
    const bool shake = settings_.shakeToSnap();
    returnOn("shakeToggle");
    EXPECT_EQ(settings_.shakeToSnap(), shake);
    returnOn("quitButton");
    EXPECT_EQ(quits_, 1);
}

TEST_F(PanelTest, NewAndRenameCloseAnOpenEditorWithoutSavingIt) {
    for (const char* button : {"newButton", "renameButton"}) {
        SCOPED_TRACE(button);
        start(twoLayouts);
        ready_.setReady(true);
        layouts_->setCurrentLayoutName("A");
        openEditorOn("A");
        // Set by hand so that the test can see the click clear it; otherwise the check below would
        // pass without anything having happened.
        selection_->flags().isOverlayShown = true;
        const std::string fileBefore = readFile(folder() / "UserLayouts.json");
        click(button);
        EXPECT_FALSE(selection_->isEditing());
        EXPECT_FALSE(selection_->flags().isOverlayShown);
        EXPECT_FALSE(editing("A"));
        EXPECT_EQ(readFile(folder() / "UserLayouts.json"), fileBefore);
        popover_.reset();
    }
}

TEST_F(PanelTest, ThePanelClosesAndLetsGoOfTheInputWhenTheEditorOpens) {
    // The pencil and Create open the editor; the popup would otherwise stay above (or under)
    // its windows holding the pointer and the keyboard.
    for (const char* way : {"pencil", "create"}) {
        SCOPED_TRACE(way);
        start(twoLayouts);
        ready_.setReady(true);
        QApplication::setActiveWindow(popover_.get());
        ASSERT_TRUE(popover_->isActiveWindow());
        // The pencil edits the current layout, which is "A" after loading. Create makes "My
        // Layout" and edits that, so the layout whose editor must be up differs between the two
        // ways.
        if (std::string(way) == "pencil") {
            click("editButton");
        } else {
            click("newButton");
            click("confirmButton");
        }
        const std::string edited = std::string(way) == "pencil" ? "A" : "My Layout";
        EXPECT_TRUE(editing(edited));
        EXPECT_FALSE(popover_->isVisible());
        EXPECT_FALSE(popover_->isActiveWindow());
        // Only the popup is ruled out as the holder of the pointer, since another window may take
        // it when the editor opens. The keyboard must be held by no widget at all.
        EXPECT_NE(QWidget::mouseGrabber(), popover_.get());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_NE(QGuiApplication::focusWindow(), popover_->windowHandle());

        // The pencil again, from the popup opened anew, closes the editor and the popup stays.
        reopen();
        if (std::string(way) == "pencil") {
            click("editButton");
            EXPECT_FALSE(selection_->isEditing());
            EXPECT_TRUE(popover_->isVisible());
        }
        popover_.reset();
    }
}

TEST_F(PanelTest, ThePanelWindowClosesWhenTheEditorOpensFromIt) {
    start(twoLayouts);
    ready_.setReady(true);
    popover_->close();
    // The same pages in a second kind of window, on the services that start() kept. The popup is
    // closed first so that only this window is in view. The button is searched for in the window
    // itself, because find() looks at the popup's page.
    PanelWindow window(new TrayPopupView(ready_, "main", services_));
    window.present();
    ASSERT_TRUE(window.isVisible());
    auto* pencil = window.findChild<QAbstractButton*>(QStringLiteral("editButton"));
    ASSERT_NE(pencil, nullptr);
    QTest::mouseClick(pencil, Qt::LeftButton);
    EXPECT_TRUE(editing("A"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PanelTest, DeleteIsDisabledWithOneLayout) {
    // Started without a file, the store holds just "Default", and the last layout must not be
    // deletable.
    start();
    ready_.setReady(true);
    layouts_->setCurrentLayoutName("Default");
    openEditorOn("Default");
    auto* remove = find<QToolButton>("deleteButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    // Sent straight to the disabled button. Neither the store nor the open editor may react.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(names(), std::vector<std::string>{"Default"});
    EXPECT_TRUE(selection_->isEditing()) << "the editor stays open";
    EXPECT_TRUE(editing("Default"));
}

TEST_F(PanelTest, DeleteRemovesTheSelectedLayoutAndKeepsPerDesktopEntries) {
    // Desktop 1 of the primary screen remembers "A".
    start(twoLayouts, R"([{"screen":0,"space":1},"A"])");
    ready_.setReady(true);
    ASSERT_EQ(selected_->selectedLayout(), "A") << "the remembered layout, when the page appeared";
    openEditorOn("A");
    LayoutWindow& removed = windowOf("A");
    // The window's id is taken while the layout still exists. The reference to the overlay is dead
    // after the deletion, but the id can still be matched against the windowing log, which is how
    // the closing of the window is checked.
    const int overlayId = SimWindowing::sim(removed.window()).id();

    auto* remove = find<QToolButton>("deleteButton");
    ASSERT_TRUE(remove->isEnabled());
    click(remove);

    EXPECT_FALSE(selection_->isEditing());
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    EXPECT_EQ(layouts_->currentLayoutName(), "B");
    EXPECT_EQ(selected_->selectedLayout(), "B");
    EXPECT_EQ(readFile(folder() / "UserLayouts.json").find("\"A\""), std::string::npos);
    bool overlayClosed = false;
    for (const SimWindow::Call& call : AppTestEnvironment::windowing().log()) {
        if (call.window == overlayId && call.operation == SimWindow::Operation::close) {
            overlayClosed = true;
        }
    }
    EXPECT_TRUE(overlayClosed);
    // The per-desktop entry still says "A" although no layout has that name now. Names remembered
    // for desktops may therefore point to nothing, and whoever reads them has to cope with it.
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), "A");
    EXPECT_FALSE(remove->isEnabled()) << "one layout is left";
}

TEST_F(PanelTest, CreateStoresTheNameAsTypedAndOpensTheEditorOnIt) {
    struct Case {
        const char* name;
        const char* typed;  // null: the field is left as proposed
        const char* stored;
    };
    // The name is stored exactly as typed: the two leading and two or one trailing spaces of "
    // Wide  " are neither trimmed nor collapsed. Each case starts without a file, so the proposal
    // "My Layout" is free.
    const Case cases[] = {
        {"unchanged field", nullptr, "My Layout"},
        {"typed over the proposal", "Two", "Two"},
        {"spaces kept", " Wide  ", " Wide  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ready_.setReady(true);
        click("newButton");
        if (c.typed != nullptr) {
            // The proposal is selected when the page appears: typing replaces it.
            QTest::keyClicks(find<QLineEdit>("layoutNameField"), c.typed);
        }
        // Return in the name field does not confirm the page. The layout is made by the Create
        // button that follows, so this key press must leave the page open.
        QTest::keyClick(find<QLineEdit>("layoutNameField"), Qt::Key_Return);
        EXPECT_EQ(view().page(), "new") << "Return does nothing";
        click("confirmButton");

        const std::string name = c.stored;
        EXPECT_EQ(view().page(), "main");
        ASSERT_EQ(layouts_->layouts().count(name), 1u);
        EXPECT_EQ(layouts_->layouts().at(name)->sectionConfigs,
                  std::vector<SectionConfig>{defaultSection});
        EXPECT_EQ(layouts_->currentLayoutName(), name);
        EXPECT_EQ(selected_->selectedLayout(), name);
        EXPECT_NE(readFile(folder() / "UserLayouts.json").find("\"" + name + "\""),
                  std::string::npos);
        EXPECT_TRUE(selection_->isEditing());
        EXPECT_FALSE(selection_->flags().isOverlayShown);
        EXPECT_TRUE(editing(name));
        EXPECT_EQ(picker()->currentText().toStdString(), name);
        popover_.reset();
    }
}

// A new layout starts from the item chosen on its page, by the keyboard (Down to the item,
// Return on the picker creates) or the pointer (Create); its sections go to the file, and a
// copy takes the sections of the layout the main page showed, never its name.
TEST_F(PanelTest, ANewLayoutStartsFromTheChosenTemplateOrACopyOfTheShownLayout) {
    struct Case {
        const char* item;  // null: left as the page proposes
        bool byKeyboard;
        std::vector<SectionConfig> sections;
    };
    // The same numbers as layout "A" in twoLayouts, in the order width, height, x, y. If that text
    // changes, this has to change with it.
    const std::vector<SectionConfig> twoHalves{{0.5, 1, 0, 0}, {0.5, 1, 0.5, 0}};
    const Case cases[] = {
        {nullptr, false, {defaultSection}},
        {"3 columns", true, templateSections(LayoutTemplate::threeColumns)},
        {"2 \u00D7 2 grid", false, templateSections(LayoutTemplate::grid)},
        {"Priority grid", true, templateSections(LayoutTemplate::priorityGrid)},
        {"Copy of \u201CA\u201D", true, twoHalves},
        {"Copy of \u201CA\u201D", false, twoHalves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item != nullptr ? c.item : "as proposed") +
                     (c.byKeyboard ? " by keyboard" : " by pointer"));
        start(twoLayouts);
        ready_.setReady(true);
        QApplication::setActiveWindow(popover_.get());
        // Both are set because they are separate values: the current layout belongs to the store,
        // the selected one to the main page, and the copy offered on the new page is named after
        // the latter.
        layouts_->setCurrentLayoutName("A");
        selected_->setSelectedLayout("A");
        click("newButton");
        auto* templates = find<LayoutTemplatePicker>("layoutTemplatePicker");
        ASSERT_NE(templates, nullptr);
        EXPECT_EQ(templates->currentText(), "One section") << "the page proposes what New made";
        if (c.item != nullptr) {
            // findText() gives -1 for a missing text, so the assertion stops the case before the
            // Down loop or setCurrentIndex() could work with an index that does not exist.
            const int index = templates->findText(QString::fromUtf8(c.item));
            ASSERT_GE(index, 0);
            if (c.byKeyboard) {
                templates->setFocus(Qt::TabFocusReason);
                while (templates->currentIndex() < index) QTest::keyClick(templates, Qt::Key_Down);
                ASSERT_EQ(templates->currentIndex(), index);
            } else {
                templates->setCurrentIndex(index);
            }
        }
        if (c.byKeyboard) {
            templates->setFocus(Qt::TabFocusReason);
            QTest::keyClick(templates, Qt::Key_Return);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            click("confirmButton");
        }

        EXPECT_EQ(view().page(), "main");
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "My Layout"}));
        EXPECT_EQ(layouts_->layouts().at("My Layout")->sectionConfigs, c.sections);
        EXPECT_EQ(layouts_->layouts().at("A")->sectionConfigs, twoHalves) << "A is as it was";
        // The file is decoded again and compared as well, so a layout that was right in memory but
        // was not written, or was written with other sections, is caught.
        const auto stored = decodeUserLayouts(readFile(folder() / "UserLayouts.json"));
        ASSERT_TRUE(stored.contains("My Layout"));
        EXPECT_EQ(stored.at("My Layout"), c.sections);
        EXPECT_TRUE(editing("My Layout")) << "the editor opens on it, as on an empty one";
        // The editor puts up one window for each section, so a copy of "A" must show two and the
        // plain proposal one.
        EXPECT_EQ(windowOf("My Layout").sectionWindows().size(), c.sections.size());
        popover_.reset();
    }
}

// The page's controls are reached with Tab in the order they show, and a copy is offered of
// a stored layout only; the rename page offers no start.
TEST_F(PanelTest, TheTemplatePickerSitsBetweenTheNameAndTheButtons) {
    start(twoLayouts);
    ready_.setReady(true);
    QApplication::setActiveWindow(popover_.get());
    selected_->setSelectedLayout("B");
    click("newButton");
    ASSERT_TRUE(find<QLineEdit>("layoutNameField")->hasFocus());
    // Each Tab goes to whatever has the focus at that moment, so a single control out of order
    // also fails the names after it.
    for (const char* next : {"layoutTemplatePicker", "cancelButton", "confirmButton"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
    }
    auto* templates = find<LayoutTemplatePicker>("layoutTemplatePicker");
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->itemText(templates->count() - 1), "Copy of \u201CB\u201D");
    click("cancelButton");

    // The selection may name a layout that the store does not have. There is nothing to copy then,
    // and the list must hold just the templates, without the extra last item seen above for "B".
    selected_->setSelectedLayout("Gone");
    click("newButton");
    templates = find<LayoutTemplatePicker>("layoutTemplatePicker");
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->count(), static_cast<int>(layoutTemplates.size())) << "no copy of it";
    click("cancelButton");

    click("renameButton");
    EXPECT_EQ(find<LayoutTemplatePicker>("layoutTemplatePicker"), nullptr);
}

TEST_F(PanelTest, ALayoutJustCreatedIsTheOneEditedAfterAnotherWasChosenForThisDesktop) {
    start();
    ready_.setReady(true);
    // Makes a layout through the page, as a user would. The proposed name is selected explicitly
    // so that the typing replaces it.
    const auto create = [this](const char* name) {
        click("newButton");
        QLineEdit* field = find<QLineEdit>("layoutNameField");
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, name);
        click("confirmButton");
    };
    create("A");
    ASSERT_TRUE(editing("A"));
    // Creating a layout opened its editor, and the popup gave way to it. The edits are dropped and
    // the popup is opened again if needed, because the picker has to be in view for the next
    // choice to count as one.
    windowOf("A").cancelEdits();
    if (!popover_->isVisible()) reopen();
    ASSERT_EQ(picker()->currentText(), "A");
    // The picker records a choice for this desktop.
    picker()->setFocus();
    // The picker lists "A" before "Default", so one Down moves from the new layout to "Default"
    // and records that for this desktop. Creating "B" afterwards has to win over this record;
    // otherwise the editor would open on "Default".
    QTest::keyClick(picker(), Qt::Key_Down);
    ASSERT_EQ(picker()->currentText(), "Default");
    ASSERT_EQ(preferences_->layoutForCurrentSpace(), "Default");

    create("B");
    EXPECT_EQ(layouts_->currentLayoutName(), "B");
    EXPECT_EQ(selected_->selectedLayout(), "B");
    EXPECT_EQ(picker()->currentText(), "B");
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), "B");
    EXPECT_TRUE(editing("B"));
    EXPECT_FALSE(editing("Default"));
    // New Section, then Save: the new layout gets both sections, Default keeps its one.
    windowOf("B").addSection();
    windowOf("B").saveEdits();
    // A section starts at half the width and height, centred: 0.25 + 0.5 + 0.25 = 1 each way. The
    // section that "B" was created with and the one added are alike, so its array holds this text
    // twice. The order of the keys and the number format are part of what is compared.
    const std::string section =
        R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})";
    const std::string file = readFile(folder() / "UserLayouts.json");
    EXPECT_NE(file.find(R"("B":[)" + section + "," + section + "]"), std::string::npos) << file;
    EXPECT_NE(file.find(R"("Default":[)" + section + "]"), std::string::npos) << file;
    EXPECT_EQ(layouts_->layouts().at("Default")->sectionConfigs.size(), 1u);
}

TEST_F(PanelTest, RenameKeepsTheSectionsTheOverlayAndTheDesktopsChoice) {
    // This desktop and another screen's chose "A".
    start(twoLayouts, R"([{"screen":0,"space":1},"A",{"screen":1,"space":1},"A"])");
    ready_.setReady(true);
    layouts_->setCurrentLayoutName("A");
    selected_->setSelectedLayout("A");
    // Holding the shared pointer keeps the layout object alive over the rename, so the comparisons
    // below do not depend on whether the store still uses it.
    const std::shared_ptr<UserLayout> before = layouts_->layouts().at("A");
    const std::vector<SectionConfig> sections = before->sectionConfigs;
    LayoutOverlay* overlay = before->layoutWindow.get();

    click("renameButton");
    // The field opens with the old name selected, so typing one letter gives "C" and not "AC".
    QTest::keyClicks(find<QLineEdit>("layoutNameField"), "C");
    click("confirmButton");

    EXPECT_EQ(view().page(), "main");
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    const std::shared_ptr<UserLayout> after = layouts_->layouts().at("C");
    EXPECT_EQ(after->name, "C");
    EXPECT_EQ(after->sectionConfigs, sections);
    // The very same overlay must serve the renamed layout. Only its name changes; it is not closed
    // and built anew.
    EXPECT_EQ(after->layoutWindow.get(), overlay);
    EXPECT_EQ(overlay->name(), "C");
    EXPECT_EQ(layouts_->currentLayoutName(), "C");
    EXPECT_EQ(selected_->selectedLayout(), "C");
    EXPECT_NE(readFile(folder() / "UserLayouts.json").find("\"C\""), std::string::npos);
    // Both entries that named "A" are rewritten, the one of the other screen too, and they keep
    // their order. The text is compared exactly, so the compact JSON form counts as well.
    EXPECT_EQ(readFile(folder() / "SpaceLayoutPreferences.json"),
              R"([{"screen":0,"space":1},"C",{"screen":1,"space":1},"C"])");
    // The picker, appearing again, stays on the renamed layout.
    reopen();
    EXPECT_EQ(picker()->currentText(), "C");
    EXPECT_EQ(layouts_->currentLayoutName(), "C");
}

TEST_F(PanelTest, ARefusedNameIsToldBesideTheFieldAndThePageKeepsIt) {
    struct Case {
        const char* button;
        const char* typed;
        const char* refusal;
        std::vector<std::string> printed;
    };
    // A name in use is told beside the field and also printed as a console line; an empty name is
    // only told beside the field. New and Rename refuse in the same way.
    const Case cases[] = {
        {"newButton",
         "B",
         "A layout named \u201CB\u201D already exists.",
         {"Layout name already in use: B"}},
        {"newButton", "", "A layout needs a name.", {}},
        {"renameButton",
         "B",
         "A layout named \u201CB\u201D already exists.",
         {"Layout name already in use: B"}},
        {"renameButton", "", "A layout needs a name.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " \"" + c.typed + "\"");
        start(twoLayouts);
        ready_.setReady(true);
        layouts_->setCurrentLayoutName("A");
        selected_->setSelectedLayout("A");
        const std::string fileBefore = readFile(folder() / "UserLayouts.json");
        click(c.button);
        const std::string page = view().page();
        QLineEdit* field = find<QLineEdit>("layoutNameField");
        ASSERT_NE(field, nullptr);
        auto* refusal = find<QLabel>("nameRefusal");
        ASSERT_NE(refusal, nullptr);
        EXPECT_FALSE(refusal->isVisible());
        field->selectAll();
        // The field is emptied with a key of its own, so that the cases with no text to type
        // really confirm an empty field and not the proposed name.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        // Whatever was printed while starting and opening the page is dropped, so only the lines
        // caused by the confirmation are compared.
        lines_.clear();
        click("confirmButton");

        EXPECT_EQ(view().page(), page) << "the page stays";
        // The same field object, not merely one with the same name: the page was not rebuilt, so
        // the typed text and the focus are not lost to the user.
        EXPECT_EQ(find<QLineEdit>("layoutNameField"), field);
        EXPECT_EQ(field->text().toStdString(), c.typed);
        EXPECT_TRUE(refusal->isVisible());
        EXPECT_EQ(refusal->text(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(field->accessibleDescription(), refusal->text());
        EXPECT_EQ(lines_, c.printed);
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(layouts_->currentLayoutName(), "A");
        EXPECT_EQ(selected_->selectedLayout(), "A");
        EXPECT_FALSE(selection_->isEditing()) << "no editor on another layout";
        EXPECT_TRUE(popover_->isVisible());
        EXPECT_EQ(readFile(folder() / "UserLayouts.json"), fileBefore);

        // Typing again clears the refusal; a free name then goes through.
        QTest::keyClicks(field, "C");
        EXPECT_FALSE(refusal->isVisible());
        click("confirmButton");
        EXPECT_EQ(view().page(), "main");
        // What stands in the field is the refused text with a "C" behind it: "B" becomes "BC", and
        // the empty field becomes "C". Neither is in use in twoLayouts.
        const std::string made = std::string(c.typed) + "C";
        EXPECT_EQ(layouts_->currentLayoutName(), made);
        popover_.reset();
    }
}

TEST_F(PanelTest, RenamingALayoutThatIsNotStoredOnlyGoesBackToTheMainPage) {
    start(twoLayouts);
    ready_.setReady(true);
    click("renameButton");
    // The layout to rename vanishes from under the open page. Confirming then finds no stored
    // layout by that name, so nothing is renamed, nothing is added and the popup just returns to
    // the main page.
    selected_->setSelectedLayout("Gone");
    QTest::keyClicks(find<QLineEdit>("layoutNameField"), "C");
    click("confirmButton");
    EXPECT_EQ(view().page(), "main");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PanelTest, ThePickerMovesAnOpenEditorAndRemembersTheChoiceForThisDesktop) {
    for (bool editorOpen : {true, false}) {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        start(twoLayouts);
        // With per-desktop selection switched off, a choice made in the picker is still remembered
        // for the desktop, as the check on the preferences below shows; the setting does not stop
        // the recording.
        settings_.setSelectPerDesktopLayout(false);
        ready_.setReady(true);
        layouts_->setCurrentLayoutName("A");
        selected_->setSelectedLayout("A");
        if (editorOpen) openEditorOn("A");
        ASSERT_EQ(picker()->currentText(), "A");

        // Keyboard only: the picker has the focus, Down chooses the next layout.
        picker()->setFocus();
        QTest::keyClick(picker(), Qt::Key_Down);

        EXPECT_EQ(selected_->selectedLayout(), "B");
        EXPECT_EQ(layouts_->currentLayoutName(), "B");
        EXPECT_FALSE(editing("A"));
        // The editor follows the choice only if it was open: it closes on "A" and opens on "B".
        // With no editor open, choosing a layout must not open one.
        EXPECT_EQ(editing("B"), editorOpen);
        EXPECT_EQ(selection_->isEditing(), editorOpen);
        EXPECT_FALSE(selection_->flags().isOverlayShown);
        EXPECT_EQ(preferences_->layoutForCurrentSpace(), "B");
        popover_.reset();
    }
}

TEST_F(PanelTest, AChangeOfTheSelectionMadeElsewhereWhileThePickerIsInViewIsAChoice) {
    start(twoLayouts);
    ready_.setReady(true);
    // Only the selection is changed here, not the store's current layout. With the picker in view
    // that counts as a choice: the picker makes "B" current and records it for the desktop.
    selected_->setSelectedLayout("B");
    EXPECT_EQ(picker()->currentText(), "B");
    EXPECT_EQ(layouts_->currentLayoutName(), "B");
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), "B");

    // Out of view, a change is only shown.
    popover_->close();
    // Desktop 2 has no entry yet. It must still have none after the selection changes with the
    // popup closed, so an entry found here could only come from a picker that recorded while out
    // of view.
    desktop().setSpace(2);
    selected_->setSelectedLayout("A");
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), std::nullopt);
}

TEST_F(PanelTest, TheEnginesOwnSelectionWhileThePickerIsInViewIsNoChoice) {
    // The panel window stays in view during a drag; the engine makes the layout of the screen
    // under the pointer current, then selects it, and its overlay must stay shown.
    start(twoLayouts);
    ready_.setReady(true);
    layouts_->setCurrentLayoutName("A");
    selected_->setSelectedLayout("A");
    const std::optional<std::string> remembered = preferences_->layoutForCurrentSpace();
    selection_->flags().isOverlayShown = true;
    // The order of these two calls is what sets this apart from a choice: the store's current
    // layout is already "B" when the selection changes to it. In the test before, the selection
    // changed first, and that was recorded.
    layouts_->setCurrentLayoutName("B");
    selected_->setSelectedLayout("B");
    EXPECT_TRUE(selection_->flags().isOverlayShown);
    EXPECT_EQ(picker()->currentText(), "B") << "shown all the same";
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), remembered) << "nothing recorded";
}

TEST_F(PanelTest, WhenThePickerAppearsTheLayoutRememberedForThisDesktopBecomesCurrent) {
    struct Case {
        const char* name;
        const char* preferences;
        const char* selected;  // and current
        int pickerIndex;
    };
    // The store lists "A" at index 0 and "B" at index 1. A remembered name without a layout is
    // still taken over as text, so the picker has no item for it and shows -1.
    const Case cases[] = {
        {"nothing remembered", "[]", "B", 1},
        {"remembered", R"([{"screen":0,"space":1},"A"])", "A", 0},
        {"another desktop's choice", R"([{"screen":0,"space":2},"A"])", "B", 1},
        {"a name no layout has any more", R"([{"screen":0,"space":1},"Gone"])", "Gone", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(twoLayouts, c.preferences);
        // Both are set before the popup becomes ready, because the remembered layout is applied at
        // the moment the picker appears. Set afterwards, they would overwrite what the cases look
        // for.
        layouts_->setCurrentLayoutName("B");
        selected_->setSelectedLayout("B");
        ready_.setReady(true);
        EXPECT_EQ(selected_->selectedLayout(), c.selected);
        EXPECT_EQ(layouts_->currentLayoutName(), c.selected);
        EXPECT_EQ(picker()->currentIndex(), c.pickerIndex);
        if (c.pickerIndex < 0) {
            // The current name stays "Gone", yet asking for the current layout gives a usable one
            // named "Default", although the loaded file has no such layout.
            EXPECT_EQ(layouts_->currentLayout()->name, "Default") << "the store's fallback";
        }
        popover_.reset();
    }
}

TEST_F(PanelTest, ThePickerAppearsAgainEachTimeThePopupOpensOnTheMainPage) {
    start(twoLayouts, R"([{"screen":0,"space":2},"A"])");
    layouts_->setCurrentLayoutName("B");
    selected_->setSelectedLayout("B");
    ready_.setReady(true);
    EXPECT_EQ(selected_->selectedLayout(), "B");
    // Desktop 1, on which the popup first opened, has no entry and so kept "B". Desktop 2
    // remembers "A", and the next opening has to look that up anew.
    desktop().setSpace(2);
    reopen();
    EXPECT_EQ(selected_->selectedLayout(), "A");
    EXPECT_EQ(layouts_->currentLayoutName(), "A");
    EXPECT_EQ(picker()->currentText(), "A");
}

TEST_F(PanelTest, ThePickerListsTheStoredLayoutsInTheStoresOrder) {
    start(R"({"b":[],"Zeta":[],"Alpha":[]})");
    ready_.setReady(true);
    QStringList shown;
    for (int i = 0; i < picker()->count(); ++i) shown << picker()->itemText(i);
    // Names are ordered by character code and not by alphabet: "A" is 65, "Z" is 90 and "b" is 98,
    // so the lower-case name comes last.
    EXPECT_EQ(shown, (QStringList{"Alpha", "Zeta", "b"}));
    EXPECT_EQ(picker()->accessibleName(), "Select Layout");
}

TEST_F(PanelTest, EveryToggleWritesItsSettingAndFollowsIt) {
    start();
    ready_.setReady(true);
    struct Case {
        const char* box;
        const char* text;
        bool (AppSettings::*get)() const;
        void (AppSettings::*set)(bool);
    };
    const Case cases[] = {
        {"prioritizeCenterToggle", "Prioritize section center",
         &AppSettings::prioritizeCenterToSnap, &AppSettings::setPrioritizeCenterToSnap},
        {"fallbackToggle", "Fallback to previous size", &AppSettings::fallbackToPreviousSize,
         &AppSettings::setFallbackToPreviousSize},
        {"onlyWithUserEventToggle", "Only with user event",
         &AppSettings::onlyFallbackToPreviousSizeWithUserEvent,
         &AppSettings::setOnlyFallbackToPreviousSizeWithUserEvent},
        {"perDesktopToggle", "Select per-desktop layout", &AppSettings::selectPerDesktopLayout,
         &AppSettings::setSelectPerDesktopLayout},
        {"shakeToggle", "Shake to snap", &AppSettings::shakeToSnap, &AppSettings::setShakeToSnap},
    };
    // Each case ends with its setting back at true, and a later case needs that: the row "Only
    // with user event" is hidden while the fallback is off, and a hidden box could not take the
    // focus.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = find<QCheckBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_TRUE(box->isChecked());
        // Space on the focused box, as from the keyboard.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE((settings_.*c.get)());
        (settings_.*c.set)(true);
        EXPECT_TRUE(box->isChecked());
    }
}

// This box starts unticked, unlike the toggles of the main page, so the test goes the other way
// round: Space turns the setting on, and the change made through the settings turns it off.
TEST_F(PanelTest, PuttingNewWindowsWhereLastSnappedIsOffUntilTurnedOn) {
    start();
    ready_.setReady(true);
    view().setPage("applications");
    auto* box = find<QCheckBox>("putNewWindowsToggle");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Put new windows where their application was last snapped");
    EXPECT_FALSE(box->isChecked());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(settings_.putNewWindowsWhereLastSnapped());
    settings_.setPutNewWindowsWhereLastSnapped(false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(PanelTest, TheApplicationsPageAddsFromTheRunningWindowsAndRemoves) {
    const ClientWindow terminal =
        desktop().createWindow({0, 0, 300, 200}, {.title = "Shell", .application = "XTerm"});
    const ClientWindow editor =
        desktop().createWindow({0, 0, 300, 200}, {.title = "Image", .application = "Gimp"});
    start();
    ready_.setReady(true);
    click("applicationsButton");
    ASSERT_EQ(view().page(), "applications");
    auto* page = dynamic_cast<ApplicationsPage*>(view().currentPageView());
    ASSERT_NE(page, nullptr);
    // Reads the picker afresh at each call, since its items change as applications are added and
    // removed. The offered names come sorted, "Gimp" before "XTerm", although the windows were
    // made in the other order; the excluded list keeps the order of adding.
    const auto offered = [page] {
        std::vector<std::string> names;
        for (int i = 0; i < page->picker()->count(); ++i) {
            names.push_back(page->picker()->itemText(i).toStdString());
        }
        return names;
    };
    const auto listed = [page] {
        std::vector<std::string> names;
        for (int i = 0; i < page->excludedList()->count(); ++i) {
            names.push_back(page->excludedList()->item(i)->text().toStdString());
        }
        return names;
    };
    EXPECT_EQ(offered(), (std::vector<std::string>{"Gimp", "XTerm"}));
    EXPECT_TRUE(find<QLabel>("noExcludedApplications")->isVisible());

    // A running application, chosen and added with the button.
    page->picker()->setCurrentIndex(page->picker()->findText("XTerm"));
    click(page->addButton());
    EXPECT_EQ(settings_.excludedApplications(), std::vector<std::string>{"XTerm"});
    EXPECT_EQ(listed(), std::vector<std::string>{"XTerm"});
    EXPECT_EQ(offered(), std::vector<std::string>{"Gimp"}) << "an excluded one is not offered";
    EXPECT_FALSE(find<QLabel>("noExcludedApplications")->isVisible());

    // A name typed, added with Return.
    page->picker()->setEditText({});
    // The picker can be typed in. Its text was emptied first, so that "Firefox" does not end up
    // behind a name still standing there. No window of that application is open, and it is
    // accepted all the same.
    page->picker()->setFocus();
    QTest::keyClicks(page->picker(), "Firefox");
    QTest::keyClick(page->picker(), Qt::Key_Return);
    EXPECT_EQ(settings_.excludedApplications(), (std::vector<std::string>{"XTerm", "Firefox"}));
    EXPECT_TRUE(page->picker()->currentText().isEmpty());

    // A change made elsewhere shows.
    settings_.addExcludedApplication("Gimp");
    EXPECT_EQ(listed(), (std::vector<std::string>{"XTerm", "Firefox", "Gimp"}));
    EXPECT_TRUE(offered().empty());

    // Remove needs a selection; Delete on the list removes as well.
    EXPECT_FALSE(page->removeButton()->isEnabled());
    // The list holds XTerm, Firefox, Gimp. Removing row 0 leaves Firefox as the current item, so
    // the Delete key further down removes Firefox without a new selection and Gimp is left.
    page->excludedList()->setCurrentRow(0);
    click(page->removeButton());
    EXPECT_EQ(settings_.excludedApplications(), (std::vector<std::string>{"Firefox", "Gimp"}));
    EXPECT_EQ(page->excludedList()->currentItem()->text(), "Firefox") << "the next takes its place";
    QTest::keyClick(page->excludedList(), Qt::Key_Delete);
    EXPECT_EQ(settings_.excludedApplications(), std::vector<std::string>{"Gimp"});

    click(page->doneButton());
    EXPECT_EQ(view().page(), "main");
    // start() does not take windows off the shared desktop, so the test removes its own; otherwise
    // both applications would be offered in later tests.
    desktop().destroyWindow(terminal);
    desktop().destroyWindow(editor);
}

TEST_F(PanelTest, DependentRowsComeAndGoAndTheirValuesStay) {
    start();
    ready_.setReady(true);
    QWidget* onlyRow = find<QWidget>("onlyWithUserEventRow");
    QWidget* shakeBlock = find<QWidget>("shakeSensitivityBlock");
    ASSERT_TRUE(onlyRow->isVisible());
    ASSERT_TRUE(shakeBlock->isVisible());
    // Layout requests are still pending when the page has just appeared. The full height is
    // measured after they are done, or it could not be compared with the height after shrinking.
    settleLayouts();
    const int fullHeight = popover_->height();

    // Moved away from its starting value, true, so that a reset caused by hiding or showing the
    // row could be told from a value that stayed. The threshold of 73000 below serves the same
    // purpose for the slider.
    settings_.setOnlyFallbackToPreviousSizeWithUserEvent(false);
    click("fallbackToggle");
    EXPECT_FALSE(onlyRow->isVisible());
    click("fallbackToggle");
    EXPECT_TRUE(onlyRow->isVisible());
    EXPECT_FALSE(find<QCheckBox>("onlyWithUserEventToggle")->isChecked()) << "its value stayed";
    EXPECT_FALSE(settings_.onlyFallbackToPreviousSizeWithUserEvent());

    settings_.setShakeAccelerationThreshold(73000);
    click("shakeToggle");
    EXPECT_FALSE(shakeBlock->isVisible());
    settleLayouts();
    EXPECT_LT(popover_->height(), fullHeight) << "the popup shrinks with it";
    EXPECT_EQ(settings_.shakeAccelerationThreshold(), 73000);
    click("shakeToggle");
    EXPECT_TRUE(shakeBlock->isVisible());
    EXPECT_EQ(find<QSlider>("shakeSensitivitySlider")->value(), 73000);
}

TEST_F(PanelTest, TheSliderStaysOnItsGrid) {
    start();
    ready_.setReady(true);
    auto* slider = find<QSlider>("shakeSensitivitySlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 50000);
    slider->setFocus();
    struct Case {
        const char* name;
        Qt::Key key;
        double expected;
    };
    // The cases run in sequence on one slider: from 50000 a step right gives 51000, a step left
    // 50000, a page 60000, End 100000, where another step stays, and Home 10000, where a step left
    // stays. A step is thus 1000, a page 10000 and the range 10000 to 100000.
    const Case cases[] = {
        {"one step right", Qt::Key_Right, 51000},  {"one step left", Qt::Key_Left, 50000},
        {"a page up", Qt::Key_PageUp, 60000},      {"to the end", Qt::Key_End, 100000},
        {"beyond the end", Qt::Key_Right, 100000}, {"to the start", Qt::Key_Home, 10000},
        {"below the start", Qt::Key_Left, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(slider, c.key);
        EXPECT_EQ(settings_.shakeAccelerationThreshold(), c.expected);
    }
    // A drag that stops between two steps lands on the nearest one.
    slider->setSliderDown(true);
    // The setting follows during the drag, rounded to whole thousands: 42499 gives 42000, and
    // 42500, exactly half way, goes up to 43000.
    slider->setSliderPosition(42499);
    EXPECT_EQ(settings_.shakeAccelerationThreshold(), 42000);
    slider->setSliderPosition(42500);
    slider->setSliderDown(false);
    EXPECT_EQ(settings_.shakeAccelerationThreshold(), 43000);
    // A value set elsewhere off the grid is shown at its nearest step and kept as it is.
    settings_.setShakeAccelerationThreshold(250000);
    EXPECT_EQ(slider->value(), 100000);
    EXPECT_EQ(settings_.shakeAccelerationThreshold(), 250000);
}

TEST_F(PanelTest, TheModifierPickerShowsThisDesktopsKeysAndStoresTheirNames) {
    start();
    ready_.setReady(true);
    auto* picker = find<QComboBox>("modifierPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->accessibleName(), "Modifier Key");
    EXPECT_EQ(picker->currentText(), "Control");
    // Each pair is the text shown and the name stored. The two differ for Super, stored as
    // "Command", and Alt, stored as "Option", so a change to the shown texts must not touch what
    // is written to the settings.
    const std::pair<const char*, const char*> options[] = {
        {"None", "None"}, {"Super", "Command"}, {"Alt", "Option"}, {"Control", "Control"}};
    ASSERT_EQ(picker->count(), 4);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Home);
    // Home has chosen the first option and stored it; each turn checks the present option and then
    // moves down. The Down after the last option has nowhere to go and changes nothing.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(options[i].first);
        EXPECT_EQ(picker->itemText(i), options[i].first);
        EXPECT_EQ(settings_.modifierKey(), options[i].second);
        QTest::keyClick(picker, Qt::Key_Down);
    }
    settings_.setModifierKey("Option");
    EXPECT_EQ(picker->currentText(), "Alt");
    settings_.setModifierKey("Hyper");
    EXPECT_EQ(picker->currentIndex(), -1) << "an unknown name shows no option";
}

TEST_F(PanelTest, TheSpacingBoxWritesTheSpaceFromTheKeyboardAndFollowsIt) {
    start();
    ready_.setReady(true);
    auto* box = find<QSpinBox>("sectionSpacingBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), "Space between sections");
    EXPECT_EQ(box->value(), 0);
    // Finds the label by what it is tied to: a label whose buddy is the box passes the focus on to
    // it.
    const QList<QLabel*> labels = view().currentPageView()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [box](QLabel* label) {
        return label->buddy() == box && label->text() == "Space between sections";
    })) << "its label names it and leads to it";
    box->setFocus();
    struct Case {
        const char* name;
        std::function<void()> keys;
        int expected;
    };
    // Each case goes on from the value the last one left: 0, a step to 1, a page of 10 to 11, 24
    // typed. Five pages up would give 74 and stop at 64; eight pages down would pass zero and stop
    // at 0.
    const Case cases[] = {
        {"one step up", [box] { QTest::keyClick(box, Qt::Key_Up); }, 1},
        {"a page up", [box] { QTest::keyClick(box, Qt::Key_PageUp); }, 11},
        {"typed, counted at Return",
         [this, box] {
             box->selectAll();
             QTest::keyClicks(box, "24");
             // After the digits the setting still holds 11. Were it written at each key, it would
             // briefly become 2 on the way to 24, and the layouts would follow that.
             EXPECT_EQ(settings_.sectionSpacing(), 11) << "not at each digit";
             QTest::keyClick(box, Qt::Key_Return);
         },
         24},
        {"pages up past the end",
         [box] {
             for (int page = 0; page < 5; ++page) QTest::keyClick(box, Qt::Key_PageUp);
         },
         64},
        {"pages down past the start",
         [box] {
             for (int page = 0; page < 8; ++page) QTest::keyClick(box, Qt::Key_PageDown);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.keys();
        EXPECT_EQ(settings_.sectionSpacing(), c.expected);
        EXPECT_EQ(box->value(), c.expected);
    }
    settings_.setSectionSpacing(33);
    EXPECT_EQ(box->value(), 33);
}

TEST_F(PanelTest, TheSpanKeyPickerOffersShiftAsWellAndStoresTheNames) {
    start();
    ready_.setReady(true);
    auto* picker = find<QComboBox>("spanModifierPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->accessibleName(), "Span Sections Key");
    EXPECT_EQ(picker->currentText(), "Shift");
    // One option more than the snap modifier's picker: Shift, which is also the value it starts
    // with. The shown and stored names differ for Super and Alt here too.
    const std::pair<const char*, const char*> options[] = {{"None", "None"},
                                                           {"Shift", "Shift"},
                                                           {"Super", "Command"},
                                                           {"Alt", "Option"},
                                                           {"Control", "Control"}};
    ASSERT_EQ(picker->count(), 5);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Home);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(options[i].first);
        EXPECT_EQ(picker->itemText(i), options[i].first);
        EXPECT_EQ(settings_.spanModifierKey(), options[i].second);
        QTest::keyClick(picker, Qt::Key_Down);
    }
    EXPECT_EQ(settings_.modifierKey(), "Control") << "the snap modifier is another setting";
    settings_.setSpanModifierKey("Option");
    EXPECT_EQ(picker->currentText(), "Alt");
}

TEST_F(PanelTest, StartAtLoginShowsTheEntrysStatusAndRegistersOrRemovesIt) {
    desktop().setAutostartStatus(AutostartStatus::enabled);
    start();
    // start() puts the status back to notRegistered, so it is set here, before the page appears
    // and the row reads it.
    desktop().setAutostartStatus(AutostartStatus::enabled);
    ready_.setReady(true);
    auto* box = find<QCheckBox>("startAtLoginToggle");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked()) << "read when the row came into view";

    click(box);
    EXPECT_EQ(desktop().status(), AutostartStatus::notRegistered);
    click(box);
    EXPECT_EQ(desktop().status(), AutostartStatus::enabled);
    EXPECT_TRUE(lines_.empty());

    // Removed behind Zelvaro's back: the next opening shows it.
    desktop().setAutostartStatus(AutostartStatus::notRegistered);
    reopen();
    EXPECT_FALSE(box->isChecked());
}

TEST_F(PanelTest, AFailedRegistrationPrintsWhyAndLeavesTheToggleOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "register" : "unregister");
        start();
        desktop().setAutostartStatus(on ? AutostartStatus::notRegistered
                                        : AutostartStatus::enabled);
        ready_.setReady(true);
        // The failure is switched on after start(), which clears it, and stays on for the click.
        // In both directions the same line with the reason is printed and the box ends unticked.
        desktop().failAutostart("Permission denied");
        lines_.clear();
        auto* box = find<QCheckBox>("startAtLoginToggle");
        click(box);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(lines_,
                  std::vector<std::string>{"Failed to toggle run at startup: Permission denied"});
        popover_.reset();
    }
}

TEST_F(PanelTest, WithoutAnAutostartServiceThereIsNoStartAtLoginRow) {
    withAutostart_ = false;
    start();
    ready_.setReady(true);
    EXPECT_EQ(find<QCheckBox>("startAtLoginToggle"), nullptr);
}

TEST_F(PanelTest, QuitZelvaroQuits) {
    start();
    ready_.setReady(true);
    auto* quit = find<QPushButton>("quitButton");
    EXPECT_EQ(quit->text(), "Quit Zelvaro");
    click(quit);
    EXPECT_EQ(quits_, 1);
}

TEST_F(PanelTest, TheAboutDialogTellsTheVersionAndVisitsTheWebsite) {
    struct Case {
        const char* name;
        const char* address;
        const char* button;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"OK", "https://zelvaro.dev", "ok", {}},
        {"Visit Website", "https://zelvaro.dev/about", "visit", {"https://zelvaro.dev/about"}},
        {"Visit Website with no valid address", "not a url", "visit", {}},
        {"Visit Website with an empty address", "", "visit", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aboutPageAddress_ = c.address;
        start();
        ready_.setReady(true);
        // The shared desktop keeps the list of opened addresses for the whole run, so only those
        // added after this count belong to the case.
        const std::size_t openedBefore = desktop().openedUrls().size();
        auto* page = dynamic_cast<MainPage*>(view().currentPageView());
        ASSERT_NE(page, nullptr);
        // Opened twice to show that the dialog can come up again after it was closed, and that a
        // closed one leaves no state behind.
        for (int opening = 0; opening < 2; ++opening) {
            click("aboutButton");
            EXPECT_TRUE(page->showAboutDialog());
            AboutDialog* dialog = page->aboutDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->windowTitle(), "About Zelvaro");
            // The expected text goes through the same fallback with the dialog's own font, so the
            // test holds on machines with and without a font for the emoji.
            EXPECT_EQ(
                dialog->text(),
                AboutDialog::withEmojiFallback(
                    QString::fromUtf8("    Zelvaro helps you organize your windows "
                                      "efficiently on Linux. Finally it is here with you "
                                      "\xF0\x9F\xA5\xB3\n    \n    Version: 0.1.0 (Build: abc123)"),
                    AboutDialog::canDraw(0x1F973, dialog->font())));
            EXPECT_TRUE(popover_->isVisible()) << "the popup stays while its dialog is up";
            // Over the popup, which no window manager stacks, and centred on its monitor.
            EXPECT_TRUE(dialog->windowFlags() & Qt::X11BypassWindowManagerHint);
            EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
            const QPoint middle = popover_->screen()->availableGeometry().center();
            // The two centres are whole pixels, each rounded on its own, so a difference of up to
            // 2 in x and y together is allowed.
            EXPECT_LE((dialog->geometry().center() - middle).manhattanLength(), 2)
                << dialog->geometry().x() << "," << dialog->geometry().y();
            click(std::string(c.button) == "ok" ? dialog->okButton()
                                                : dialog->visitWebsiteButton());
            EXPECT_FALSE(page->showAboutDialog());
            EXPECT_EQ(page->aboutDialog(), nullptr) << "closed and gone";
        }
        const std::vector<std::string>& urls = desktop().openedUrls();
        const std::vector<std::string> opened(
            urls.begin() + static_cast<std::ptrdiff_t>(openedBefore), urls.end());
        std::vector<std::string> expected;
        // The dialog is gone through twice in each case, so a valid address is expected twice. The
        // list is empty for OK and for the addresses that cannot be opened.
        for (const std::string& url : c.opened) expected.insert(expected.end(), {url, url});
        EXPECT_EQ(opened, expected);
        popover_.reset();
    }
}

TEST(AboutDialogText, TheEmojiFallsBackToASmileWhereNoFontDrawsIt) {
    const QString text = AboutDialog::messageText("1.2", "x");
    EXPECT_EQ(AboutDialog::withEmojiFallback(text, true), text);
    const QString fallback = AboutDialog::withEmojiFallback(text, false);
    EXPECT_TRUE(fallback.startsWith("    Zelvaro helps you")) << "the indent stays";
    EXPECT_TRUE(fallback.contains("here with you :)\n"));
    EXPECT_FALSE(fallback.contains(QString::fromUtf8("\xF0\x9F\xA5\xB3")));
    // Letters are drawn by any font; a character that no font has is not.
    EXPECT_TRUE(AboutDialog::canDraw(U'Z', QApplication::font()));
    EXPECT_FALSE(AboutDialog::canDraw(0x10FFFD, QApplication::font()));
}

// The message ends with the version line and has a line of just the four-space indent at index 1.
// Each line keeps that indent, and the tests compare it exactly.
TEST(AboutDialogText, MissingVersionTextsReadUnknown) {
    EXPECT_EQ(AboutDialog::messageText("Unknown", "Unknown").split('\n').last(),
              "    Version: Unknown (Build: Unknown)");
    EXPECT_EQ(AboutDialog::messageText("1.2", "4f2e9a1c").split('\n').last(),
              "    Version: 1.2 (Build: 4f2e9a1c)");
    EXPECT_EQ(AboutDialog::messageText("1.2", "x").split('\n').at(1), "    ");
}

TEST_F(PanelTest, EscapeOrAClickOutsideClosesThePopupAndAClickInsideDoesNot) {
    start();
    ready_.setReady(true);
    QTest::mouseClick(popover_.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popover_->isVisible());
    // The point is relative to the popup, so -40 lies to the left of its edge. The event is still
    // given to the popup, as it is with a window that holds the pointer.
    QTest::mouseClick(popover_.get(), Qt::LeftButton, {}, QPoint(-40, 300));
    EXPECT_FALSE(popover_->isVisible());

    popover_->showNextTo(trayIcon);
    find<QCheckBox>("shakeToggle")->setFocus();
    // The key goes to the focused check box and has to find its way up to the popup. It closes the
    // popup and does not flip the box, as the setting at the end shows.
    QTest::keyClick(find<QCheckBox>("shakeToggle"), Qt::Key_Escape);
    EXPECT_FALSE(popover_->isVisible());
    EXPECT_TRUE(settings_.shakeToSnap());
}

// What a screen reader is told of the windows and the dividers, and a layout chosen there
// by the Toggle action of the picker's item, without opening the list.
TEST_F(PanelTest, AScreenReaderSeesFramesAndSeparatorsAndChoosesALayoutByItsItem) {
    start(twoLayouts);
    ready_.setReady(true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(popover_.get())->role(), QAccessible::Window);
    int dividers = 0;
    for (QFrame* frame : view().currentPageView()->findChildren<QFrame*>()) {
        // Labels are frames in Qt too, so the search also returns those; only the horizontal lines
        // are dividers and are counted.
        if (frame->frameShape() != QFrame::HLine) continue;
        ++dividers;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(frame)->role(), QAccessible::Separator);
    }
    EXPECT_GE(dividers, 3);
    click("aboutButton");
    auto* page = dynamic_cast<MainPage*>(view().currentPageView());
    ASSERT_NE(page->aboutDialog(), nullptr);
    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(page->aboutDialog());
    EXPECT_EQ(about->role(), QAccessible::Dialog);
    EXPECT_EQ(about->text(QAccessible::Name), "About Zelvaro");
    click(page->aboutDialog()->okButton());

    ASSERT_EQ(selected_->selectedLayout(), "A");
    // The first accessible child of a combo box is its list. It can be reached while the list is
    // closed, which is how a screen reader picks an item without opening it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker())->child(0);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* item = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->text(QAccessible::Name) == "B") item = list->child(i);
    }
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(picker()->currentText(), "B");
    EXPECT_EQ(selected_->selectedLayout(), "B");
    EXPECT_EQ(layouts_->currentLayoutName(), "B");
    EXPECT_EQ(preferences_->layoutForCurrentSpace(), "B") << "a choice, remembered";
}

// The panel grows with its font, never with a layout's name.
TEST_F(PanelTest, ThePanelFitsItsTextsAtALargeFontAndElidesALongLayoutName) {
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSizeF(12);
    // The font is set for the whole application and before start(), so that the popup is laid out
    // with it from the beginning. It is put back at the end, after the popup is gone, for the
    // tests that follow.
    QApplication::setFont(large);
    // W is among the widest letters; 120 of them at this size are far wider than the 600 pixels
    // allowed for the panel, so an unshortened name could not pass.
    const std::string longName(120, 'W');
    start(R"({"A":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}],)"
          R"(")" +
          longName +
          R"(":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}]})");
    ready_.setReady(true);
    settleLayouts();
    for (QCheckBox* box : view().currentPageView()->findChildren<QCheckBox*>()) {
        // Rows hidden by their setting have not been laid out, and their width says nothing.
        if (!box->isVisibleTo(popover_.get())) continue;
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    const int width = popover_->width();
    EXPECT_LE(width, 600) << "the long name does not widen the panel";

    auto* layoutPicker = qobject_cast<LayoutPicker*>(picker());
    ASSERT_NE(layoutPicker, nullptr);
    // Choosing the long name must not widen the panel either: the picker shows it shortened, and
    // the full name stays available as tooltip of both the picker and its item.
    layoutPicker->setCurrentIndex(layoutPicker->findText(QString::fromStdString(longName)));
    settleLayouts();
    EXPECT_EQ(popover_->width(), width);
    EXPECT_TRUE(layoutPicker->shownText().endsWith(QChar(0x2026))) << "ends in an ellipsis";
    EXPECT_LT(layoutPicker->shownText().size(), static_cast<qsizetype>(longName.size()));
    EXPECT_EQ(layoutPicker->toolTip().toStdString(), longName);
    EXPECT_EQ(layoutPicker->itemData(layoutPicker->currentIndex(), Qt::ToolTipRole)
                  .toString()
                  .toStdString(),
              longName);
    layoutPicker->setCurrentIndex(layoutPicker->findText("A"));
    EXPECT_EQ(layoutPicker->shownText(), "A");
    popover_.reset();
    QApplication::setFont(font);
}

// Every control a screen reader or the keyboard reaches has a name and takes the focus.
TEST_F(PanelTest, EveryControlHasAnAccessibleNameAndTakesTheTabFocus) {
    start(twoLayouts);
    ready_.setReady(true);
    for (const char* page : {"main", "new", "rename", "applications"}) {
        SCOPED_TRACE(page);
        view().setPage(page);
        QApplication::processEvents();
        const QList<QWidget*> widgets = view().currentPageView()->findChildren<QWidget*>();
        int controls = 0;
        for (QWidget* widget : widgets) {
            // The kinds of widgets a user operates; labels, rows and dividers are passed over. One
            // that is hidden in the popup is skipped, since neither Tab nor a screen reader would
            // meet it.
            const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                                 qobject_cast<QComboBox*>(widget) != nullptr ||
                                 qobject_cast<QSlider*>(widget) != nullptr ||
                                 qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                                 qobject_cast<QLineEdit*>(widget) != nullptr ||
                                 qobject_cast<QListWidget*>(widget) != nullptr;
            if (!control || !widget->isVisibleTo(popover_.get())) continue;
            ++controls;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
        }
        // A lower bound on what was checked. Without it the loop would pass on a page where no
        // control was found at all.
        EXPECT_GE(controls, std::string(page) == "main" ? 15 : 3);
    }
    view().setPage("main");
    const std::pair<const char*, const char*> named[] = {
        {"editButton", "Edit"},
        {"renameButton", "Rename"},
        {"newButton", "New"},
        {"deleteButton", "Delete layout"},
        {"aboutButton", "About Zelvaro"},
    };
    for (const auto& [object, name] : named) {
        EXPECT_EQ(find<QWidget>(object)->accessibleName(), name);
    }
    view().setPage("new");
    EXPECT_EQ(find<QLineEdit>("layoutNameField")->accessibleName(), "Enter Layout Name");
    EXPECT_EQ(find<QLineEdit>("layoutNameField")->placeholderText(), "Enter Layout Name");
    EXPECT_TRUE(find<QLineEdit>("layoutNameField")->hasFocus()) << "typing goes to the field";
}

}  // namespace
}  // namespace zelvaro
