/*
 * Runs a headless KWin with a probe script, a gtk4-demo window and, if asked, Zelvaro, then drags
 * that window with injected input and measures CPU time or how soon the overlay appears. The
 * probe's events come in through report(), which keeps the window list, the move counters and the
 * time of the last added section; the other methods wait for these to change. start() has to
 * succeed before drag() or overlayShows(), and both leave the button and Control released so that
 * another can follow. stop() undoes start(), also after a partial one.
 */
#include "KwinBenchRig.h"

#include <time.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ProcessStats.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {

namespace {

constexpr const char* appId = "dev.zelvaro.Zelvaro";
// Compared with whole lines of Zelvaro's output, so a change in the wording there makes start()
// wait in vain and fail.
constexpr const char* readyLine = "All apps are being observed for window movement.";
constexpr const char* benchService = "dev.zelvaro.KwinBench";
constexpr const char* benchPath = "/dev/zelvaro/KwinBench";
// The sweep's ends, in KWin's coordinates: the pointer crosses every column of the layout.
constexpr double sweepLeft = 200;
// With the report's 1440 x 900 output and columns of 360, x 200 lies in the first column and 1240
// in the fourth.
constexpr double sweepRight = 1240;
// Half of 900, the middle of the second of three rows, so the sweep stays clear of the row borders
// at 300 and 600.
constexpr double sweepY = 450;

// The wall clock, which KWin's scripts read as Date.now(), in milliseconds.
double wallMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void sleepUntil(std::int64_t monotonicNs) {
    const timespec at{static_cast<time_t>(monotonicNs / 1'000'000'000),
                      static_cast<long>(monotonicNs % 1'000'000'000)};
    // A signal can end the sleep early. The deadline is absolute, so sleeping again adds no delay,
    // and a time already past returns at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

bool writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Runs the event loop, calling `tick` every `periodMs`, until `done` holds or `timeoutMs`
// passed; whether it holds.
bool pump(const std::function<bool()>& done, int timeoutMs, int periodMs = 2,
          const std::function<void()>& tick = {}) {
    // Checked before any wait, so a condition that already holds costs no time and calls no tick.
    if (done()) return true;
    QEventLoop loop;
    QTimer timer;
    // Qt's default timer type may stray from the period, which would make the injected motion
    // uneven.
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer elapsed;
    elapsed.start();
    bool held = false;
    // The tick comes before the check, and the check before the timeout, so a condition that comes
    // true on the last tick still counts. With a condition that never holds, pump() is a plain
    // wait that keeps events flowing.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tick) tick();
        held = done();
        if (held || elapsed.elapsed() >= timeoutMs) loop.quit();
    });
    timer.start(periodMs);
    loop.exec();
    return held;
}

}  // namespace

KwinBenchRig::KwinBenchRig(Config config) : config_(std::move(config)) {}

// Also cleans up after a start() that failed halfway, as stop() skips what was never made.
KwinBenchRig::~KwinBenchRig() { stop(); }

QString KwinBenchRig::log() const {
    return (kwin_ ? QStringLiteral("KWin said:\n") + kwin_->log() : QString()) +
           QStringLiteral("\nZelvaro said:\n") + zelvaroOutput_;
}

// On failure this returns at once and leaves whatever already runs to stop(). The order matters:
// files before Zelvaro reads them, the bus object before the probe can call it, and the probe
// before the windows it has to report.
bool KwinBenchRig::start(bool withZelvaro, std::string& error) {
    windows_.clear();
    movesStarted_ = movesFinished_ = 0;
    lastZelvaroAdded_ = 0;
    if (!home_.isValid()) {
        error = "no temporary folder";
        return false;
    }
    // These folders match the XDG_DATA_HOME and XDG_CONFIG_HOME set for Zelvaro below, so it finds
    // this layout and these settings and not the user's.
    const QString data = home_.filePath(QStringLiteral("data/") + QLatin1String(appId));
    const QString config = home_.filePath(QStringLiteral("config/") + QLatin1String(appId));
    // Injected drags can read as a shake, which toggles the overlay: not what is measured.
    if (!QDir().mkpath(data) || !QDir().mkpath(config) ||
        !writeFile(data + QStringLiteral("/UserLayouts.json"), config_.layouts.toUtf8()) ||
        !writeFile(config + QStringLiteral("/Settings.json"), R"({"shakeToSnap": false})")) {
        error = "cannot write Zelvaro's files";
        return false;
    }

    kwin_ = std::make_unique<test::KwinSession>();
    if (!kwin_->start(error)) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // One process builds many rigs in turn, and registering fails on a path that is still taken.
    bus.unregisterObject(QLatin1String(benchPath));
    // The object belongs to one rig, but the bus name stays with the process: stop() does not give
    // it up, so a later rig must not ask for it again.
    if (!bus.registerObject(QLatin1String(benchPath), this, QDBusConnection::ExportAllSlots) ||
        (!bus.interface()->isServiceRegistered(QLatin1String(benchService)).value() &&
         !bus.registerService(QLatin1String(benchService)))) {
        error = "cannot take the benchmark's bus name";
        return false;
    }
    QDBusMessage load = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    load.setArguments({config_.probeScript, QStringLiteral("zelvaro-bench-probe")});
    const QDBusMessage loaded = bus.call(load);
    // loadScript answers with the script's number, and a negative one means that it was not
    // loaded.
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0) {
        error = "KWin did not load the probe script";
        return false;
    }
    // Loading does not run the script yet; this call does.
    bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));

    input_ = std::make_unique<test::FakeInput>();
    if (!input_->connect(test::KwinSession::socketName, error)) return false;
    // The input takes absolute positions, so the rig remembers where the pointer is and works out
    // each later motion from there.
    pointer_ = QPointF(test::KwinSession::width / 2.0, test::KwinSession::height / 2.0);
    input_->moveTo(pointer_.x(), pointer_.y());

    clientPid_ = kwin_->startClient(QStringLiteral("gtk4-demo"), {}).processId();
    const auto shown = [this] {
        return std::any_of(windows_.begin(), windows_.end(), [this](const Window& w) {
            // The width test passes over a window reported before it has a real size, whose frame
            // would put the drag's grip in the wrong place.
            return w.pid == clientPid_ && w.normal && w.frame.width() > 50;
        });
    };
    if (!test::KwinSession::waitFor(shown, 20000)) {
        error = "gtk4-demo showed no window";
        return false;
    }

    if (withZelvaro) {
        zelvaro_ = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // As a Plasma session starts it.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(test::KwinSession::socketName));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        // Either variable, inherited from the benchmark's own environment, could lead Zelvaro away
        // from this KWin's Wayland socket.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        zelvaro_->setProcessEnvironment(env);
        // The ready line is found whichever of the two output streams it is written to.
        zelvaro_->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(zelvaro_.get(), &QProcess::readyRead,
                         [this] { zelvaroOutput_ += QString::fromLocal8Bit(zelvaro_->readAll()); });
        zelvaroOutput_.clear();
        zelvaro_->start(config_.zelvaro, {});
        const bool ready = test::KwinSession::waitFor(
            [this] {
                // An early exit ends the wait as well, so a crash at startup does not cost the
                // full 20 s. The check after the wait tells the two cases apart.
                return zelvaroOutput_.split(QLatin1Char('\n')).contains(QLatin1String(readyLine)) ||
                       zelvaro_->state() == QProcess::NotRunning;
            },
            20000);
        if (!ready || zelvaro_->state() == QProcess::NotRunning) {
            error = "Zelvaro did not get ready:\n" + zelvaroOutput_.toStdString();
            return false;
        }
        // Zelvaro can be ready and still unable to see Control. Each drag with Control would then
        // time out, so this fails early with the reason.
        if (zelvaroOutput_.contains(QStringLiteral("Control is not read"))) {
            error = "KWin refused Zelvaro the key state:\n" + zelvaroOutput_.toStdString();
            return false;
        }
    }
    return true;
}

