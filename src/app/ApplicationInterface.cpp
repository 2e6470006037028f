/*
 * Turns each D-Bus activation call into ControlService::OpenPanel(), ignoring the arguments.
 */
#include "app/ApplicationInterface.h"

#include "app/ControlService.h"

namespace zelvaro {

// The service is also the QObject parent, which deletes the adaptor, so service_ is a plain
// reference that owns nothing.
ApplicationInterface::ApplicationInterface(ControlService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

void ApplicationInterface::Activate(const QVariantMap& /*platformData*/) { service_.OpenPanel(); }

void ApplicationInterface::Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) {
    service_.OpenPanel();
}

void ApplicationInterface::ActivateAction(const QString& /*name*/,
                                          const QVariantList& /*parameter*/,
                                          const QVariantMap& /*platformData*/) {
    service_.OpenPanel();
}

}  // namespace zelvaro
