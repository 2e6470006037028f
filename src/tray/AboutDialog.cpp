#include "tray/AboutDialog.h"

#include <QPushButton>
#include <QUrl>

#include "platform/UrlOpener.h"

namespace zelvaro {

AboutDialog::AboutDialog(const std::string& appVersion, const std::string& buildNumber,
                         std::string aboutPageAddress, UrlOpener* urls, QWidget* parent)
    : QMessageBox(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setIcon(QMessageBox::Information);
    setWindowTitle(QStringLiteral("About Zelvaro"));
    setTextFormat(Qt::PlainText);
    setText(messageText(appVersion, buildNumber));
    QPushButton* visit = addButton(QStringLiteral("Visit Website"), QMessageBox::AcceptRole);
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    setDefaultButton(visit);
    setEscapeButton(ok);
    visit_ = visit;
    ok_ = ok;
    connect(this, &QMessageBox::buttonClicked, this,
            [this, address = std::move(aboutPageAddress), urls](QAbstractButton* button) {
                if (button == visit_) visitWebsite(address, urls);
            });
}

QString AboutDialog::messageText(const std::string& appVersion, const std::string& buildNumber) {
    return QStringLiteral(
               "    Zelvaro helps you organize your windows efficiently on Linux. Finally it is "
               "here with you \U0001F973\n    \n    Version: ") +
           QString::fromStdString(appVersion) + QStringLiteral(" (Build: ") +
           QString::fromStdString(buildNumber) + QStringLiteral(")");
}

void AboutDialog::visitWebsite(const std::string& address, UrlOpener* urls) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (urls == nullptr || !url.isValid() || url.isRelative()) return;
    urls->openUrl(address);
}

}  // namespace zelvaro
