/*
 * Gives Qt a factory that makes accessible forms for chosen widgets, and marks windows as off the
 * screen. The mark is a property on the widget itself: setOffScreen writes it and tells assistive
 * tools, and WindowAccessible reads it each time its state is asked for. install must have run
 * with an application in place for the factory to be used.
 */
#include "platform/qt/AccessibleWindows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFrame>
#include <QString>
#include <QWidget>

namespace zelvaro {

namespace {

constexpr const char* offScreenProperty = "zelvaroOffScreen";

class WindowAccessible : public QAccessibleWidget {
  public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (AccessibleWindows::isOffScreen(*widget())) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }
};

QAccessibleInterface* zelvaroForms(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null means no form from here, and Qt goes on to its other factories.
    if (widget == nullptr) return nullptr;
    if (className == QLatin1String("QFrame")) {
        // Qt asks with the names of base classes too, so the object may be a subclass of QFrame;
        // the cast holds either way.
        auto* frame = static_cast<QFrame*>(widget);
        const QFrame::Shape shape = frame->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return new QAccessibleWidget(widget, QAccessible::Separator);
        return nullptr;
    }
    // Only Zelvaro's own classes, and only their windows: Qt's forms of its widgets stay.
    if (!widget->isWindow() || !className.startsWith(QLatin1String("zelvaro::"))) return nullptr;
    const bool dialog = className == QLatin1String("zelvaro::AboutDialog");
    return new WindowAccessible(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void AccessibleWindows::install() {
    // After the application's own forms, which are put in place with it: the last one put in
    // place is asked first.
    static bool installed = false;
    // Without an application the flag stays false, so a later call can still install the factory.
    if (installed || QCoreApplication::instance() == nullptr) return;
    installed = true;
    QAccessible::installFactory(zelvaroForms);
}

void AccessibleWindows::setOffScreen(QWidget& window, bool offScreen) {
    // Stored before the event goes out, so that a state query it sets off sees the new value, and
    // stored even while accessibility is inactive.
    window.setProperty(offScreenProperty, offScreen);
    if (!QAccessible::isActive()) return;
    // These flags say which states changed, not their new values, so they are true in both
    // directions.
    QAccessible::State changed;
    changed.invisible = true;
    changed.offscreen = true;
    QAccessibleStateChangeEvent event(&window, changed);
    QAccessible::updateAccessibility(&event);
}

bool AccessibleWindows::isOffScreen(const QWidget& window) {
    // A window never marked has no such property, which reads as false.
    return window.property(offScreenProperty).toBool();
}

}  // namespace zelvaro
