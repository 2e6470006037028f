#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace zelvaro {

class ControlService;

// org.freedesktop.Application on the control object, so that a menu launching the desktop
// entry (DBusActivatable) or the bus starting Zelvaro reaches it: activating opens the panel.
class ApplicationInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit ApplicationInterface(ControlService& service);

  public slots:
    void Activate(const QVariantMap& platformData);
    // Zelvaro opens no files; opening them is an activation.
    void Open(const QStringList& uris, const QVariantMap& platformData);
    // Zelvaro's entry names no actions; any action is an activation.
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData);

  private:
    ControlService& service_;
};

}  // namespace zelvaro
