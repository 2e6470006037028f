#pragma once

class QWidget;

namespace zelvaro {

// How Zelvaro's widgets show to a screen reader where Qt's own accessible forms tell them
// wrong: Zelvaro's top-level windows are frames (the about dialog a dialog), not fillers;
// a window that is off the screen while Qt takes it for shown is not showing; a line that
// divides rows is a separator, not an unnamed frame.
class AccessibleWindows {
  public:
    // Puts these forms in place, once per process, before the first window is made; nothing
    // before the application exists.
    static void install();
    // The window is off the screen behind Qt's back (or back on it).
    static void setOffScreen(QWidget& window, bool offScreen);
    static bool isOffScreen(const QWidget& window);
};

}  // namespace zelvaro