// Ends Zelvaro while KWin is still up, giving it 10 s to leave by itself before it is killed. A
// second call finds null pointers and has nothing left to end.
void KwinBenchRig::stop() {
    if (zelvaro_ && zelvaro_->state() != QProcess::NotRunning) {
        zelvaro_->terminate();
        if (!zelvaro_->waitForFinished(10000)) {
            zelvaro_->kill();
            zelvaro_->waitForFinished();
        }
    }
    zelvaro_.reset();
    input_.reset();
    if (kwin_) kwin_->stop();
    kwin_.reset();
    QDBusConnection::sessionBus().unregisterObject(QLatin1String(benchPath));
}

// Takes one event as JSON and brings the window list up to date. A field that is missing reads as
// zero or empty.
void KwinBenchRig::report(const QString& json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString type = o.value(QLatin1String("type")).toString();
    Window w;
    w.id = o.value(QLatin1String("id")).toString();
    w.pid = o.value(QLatin1String("pid")).toInteger();
    w.normal = o.value(QLatin1String("normal")).toBool();
    w.caption = o.value(QLatin1String("caption")).toString() + QStringLiteral(" (") +
                o.value(QLatin1String("resourceClass")).toString() + QLatin1Char(')');
    w.frame =
        QRect(o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt(),
              o.value(QLatin1String("width")).toInt(), o.value(QLatin1String("height")).toInt());
    const auto it = std::find_if(windows_.begin(), windows_.end(),
                                 [&](const Window& known) { return known.id == w.id; });
    if (type == QLatin1String("removed")) {
        if (it != windows_.end()) windows_.erase(it);
        return;
    }
    // Only a window not yet known can count as added, so a repeated report does not move the time.
    // The maximum keeps the latest section even if reports arrive out of order.
    if (it == windows_.end()) {
        if (type == QLatin1String("added") && w.pid != 0 && w.pid == zelvaroPid() &&
            w.frame.size() == config_.sectionSize)
            lastZelvaroAdded_ =
                std::max(lastZelvaroAdded_, o.value(QLatin1String("time")).toDouble());
        windows_.push_back(w);
    } else {
        *it = w;
    }
    // The counters only grow between starts. Callers note the value first and wait for a higher
    // one, so a move from an earlier drag is not taken for the new one.
    if (w.pid == clientPid_ && type == QLatin1String("moveStarted")) ++movesStarted_;
    if (w.pid == clientPid_ && type == QLatin1String("moveFinished")) ++movesFinished_;
}

