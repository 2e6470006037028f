#pragma once

#include <array>
#include <cstdint>

struct xcb_connection_t;

namespace zelvaro {

// Server-side content of one of Zelvaro's own windows: pictures kept in pixmaps on the X
// server, one of which is the window's background. The server paints the background itself
// when the window is mapped or exposed, so the window is drawn from its first frame, with
// no client painting, no client-side image and no round trip per show. Owns its pixmaps.
class X11WindowBackground {
  public:
    static constexpr int slotCount = 2;

    // For `window` on `connection`; the window's depth is read once here. Usable only where
    // the depth's pixels are 32-bit words in the client's byte order (depths 24 and 32 on
    // every common server): otherwise `usable()` is false and nothing is sent.
    X11WindowBackground(xcb_connection_t* connection, std::uint32_t window);
    // The same for a window whose depth is known, without asking the server.
    X11WindowBackground(xcb_connection_t* connection, std::uint32_t window, int depth);
    ~X11WindowBackground();
    X11WindowBackground(const X11WindowBackground&) = delete;
    X11WindowBackground& operator=(const X11WindowBackground&) = delete;

    bool usable() const { return depth_ != 0; }
    std::uint32_t window() const { return window_; }
    int depth() const { return depth_; }

    // Sends a picture into `slot`: `pixels` are rows of 32-bit native-endian words (0xAARRGGBB,
    // premultiplied at depth 32; the top byte is ignored at depth 24).
    void upload(int slot, int width, int height, int bytesPerLine, const unsigned char* pixels);
    bool holds(int slot) const { return pixmaps_[slot] != 0; }
    // Makes the picture in `slot` the window's background and repaints the window with it.
    void show(int slot);
    // Frees every picture; the window keeps its current background until it is changed.
    void clear();
    // Forgets the pictures without a request, for a connection that has already closed (its
    // server freed them with it).
    void abandon() { pixmaps_ = {}; }

  private:
    xcb_connection_t* connection_;
    std::uint32_t window_;
    int depth_ = 0;
    std::array<std::uint32_t, slotCount> pixmaps_{};
};

}  // namespace zelvaro
