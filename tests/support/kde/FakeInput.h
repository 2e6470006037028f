#pragma once

#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace zelvaro::test {

// Input for a KWin under test through its org_kde_kwin_fake_input protocol: absolute pointer
// motion, the left button and keys, as a user's hands would give them. Each call returns once
// KWin has read the request.
class FakeInput {
  public:
    // evdev codes
    static constexpr unsigned leftButton = 0x110;
    static constexpr unsigned leftControl = 29;

    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    // Connects to the compositor of `socketName`; false, with `error` set, when it lacks the
    // protocol.
    bool connect(const char* socketName, std::string& error);

    void moveTo(double x, double y);
    void button(unsigned code, bool pressed);
    void key(unsigned code, bool pressed);
    // A drag from one point to another in `steps` motions, the left button held.
    void drag(double fromX, double fromY, double toX, double toY, int steps);

  private:
    void sync();
    static void global(void* data, wl_registry* registry, unsigned name, const char* interface,
                       unsigned version);
    static void globalRemove(void*, wl_registry*, unsigned) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    org_kde_kwin_fake_input* input_ = nullptr;
};

}  // namespace zelvaro::test
