#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace zelvaro {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "zelvaro-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects made by tests may outlive any scope chosen here.
    new QCoreApplication(argc, argv);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    ensureApplication();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Let the loop block until an event arrives, for a short while at most.
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace zelvaro
