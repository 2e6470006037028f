// The GNOME Shell benchmark: Zelvaro in a headless GNOME Shell against the shell's own work,
// paired round by round. Drag CPU (the shell and Zelvaro during a drag with the overlay shown,
// against the shell alone on the same drag), the overlay drawn after the key press, and the
// snap from the release to the window's final frame against the shell moving the window
// itself. Input comes at a mouse's rate, one report every 8 ms. Writes the results as JSON
// and as the Markdown section of docs/performance.md.
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GnomeBenchRig.h"
#include "PausedProcess.h"
#include "ProcessStats.h"
#include "Summary.h"
#include "support/WaitUntil.h"

namespace zelvaro::bench {
namespace {

using gnometest::RemoteDesktopInput;
using Window = gnometest::ShellTestClient::Window;
using namespace std::chrono_literals;

constexpr int sectionCount = 12;
constexpr auto mouseInterval = 8ms;

// Four columns by three rows in the lower nine tenths of the monitor, clear of the top bar,
// where the shell keeps windows out.
std::string gridLayouts() {
    std::string sections;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!sections.empty()) sections += ",";
            sections += R"({"widthPercentage":0.25,"heightPercentage":0.3,"xPercentage":)" +
                        std::to_string(column * 0.25) + R"(,"yPercentage":)" +
                        std::to_string(row * 0.3) + "}";
        }
    }
    return R"({"Default":[)" + sections + "]}";
}

// Three columns, the middle one twice as wide: room for a window of any usual minimum size.
const char* const columnLayouts =
    R"({"Default":[)"
    R"({"widthPercentage":0.25,"heightPercentage":0.9,"xPercentage":0,"yPercentage":0},)"
    R"({"widthPercentage":0.5,"heightPercentage":0.9,"xPercentage":0.25,"yPercentage":0},)"
    R"({"widthPercentage":0.25,"heightPercentage":0.9,"xPercentage":0.75,"yPercentage":0}]})";

double ms(std::int64_t micros) { return static_cast<double>(micros) / 1000.0; }

// Runs the event loop for `duration`: the same tail after each side's drag.
void pause(std::chrono::milliseconds duration) {
    bool done = false;
    QTimer::singleShot(duration, [&] { done = true; });
    waitUntil([&] { return done; }, duration + 1s);
}

struct Result {
    std::vector<double> values;
    std::vector<std::string> failures;
    void fail(int round, const std::string& why) {
        failures.push_back("round " + std::to_string(round) + ": " + why);
    }
};

class GnomeBench {
  public:
    struct Config {
        GnomeBenchRig::Config rig;
        int rounds = 20;
        int cpuRounds = 5;
        int steps = 500;
    };

    explicit GnomeBench(const Config& config) : config_(config) {}

    nlohmann::json run() {
        nlohmann::json out;
        out["machineLoadStart"] = loadAverage();
        out["drag"] = dragCpu();
        out["overlay"] = overlayDrawn();
        out["snap"] = snapLatency();
        out["machineLoadEnd"] = loadAverage();
        return out;
    }

  private:
    static std::string loadAverage() {
        std::ifstream in("/proc/loadavg");
        std::string a, b, c;
        in >> a >> b >> c;
        return a + " " + b + " " + c;
    }

    // A fresh shell with one Wayland-native window at a known frame.
    bool setUp(GnomeBenchRig& rig, Window& window, QRect& start) {
        if (!rig.failure().empty()) {
            std::cerr << "gnome bench: " << rig.failure() << "\n";
            return false;
        }
        const auto started = rig.startWindow({"gtk4-demo"}, true);
        if (!started) {
            std::cerr << "gnome bench: no window\n";
            return false;
        }
        window = *started;
        start = QRect(60, 200, window.frame.width(), window.frame.height());
        return rig.resetFrame(window.id, start);
    }

    // A drag begun and the window moved once by it, as a hand presses the key a moment into
    // a drag: a move grab whose window has not moved yet is no drag to Zelvaro.
    static bool beginMovingDrag(GnomeBenchRig& rig, const Window& window) {
        if (!rig.shell().beginDrag(rig.input(), window.id)) return false;
        const QRect before = rig.shell().frameOf(window.id);
        return waitUntil([&] {
            if (rig.shell().frameOf(window.id) != before) return true;
            rig.input().moveBy(0, 1);
            pause(20ms);
            return false;
        });
    }

