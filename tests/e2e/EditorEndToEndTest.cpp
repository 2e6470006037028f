// The layout editor in the real program on a private desktop, under Openbox and Fluxbox:
// section 1 of the default layout is dragged by its body and resized from its corner with
// XTEST, "New Section" and "Save" are clicked, and UserLayouts.json then holds what was on
// screen; a window dragged with Control snaps into the moved section. "Cancel" leaves the
// file as it was. The program is build/zelvaro_editing, the shipped program that opens the
// editor once launched (nothing in the shipped one opens it yet).

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keyControlL = 0xffe3;
constexpr std::uint32_t keyShiftL = 0xffe1;
constexpr std::uint32_t keyTab = 0xff09;
constexpr std::uint32_t keyReturn = 0xff0d;
constexpr std::uint32_t keyRight = 0xff53;
constexpr std::uint32_t keyDown = 0xff54;
constexpr std::uint32_t keyDelete = 0xffff;
constexpr std::uint32_t keySpace = 0x20;

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mapped top-level windows of this title, as root rectangles in stacking order (lowest first).
std::vector<Rect> mappedWindowsTitled(const TestDesktop& desktop, const std::string& title) {
    return desktop.mappedTopLevelsTitled(title);
}

struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

std::string titleOf(const TestDesktop& desktop, xcb_window_t window) {
    xcb_connection_t* c = desktop.connection();
    Owned<xcb_get_property_reply_t> name(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr));
    if (!name) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                       xcb_get_property_value_length(name.get()));
}

// The title of the topmost viewable top-level window at (x, y), where a click there lands.
std::string topmostTitleAt(const TestDesktop& desktop, PointerPosition at) {
    xcb_connection_t* c = desktop.connection();
    Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, desktop.root()), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Children come bottom first.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        if (!geometry || at.x < geometry->x || at.y < geometry->y ||
            at.x >= geometry->x + geometry->width || at.y >= geometry->y + geometry->height)
            continue;
        return titleOf(desktop, children[i]);
    }
    return {};
}

// The title of the window with the keyboard focus.
std::string focusedTitle(const TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE) return {};
    return titleOf(desktop, focus->focus);
}

PointerPosition pointerOf(TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop.root()), nullptr));
    if (!reply) return {};
    return {reply->root_x, reply->root_y};
}

// Moves the pointer to (x, y) in steps of at most `step` pixels, as a hand would.
void movePointerInSteps(TestDesktop& desktop, std::int32_t x, std::int32_t y,
                        std::int32_t step = 12) {
    for (int guard = 0; guard < 1000; ++guard) {
        const PointerPosition now = pointerOf(desktop);
        const std::int32_t dx = std::clamp(x - now.x, -step, step);
        const std::int32_t dy = std::clamp(y - now.y, -step, step);
        if (dx == 0 && dy == 0) return;
        desktop.movePointerBy(dx, dy);
    }
}

class EditorEndToEnd : public ::testing::TestWithParam<WindowManager> {
  protected:
    void start() {
        TestDesktop::Options options;
        options.windowManager = GetParam();
        desktop_ = std::make_unique<TestDesktop>(options);
        // The editor opens on the screen under the pointer.
        desktop_->movePointer(720, 450);
        log_ = desktop_->logDirectory() / "zelvaro.log";
        data_ = desktop_->logDirectory() / "data" / "dev.zelvaro.Zelvaro" / "UserLayouts.json";
        ChildProcess::Options process;
        process.logFile = log_.string();
        process.environment = {{"DISPLAY", desktop_->display()},
                               {"XDG_DATA_HOME", (desktop_->logDirectory() / "data").string()},
                               {"QT_QPA_PLATFORM", "xcb"}};
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                (std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro_editing").string()},
            process);
        ASSERT_TRUE(waitUntil([&] { return output().find("Editor opened.") != std::string::npos; },
                              std::chrono::milliseconds(15000)))
            << output();
        ASSERT_TRUE(waitUntil([&] { return sections().size() == 1 && bars().size() == 1; }))
            << output();
        // Lines such as: Button "New Section" at 622 449
        const std::string text = output();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const std::string prefix = "Button \"";
            const auto close = line.find("\" at ");
            if (line.rfind(prefix, 0) != 0 || close == std::string::npos) continue;
            std::istringstream numbers(line.substr(close + 5));
            PointerPosition at;
            if (numbers >> at.x >> at.y)
                buttons_[line.substr(prefix.size(), close - prefix.size())] = at;
        }
        ASSERT_EQ(buttons_.size(), 3u) << text;
    }

    std::string output() const { return readText(log_); }
    std::vector<Rect> sections() const {
        return mappedWindowsTitled(*desktop_, "Zelva Editor Section");
    }
    std::vector<Rect> bars() const { return mappedWindowsTitled(*desktop_, barTitle); }

    // Presses at (x, y), moves by (dx, dy) with the button held and releases; waits until
    // the window under the press has followed.
    void drag(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
              const Rect& expected) {
        movePointerInSteps(*desktop_, x, y);
        desktop_->pressButton(1);
        movePointerInSteps(*desktop_, x + dx, y + dy, 10);
        EXPECT_TRUE(waitUntil([&] {
            auto now = sections();
            return std::find(now.begin(), now.end(), expected) != now.end();
        })) << "sections now: "
            << (sections().empty() ? Rect{} : sections().front());
        desktop_->releaseButton(1);
    }

    void click(const std::string& button) {
        ASSERT_EQ(buttons_.count(button), 1u) << button;
        const PointerPosition at = buttons_[button];
        // A section just added is raised first and the bar restacked above it right after:
        // click once the bar is on top there.
        EXPECT_TRUE(waitUntil([&] { return topmostTitleAt(*desktop_, at) == barTitle; }))
            << "under " << button << ": " << topmostTitleAt(*desktop_, at);
        movePointerInSteps(*desktop_, at.x, at.y);
        desktop_->pressButton(1);
        desktop_->releaseButton(1);
    }

    // Presses a key, with `modifier` (a keysym, 0 for none) held.
    void key(std::uint32_t keysym, std::uint32_t modifier = 0) {
        if (modifier != 0) desktop_->pressKey(modifier);
        desktop_->pressKey(keysym);
        desktop_->releaseKey(keysym);
        if (modifier != 0) desktop_->releaseKey(modifier);
    }
    // Presses a key and waits until the sections on screen are `expected`.
    void keyUntil(std::uint32_t keysym, std::uint32_t modifier, const std::vector<Rect>& expected) {
        key(keysym, modifier);
        EXPECT_TRUE(waitUntil([&] { return sections() == expected; }))
            << "sections now: " << (sections().empty() ? Rect{} : sections().front()) << "\n"
            << output();
    }

    static constexpr const char* barTitle = "Zelva Seciton Editor Bar";
    static constexpr const char* sectionTitle = "Zelva Editor Section";

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<ChildProcess> program_;
    std::filesystem::path log_;
    std::filesystem::path data_;
    std::map<std::string, PointerPosition> buttons_;
};

