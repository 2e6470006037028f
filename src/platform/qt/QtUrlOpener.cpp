#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace zelvaro {

bool QtUrlOpener::openUrl(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace zelvaro