    // Control up and the overlay gone, then the button, so that no snap follows (the shell
    // reports the key at its next poll, the release at once); the grab awaited to its end.
    static void endDrag(GnomeBenchRig& rig) {
        rig.input().key(RemoteDesktopInput::controlKey, false);
        if (rig.zelvaroRunning()) waitUntil([&] { return rig.sectionsShown() == 0; });
        rig.input().button(RemoteDesktopInput::leftButton, false);
        waitUntil([&] { return !rig.shell().grabbing(); }, gnometest::shellTimeout);
    }

    nlohmann::json dragCpu() {
        GnomeBenchRig rig(config_.rig);
        Window window;
        QRect start;
        nlohmann::json out;
        if (!setUp(rig, window, start)) return {{"error", "set-up failed"}};
        Result with, hidden, alone, added, ratio, hiddenRatio;
        std::vector<double> zelvaroOnly, shellWith;
        // One side's drag: the shell's CPU (and Zelvaro's) from the first motion to a fixed
        // tail after the window's last move. With `overlay`, Control is held.
        const auto side = [&](bool zelvaro, bool overlay, int round,
                              Result& into) -> std::optional<double> {
            if (zelvaro != rig.zelvaroRunning()) {
                if (zelvaro) {
                    if (!rig.startZelvaro()) return std::nullopt;
                } else {
                    rig.stopZelvaro();
                }
            }
            if (!rig.resetFrame(window.id, start) || !beginMovingDrag(rig, window)) {
                into.fail(round, "the drag did not begin");
                endDrag(rig);
                return std::nullopt;
            }
            if (overlay) rig.input().key(RemoteDesktopInput::controlKey, true);
            if (zelvaro && overlay &&
                !waitUntil([&] { return rig.sectionsShown() >= sectionCount; })) {
                into.fail(round, "no overlay");
                endDrag(rig);
                return std::nullopt;
            }
            // Pointer and window at rest: the same at two readings 50 ms apart. Mutter moves
            // the window for a motion at its next frame, so the pointer's place alone does not
            // tell that the window has followed.
            const auto settled = [&](std::optional<int> pointerX) {
                QPoint lastPointer(-1, -1);
                QRect lastFrame;
                return waitUntil(
                    [&] {
                        const QPoint p = rig.shell().pointer();
                        const QRect f = rig.shell().frameOf(window.id);
                        const bool still = p == lastPointer && f == lastFrame;
                        lastPointer = p;
                        lastFrame = f;
                        if (still) return !pointerX || p.x() == *pointerX;
                        pause(50ms);
                        return false;
                    },
                    10s);
            };
            settled(std::nullopt);
            const int fromX = rig.shell().pointer().x();
            const int fromFrameX = rig.shell().frameOf(window.id).x();
            if (zelvaro) waitUntilQuiet(rig.zelvaroPid(), 100, 3000);
            const ProcessStats shell0 = ProcessStats::read(rig.shellPid());
            const ProcessStats zelvaro0 =
                zelvaro ? ProcessStats::read(rig.zelvaroPid()) : ProcessStats{};
            const bool sent = rig.input().moveAtMouseRate(config_.steps, 1, 0, mouseInterval);
            const bool arrived =
                settled(fromX + config_.steps) && rig.shell().frameOf(window.id).x() > fromFrameX;
            pause(100ms);
            if (zelvaro) waitUntilQuiet(rig.zelvaroPid(), 50, 2000);
            const ProcessStats shell1 = ProcessStats::read(rig.shellPid());
            const ProcessStats zelvaro1 =
                zelvaro ? ProcessStats::read(rig.zelvaroPid()) : ProcessStats{};
            endDrag(rig);
            if (!sent || !arrived) {
                into.fail(round, "the window did not follow every motion");
                return std::nullopt;
            }
            const double shellMs = static_cast<double>(shell1.cpuNs - shell0.cpuNs) / 1e6;
            const double zelvaroMs = static_cast<double>(zelvaro1.cpuNs - zelvaro0.cpuNs) / 1e6;
            if (zelvaro && overlay) {
                zelvaroOnly.push_back(zelvaroMs);
                shellWith.push_back(shellMs);
            }
            into.values.push_back(shellMs + zelvaroMs);
            return shellMs + zelvaroMs;
        };
        // A warm-up drag of each side, not counted.
        side(true, true, -1, with);
        side(false, true, -1, alone);
        with = {};
        alone = {};
        zelvaroOnly.clear();
        shellWith.clear();
        for (int round = 0; round < config_.cpuRounds; ++round) {
            // Which side goes first turns round by round; the shell alone is always in the
            // middle, so that Zelvaro starts afresh once per round.
            std::optional<double> a, h, b;
            if (round % 2 == 0) {
                a = side(true, true, round, with);
                h = side(true, false, round, hidden);
                b = side(false, true, round, alone);
            } else {
                b = side(false, true, round, alone);
                h = side(true, false, round, hidden);
                a = side(true, true, round, with);
            }
            if (a && b) {
                added.values.push_back(*a - *b);
                ratio.values.push_back((*a - *b) / *b);
            }
            if (h && b) hiddenRatio.values.push_back((*h - *b) / *b);
        }
        out["with"] = summary(with);
        out["hidden"] = summary(hidden);
        out["alone"] = summary(alone);
        out["added"] = summary(added);
        out["ratio"] = summary(ratio);
        out["hiddenRatio"] = summary(hiddenRatio);
        out["zelvaro"] = Summary::of(zelvaroOnly).toJson();
        out["shellWithZelvaro"] = Summary::of(shellWith).toJson();
        out["steps"] = config_.steps;
        return out;
    }

