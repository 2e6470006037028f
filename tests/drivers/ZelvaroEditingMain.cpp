// The program as shipped, plus one thing for the end-to-end tests of the layout editor: once
// the launch has finished it opens the editor (as the popup's pencil button will) and prints
// where the editor bar's buttons are, in root pixels, so that a test can click them with
// XTEST. Built only with the tests; never installed.

#include <QApplication>
#include <QLayout>
#include <QMetaObject>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "app/ZelvaroApp.h"
#include "model/LayoutSelection.h"
#include "model/ZelvaReady.h"
#include "platform/Console.h"

namespace {

void printButtons() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
            if (button->text().isEmpty() || !button->isVisible()) continue;
            if (QLayout* layout = button->parentWidget()->layout()) layout->activate();
            const QPoint centre = button->mapToGlobal(button->rect().center());
            zelvaro::Console::printLine("Button \"" + button->text().toStdString() + "\" at " +
                                        std::to_string(centre.x()) + " " +
                                        std::to_string(centre.y()));
        }
    }
}

void openEditorWhenReady() {
    auto& ready = zelvaro::ZelvaReady::shared();
    QObject::connect(
        &ready, &zelvaro::ZelvaReady::isReadyChanged, &ready,
        [&ready] {
            if (!ready.isReady()) return;
            const bool open = zelvaro::LayoutSelection::shared().toggleEditor();
            printButtons();
            zelvaro::Console::printLine(open ? "Editor opened." : "Editor closed.");
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(openEditorWhenReady)

int main(int argc, char** argv) { return zelvaro::ZelvaroApp::run(argc, argv); }
