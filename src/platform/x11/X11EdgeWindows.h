#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace zelvaro {

class X11WindowBackground;

// Two child windows along the top and bottom edges of one of Zelvaro's own windows (their
// owner), each showing pictures of its own kept on the server. Between them the owner's
// background needs only a small tile where the owner is shaped to its border ring, whose
// sides show the same row all the way down: a picture of the owner's whole size held
// megabytes on the server for each section of a 4K monitor. Children go with their owner
// when it is mapped, moved or stacked, so nothing else needs to follow them; the owner's
// shape clips them and its input shape lets clicks through them. Owns the windows and their
// pictures.
class X11EdgeWindows {
  public:
    // The pictures of both windows for one size of the owner.
    struct Pictures {
        std::unique_ptr<X11WindowBackground> top;
        std::unique_ptr<X11WindowBackground> bottom;
    };

    // Children of `owner`, of its `depth` and visual; no request needs a reply.
    X11EdgeWindows(xcb_connection_t* connection, std::uint32_t owner, int depth);
    ~X11EdgeWindows();
    X11EdgeWindows(const X11EdgeWindows&) = delete;
    X11EdgeWindows& operator=(const X11EdgeWindows&) = delete;

    bool usable() const;
    std::uint32_t owner() const { return owner_; }
    // The top and bottom `rows` rows of an owner of `width` x `height` device pixels, mapped;
    // with no rows they are unmapped and the owner's own background shows everywhere. Sent
    // only when changed.
    void place(int width, int height, int rows);
    int rows() const { return rows_; }

    X11WindowBackground& top() { return *pictures_.top; }
    X11WindowBackground& bottom() { return *pictures_.bottom; }
    // Empty pictures for these windows.
    Pictures newPictures() const;
    // Makes `next` (made by newPictures) the shown pictures and gives back the ones shown
    // until now, so that the owner can keep the pictures of several sizes.
    Pictures swapPictures(Pictures next);
    // Shows the pictures of `slot` in both windows while they have rows.
    void show(int slot);
    // Forgets the windows and their pictures without a request, for a connection that has
    // already closed (its server destroyed them with it).
    void abandon();

  private:
    xcb_connection_t* connection_;
    std::uint32_t owner_;
    int depth_;
    std::uint32_t topWindow_ = 0;
    std::uint32_t bottomWindow_ = 0;
    Pictures pictures_;
    int width_ = 0, height_ = 0, rows_ = 0;
};

}  // namespace zelvaro
