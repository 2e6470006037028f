/*
 * Checks the Qt-backed URL opener and clock without starting a browser or fixing the time. A
 * process-wide handler for https collects the opened addresses, and the clock's reading is
 * bracketed by two readings of Qt's own.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <cmath>
#include <vector>

#include "platform/qt/QtClock.h"
#include "platform/qt/QtUrlOpener.h"

namespace zelvaro {
namespace {

// Takes the addresses that would have gone to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST(QtUrlOpener, HandsAbsoluteUrlsToTheDesktopAndRefusesTheRest) {
    UrlCatcher catcher;
    // Qt calls the slot by its name through the meta-object, which is why the catcher needs
    // Q_OBJECT and the moc include at the end.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QtUrlOpener opener;
    EXPECT_TRUE(opener.openUrl("https://zelvaro.dev/about"));
    for (const char* invalid : {"", "not a url", "zelvaro.dev", "https://exa mple.com"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(opener.openUrl(invalid));
    }
    // Unregistered before the ASSERT below, which can leave the test early and destroy the
    // catcher.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0], QUrl("https://zelvaro.dev/about"));
}

TEST(QtClock, CountsSecondsSinceTheEpoch) {
    const double before = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double now = QtClock().now();
    const double after = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    EXPECT_GE(now, std::floor(before * 1000.0) / 1000.0);
    // Qt's reading is cut to whole milliseconds, so a finer clock may run up to one millisecond
    // ahead of it.
    EXPECT_LE(now, after + 0.001);
}

}  // namespace
}  // namespace zelvaro

#include "QtServicesTest.moc"