    nlohmann::json overlayDrawn() {
        GnomeBenchRig rig(config_.rig);
        Window window;
        QRect start;
        if (!setUp(rig, window, start)) return {{"error", "set-up failed"}};
        if (!rig.startZelvaro()) return {{"error", rig.failure()}};
        Result first, later;
        std::vector<double> inStage;
        if (!beginMovingDrag(rig, window)) return {{"error", "the drag did not begin"}};
        waitUntilQuiet(rig.zelvaroPid(), 200, 5000);
        // A point inside the first section, away from its number and its border.
        const QPoint inside(30, 110);
        const QImage before = rig.shell().screenshot(rig.folder() / "before.png");
        bool seen = false;
        for (int round = 0; round <= config_.rounds; ++round) {
            Result& into = round == 0 ? first : later;
            rig.events().clear();
            rig.probe("ArmSections", {static_cast<uint>(sectionCount)});
            const std::int64_t pressed = monotonicMicros();
            rig.input().key(RemoteDesktopInput::controlKey, true);
            if (waitUntil([&] { return rig.events().sectionsPainted.has_value(); })) {
                into.values.push_back(ms(*rig.events().sectionsPainted - pressed));
                const QDBusMessage added = rig.probe("SectionsAdded");
                if (added.arguments().size() == 2 && added.arguments().at(0).toBool()) {
                    inStage.push_back(ms(added.arguments().at(1).toLongLong() - pressed));
                }
            } else {
                into.fail(round, "no paint with the sections");
            }
            if (round == 0) {
                // The paint is on the screen: a screenshot shows the section drawn.
                const QImage shown = rig.shell().screenshot(rig.folder() / "shown.png");
                seen = !before.isNull() && !shown.isNull() &&
                       shown.pixel(inside) != before.pixel(inside);
            }
            rig.input().key(RemoteDesktopInput::controlKey, false);
            if (!waitUntil([&] { return rig.sectionsShown() == 0; })) {
                into.fail(round, "the overlay stayed");
            }
            waitUntilQuiet(rig.zelvaroPid(), 50, 2000);
        }
        endDrag(rig);
        nlohmann::json out;
        out["first"] = summary(first);
        out["later"] = summary(later);
        out["seenInScreenshot"] = seen;
        out["inStage"] = Summary::of(inStage).toJson();
        out["sections"] = sectionCount;
        return out;
    }

