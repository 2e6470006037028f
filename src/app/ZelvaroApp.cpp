#include "app/ZelvaroApp.h"

#include <QApplication>

#include "platform/Console.h"

namespace zelvaro {

int ZelvaroApp::run(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    Console::printLine("Zelvaro is loading...");
    return application.exec();
}

}  // namespace zelvaro
