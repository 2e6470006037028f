#pragma once

#include <QLocale>
#include <memory>

class QTranslator;

namespace zelvaro {

// While it lives, Zelvaro's own translation for the user's language, and Qt's for its standard
// buttons and dialogs where installed, stand in front of the English texts. Console lines are
// never translated: scripts read them.
class UserTranslations {
  public:
    // Zelvaro's compiled translations are inside the program, under this folder.
    static constexpr const char* folder = ":/i18n";

    // Needs the application object to exist; installs what it finds for the locale.
    explicit UserTranslations(const QLocale& locale = QLocale::system());
    ~UserTranslations();
    UserTranslations(const UserTranslations&) = delete;
    UserTranslations& operator=(const UserTranslations&) = delete;

    // Whether Zelvaro's own translation was found for the locale; English needs none.
    bool hasOwn() const { return own_ != nullptr; }

  private:
    std::unique_ptr<QTranslator> qt_;
    std::unique_ptr<QTranslator> own_;
};

}  // namespace zelvaro