// The fraction of the 1440x900 screen that a root rectangle is, as a section stores it.
nlohmann::json fractionsOf(const Rect& r) {
    return {{"widthPercentage", r.width / 1440.0},
            {"heightPercentage", r.height / 900.0},
            {"xPercentage", r.x / 1440.0},
            {"yPercentage", (900.0 - (r.y + r.height)) / 900.0}};
}

void expectSection(const nlohmann::json& stored, const Rect& seen) {
    const nlohmann::json wanted = fractionsOf(seen);
    // One pixel either way.
    EXPECT_NEAR(stored.at("widthPercentage").get<double>() * 1440, seen.width, 1) << stored;
    EXPECT_NEAR(stored.at("heightPercentage").get<double>() * 900, seen.height, 1) << stored;
    EXPECT_NEAR(stored.at("xPercentage").get<double>() * 1440, seen.x, 1) << stored;
    EXPECT_NEAR(900 - stored.at("yPercentage").get<double>() * 900 - seen.height, seen.y, 1)
        << stored << " wanted " << wanted;
}

TEST_P(EditorEndToEnd, MovedResizedAndAddedSectionsAreSavedAndSnappedInto) {
    start();
    // The default layout: the middle quarter of the screen.
    ASSERT_EQ(sections().front(), (Rect{360, 225, 720, 450}));

    // Dragged by its body (left of the number, away from the delete button) ...
    drag(460, 500, -200, -100, Rect{160, 125, 720, 450});
    // ... and resized from its bottom-right corner.
    drag(160 + 720 - 2, 125 + 450 - 2, 100, 50, Rect{160, 125, 820, 500});
    const Rect moved{160, 125, 820, 500};

    click("New Section");
    ASSERT_TRUE(waitUntil([&] { return sections().size() == 2; })) << output();
    const std::vector<Rect> shown = sections();

    const std::string before = readText(data_);
    click("Save");
    ASSERT_TRUE(waitUntil([&] { return sections().empty() && bars().empty(); })) << output();
    ASSERT_TRUE(waitUntil([&] { return readText(data_) != before; })) << readText(data_);
    const nlohmann::json stored = nlohmann::json::parse(readText(data_));
    ASSERT_EQ(stored.at("Default").size(), 2u) << stored;
    expectSection(stored["Default"][0], moved);
    expectSection(stored["Default"][1], Rect{360, 225, 720, 450});
    EXPECT_NE(std::find(shown.begin(), shown.end(), Rect{360, 225, 720, 450}), shown.end());

    // A window dragged with Control held snaps into the moved section, at a point that only
    // it covers (section 2 starts at x 360).
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+900+600"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    // The frame keeps the offset from the pointer that it had when the drag began.
    const PointerPosition grab = pointerOf(*desktop_);
    const Rect grabbed = *desktop_->outerFrame(logo.client);
    movePointerInSteps(*desktop_, 600, 170);
    ASSERT_TRUE(waitUntil([&] {
        auto now = desktop_->outerFrame(logo.client);
        return now && now->x == grabbed.x + 600 - grab.x && now->y == grabbed.y + 170 - grab.y;
    })) << "the frame did not follow the pointer";
    desktop_->pressKey(keyControlL);
    ASSERT_TRUE(waitUntil([&] {
        return mappedWindowsTitled(*desktop_, "Zelva Section").size() == 2;
    })) << output();
    // Moves that tell Zelvaro the hovered section, in the direction the drag went: turning
    // back could count as a shake, which hides the overlay.
    ASSERT_TRUE(desktop_->dragStep(logo, -1, 0));
    ASSERT_TRUE(desktop_->dragStep(logo, -1, 0));
    desktop_->releaseButton(1);
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == moved; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << output();
    desktop_->releaseKey(keyControlL);
}

