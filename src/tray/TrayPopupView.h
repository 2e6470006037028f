#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "tray/PanelServices.h"

class QVBoxLayout;

namespace zelvaro {

class LoadingView;
class ZelvaReady;

// The popup's root view: the loading view until the launch has finished, then the page
// named by `page` ("main", "new", "rename", "applications"; any other name shows the main page). A
// page is made afresh each time its name is entered, so the naming pages start from their proposed
// name and the main page reads the start-at-login status again. Return presses the focused button
// of any page, and the focus goes to a page's first useful control as it is shown.
class TrayPopupView : public QWidget {
    Q_OBJECT
  public:
    TrayPopupView(ZelvaReady& ready, std::string page, PanelServices services,
                  QWidget* parent = nullptr);

    const std::string& page() const { return page_; }
    void setPage(const std::string& page);

    bool isShowingLoadingView() const;
    // The page shown once ready; null while loading.
    QWidget* currentPageView() const;
    PanelServices& services() { return services_; }

  signals:
    // The shown content changed and may have another size.
    void contentChanged();
    // The pencil or Create opened the editor; whatever holds the view gives way to it.
    void editorOpened();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void redraw();
    QWidget* makePage();

    ZelvaReady& ready_;
    std::string page_;
    PanelServices services_;
    QVBoxLayout* layout_ = nullptr;
    LoadingView* loadingView_ = nullptr;
    QPointer<QWidget> pageView_;
    // The page name pageView_ was made for.
    std::string madeFor_;
};

}  // namespace zelvaro
