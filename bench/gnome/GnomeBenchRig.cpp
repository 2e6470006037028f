#include "GnomeBenchRig.h"

#include <time.h>

#include <QDBusConnectionInterface>
#include <fstream>

#include "support/WaitUntil.h"

namespace zelvaro::bench {

namespace {

constexpr const char* readyLine = "All apps are being observed for window movement.";
const QString probePath = QStringLiteral("/dev/zelvaro/BenchProbe");
const QString probeInterface = QStringLiteral("dev.zelvaro.BenchProbe1");

}  // namespace

std::int64_t monotonicMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

GnomeBenchRig::GnomeBenchRig(const Config& config) : config_(config) {
    gnometest::GnomeShellSession::Options options;
    options.extensionDir = config.extensionDir;
    options.testExtensionDir = config.testExtensionDir;
    options.extraExtensions = {config.probeDir};
    session_ = std::make_unique<gnometest::GnomeShellSession>(options);
    if (!session_->failure().empty()) {
        failure_ = session_->failure();
        return;
    }
    const auto data = session_->root() / "data" / config.appId;
    std::filesystem::create_directories(data);
    std::ofstream(data / "UserLayouts.json") << config.layouts;
    // A shake toggles the overlay; every drag here is a straight line, and the rounds are
    // about the overlay and the snap alone.
    const auto settings = session_->root() / "config" / config.appId;
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "Settings.json") << R"({"shakeToSnap": false})";

    bus_ = session_->connect(QStringLiteral("bench"));
    input_ = std::make_unique<gnometest::RemoteDesktopInput>(
        session_->connect(QStringLiteral("bench-input")));
    if (!input_->failure().isEmpty()) {
        failure_ = "no remote-desktop session: " + input_->failure().toStdString();
        return;
    }
    shell_ = std::make_unique<gnometest::ShellTestClient>(bus_);
    bool connected = true;
    connected &=
        bus_.connect(QString(), probePath, probeInterface, QStringLiteral("SectionsPainted"),
                     &events_, SLOT(onSectionsPainted(qlonglong)));
    connected &= bus_.connect(QString(), probePath, probeInterface, QStringLiteral("FrameReached"),
                              &events_, SLOT(onFrameReached(qlonglong)));
    if (!connected) failure_ = "cannot follow the probe's signals";
}

GnomeBenchRig::~GnomeBenchRig() {
    zelvaro_.reset();
    clients_.clear();
    shell_.reset();
    input_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-input"));
    session_.reset();
}

bool GnomeBenchRig::startZelvaro() {
    zelvaro_ = session_->startProgram({config_.zelvaro.string()});
    if (!zelvaro_->waitForLine(readyLine, 20000)) {
        failure_ = "Zelvaro did not start";
        return false;
    }
    return true;
}

void GnomeBenchRig::stopZelvaro() {
    if (!zelvaro_) return;
    zelvaro_->terminate();
    zelvaro_.reset();
    // Gone from the bus: the extension has let go of its client.
    waitUntil(
        [&] {
            return !bus_.interface()
                        ->isServiceRegistered(QStringLiteral("dev.zelvaro.Zelvaro"))
                        .value();
        },
        gnometest::shellTimeout);
}

pid_t GnomeBenchRig::zelvaroPid() const { return zelvaro_ ? zelvaro_->pid() : 0; }

std::optional<gnometest::ShellTestClient::Window> GnomeBenchRig::startWindow(
    const std::vector<std::string>& argv, bool wayland) {
    clients_.push_back(session_->startClient(argv, wayland));
    const auto pid = static_cast<std::uint32_t>(clients_.back()->pid());
    std::optional<gnometest::ShellTestClient::Window> found;
    waitUntil(
        [&] {
            found = shell_->windowOf(pid);
            return found && found->frame.width() > 0 && shell_->shown(found->id);
        },
        gnometest::shellTimeout);
    return found;
}

QDBusMessage GnomeBenchRig::probe(const char* method, const QList<QVariant>& arguments) {
    // The probe lives on the shell's connection, which owns the test helper's name.
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("dev.zelvaro.ShellTest"), probePath,
                                       probeInterface, QString::fromLatin1(method));
    call.setArguments(arguments);
    return bus_.call(call);
}

int GnomeBenchRig::sectionsShown() {
    const QDBusMessage reply = probe("SectionsShown");
    return reply.arguments().isEmpty() ? -1 : static_cast<int>(reply.arguments().first().toUInt());
}

bool GnomeBenchRig::resetFrame(std::uint64_t id, const QRect& frame) {
    probe("SetFrame", {QVariant::fromValue<qulonglong>(id), frame.x(), frame.y(), frame.width(),
                       frame.height()});
    return waitUntil([&] { return shell_->frameOf(id) == frame; }, gnometest::shellTimeout);
}

}  // namespace zelvaro::bench
