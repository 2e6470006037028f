#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace zelvaro {

struct PanelServices;

// The page that names a new layout ("new") or renames the selected one ("rename"): a text
// field and the Cancel and Create (or Rename) buttons. The name goes to the store exactly as
// typed; the store decides what becomes of an empty name or one already in use.
class LayoutNamingPage : public QWidget {
    Q_OBJECT
  public:
    enum class Purpose { create, rename };

    LayoutNamingPage(Purpose purpose, PanelServices& services, const std::string& layoutName,
                     std::function<void(const std::string&)> setPage, QWidget* parent = nullptr);

    Purpose purpose() const { return purpose_; }
    QLineEdit* field() const { return field_; }
    std::string layoutName() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void create();
    void rename();
    void refreshIcons();

    Purpose purpose_;
    PanelServices& services_;
    std::function<void(const std::string&)> setPage_;
    QLineEdit* field_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace zelvaro
