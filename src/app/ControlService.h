#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro {

// A refused operation: the last part of its D-Bus error name and its one-line message.
struct ControlError {
    std::string name;  // e.g. "UnknownLayout", sent as dev.zelvaro.Zelvaro1.Error.UnknownLayout
    std::string message;
};

// The running Zelvaro's operations on the session bus: interface dev.zelvaro.Zelvaro1 on
// /dev/zelvaro/Zelvaro, under the bus name dev.zelvaro.Zelvaro. The command line's
// operations are calls of these methods.
class ControlService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.Zelvaro1")
    // Written out so that the arguments have names for callers reading the introspection.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"dev.zelvaro.Zelvaro1\">\n"
                "    <method name=\"ListLayouts\">\n"
                "      <arg name=\"names\" type=\"as\" direction=\"out\"/>\n"
                "      <arg name=\"selected\" type=\"s\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"SelectLayout\">\n"
                "      <arg name=\"name\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Snap\">\n"
                "      <arg name=\"target\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenPanel\"/>\n"
                "    <method name=\"EditLayout\"/>\n"
                "    <method name=\"Quit\"/>\n"
                "    <property name=\"Layouts\" type=\"as\" access=\"read\"/>\n"
                "    <property name=\"CurrentLayout\" type=\"s\" access=\"read\"/>\n"
                "  </interface>\n")
    // Status bars follow these through org.freedesktop.DBus.Properties.PropertiesChanged.
    Q_PROPERTY(QStringList Layouts READ layouts)
    Q_PROPERTY(QString CurrentLayout READ currentLayout)
  public:
    static constexpr const char* serviceName = "dev.zelvaro.Zelvaro";
    static constexpr const char* objectPath = "/dev/zelvaro/Zelvaro";
    static constexpr const char* interfaceName = "dev.zelvaro.Zelvaro1";
    static constexpr const char* errorPrefix = "dev.zelvaro.Zelvaro1.Error.";

    // What the operations do; set once the launch has made what they need. An operation
    // whose handler is not set yet answers that Zelvaro is still starting.
    struct Handlers {
        // The layouts' names in order, and the selected one.
        std::function<std::pair<std::vector<std::string>, std::string>()> listLayouts;
        std::function<std::optional<ControlError>(const std::string& name)> selectLayout;
        // "1", "2"…, "next" or "previous".
        std::function<std::optional<ControlError>(const std::string& target)> snap;
        std::function<void()> openPanel;
        // Opens the layout editor on the current layout, as the panel's pencil does.
        std::function<std::optional<ControlError>()> editLayout;
        std::function<void()> quit;
        // Calls `changed` (while `context` lives) once the layouts are read and whenever they
        // or the selected one may have changed; the properties are empty until then.
        std::function<void(QObject* context, std::function<void()> changed)> followLayouts;
    };

    explicit ControlService(QObject* parent = nullptr);
    void setHandlers(Handlers handlers);

    QStringList layouts() const { return layouts_; }
    QString currentLayout() const { return currentLayout_; }
    // Reads the layouts again and announces on the bus those of the two properties that
    // changed.
    void refreshProperties();

  public slots:
    QStringList ListLayouts(QString& selected);
    void SelectLayout(const QString& name);
    void Snap(const QString& target);
    void OpenPanel();
    void EditLayout();
    void Quit();

  private:
    // Answers the call with the error when called over the bus (a direct call has no one to
    // answer).
    void refuse(const ControlError& error);
    bool ready(bool set);

    Handlers handlers_;
    QStringList layouts_;
    QString currentLayout_;
};

}  // namespace zelvaro
