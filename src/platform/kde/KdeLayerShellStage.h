#pragma once

#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <vector>

namespace zelvaro {

// The one surface of an output that holds Zelvaro's windows the user moves (the editor's
// sections and bar) as child widgets: it spans the output and takes input only where a shown
// window lies. Its coordinates are the output's, which never move under the pointer, while
// a surface of its own moved under the pointer reports positions from wherever the
// compositor had it, a few steps behind; and one surface per output, not one per window,
// keeps the buffers to one output's size.
class KdeLayerShellStage {
  public:
    explicit KdeLayerShellStage(QScreen* screen);
    ~KdeLayerShellStage();
    KdeLayerShellStage(const KdeLayerShellStage&) = delete;
    KdeLayerShellStage& operator=(const KdeLayerShellStage&) = delete;

    // Null once the output is gone.
    QScreen* screen() const { return screen_; }
    QWidget& widget() const { return *widget_; }
    // Takes in the shown windows' views, lowest first: stacks them so, takes input where they
    // lie, and is on screen while there is one.
    void arrange(const std::vector<QWidget*>& shownViews);

  private:
    QPointer<QScreen> screen_;
    std::unique_ptr<QWidget> widget_;
};

}  // namespace zelvaro