    nlohmann::json snapLatency() {
        GnomeBenchRig::Config columns = config_.rig;
        columns.layouts = columnLayouts;
        GnomeBenchRig rig(columns);
        Window window;
        QRect start;
        if (!setUp(rig, window, start)) return {{"error", "set-up failed"}};
        if (!rig.startZelvaro()) return {{"error", rig.failure()}};
        // The section the drags end in: the middle column. Where Zelvaro puts the window
        // there is what both sides must reach, found by a first snap.
        const QPoint drop(720, 500);
        QRect target;
        {
            if (!rig.shell().beginDrag(rig.input(), window.id))
                return {{"error", "the drag did not begin"}};
            rig.input().key(RemoteDesktopInput::controlKey, true);
            rig.shell().movePointerTo(rig.input(), drop);
            waitUntil([&] { return rig.sectionsShown() >= 3; });
            waitUntilQuiet(rig.zelvaroPid(), 50, 2000);
            rig.input().button(RemoteDesktopInput::leftButton, false);
            rig.input().key(RemoteDesktopInput::controlKey, false);
            // Settled: the same frame at two readings a quarter of a second apart.
            QRect last;
            waitUntil([&] {
                const QRect now = rig.shell().frameOf(window.id);
                const bool settled = now == last && now.size() != start.size();
                last = now;
                if (!settled) pause(250ms);
                return settled;
            });
            target = last;
        }
        if (target.isEmpty()) return {{"error", "the first snap did not land"}};
        Result zelvaro, shell, ratio;
        const auto side = [&](bool byZelvaro, int round, Result& into) -> std::optional<double> {
            std::optional<PausedProcess> paused;
            if (!byZelvaro) paused.emplace(rig.zelvaroPid());
            std::optional<double> latency;
            if (rig.resetFrame(window.id, start) && rig.shell().beginDrag(rig.input(), window.id)) {
                rig.input().key(RemoteDesktopInput::controlKey, true);
                const bool ready =
                    rig.shell().movePointerTo(rig.input(), drop) &&
                    (!byZelvaro || waitUntil([&] { return rig.sectionsShown() >= 3; }));
                if (byZelvaro) waitUntilQuiet(rig.zelvaroPid(), 30, 2000);
                rig.events().clear();
                rig.probe("WatchFrame", {QVariant::fromValue<qulonglong>(window.id), target.x(),
                                         target.y(), target.width(), target.height(), !byZelvaro});
                const std::int64_t released = monotonicMicros();
                rig.input().button(RemoteDesktopInput::leftButton, false);
                if (!ready) {
                    into.fail(round, "the drag did not reach the section");
                } else if (!waitUntil([&] { return rig.events().frameReached.has_value(); })) {
                    into.fail(round, "the window did not reach the section's frame");
                } else if (*rig.events().frameReached < released) {
                    into.fail(round, "the window reached the section's frame before the release");
                } else {
                    latency = ms(*rig.events().frameReached - released);
                    into.values.push_back(*latency);
                }
            } else {
                into.fail(round, "the drag did not begin");
            }
            endDrag(rig);
            paused.reset();
            // Zelvaro catches up on what it missed while stopped, before the next round.
            waitUntil([&] { return rig.sectionsShown() == 0; });
            waitUntilQuiet(rig.zelvaroPid(), 50, 3000);
            return latency;
        };
        for (int round = 0; round < config_.rounds; ++round) {
            std::optional<double> a, b;
            if (round % 2 == 0) {
                a = side(true, round, zelvaro);
                b = side(false, round, shell);
            } else {
                b = side(false, round, shell);
                a = side(true, round, zelvaro);
            }
            if (a && b) ratio.values.push_back(*a / *b);
        }
        nlohmann::json out;
        out["zelvaro"] = summary(zelvaro);
        out["shell"] = summary(shell);
        out["ratio"] = summary(ratio);
        out["target"] = {target.x(), target.y(), target.width(), target.height()};
        return out;
    }

    static nlohmann::json summary(const Result& result) {
        nlohmann::json out = Summary::of(result.values).toJson();
        out["values"] = result.values;
        out["failures"] = result.failures;
        return out;
    }

    Config config_;
};

