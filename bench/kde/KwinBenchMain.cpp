// The KDE Plasma rounds: Zelvaro and its KWin script during drags in a headless KWin 6, against
// KWin alone, and how soon the overlay's surfaces are up after Control. Writes the raw
// results as JSON and the "KDE Plasma" section of docs/performance.md as Markdown.
//
//   zelvaro_kwin_bench --zelvaro PATH --probe FILE --out FILE --markdown FILE [--notes FILE]
//                      [--command TEXT] [--rounds N] [--presses N]
#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "KwinBenchRig.h"
#include "Summary.h"
#include "support/x11/Monotonic.h"

namespace zelvaro::bench {
namespace {

// The rig knows a section by its exact size, which main works out from these same two numbers: on
// the 1440 x 900 output the report names, 1440 / 4 by 900 / 3 is 360 x 300. The layout, the
// expected size and the number of sections waited for thus change together.
constexpr int columns = 4;
constexpr int rows = 3;
constexpr std::size_t sectionCount = columns * rows;

// A grid of 4 x 3 sections over the whole output.
QString gridLayout() {
    // Sizes and positions are fractions of the output: row 1, column 2 gives width 0.25, height
    // 0.333333, x 0.5 and y 0.333333. The comma goes in front of a section, and the still empty
    // string marks the first one, which gets none.
    QString sections;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            sections += QStringLiteral(R"(%1{"widthPercentage":%2,"heightPercentage":%3,)"
                                       R"("xPercentage":%4,"yPercentage":%5})")
                            .arg(sections.isEmpty() ? "" : ",")
                            .arg(1.0 / columns)
                            .arg(1.0 / rows)
                            .arg(static_cast<double>(column) / columns)
                            .arg(static_cast<double>(row) / rows);
    return QStringLiteral(R"({"Default":[)") + sections + QStringLiteral("]}");
}

// Keeps the first three fields, the averages over 1, 5 and 15 minutes. If the file cannot be read,
// the fields stay empty and only the two spaces come back.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    // The text takes 20 characters and a terminator. A longer format must still fit, since
    // strftime leaves the buffer's contents undefined when they do not.
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return when;
}

std::string number(double value, int decimals) {
    std::ostringstream out;
    // Fixed notation keeps the decimals asked for and rules out exponents: 4 with one decimal
    // prints as 4.0.
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Takes a summary in its JSON form. The unit brings its own leading space and stands only after
// the median, as in "412.3 ms (IQR 405.0–420.1, min–max 400.2–431.7, n=5)".
std::string spread(const nlohmann::json& s, const char* unit, int decimals = 1) {
    // Without samples the defaults below would print as measured zeros, so a dash stands in for
    // them.
    if (s.value("count", 0) == 0) return "—";
    return number(s.value("median", 0.0), decimals) + unit + " (IQR " +
           number(s.value("q1", 0.0), decimals) + "–" + number(s.value("q3", 0.0), decimals) +
           ", min–max " + number(s.value("min", 0.0), decimals) + "–" +
           number(s.value("max", 0.0), decimals) + ", n=" + std::to_string(s.value("count", 0)) +
           ")";
}

std::string verdict(const nlohmann::json& s, double limit) {
    if (s.value("count", 0) == 0) return "not measured";
    const double value = s.value("median", 0.0);
    if (value <= limit) return "met";
    return "missed by " + number((value / limit - 1) * 100, 0) + " %";
}

// The rounds of one drag rate: each round drags in a KWin with Zelvaro (Control held, then
// not, or the other way round) and in a KWin alone, which side first turning round by round.
struct RateResults {
    int rateHz = 0;
    int steps = 0;
    // CPU milliseconds, with one entry for each round that succeeded, so an index means the same
    // round in all six. withShown and withHidden add KWin and Zelvaro up; the others hold one
    // process.
    std::vector<double> alone, withShown, withHidden, zelvaroShown, zelvaroHidden, kwinShown;
    // The added values are fractions of the same round's KWin alone. motionMs gets three entries a
    // round, one for each drag, so its index does not follow the rounds.
    std::vector<double> addedShown, addedHidden, motionMs;
    std::vector<std::string> failures;

    // markdown() looks these keys up by name, so a renamed key has to change there too. The raw
    // samples of KWin alone and of both totals are enough to work the paired ratios out again.
    nlohmann::json toJson() const {
        return {{"rateHz", rateHz},
                {"steps", steps},
                {"alone", Summary::of(alone).toJson()},
                {"withShown", Summary::of(withShown).toJson()},
                {"withHidden", Summary::of(withHidden).toJson()},
                {"zelvaroShown", Summary::of(zelvaroShown).toJson()},
                {"zelvaroHidden", Summary::of(zelvaroHidden).toJson()},
                {"kwinShown", Summary::of(kwinShown).toJson()},
                {"addedShown", Summary::of(addedShown).toJson()},
                {"addedHidden", Summary::of(addedHidden).toJson()},
                {"motionMs", Summary::of(motionMs).toJson()},
                {"samples",
                 {{"alone", alone},
                  {"withShown", withShown},
                  {"withHidden", withHidden},
                  {"zelvaroShown", zelvaroShown}}},
                {"failed", failures.size()},
                {"failureDetails", failures}};
    }
};

RateResults dragRounds(const KwinBenchRig::Config& config, int rateHz, int steps, int rounds) {
    RateResults r;
    r.rateHz = rateHz;
    r.steps = steps;
    for (int round = 0; round < rounds; ++round) {
        // Empty again for each round. The round counts only if all three get a value, which keeps
        // the result vectors in step with each other.
        std::optional<KwinBenchRig::DragCpu> alone, shown, hidden;
        std::string error;
        for (int side = 0; side < 2; ++side) {
            // Even rounds run the Zelvaro side first, odd rounds KWin alone: in round 1, side 0
            // gives true == false, so no Zelvaro. A slow drift of the machine then does not always
            // load the same side.
            const bool withZelvaro = (side == 0) == (round % 2 == 0);
            // Built inside the loop so that its destructor ends this side's KWin and Zelvaro
            // before the other side starts; otherwise both would compete for the CPU.
            KwinBenchRig rig(config);
            if (!rig.start(withZelvaro, error)) break;
            // Warm-up, not measured: KWin's first move, Zelvaro's first show.
            if (!rig.drag(rateHz, steps / 10, withZelvaro, error)) break;
            if (withZelvaro) {
                // Shown and hidden in turn as well.
                const bool shownFirst = round % 4 < 2;
                // Rounds 0 and 1 show the overlay first, 2 and 3 hide it first. Together with the
                // turn of the sides, four rounds go through all four orders, and round 4 repeats
                // the order of round 0.
                for (const bool control : {shownFirst, !shownFirst})
                    (control ? shown : hidden) = rig.drag(rateHz, steps, control, error);
            } else {
                alone = rig.drag(rateHz, steps, false, error);
            }
            // A failed drag leaves its reason in error. The log has to be read here, while the rig
            // that holds it still exists, and only its last 2000 characters are kept.
            if (!error.empty()) {
                error += "\n" + rig.log().right(2000).toStdString();
                break;
            }
        }
        // One missing drag drops the whole round, even if the other side was measured, because the
        // ratios need both sides of the same round.
        if (!alone || !shown || !hidden) {
            r.failures.push_back("round " + std::to_string(round) + ": " + error);
            std::cerr << "kde bench: round " << round << " at " << rateHz << " Hz failed: " << error
                      << "\n";
            continue;
        }
        // Zelvaro's script runs inside KWin, so its cost shows up in KWin's time. Only the sum of
        // both processes holds everything Zelvaro adds.
        const double withShown = shown->kwinMs + shown->zelvaroMs;
        const double withHidden = hidden->kwinMs + hidden->zelvaroMs;
        r.alone.push_back(alone->kwinMs);
        r.withShown.push_back(withShown);
        r.withHidden.push_back(withHidden);
        r.zelvaroShown.push_back(shown->zelvaroMs);
        r.zelvaroHidden.push_back(hidden->zelvaroMs);
        r.kwinShown.push_back(shown->kwinMs);
        // With 400 ms for KWin alone and 480 ms for both together this is 80 / 400 = 0.2, printed
        // as 0.20 x and judged against 0.25.
        r.addedShown.push_back((withShown - alone->kwinMs) / alone->kwinMs);
        r.addedHidden.push_back((withHidden - alone->kwinMs) / alone->kwinMs);
        for (const auto* d : {&*alone, &*shown, &*hidden}) r.motionMs.push_back(d->motionMs);
        std::cerr << "kde bench: " << rateHz << " Hz round " << round << ": KWin alone "
                  << alone->kwinMs << " ms, with Zelvaro shown " << shown->kwinMs << " + "
                  << shown->zelvaroMs << " ms, hidden " << hidden->kwinMs << " + "
                  << hidden->zelvaroMs << " ms\n";
    }
    return r;
}

struct OverlayResults {
    bool pointerMoving = false;
    // The first press is kept apart from the later ones, so that a slow first show is not hidden
    // in their median. It stays empty when that press timed out.
    std::optional<double> first;
    std::vector<double> later;
    std::vector<std::string> failures;
    // Zelvaro's windows other than sections left at the end, described.
    std::string otherWindows;

    nlohmann::json toJson() const {
        nlohmann::json j = {{"pointerMoving", pointerMoving},
                            {"otherWindows", otherWindows},
                            {"later", Summary::of(later).toJson()},
                            {"samples", later},
                            {"failed", failures.size()},
                            {"failureDetails", failures}};
        // Left out when not measured, since markdown() tells by the key's presence whether there
        // was a first show; a zero would read as a very fast one.
        if (first) j["first"] = *first;
        return j;
    }
};

OverlayResults overlayRounds(KwinBenchRig& rig, int presses, bool moving) {
    OverlayResults r;
    r.pointerMoving = moving;
    std::string error;
    const auto shows = rig.overlayShows(presses, sectionCount, moving, error);
    // Has to be asked while Zelvaro still runs, because its windows are found by its process id.
    r.otherWindows = rig.otherZelvaroWindows();
    // There can be fewer entries than presses when the rig gave up early. The reason is then in
    // error and is added below as one more failure.
    for (std::size_t i = 0; i < shows.size(); ++i) {
        if (!shows[i]) {
            r.failures.push_back("press " + std::to_string(i) + ": not all " +
                                 std::to_string(sectionCount) + " sections within 1 s");
        } else if (i == 0 && !r.first && r.later.empty()) {
            // Only press 0 can land here. If it failed, press 1 goes to the later ones and the
            // verdict becomes "not measured".
            r.first = *shows[i];
        } else {
            r.later.push_back(*shows[i]);
        }
    }
    if (!error.empty()) r.failures.push_back(error);
    return r;
}

// Works from the JSON results alone, so the report and the raw file show the same numbers. The
// "drag" and "overlay" arrays must exist, even if empty, because operator[] on a const object does
// not add a missing key.
std::string markdown(const nlohmann::json& r, const std::string& notes) {
    std::ostringstream md;
    md << "## KDE Plasma\n\n"
       << "Measured on " << r.value("measuredAt", std::string()) << " by `"
       << r.value("command", std::string()) << "` (these rounds " << r.value("seconds", 0)
       << " s), in a headless " << r.value("kwinVersion", std::string("KWin")) << " "
       << "(`kwin_wayland --virtual --width 1440 --height 900`, without a GPU: the container "
       << "has no `/dev/dri`) in "
       << "the Debian 13 root of the KDE tests, running the installed Zelvaro (RelWithDebInfo) "
       << "and its KWin script, on the same shared machine (load average "
       << r.value("loadStart", std::string()) << " at the start, "
       << r.value("loadEnd", std::string()) << " at the end). The dragged window is gtk4-demo, "
       << "a Wayland client; input goes in through KWin's fake-input protocol. The layout is a "
       << "grid of " << sectionCount << " sections.\n\n"
       << "| Measure | Zelvaro | Baseline | Paired ratio | Failed rounds | Target | Verdict |\n"
       << "|---|---|---|---|---|---|---|\n";
    for (const auto& rate : r["drag"]) {
        const std::string steps = std::to_string(rate.value("steps", 0)) + " motion steps at " +
                                  std::to_string(rate.value("rateHz", 0)) + " Hz";
        const std::string failed =
            std::to_string(rate.value("failed", 0)) + " of " + std::to_string(r.value("rounds", 0));
        md << "| Drag CPU, overlay shown, " << steps
           << ": KWin plus Zelvaro against KWin alone (Zelvaro never started) | "
           << spread(rate["withShown"], " ms") << " | " << spread(rate["alone"], " ms")
           << " | added CPU over KWin's own: " << spread(rate["addedShown"], " x", 2) << " | "
           << failed << " | added ≤ 0.25x | " << verdict(rate["addedShown"], 0.25) << " |\n";
        md << "| Drag CPU, same drags without Control (overlay hidden), " << steps << " | "
           << spread(rate["withHidden"], " ms") << " | " << spread(rate["alone"], " ms")
           << " | added: " << spread(rate["addedHidden"], " x", 2) << " | " << failed
           << " | — | for comparison |\n";
        md << "| Drag CPU of the Zelvaro process alone, overlay shown, " << steps << " | "
           << spread(rate["zelvaroShown"], " ms")
           << " | KWin in the same drags: " << spread(rate["kwinShown"], " ms")
           << " | — | — | — | for comparison |\n";
        // The asked time is the number of steps over the rate: 500 at 125 Hz is 4000 ms, 2000 at
        // 1000 Hz is 2000 ms. A measured time well above it means the motions went in more slowly
        // than the row's rate says.
        md << "| Time the " << rate.value("steps", 0) << " motions took (asked: "
           << number(1000.0 * rate.value("steps", 0) / rate.value("rateHz", 1), 0)
           << " ms), all drags | " << spread(rate["motionMs"], " ms")
           << " | — | — | — | — | for comparison |\n";
    }
    for (const auto& overlay : r["overlay"]) {
        const bool moving = overlay.value("pointerMoving", false);
        const nlohmann::json& later = overlay["later"];
        const bool hasFirst = overlay.contains("first");
        const double first = overlay.value("first", 0.0);
        // The worse of the first show and the later median is judged. A first show of 20 ms with a
        // median of 9 ms is judged as 20 ms: 20 / 16 - 1 gives "missed by 25 %".
        const double judged = std::max(first, later.value("median", 0.0));
        md << "| Overlay up: Control pressed during a drag, the pointer "
           << (moving ? "moving on at 125 Hz" : "at rest")
           << " → KWin has added the last of Zelvaro's " << sectionCount
           << " layer-shell surfaces | "
           << (hasFirst ? "first show " + number(first, 1) + " ms; then " : std::string())
           << spread(later, " ms") << " | — | — | " << overlay.value("failed", 0) << " of "
           << r.value("presses", 0) << " | ≤ 16 ms, first show included | "
           << (later.value("count", 0) > 0 && hasFirst
                   ? (judged <= 16 ? std::string("met")
                                   : "missed by " + number((judged / 16 - 1) * 100, 0) + " %") +
                         " (" + number(judged, 1) + " ms judged)"
                   : std::string("not measured"))
           << " |\n";
    }
    md << "\n" << notes << (notes.empty() ? "" : "\n");
    return md.str();
}

// Gives the first line of the output, at most 255 characters, without trailing spaces and newline.
// It is empty when the command could not be run or printed nothing.
std::string commandOutput(const char* command) {
    FILE* out = ::popen(command, "r");
    if (!out) return {};
    char line[256] = {};
    std::string text = std::fgets(line, sizeof line, out) ? line : "";
    ::pclose(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace
}  // namespace zelvaro::bench

int main(int argc, char** argv) {
    using namespace zelvaro::bench;
    // Must exist before the rig uses timers, processes and D-Bus, which need Qt's application
    // object.
    QCoreApplication app(argc, argv);
    std::map<std::string, std::string> given;
    // Arguments are read in pairs of name and value. A name given twice keeps its last value, and
    // a last name without a value is passed over.
    for (int i = 1; i + 1 < argc; i += 2) given[argv[i]] = argv[i + 1];
    for (const char* needed : {"--zelvaro", "--probe", "--out", "--markdown"}) {
        if (!given.contains(needed)) {
            std::cerr << "usage: zelvaro_kwin_bench --zelvaro PATH --probe FILE --out FILE "
                         "--markdown FILE [--notes FILE] [--command TEXT] [--rounds N] "
                         "[--presses N]\n";
            return 2;
        }
    }
    const int rounds = given.contains("--rounds") ? std::stoi(given["--rounds"]) : 5;
    // 21 presses are one first show and 20 later ones.
    const int presses = given.contains("--presses") ? std::stoi(given["--presses"]) : 21;
    const KwinBenchRig::Config config{QString::fromStdString(given["--zelvaro"]),
                                      QString::fromStdString(given["--probe"]), gridLayout(),
                                      QSize(zelvaro::test::KwinSession::width / columns,
                                            zelvaro::test::KwinSession::height / rows)};

    const std::int64_t start = zelvaro::x11test::monotonicNs();
    nlohmann::json results = {
        {"measuredAt", utcNow()},
        {"command", given.contains("--command") ? given["--command"] : "zelvaro_kwin_bench"},
        {"loadStart", loadAverage()},
        {"rounds", rounds},
        {"presses", presses},
        {"kwinVersion", commandOutput("kwin_wayland --version 2>/dev/null")}};
    // 125 Hz is a common mouse's report rate, 1 kHz a gaming mouse's.
    results["drag"] = nlohmann::json::array();
    // At 125 Hz 500 steps take 4 s, at 1000 Hz 2000 steps take 2 s.
    for (const auto& [rate, steps] : {std::pair{125, 500}, std::pair{1000, 2000}}) {
        std::cerr << "== KDE drag CPU at " << rate << " Hz\n";
        results["drag"].push_back(dragRounds(config, rate, steps, rounds).toJson());
    }
    std::cerr << "== KDE overlay\n";
    results["overlay"] = nlohmann::json::array();
    {
        // Both series share one running Zelvaro, the moving pointer first. The block ends the rig
        // before the closing load average is read.
        KwinBenchRig rig(config);
        std::string error;
        if (rig.start(true, error)) {
            for (const bool moving : {true, false})
                results["overlay"].push_back(overlayRounds(rig, presses, moving).toJson());
        } else {
            // The array then stays empty: the report has no overlay rows, and the drag results are
            // still written.
            std::cerr << "kde bench: overlay rounds not run: " << error << "\n";
        }
    }
    results["loadEnd"] = loadAverage();
    results["seconds"] = (zelvaro::x11test::monotonicNs() - start) / 1'000'000'000;

    std::string notes;
    if (given.contains("--notes")) {
        std::ifstream in(given["--notes"]);
        std::ostringstream text;
        text << in.rdbuf();
        notes = text.str();
    }
    std::ofstream(given["--out"]) << results.dump(2) << "\n";
    std::ofstream(given["--markdown"]) << markdown(results, notes);
    return 0;
}
