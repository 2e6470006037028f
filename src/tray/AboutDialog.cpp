/*
 * Builds the message box in full in its constructor: the text is composed first, its emoji is
 * swapped if the dialog's font and the fallbacks can't draw it, and a click on the accept button
 * ends in visitWebsite. showAbove then puts the dialog on screen. The text, drawing and address
 * helpers are static and use no dialog state.
 */
#include "tray/AboutDialog.h"

#include <QGlyphRun>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QUrl>

#include "platform/UrlOpener.h"

namespace zelvaro {

namespace {
constexpr char32_t partyFace = 0x1F973;
}  // namespace

AboutDialog::AboutDialog(const std::string& appVersion, const std::string& buildNumber,
                         std::string aboutPageAddress, UrlOpener* urls, QWidget* parent)
    : QMessageBox(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    // The dialog frees itself on closing, so it must be made with new, and no plain pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setIcon(QMessageBox::Information);
    setWindowTitle(tr("About Zelvaro"));
    setTextFormat(Qt::PlainText);
    setText(withEmojiFallback(messageText(appVersion, buildNumber), canDraw(partyFace, font())));
    QPushButton* visit = addButton(tr("Visit Website"), QMessageBox::AcceptRole);
    QPushButton* ok = addButton(tr("OK"), QMessageBox::RejectRole);
    setDefaultButton(visit);
    // Escape and the window's close button count as OK, so neither opens the browser.
    setEscapeButton(ok);
    visit_ = visit;
    ok_ = ok;
    // The address moves into the closure, but `urls` stays a bare pointer: it must outlive the
    // dialog or be null.
    connect(this, &QMessageBox::buttonClicked, this,
            [this, address = std::move(aboutPageAddress), urls](QAbstractButton* button) {
                if (button == visit_) visitWebsite(address, urls);
            });
}

QString AboutDialog::messageText(const std::string& appVersion, const std::string& buildNumber) {
    // The emoji is an argument: lupdate misreads \U escapes.
    return tr("    Zelvaro helps you organize your windows efficiently on Linux. Finally it is "
              "here with you %1\n    \n    Version: %2 (Build: %3)")
        .arg(QStringLiteral("\U0001F973"), QString::fromStdString(appVersion),
             QString::fromStdString(buildNumber));
}

QString AboutDialog::withEmojiFallback(const QString& text, bool emojiDrawable) {
    if (emojiDrawable) return text;
    QString shown = text;
    // The emoji lies above U+FFFF, so a QString holds it as two units, D83E DD73; fromUcs4 builds
    // that pair and both give way to ":)".
    shown.replace(QString::fromUcs4(&partyFace, 1), QStringLiteral(":)"));
    return shown;
}

bool AboutDialog::canDraw(char32_t character, const QFont& font) {
    // Laid out as the label lays it out, fallback fonts and all: glyph 0 is the box shown for
    // a character that no font has.
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    // glyphRuns() reports only lines that were laid out, so one has to be created between begin
    // and end.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs) {
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0) return false;
    }
    return true;
}

void AboutDialog::showAbove(const QWidget& panel) {
    const QWidget* top = panel.window();
    if (top->windowFlags() & Qt::X11BypassWindowManagerHint) {
        // Changing the flags hides a widget, so this has to come before show().
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                       Qt::WindowStaysOnTopHint);
        // No window manager frames it: the palette's own edge, as the popup has.
        setStyleSheet(
            QStringLiteral("QMessageBox#aboutDialog { border: 1px solid palette(mid); }"));
    }
    // A message box takes its size as it is shown.
    show();
    // A 400x200 dialog on an available area of 1920x1040 at the origin goes to (760, 420).
    if (QScreen* screen = top->screen()) {
        QRect rect = frameGeometry();
        rect.moveCenter(screen->availableGeometry().center());
        move(rect.topLeft());
    }
    raise();
    activateWindow();
}

void AboutDialog::visitWebsite(const std::string& address, UrlOpener* urls) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // An address without a scheme parses as a relative URL and is dropped here.
    if (urls == nullptr || !url.isValid() || url.isRelative()) return;
    urls->openUrl(address);
}

}  // namespace zelvaro