// "median (IQR q1–q3, min–max min–max, n=N)" with `unit`.
std::string spread(const nlohmann::json& s, const char* unit, int digits = 1) {
    if (!s.is_object() || s.value("count", 0) == 0) return "—";
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << s["median"].get<double>() << unit << " (IQR "
        << s["q1"].get<double>() << "–" << s["q3"].get<double>() << ", min–max "
        << s["min"].get<double>() << "–" << s["max"].get<double>()
        << ", n=" << s["count"].get<int>() << ")";
    return out.str();
}

std::string number(double value, int digits) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

std::string failed(const nlohmann::json& s, int of) {
    const auto count = s.is_object() && s.contains("failures") ? s["failures"].size() : 0;
    return std::to_string(count) + " of " + std::to_string(of);
}

std::string verdict(double value, double limit) {
    if (value <= limit) return "met";
    std::ostringstream out;
    out << "missed by " << std::fixed << std::setprecision(0) << (value / limit - 1) * 100 << " %";
    return out.str();
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return when;
}

std::string markdown(const nlohmann::json& r, const std::string& notes) {
    const int rounds = r.value("rounds", 0);
    const int cpuRounds = r.value("cpuRounds", 0);
    std::ostringstream md;
    md << "## GNOME Shell\n\n"
       << "Measured on " << r.value("measuredAt", std::string()) << " by `"
       << r.value("command", std::string()) << "` (these rounds " << r.value("seconds", 0)
       << " s), in a headless " << r.value("shellVersion", std::string("GNOME Shell"))
       << " (`gnome-shell --headless --wayland "
       << "--virtual-monitor 1440x900`) running Zelvaro's extension, on the same shared "
       << "machine (load average " << r.value("machineLoadStart", std::string())
       << " at the start, " << r.value("machineLoadEnd", std::string())
       << " at the end). The dragged window is "
       << "gtk4-demo, a Wayland client; input goes in through Mutter's remote-desktop "
       << "interface, one pointer report every 8 ms as a mouse sends them. Times inside the "
       << "shell come from a benchmark-only extension (`bench/gnome/zelvaro-probe@zelvaro.dev`) "
       << "on the monotonic clock the driver shares.\n\n"
       << "| Measure | Zelvaro | Baseline | Paired ratio | Failed rounds | Target | Verdict |\n"
       << "|---|---|---|---|---|---|---|\n";
    const nlohmann::json& drag = r["drag"];
    if (drag.contains("ratio")) {
        const double ratio = drag["ratio"].value("median", 0.0);
        md << "| Drag CPU, overlay of " << sectionCount << " sections shown, "
           << drag.value("steps", 0) << " motion steps: gnome-shell plus Zelvaro against "
           << "gnome-shell alone (Zelvaro not running) | " << spread(drag["with"], " ms") << " | "
           << spread(drag["alone"], " ms")
           << " | added CPU over the shell's own: " << spread(drag["ratio"], " x", 2) << " | "
           << failed(drag["with"], cpuRounds) << ", " << failed(drag["alone"], cpuRounds)
           << " | added ≤ 0.25x | "
           << (drag["ratio"].value("count", 0) > 0 ? verdict(ratio, 0.25) : "not measured")
           << " |\n";
    }
    if (drag.contains("hiddenRatio")) {
        md << "| Drag CPU, same drags without Control (overlay hidden): gnome-shell plus Zelvaro "
           << "against gnome-shell alone | " << spread(drag["hidden"], " ms") << " | "
           << spread(drag["alone"], " ms") << " | added: " << spread(drag["hiddenRatio"], " x", 2)
           << " | " << failed(drag["hidden"], cpuRounds) << " | — | for comparison |\n";
        md << "| Drag CPU of the Zelvaro process alone, overlay shown | "
           << spread(drag["zelvaro"], " ms")
           << " | gnome-shell in the same drags: " << spread(drag["shellWithZelvaro"], " ms")
           << " | — | — | — | for comparison |\n";
    }
    const nlohmann::json& overlay = r["overlay"];
    if (overlay.contains("later")) {
        const double firstShow = overlay["first"].value("median", 0.0);
        const double later = overlay["later"].value("median", 0.0);
        // The larger of the first show and the later ones' median is judged.
        const double judged = std::max(firstShow, later);
        md << "| Overlay drawn: Control pressed with the pointer at rest during a drag → the "
           << "first stage paint holding all " << sectionCount << " sections | first show "
           << spread(overlay["first"], " ms") << "; then " << spread(overlay["later"], " ms")
           << "; the sections all in the stage (before that paint) "
           << spread(overlay["inStage"], " ms") << " | — | — | " << failed(overlay["later"], rounds)
           << " | ≤ 16 ms, first show "
           << "included | "
           << (overlay["later"].value("count", 0) > 0
                   ? verdict(judged, 16.0) + " (" + number(judged, 1) + " ms judged)"
                   : "not measured")
           << " |\n";
    }
    const nlohmann::json& snap = r["snap"];
    if (snap.contains("ratio")) {
        md << "| Snap latency: release → the window's final frame on the section | "
           << spread(snap["zelvaro"], " ms") << " | the shell moving the window itself at the "
           << "end of the grab (Zelvaro stopped): " << spread(snap["shell"], " ms") << " | "
           << spread(snap["ratio"], " x", 2) << " | " << failed(snap["zelvaro"], rounds) << ", "
           << failed(snap["shell"], rounds) << " | — | for comparison |\n";
    }
    // A blank line ends the section, before the next heading.
    md << "\n" << notes << (notes.empty() ? "" : "\n");
    return md.str();
}

