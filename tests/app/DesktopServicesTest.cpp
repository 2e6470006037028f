// The program's desktop services on a backend of the test's own: what a session's backend
// supplies reaches the platform, and the windows Zelvaro makes itself follow its compositor.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AppTestEnvironment.h"
#include "app/DesktopServices.h"
#include "overlay/OverlayViews.h"
#include "platform/DesktopBackend.h"
#include "platform/SectionFigure.h"
#include "platform/qt/NativeWindowLayer.h"
#include "platform/qt/QtWindowContent.h"
#include "platform/qt/QtWindowing.h"
#include "support/SimDesktop.h"
#include "support/SimWindowing.h"

namespace zelvaro {
namespace {

// The simulated desktop as a backend; optionally one whose compositor makes Zelvaro's windows.
class SimBackend : public DesktopBackend {
  public:
    // The pointer is borrowed; null stands for a backend that leaves the windows to Zelvaro.
    explicit SimBackend(Windowing* windowing) : windowing_(windowing) {}
    // Copies the simulated desktop's services field by field and leaves windowing, autostart, urls
    // and clock alone. The last three must then come from DesktopServices itself, which the first
    // test checks.
    void fill(Platform& platform) override {
        const Platform sim = AppTestEnvironment::desktop().platform();
        platform.screens = sim.screens;
        platform.pointer = sim.pointer;
        platform.windows = sim.windows;
        platform.windowEvents = sim.windowEvents;
        platform.monitors = sim.monitors;
        platform.spaces = sim.spaces;
        platform.session = sim.session;
        platform.activeWindow = sim.activeWindow;
    }
    Windowing* windowing() override { return windowing_; }
    bool windowingHostsQtViews() const override { return hostsQtViews; }
    bool compositorRunning() const override { return compositorRunning_; }
    // Keeps one handler: a later call replaces the earlier one. Until the first call followed() is
    // false.
    void onCompositorChange(std::function<void(bool running)> handler) override {
        handler_ = std::move(handler);
    }
    void onTrayHostChange(std::function<void(bool running)>) override {}
    std::unique_ptr<NativeWindowLayer> nativeWindowLayer() override { return nullptr; }
    // Stores the new state before calling the handler, so a handler that asks compositorRunning()
    // gets the same answer as its argument. Without a handler only the state changes.
    void changeCompositor(bool running) {
        compositorRunning_ = running;
        if (handler_) handler_(running);
    }
    bool followed() const { return static_cast<bool>(handler_); }
    bool hostsQtViews = false;

  private:
    Windowing* windowing_;
    bool compositorRunning_ = true;
    std::function<void(bool)> handler_;
};

// Lets a test choose, before it calls DesktopServices::connect, whether a backend is made at all
// and what it says about windowing. The choices are read at connect time, so later changes don't
// reach a backend already made.
class SimSession : public DesktopSession {
  public:
    std::string displayName() const override { return "sim"; }
    std::optional<std::string> prepareApplication() override { return std::nullopt; }
    std::unique_ptr<DesktopBackend> connect(std::string& error) override {
        if (!answers) {
            error = "The simulated desktop does not answer.";
            return nullptr;
        }
        auto backend = std::make_unique<SimBackend>(ownWindowing);
        backend->hostsQtViews = windowingHostsQtViews;
        // Remembered before ownership passes to the caller with the return, so a test can still
        // reach the backend.
        made = backend.get();
        return backend;
    }

    bool answers = true;
    Windowing* ownWindowing = nullptr;
    bool windowingHostsQtViews = false;
    // Not owned: valid only as long as the backend lives, and null until a connect succeeds.
    SimBackend* made = nullptr;
};

TEST(DesktopServices, TheBackendsServicesReachThePlatform) {
    SimSession session;
    // Starts non-empty so that the check below proves a successful connect clears it.
    std::string error = "left over";
    const auto services = DesktopServices::connect(session, error);
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(error, "");
    const Platform& platform = services->platform();
    const Platform sim = AppTestEnvironment::desktop().platform();
    EXPECT_EQ(platform.screens, sim.screens);
    EXPECT_EQ(platform.windows, sim.windows);
    EXPECT_EQ(platform.session, sim.session);
    EXPECT_EQ(platform.activeWindow, sim.activeWindow);
    // The program's own services, whatever the backend.
    EXPECT_NE(platform.autostart, nullptr);
    EXPECT_NE(platform.urls, nullptr);
    EXPECT_NE(platform.clock, nullptr);
}

TEST(DesktopServices, ZelvarosOwnWindowsFollowTheBackendsCompositor) {
    SimSession session;
    std::string error;
    const auto services = DesktopServices::connect(session, error);
    ASSERT_NE(services, nullptr);
    auto* windowing = dynamic_cast<QtWindowing*>(services->platform().windowing);
    ASSERT_NE(windowing, nullptr) << "without a windowing of the backend's, Zelvaro's own";
    EXPECT_TRUE(windowing->compositorRunning());
    // The simulated backend starts with its compositor running, so the state goes true, false,
    // true. The return to true shows that the handler still works after the first change.
    session.made->changeCompositor(false);
    EXPECT_FALSE(windowing->compositorRunning());
    session.made->changeCompositor(true);
    EXPECT_TRUE(windowing->compositorRunning());
}

TEST(DesktopServices, ABackendWhoseCompositorMakesTheWindowsKeepsThem) {
    SimSession session;
    session.ownWindowing = &AppTestEnvironment::windowing();
    std::string error;
    const auto services = DesktopServices::connect(session, error);
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->platform().windowing, &AppTestEnvironment::windowing());
    EXPECT_FALSE(session.made->followed()) << "no Qt windows whose look depends on it";
}

// Each row reads: own windowing, hosts Qt views, figure expected. Of the three, only the backend
// with its own windowing that doesn't host Qt views gets a SectionFigure; the other two get
// QtWindowContent.
TEST(DesktopServices, ASectionIsAFigureOnlyWhereTheBackendsCompositorDrawsIt) {
    struct Case {
        bool ownWindowing;
        bool hostsQtViews;
        bool figure;
    };
    for (const Case c :
         {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        // to_string turns each bool into 0 or 1, so the third row is traced as "11".
        SCOPED_TRACE(std::to_string(c.ownWindowing) + std::to_string(c.hostsQtViews));
        SimSession session;
        if (c.ownWindowing) session.ownWindowing = &AppTestEnvironment::windowing();
        session.windowingHostsQtViews = c.hostsQtViews;
        std::string error;
        const auto services = DesktopServices::connect(session, error);
        ASSERT_NE(services, nullptr);
        const auto section =
            services->overlayViews().sectionView(1, std::make_shared<SectionViewState>());
        // The two casts together demand exactly one kind: a section that was both or neither would
        // fail one of the checks.
        EXPECT_EQ(dynamic_cast<SectionFigure*>(section.get()) != nullptr, c.figure);
        EXPECT_EQ(dynamic_cast<QtWindowContent*>(section.get()) != nullptr, !c.figure);
    }
}

TEST(DesktopServices, ABackendThatCannotConnectGivesItsLine) {
    SimSession session;
    session.answers = false;
    std::string error;
    // The session's own text must come through unaltered beside the null result.
    EXPECT_EQ(DesktopServices::connect(session, error), nullptr);
    EXPECT_EQ(error, "The simulated desktop does not answer.");
}

}  // namespace
}  // namespace zelvaro
