// The desktop notifications, sent to a fake notification server on a private bus.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "platform/qt/DBusUserNotifier.h"

namespace zelvaro {
namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct Received {
    QString appName;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
    int timeout = 0;
};

// org.freedesktop.Notifications as far as Notify goes.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    std::vector<Received> received;

  public slots:
    uint Notify(const QString& appName, uint /*replacesId*/, const QString& icon,
                const QString& summary, const QString& body, const QStringList& /*actions*/,
                const QVariantMap& hints, int timeout) {
        received.push_back({appName, icon, summary, body, hints, timeout});
        emit notified();
        return static_cast<uint>(received.size());
    }

  signals:
    void notified();
};

// A bus of the test's own, with the server's and the program's connections to it.
class DBusUserNotifierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon did not start";
        while (!daemon_.canReadLine()) {
            ASSERT_TRUE(daemon_.waitForReadyRead(10000)) << "dbus-daemon gave no address";
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        daemon_.terminate();
        daemon_.waitForFinished();
    }

    QDBusConnection connect(const QString& name) {
        return QDBusConnection::connectToBus(address_, name);
    }

    void startServer() {
        QDBusConnection server = connect(QStringLiteral("server"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &server_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Runs the event loop until the server has received `count` notices, at most 10 s.
    bool waitForNotices(std::size_t count) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&server_, &FakeNotificationServer::notified, &loop, [&] {
            if (server_.received.size() >= count) loop.quit();
        });
        deadline.start(10000);
        if (server_.received.size() < count) loop.exec();
        return server_.received.size() >= count;
    }

    QProcess daemon_;
    QString address_;
    FakeNotificationServer server_;
};

TEST_F(DBusUserNotifierTest, ShowsEachNoticeOnceNamedAsZelvaro) {
    startServer();
    DBusUserNotifier notifier(connect(QStringLiteral("program")), "dev.zelvaro.Zelvaro");

    notifier.notify("Zelvaro cannot save Settings.json", "/home/u/Settings.json: no space.");
    notifier.notify("Zelvaro cannot save Settings.json", "/home/u/Settings.json: no space.");
    notifier.notify("Zelvaro cannot read Settings.json", "It uses its defaults.");

    ASSERT_TRUE(waitForNotices(2));
    // The repeated one was never sent: the later notice arrived second, in order.
    ASSERT_EQ(server_.received.size(), 2u);
    EXPECT_EQ(server_.received[0].summary, QStringLiteral("Zelvaro cannot save Settings.json"));
    EXPECT_EQ(server_.received[0].body, QStringLiteral("/home/u/Settings.json: no space."));
    EXPECT_EQ(server_.received[1].summary, QStringLiteral("Zelvaro cannot read Settings.json"));
    EXPECT_EQ(server_.received[0].appName, QStringLiteral("Zelvaro"));
    EXPECT_EQ(server_.received[0].icon, QStringLiteral("dev.zelvaro.Zelvaro"));
    EXPECT_EQ(server_.received[0].hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("dev.zelvaro.Zelvaro"));
    EXPECT_EQ(server_.received[0].timeout, -1);
}

// Without a server the notice is dropped at once; a server that comes later is not sent
// the old notice, only the ones that follow.
TEST_F(DBusUserNotifierTest, WithoutAServerTheNoticeIsDropped) {
    QDBusConnection program = connect(QStringLiteral("program"));
    DBusUserNotifier notifier(program, "dev.zelvaro.Zelvaro");
    notifier.notify("Zelvaro cannot save UserLayouts.json", "before any server");
    // A call answered on the same connection: the bus has handled the notice before it.
    ASSERT_TRUE(program.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
    startServer();
    notifier.notify("Zelvaro cannot save UserLayouts.json", "with the server");
    ASSERT_TRUE(waitForNotices(1));
    ASSERT_EQ(server_.received.size(), 1u);
    EXPECT_EQ(server_.received[0].body, QStringLiteral("with the server"));
}

}  // namespace
}  // namespace zelvaro

#include "DBusUserNotifierTest.moc"