// The first line a command prints.
std::string commandOutput(const char* command) {
    const std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command, "r"), ::pclose);
    if (!out) return {};
    std::array<char, 256> line{};
    if (!std::fgets(line.data(), line.size(), out.get())) return {};
    std::string text = line.data();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace
}  // namespace zelvaro::bench

int main(int argc, char** argv) {
    using namespace zelvaro::bench;
    QCoreApplication app(argc, argv);
    std::map<std::string, std::string> given;
    for (int i = 1; i + 1 < argc; i += 2) given[argv[i]] = argv[i + 1];
    const bool reportOnly = given.contains("--results");
    if (!given.contains("--markdown") || (!reportOnly && !given.contains("--out"))) {
        std::fprintf(
            stderr,
            "zelvaro_gnome_bench --out FILE --markdown FILE [--notes FILE] [--command TEXT]\n"
            "                    [--rounds N] [--cpu-rounds N] [--steps N] [--zelvaro PATH]\n"
            "zelvaro_gnome_bench --results FILE --markdown FILE [--notes FILE]\n");
        return 2;
    }
    nlohmann::json results;
    if (reportOnly) {
        std::ifstream in(given["--results"]);
        results = nlohmann::json::parse(in, nullptr, false);
        if (results.is_discarded()) {
            std::fprintf(stderr, "zelvaro_gnome_bench: cannot read %s\n",
                         given["--results"].c_str());
            return 1;
        }
    } else {
        GnomeBench::Config config;
        config.rig.zelvaro = given.contains("--zelvaro") ? given["--zelvaro"] : ZELVARO_PROGRAM;
        config.rig.extensionDir = ZELVARO_GNOME_EXTENSION_DIR;
        config.rig.testExtensionDir = ZELVARO_TEST_EXTENSION_DIR;
        config.rig.probeDir = ZELVARO_PROBE_DIR;
        config.rig.appId = ZELVARO_APP_ID;
        config.rig.layouts = gridLayouts();
        if (given.contains("--rounds")) config.rounds = std::stoi(given["--rounds"]);
        if (given.contains("--cpu-rounds")) config.cpuRounds = std::stoi(given["--cpu-rounds"]);
        if (given.contains("--steps")) config.steps = std::stoi(given["--steps"]);
        const auto begin = std::chrono::steady_clock::now();
        results = GnomeBench(config).run();
        results["seconds"] = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - begin)
                                 .count();
        results["measuredAt"] = utcNow();
        results["command"] =
            given.contains("--command") ? given["--command"] : "zelvaro_gnome_bench";
        const std::string version = commandOutput("gnome-shell --version");
        results["shellVersion"] = version.empty() ? "GNOME Shell" : version;
        results["rounds"] = config.rounds;
        results["cpuRounds"] = config.cpuRounds;
        std::ofstream(given["--out"]) << results.dump(2) << "\n";
    }
    std::string notes;
    if (given.contains("--notes")) {
        std::ifstream in(given["--notes"]);
        notes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(given["--markdown"]) << markdown(results, notes);
    return 0;
}
