#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace zelvaro {

class ActualSelectedLayout;

// The popup's page once Zelvaro is ready: which layout snapping uses and a way to quit.
// Choosing, creating and editing layouts from the popup is not offered yet.
class CurrentLayoutView : public QWidget {
    Q_OBJECT
  public:
    CurrentLayoutView(ActualSelectedLayout& selectedLayout, std::function<void()> onQuit,
                      QWidget* parent = nullptr);

    // Reads the selected layout's name afresh.
    void refresh();

  private:
    ActualSelectedLayout& selectedLayout_;
    QLabel* layoutName_ = nullptr;
};

}  // namespace zelvaro