TEST_P(EditorEndToEnd, CancelLeavesTheFileAsItWas) {
    start();
    const std::string before = readText(data_);
    ASSERT_FALSE(before.empty());
    drag(460, 500, -200, -100, Rect{160, 125, 720, 450});
    click("New Section");
    ASSERT_TRUE(waitUntil([&] { return sections().size() == 2; })) << output();
    click("Cancel");
    ASSERT_TRUE(waitUntil([&] { return sections().empty() && bars().empty(); })) << output();
    EXPECT_EQ(readText(data_), before);
}

TEST_P(EditorEndToEnd, TheKeyboardAloneMovesResizesAddsDeletesAndSaves) {
    start();
    // The editor takes the keyboard as it opens, on its bar.
    ASSERT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == barTitle; }))
        << focusedTitle(*desktop_);
    // Shift+Tab from the bar's first button: the last section, the only one.
    key(keyTab, keyShiftL);
    ASSERT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == sectionTitle; }))
        << focusedTitle(*desktop_);
    Rect now{360, 225, 720, 450};
    ASSERT_EQ(sections(), std::vector<Rect>{now});
    // Right by 10 and 1, down by 1, then 10 wider and 1 taller from the corner.
    keyUntil(keyRight, keyShiftL, {now = Rect{370, 225, 720, 450}});
    keyUntil(keyRight, 0, {now = Rect{371, 225, 720, 450}});
    keyUntil(keyDown, 0, {now = Rect{371, 226, 720, 450}});
    keyUntil(keyRight, keyControlL, {now = Rect{371, 226, 721, 450}});
    desktop_->pressKey(keyShiftL);
    keyUntil(keyRight, keyControlL, {now = Rect{371, 226, 731, 450}});
    desktop_->releaseKey(keyShiftL);
    keyUntil(keyDown, keyControlL, {now = Rect{371, 226, 731, 451}});
    const Rect moved = now;

    // Tab to "New Section", Space adds a section; Shift+Tab reaches it (the last), Delete
    // removes it and the focus goes on to the bar.
    key(keyTab);
    ASSERT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == barTitle; }));
    key(keySpace);
    ASSERT_TRUE(waitUntil([&] { return sections().size() == 2; })) << output();
    key(keyTab, keyShiftL);
    ASSERT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == sectionTitle; }));
    key(keyDelete);
    ASSERT_TRUE(waitUntil([&] { return sections() == std::vector<Rect>{moved}; })) << output();
    ASSERT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == barTitle; }));

    const std::string before = readText(data_);
    key(keyReturn);
    ASSERT_TRUE(waitUntil([&] { return sections().empty() && bars().empty(); })) << output();
    ASSERT_TRUE(waitUntil([&] { return readText(data_) != before; })) << readText(data_);
    const nlohmann::json stored = nlohmann::json::parse(readText(data_));
    ASSERT_EQ(stored.at("Default").size(), 1u) << stored;
    expectSection(stored["Default"][0], moved);
}

TEST_P(EditorEndToEnd, AClickOnASectionUnderAnotherBringsItUp) {
    start();
    const Rect first{360, 225, 720, 450};
    click("New Section");
    // The new one lands on the first, which it hides; moved right, it leaves a strip of it.
    ASSERT_TRUE(waitUntil([&] {
        return sections() == std::vector<Rect>{first, first};
    })) << output();
    const Rect second{560, 225, 720, 450};
    drag(900, 500, 200, 0, second);
    ASSERT_TRUE(waitUntil([&] { return sections() == std::vector<Rect>{first, second}; }));
    // Lowest first: a click on the strip brings the first one up.
    movePointerInSteps(*desktop_, 400, 500);
    desktop_->pressButton(1);
    desktop_->releaseButton(1);
    EXPECT_TRUE(waitUntil([&] {
        return sections() == std::vector<Rect>{second, first};
    })) << "sections now: "
        << sections().front() << " " << sections().back();
    EXPECT_TRUE(waitUntil([&] { return focusedTitle(*desktop_) == sectionTitle; }));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, EditorEndToEnd,
                         ::testing::Values(WindowManager::openbox, WindowManager::fluxbox),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace zelvaro::e2e