std::size_t KwinBenchRig::zelvaroWindows() const {
    const qint64 pid = zelvaroPid();
    // Only the sections: Zelvaro may show a window of another kind meanwhile.
    return static_cast<std::size_t>(
        std::count_if(windows_.begin(), windows_.end(), [this, pid](const Window& w) {
            // Without Zelvaro its id is 0, and a window reported without an id would match it; the
            // first test rules that out.
            return pid != 0 && w.pid == pid && w.frame.size() == config_.sectionSize;
        }));
}

std::string KwinBenchRig::otherZelvaroWindows() const {
    std::string text;
    for (const Window& w : windows_) {
        // Keeps what zelvaroWindows() leaves out: windows of Zelvaro in any other size, each
        // listed with its caption, size and position.
        if (w.pid == 0 || w.pid != zelvaroPid() || w.frame.size() == config_.sectionSize) continue;
        text += (text.empty() ? "" : "; ") + ("\"" + w.caption.toStdString() + "\" ") +
                std::to_string(w.frame.width()) + "x" + std::to_string(w.frame.height()) + " at " +
                std::to_string(w.frame.x()) + "," + std::to_string(w.frame.y());
    }
    return text;
}

// On success the left button is still held and the pointer stands at the sweep's left end; the
// caller has to finish with endDrag(). On failure the button is up again.
bool KwinBenchRig::beginDrag(std::string& error) {
    const auto window = std::find_if(windows_.begin(), windows_.end(), [this](const Window& w) {
        return w.pid == clientPid_ && w.normal;
    });
    if (window == windows_.end()) {
        error = "the window is gone";
        return false;
    }
    // On gtk4-demo's header bar; a Wayland client asks for the move only after a few motions.
    const int started = movesStarted_;
    pointer_ = QPointF(window->frame.x() + window->frame.width() / 2.0, window->frame.y() + 12);
    input_->moveTo(pointer_.x(), pointer_.y());
    input_->button(test::FakeInput::leftButton, true);
    int step = 0;
    const bool moving = test::KwinSession::waitFor([&] {
        // One step for each check, ten at most, so the pointer goes no further than 80 right and
        // 40 down; after that it only waits for KWin's report.
        if (step < 10) {
            ++step;
            pointer_ += QPointF(8, 4);
            input_->moveTo(pointer_.x(), pointer_.y());
        }
        return movesStarted_ > started;
    });
    if (!moving) {
        input_->button(test::FakeInput::leftButton, false);
        error = "KWin did not move the window";
        return false;
    }
    // To the sweep's start, not timed.
    const QPointF from = pointer_;
    // Goes there in 20 even steps from a fixed origin, so the last one lands exactly on the
    // sweep's start.
    for (int i = 1; i <= 20; ++i) {
        pointer_ = from + (QPointF(sweepLeft, sweepY) - from) * i / 20.0;
        input_->moveTo(pointer_.x(), pointer_.y());
    }
    return true;
}

void KwinBenchRig::endDrag() {
    // Noted before the button goes up, so that the end of this move cannot be missed.
    const int finished = movesFinished_;
    input_->button(test::FakeInput::leftButton, false);
    test::KwinSession::waitFor([&] { return movesFinished_ > finished; }, 5000);
}

