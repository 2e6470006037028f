#pragma once

#include <QFont>
#include <QMessageBox>
#include <string>

namespace zelvaro {

class UrlOpener;

// "About Zelvaro": what the product does, its version and build, and a way to its web page.
// Opens without blocking the event loop (snapping goes on meanwhile); deletes itself once
// closed by either button.
class AboutDialog : public QMessageBox {
    Q_OBJECT
  public:
    AboutDialog(const std::string& appVersion, const std::string& buildNumber,
                std::string aboutPageAddress, UrlOpener* urls, QWidget* parent = nullptr);

    static QString messageText(const std::string& appVersion, const std::string& buildNumber);
    // The text as shown: its emoji as ":)" where no font of the desktop can draw it (a box
    // would show instead).
    static QString withEmojiFallback(const QString& text, bool emojiDrawable);
    // Whether some font, the fallbacks included, draws `character` next to `font`.
    static bool canDraw(char32_t character, const QFont& font);
    // Hands the address to the desktop's browser; nothing at all for an address that is not
    // an absolute URL.
    static void visitWebsite(const std::string& address, UrlOpener* urls);

    // Shows the dialog centred on the monitor of `panel` (the window it was opened from), in
    // front of it. Over a popup that the window manager does not stack, the dialog is not
    // stacked by it either: it would be put under the popup.
    void showAbove(const QWidget& panel);

    QAbstractButton* visitWebsiteButton() const { return visit_; }
    QAbstractButton* okButton() const { return ok_; }

  private:
    QAbstractButton* visit_ = nullptr;
    QAbstractButton* ok_ = nullptr;
};

}  // namespace zelvaro
