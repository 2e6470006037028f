// The smallest Qt program a tray utility can be: an application object, one tray icon and
// the event loop. Its resident memory is the floor Zelvaro's is compared against.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // A window split into two columns, drawn here so that no icon theme is loaded.
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(3, 4, 16, 14);
        painter.drawLine(11, 4, 11, 18);
    }
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip("Tray baseline");
    tray.show();

    // Printed once the event loop runs, as Zelvaro announces its own readiness.
    QTimer::singleShot(0, [] {
        std::printf("Tray baseline ready (tray available: %s)\n",
                    QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no");
        std::fflush(stdout);
    });
    return app.exec();
}