std::optional<KwinBenchRig::DragCpu> KwinBenchRig::drag(int rateHz, int steps, bool control,
                                                        std::string& error) {
    // Counted before Control is pressed, as the level the sections rise above and must fall back
    // to.
    const std::size_t before = zelvaroWindows();
    if (!beginDrag(error)) return std::nullopt;
    if (control) {
        input_->key(test::FakeInput::leftControl, true);
        // The overlay is up before the timed motions start.
        int wiggle = 0;
        // The pointer moves one pixel to and fro, as Zelvaro hears of the key with a motion. One
        // section more than before ends the wait.
        const bool shown =
            pump([&] { return zelvaroWindows() > before; }, 3000, 8,
                 [&] { input_->moveTo(pointer_.x() + (++wiggle % 2), pointer_.y()); });
        if (!shown) {
            input_->key(test::FakeInput::leftControl, false);
            endDrag();
            error = "Control showed no sections";
            return std::nullopt;
        }
    }
    const pid_t kwinPid = static_cast<pid_t>(kwin_->pid());
    const pid_t zelvaroPid = static_cast<pid_t>(this->zelvaroPid());
    // Read only now, so that starting the move and bringing up the overlay stay out of the
    // measured time.
    const ProcessStats kwinBefore = ProcessStats::read(kwinPid);
    const ProcessStats zelvaroBefore = zelvaroPid ? ProcessStats::read(zelvaroPid) : ProcessStats{};
    const std::int64_t period = 1'000'000'000 / rateHz;
    const std::int64_t start = x11test::monotonicNs();
    std::int64_t next = start;
    for (int i = 1; i <= steps; ++i) {
        // Across and back, ending where it started.
        const double phase = static_cast<double>(i) / steps;
        // Runs from 0 to 1 and back. With 500 steps, step 125 is at x 720, step 250 at 1240 and
        // step 500 at 200 again.
        const double along = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        pointer_ = QPointF(sweepLeft + (sweepRight - sweepLeft) * along, sweepY);
        input_->moveTo(pointer_.x(), pointer_.y());
        // Deadlines add up from the start and not from the last wake-up, so a late step is made up
        // for and the rate holds on average. At 125 Hz the period is 8,000,000 ns.
        next += period;
        sleepUntil(next);
    }
    DragCpu result;
    result.motionMs = x11test::nsToMs(x11test::monotonicNs() - start);
    // Work on the last motions may still be going on. Waiting before the second reading counts it
    // in, while motionMs above is already fixed.
    waitUntilQuiet(kwinPid, 100, 3000);
    if (zelvaroPid) waitUntilQuiet(zelvaroPid, 100, 3000);
    result.kwinMs =
        x11test::nsToMs(ProcessDelta::between(kwinBefore, ProcessStats::read(kwinPid)).cpuNs);
    if (zelvaroPid)
        result.zelvaroMs = x11test::nsToMs(
            ProcessDelta::between(zelvaroBefore, ProcessStats::read(zelvaroPid)).cpuNs);
    if (control) {
        // Let go first, then a step for Zelvaro to hear of it: the drop snaps nothing, and
        // the window keeps its size for the next drag.
        input_->key(test::FakeInput::leftControl, false);
        int wiggle = 0;
        pump([&] { return zelvaroWindows() <= before; }, 3000, 8,
             [&] { input_->moveTo(pointer_.x() + (++wiggle % 2), pointer_.y()); });
    }
    endDrag();
    // Takes in reports still queued, so the next drag grips the window where it now is.
    QCoreApplication::processEvents();
    return result;
}

// Presses Control again and again within one drag. Each press gives an entry, empty if the
// sections were not all there within 1 s, and a failed release ends the series early with error
// set.
std::vector<std::optional<double>> KwinBenchRig::overlayShows(int presses, std::size_t sections,
                                                              bool pointerMoving,
                                                              std::string& error) {
    std::vector<std::optional<double>> shows;
    if (!beginDrag(error)) return shows;
    const std::size_t before = zelvaroWindows();
    int wiggle = 0;
    const auto step = [&] { input_->moveTo(pointer_.x() + (++wiggle % 2), pointer_.y()); };
    // An empty function makes pump() send no motion, which is the pointer at rest.
    const std::function<void()> tick = pointerMoving ? std::function<void()>(step) : nullptr;
    for (int i = 0; i < presses; ++i) {
        // A moment at rest with the overlay hidden.
        pump([] { return false; }, 150, 8, tick);
        // Wall time, because it is compared with the time the probe script puts on each added
        // window. Date.now() counts whole milliseconds, so a delay can come out up to 1 ms short.
        const double sent = wallMs();
        input_->key(test::FakeInput::leftControl, true);
        // The 8 ms check does not blur the result: the delay comes from the last section's own
        // time, not from when this wait notices it.
        const bool all = pump([&] { return zelvaroWindows() >= before + sections; }, 1000, 8, tick);
        if (all)
            shows.push_back(lastZelvaroAdded_ - sent);
        else
            shows.push_back(std::nullopt);
        pump([] { return false; }, 100, 8, tick);
        input_->key(test::FakeInput::leftControl, false);
        // A key let go during a drag is told with the next step.
        step();
        // Moves the pointer even in the series at rest, since the release would otherwise not be
        // noticed. The next press needs the sections gone, or its count would start too high.
        if (!pump([&] { return zelvaroWindows() <= before; }, 3000, 8, step)) {
            error = "the sections stayed after Control was let go";
            break;
        }
    }
    endDrag();
    return shows;
}

}  // namespace zelvaro::bench
