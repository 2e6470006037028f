#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zelvaro {

class LayoutTemplatePicker;
struct PanelServices;

// The page that names a new layout ("new") or renames the selected one ("rename"): a text
// field and the Cancel and Create (or Rename) buttons; a new layout's page also offers what
// it starts from (a template, or a copy of the selected layout's sections). The name goes to
// the store exactly as typed; a name the store refuses (empty, or in use) is told beside the
// field, and the page stays with the typed name.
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
    void addTemplatePicker(QVBoxLayout& column);
    void create();
    void rename();
    void refreshIcons();
    // Tells why the store refused `name` for the layout `renamed` (none: a new one), when it
    // did; gives whether it did.
    bool showRefusal(const std::string& name, const std::string* renamed);

    Purpose purpose_;
    PanelServices& services_;
    std::function<void(const std::string&)> setPage_;
    QLineEdit* field_ = nullptr;
    // Why the last name was refused; hidden until one was.
    QLabel* refusal_ = nullptr;
    // What a new layout starts from; none on the rename page.
    LayoutTemplatePicker* templates_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

}  // namespace zelvaro
