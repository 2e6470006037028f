#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QStackedLayout;

namespace zelvaro {

class ActualSelectedLayout;
class CurrentLayoutView;
class LoadingView;
class UserLayouts;
class ZelvaReady;

// The popup's root view: the loading view until the launch has finished, then the page
// named by `page`. Redrawn whenever readiness, the page or the selected layout changes.
class TrayPopupView : public QWidget {
    Q_OBJECT
  public:
    TrayPopupView(ZelvaReady& ready, std::string page, UserLayouts& layouts,
                  ActualSelectedLayout& selectedLayout, std::function<void()> onQuit,
                  QWidget* parent = nullptr);

    const std::string& page() const { return page_; }
    void setPage(const std::string& page);

    bool isShowingLoadingView() const;
    // The page shown once ready.
    QWidget* currentPageView() const;

  signals:
    // The shown content changed and may have another size.
    void contentChanged();

  private:
    void redraw();

    ZelvaReady& ready_;
    std::string page_;
    UserLayouts& layouts_;
    ActualSelectedLayout& selectedLayout_;
    QStackedLayout* stack_ = nullptr;
    LoadingView* loadingView_ = nullptr;
    // Every page name shows the main page until the other pages exist.
    CurrentLayoutView* mainPage_ = nullptr;
};

}  // namespace zelvaro
