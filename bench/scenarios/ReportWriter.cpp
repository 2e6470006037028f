/*
 * Turns the JSON results of the microbenchmarks and the scenarios into one Markdown report, which
 * ReportWriter::write() returns as a string. The helpers load the results, format summaries and
 * judge figures against bounds; write() then streams the sections in reading order: machine,
 * targets table, microbenchmarks, details and the analysis notes. Parts of a scenario appear when
 * their result keys are present, so a partial run still gives a readable report. The bounds are
 * literals next to the rows they judge, and each is repeated in the row's target text, so both
 * must change together.
 */
#include "ReportWriter.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Summary.h"

namespace zelvaro::bench {

using nlohmann::json;

namespace {

// A file that cannot be opened or parsed becomes an empty object. The contains() checks in write()
// then skip the sections that depend on it, and the rest of the report is still produced.
json load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return json::object();
    try {
        return json::parse(in);
    } catch (const json::exception&) {
        return json::object();
    }
}

// An absent file reads as an empty string. machine() relies on that to tell that no load average
// was saved.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fixed(double value, int digits = 2) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

// "median (IQR q1–q3, min–max)" of a summary, in a unit.
std::string spread(const json& s, const std::string& unit, int digits = 2) {
    // Without this check the placeholder figures of an empty summary would be printed as if they
    // had been measured. A value that is not an object is treated the same way.
    if (!s.is_object() || s.value("count", 0) == 0) return "no samples";
    return fixed(s["median"], digits) + " " + unit + " (IQR " + fixed(s["q1"], digits) + "–" +
           fixed(s["q3"], digits) + ", min–max " + fixed(s["min"], digits) + "–" +
           fixed(s["max"], digits) + ", n=" + std::to_string(s["count"].get<int>()) + ")";
}

// "k of n" failed rounds of a PairedRounds result.
std::string failedOf(const json& r) {
    // The count of failures includes the rounds that PairedRounds::toJson() adds for a zero
    // baseline. Absent keys read as zero.
    return std::to_string(r.value("failed", 0)) + " of " + std::to_string(r.value("rounds", 0));
}

// A ratio against an upper bound: met, or by how much it is missed.
std::string verdict(double value, double bound) {
    // A value equal to the bound is met. Otherwise the miss is relative to the bound: 0.3 against
    // 0.25 is 1.2 times the bound and gives "missed by 20 %". The percentage has no decimals, so a
    // miss of less than half a percent reads "missed by 0 %".
    if (value <= bound) return "met";
    // There is no percentage over a bound of zero, and the division below would not give a usable
    // number.
    if (bound == 0) return "missed";
    return "missed by " + fixed((value / bound - 1) * 100, 0) + " %";
}

// The verdict on the median of the paired ratios; with `strict`, a failed round misses too.
std::string ratioVerdict(const json& r, double bound, bool strict) {
    // Tested before the median is used. If every round failed there is no ratio, and the answer is
    // "no samples" even when strict.
    if (r["pairedRatio"].value("count", 0) == 0) return "no samples";
    std::string text = verdict(r["pairedRatio"]["median"].get<double>(), bound);
    const int failed = r.value("failed", 0);
    // In strict mode a single failed round overrides a good median: 1.1 against 1.3 with one
    // failure gives "missed (1 failed rounds)". Without strict the same result reads "met, with 1
    // failed rounds".
    if (failed > 0 && strict) return "missed (" + std::to_string(failed) + " failed rounds)";
    if (failed > 0) text += ", with " + std::to_string(failed) + " failed rounds";
    return text;
}

// Finds the first line that starts with the key and returns what follows its first colon, without
// the leading blanks. In /proc/cpuinfo, which repeats its keys for each processor, this is the
// entry of the first one.
std::string firstLineOf(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            auto value = line.substr(line.find(':') + 1);
            // If nothing but blanks follow the colon, the search gives npos and the erase empties
            // the string.
            value.erase(0, value.find_first_not_of(" \t"));
            return value;
        }
    }
    return "unknown";
}

std::string osName() {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=", so the value starts right behind the equals
            // sign.
            auto value = line.substr(12);
            // Drops the opening and the closing quote. The size is reduced by 2 because substr
            // starts at 1 and must also stop before the last character.
            if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "unknown";
}

// The first three fields of /proc/loadavg.
std::string loadAverage(const std::string& text) {
    // The fields stay strings so that they are printed as the kernel wrote them. Text with fewer
    // than three fields, such as that of an absent file, gives "unknown".
    std::istringstream fields(text);
    std::string one, five, fifteen;
    if (!(fields >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

// The processor, memory and system are read when the report is made, while the load averages come
// from text saved with the results. A report redone on another machine would therefore describe
// that machine.
std::string machine(const std::string& startLoad, const std::string& endLoad) {
    std::ostringstream out;
    utsname names{};
    uname(&names);
    // stod reads the digits and stops at the unit. The value is in KiB, so two divisions by 1024
    // below give GiB: 16303428 becomes 15.5.
    const double memoryKb = std::stod(firstLineOf("/proc/meminfo", "MemTotal"));
    out << "| | |\n|---|---|\n";
    out << "| CPU | " << firstLineOf("/proc/cpuinfo", "model name") << " |\n";
    out << "| nproc | " << sysconf(_SC_NPROCESSORS_ONLN) << " |\n";
    out << "| Memory | " << fixed(memoryKb / 1024 / 1024, 1) << " GiB |\n";
    out << "| System | " << osName() << ", Linux " << names.release << " |\n";
    out << "| Load average (1, 5, 15 min) at the start | " << loadAverage(startLoad) << " |\n";
    // If no load was saved at the end, the present one takes its place, which fits a report
    // written straight after the run. The start has no such substitute and shows "unknown".
    out << "| Load average (1, 5, 15 min) at the end | "
        << loadAverage(endLoad.empty() ? slurp("/proc/loadavg") : endLoad) << " |\n";
    return out.str();
}

}  // namespace

std::string ReportWriter::write(const Inputs& inputs) {
    const json micro = load(inputs.micro);
    const json s = load(inputs.scenarios);
    std::ostringstream out;
    // When the scenarios ran, not when this file was written: the report can be redone later.
    struct stat results {};
    // The modification time of the scenario results stands for the time of measuring. If the file
    // cannot be examined, the present time is used.
    const std::time_t measured =
        stat(inputs.scenarios.c_str(), &results) == 0 ? results.st_mtime : std::time(nullptr);
    char date[64];
    // gmtime matches the "UTC" written into the format; a local time here would make that label
    // false.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&measured));

    out << "# Performance\n\n";
    out << "Measured on " << date << " by `" << inputs.command << "`";
    // A total of zero or less means that no duration is known, and the remark is left out.
    if (inputs.totalSeconds > 0) out << " (whole run " << fixed(inputs.totalSeconds, 0) << " s)";
    out << ". This file is written by that command; edit `bench/performance-notes.md` for the "
           "analysis, not this file.\n\n";
    // The two load files are looked for in the directory of the scenario results, so they must be
    // kept together with them.
    out << "## Machine\n\n"
        << machine(slurp(inputs.scenarios.parent_path() / "loadavg-start"),
                   slurp(inputs.scenarios.parent_path() / "loadavg-end"))
        << "\n";
    // This and the other descriptive passages are fixed text, not taken from the results. Whoever
    // changes how a scenario is set up or timed has to change its description here as well.
    out << "The scenarios run on private Xvfb servers with Openbox 3.6 (edge resistance off, so "
           "that every motion step moves the window), no compositor except in the idle scenario. "
           "The machine is shared: other work during the run shows in the spreads and in the "
           "load average above.\n\n";

    out << "## How to rerun\n\n```sh\n"
        << inputs.command << "\n```\n\n"
        << "It calls `scripts/ensure-packages.sh`, builds `zelvaro`, the benchmarks and the "
           "scenario driver in `build-bench/` (RelWithDebInfo), runs the microbenchmarks, every "
           "scenario and the GNOME Shell rounds, keeps the raw JSON and the logs in "
           "`build-bench/bench-results/`, and writes this file. Subsets: `scripts/bench.sh "
           "--only snap,overlay` (scenarios `snap`, `overlay`, `large`, `drag`, `idle`, `memory`, "
           "`scale`, `gnome`; the microbenchmarks run unless the list is `gnome` alone) does not "
           "rewrite "
           "this file, except that `gnome` rewrites its own section.\n\n";

    // The table against the targets: each a ratio of two measurements taken side by side
    // in the same rounds, or a time with its baseline beside it.
    out << "## Results against the targets\n\n"
        << "Each ratio is taken per round (Zelvaro's figure over the baseline's of the same "
           "round) and summarised over the rounds; a failed round (a side missed its event) has "
           "no ratio, is counted in its own column and listed under the details. CPU is the "
           "scheduler's time in nanoseconds (`/proc/<pid>/task/*/schedstat`).\n\n";
    // Seven columns. The rows that are streamed by hand below, without row(), must also fill seven
    // cells, with a dash where a figure does not apply, or the table shifts.
    out << "| Measure | Zelvaro | Baseline | Paired ratio | Failed rounds | Target | Verdict |\n";
    out << "|---|---|---|---|---|---|---|\n";
    // Writes one row from an object shaped like the output of PairedRounds::toJson(): it reads
    // zelvaro, baseline, pairedRatio, failed and rounds. The unit and digits apply to both sides,
    // while the ratio is shown in "x" with two decimals. The verdict is passed in as text because
    // some rows judge the ratio, some an absolute time, and some nothing at all.
    const auto row = [&](const std::string& measure, const json& r, const std::string& unit,
                         int digits, const std::string& baselineName, const std::string& target,
                         const std::string& verdictText) {
        out << "| " << measure << " | " << spread(r["zelvaro"], unit, digits) << " | "
            << baselineName << ": " << spread(r["baseline"], unit, digits) << " | "
            << spread(r["pairedRatio"], "x") << " | " << failedOf(r) << " | " << target << " | "
            << verdictText << " |\n";
    };
    // The keys are tested first because operator[] on a const json must not be used with a key
    // that is absent. The same kind of guard stands before the other scenarios.
    if (s.contains("drag") && s["drag"].contains("vsWindowManager")) {
        const json& d = s["drag"];
        const std::string steps = std::to_string(d["steps"].get<int>());
        const json& wm = d["vsWindowManager"];
        // A failed round does not turn this verdict: a median of 0.20 with two failures reads
        // "met, with 2 failed rounds".
        row("Drag CPU, overlay shown, " + steps + " motion steps, vs the window manager", wm, "ms",
            1, "Openbox", "≤ 0.25x", ratioVerdict(wm, 0.25, false));
        // The second baseline of the same drags. A bound of 1.0 means that Zelvaro may use at most
        // as much CPU as a reader that does nothing else.
        const json& reader = d["vsReader"];
        row("Drag CPU, same drags, vs the minimal once-per-event reader", reader, "ms", 1,
            "minimal xcb reader", "≤ 1.0x", ratioVerdict(reader, 1.0, false));
    }
    if (s.contains("drag") && s["drag"].contains("pacings")) {
        // One pass per pacing of the motion reports. Each adds up to three rows: against the
        // window manager, against the reader with the hold-off, and the wake-ups per move.
        for (const json& p : s["drag"]["pacings"]) {
            const std::string name = p["pacing"].get<std::string>();
            const std::string steps = std::to_string(p["steps"].get<int>());
            // An interval of zero marks the pacing in which each step waits for the window
            // manager. Other values are the fixed milliseconds between reports.
            const std::string pace = p["intervalMs"].get<double>() == 0
                                         ? "at the window manager's pace"
                                         : "one report every " + fixed(p["intervalMs"], 0) +
                                               " ms (" + name + "), not waiting for the moves";
            // The window manager's pace has its rows above already.
            const json& wm = p["vsWindowManager"];
            if (p["intervalMs"].get<double>() != 0) {
                std::string measure = "Drag CPU, overlay shown, ";
                measure += steps;
                measure += " motion steps ";
                measure += pace;
                measure += ", vs the window manager";
                row(measure, wm, "ms", 1, "Openbox", "≤ 0.25x", ratioVerdict(wm, 0.25, false));
            }
            // Written for every pacing, the one with interval zero included, because the table has
            // no earlier row against this reader.
            const json& held = p["vsHeldOffReader"];
            row("Drag CPU, same drags (" + name +
                    "), vs a minimal reader reading at most once per 8 ms",
                held, "ms", 1, "minimal xcb reader, 8 ms hold-off", "≤ 2x",
                ratioVerdict(held, 2.0, false));
            // The results hold this measure as plain numbers, so the summary is made here. That
            // gives spread() the count, median and quartiles it expects.
            std::vector<double> perMove;
            for (const json& v : p["wakeUpsPerMove"]) perMove.push_back(v.get<double>());
            const json w = Summary::of(perMove).toJson();
            // Streamed by hand since the measure has neither a baseline nor a ratio. The failed
            // rounds are those of the comparison with the window manager in the same pacing.
            out << "| Zelvaro's wake-ups (context switches, all threads) per window move read, "
                << name << " | " << spread(w, "", 2) << " | — | — | "
                << failedOf(p["vsWindowManager"]) << " | ≤ 1 | "
                << (w.value("count", 0) == 0 ? std::string("no samples")
                                             : verdict(w["median"].get<double>(), 1.0))
                << " |\n";
        }
    }
    // The scenario has two parts, the highlight and the fast release. This guard tests for the
    // first alone, yet the second is read below too, so the scenario has to write both.
    if (s.contains("highlight") && s["highlight"].contains("highlight")) {
        const json& h = s["highlight"]["highlight"];
        const json& l = h["latencyMs"];
        std::string verdictText = "no samples";
        // Until there is a sample the verdict stays "no samples".
        if (l.value("count", 0) > 0) {
            const double median = l["median"].get<double>();
            const double p90 = h["p90Ms"].get<double>();
            const double max = l["max"].get<double>();
            // All three limits must hold together: a median of 3 ms and a p90 of 7 ms with one
            // paint at 20 ms is missed. 16.7 ms is one frame at 60 Hz, the "none over a frame" of
            // the target. Failed sections do not enter the verdict; they are shown in their own
            // column.
            verdictText = median <= 4 && p90 <= 8 && max <= 16.7 ? "met" : "missed";
            verdictText += " (median " + fixed(median, 1) + ", p90 " + fixed(p90, 1) + ", max " +
                           fixed(max, 1) + " ms)";
        }
        out << "| Highlight: pointer report entering a section → that section's window painted "
               "(XDamage), 12 sections, reports at 1 kHz | "
            << spread(l, "ms", 1) << "; p90 " << fixed(h["p90Ms"], 1) << " ms | — | — | "
            << h["failed"].get<int>() << " of " << h["sectionsEntered"].get<int>()
            << " sections entered | median ≤ 4 ms, p90 ≤ 8 ms, none over a frame | " << verdictText
            << " |\n";
        const json& r = s["highlight"]["fastRelease"];
        // Judged strictly, in line with the "no failed round" of the target: one failure is a miss
        // whatever the median ratio is.
        row("Snap after a fast release (reports every 8 ms, released right after the last): "
            "release → ConfigureNotify in the section",
            r, "ms", 2, "bare `_NET_MOVERESIZE_WINDOW` on the raw release",
            "≤ 1.3x, no failed round", ratioVerdict(r, 1.3, true));
    }
    // The snap scenario is itself the paired result, so the guard looks for pairedRatio directly
    // and the whole object goes to row().
    if (s.contains("snap") && s["snap"].contains("pairedRatio")) {
        const json& r = s["snap"];
        row("Snap latency: release → ConfigureNotify in the section", r, "ms", 2,
            "bare `_NET_MOVERESIZE_WINDOW` on the raw release", "≤ 1.3x, no failed round",
            ratioVerdict(r, 1.3, true));
    }
    if (s.contains("overlay") && s["overlay"].contains("configurations")) {
        for (const json& c : s["overlay"]["configurations"]) {
            const int sections = c["sections"].get<int>();
            const int monitors = c["monitors"].get<int>();
            // One frame for up to 12 sections; 50 ms for 50 and 100.
            const double bound = sections <= 12 ? 16 : 50;
            const double firstMs = c["firstShow"]["zelvaroMs"].get<double>();
            // Without the flag the first show counts as failed, so an incomplete result cannot
            // pass for a good one.
            const bool firstFailed = c["firstShow"].value("failed", true);
            const double median = c["zelvaro"]["median"].get<double>();
            // The worse of the first show and the later median decides. With 12 sections, a first
            // show of 20 ms and a median of 9 ms, 20 is judged against 16: "missed by 25 % (20.0
            // ms judged)".
            const double judged = std::max(firstMs, median);
            std::string verdictText;
            // A failed first show, or no successful round at all, is a miss before any time is
            // compared. Failures among the later rounds are merely noted behind the verdict.
            if (firstFailed || c["zelvaro"].value("count", 0) == 0) {
                verdictText = "missed (first show or every round failed)";
            } else {
                verdictText = verdict(judged, bound) + " (" + fixed(judged, 1) + " ms judged)";
                if (c["failed"].get<int>() > 0) verdictText += ", with failed rounds";
            }
            out << "| Overlay drawn: modifier press → last section window drawn (XDamage), "
                << monitors << " monitor(s), " << sections << " sections | first show "
                << fixed(firstMs, 1) << " ms; then " << spread(c["zelvaro"], "ms", 1)
                << " | bare client, windows with a background pixel: first "
                << fixed(c["firstShow"]["baselineMs"].get<double>(), 1) << " ms; then "
                << spread(c["baseline"], "ms", 1) << " | " << spread(c["pairedRatio"], "x") << " | "
                << failedOf(c) << (firstFailed ? " (first show failed)" : "") << " | ≤ "
                << fixed(bound, 0) << " ms, first show included | " << verdictText << " |\n";
        }
    }
    if (s.contains("large") && s["large"].contains("cases")) {
        for (const json& c : s["large"]["cases"]) {
            // A case that could not run still gets a row, with its error in place of the figures,
            // so that the gap is visible and counts as missed. The rest of the loop is skipped
            // because it reads keys that belong to a completed case.
            if (c.contains("error")) {
                out << "| Overlay, " << c.value("name", std::string()) << " | "
                    << c["error"].get<std::string>() << " | — | — | — | — | missed (not run) |\n";
                continue;
            }
            const int sections = c["sections"].get<int>();
            // Describes the case for its rows. The scale is mentioned when it is not 1: a monitor
            // of 2880 by 1800 at scale 2 with 12 sections becomes "2880x1800 monitor, Zelvaro at
            // 2x scale, 12 sections".
            const std::string where = std::to_string(c["monitor"][0].get<int>()) + "x" +
                                      std::to_string(c["monitor"][1].get<int>()) + " monitor" +
                                      (c["scale"].get<double>() != 1.0
                                           ? ", Zelvaro at " + fixed(c["scale"], 0) + "x scale"
                                           : std::string()) +
                                      ", " + std::to_string(sections) + " sections";
            const double bound = sections <= 12 ? 16 : 50;
            const double firstMs = c["firstShow"]["zelvaroMs"].get<double>();
            const bool firstFailed = c["firstShow"].value("failed", true);
            // Only later shows are judged for many sections; the first one too for a few.
            const bool judgeFirst = sections <= 12;
            // Starts as a miss and is replaced when the first show worked and at least one round
            // was measured. A failed first show is thus a miss for many sections too, although its
            // time is not judged there.
            std::string verdictText = "missed (first show or every round failed)";
            if (!firstFailed && c["zelvaro"].value("count", 0) > 0) {
                const double median = c["zelvaro"]["median"].get<double>();
                // With 50 sections, a first show of 70 ms and a median of 40 ms, 40 is judged
                // against 50 and met. With 12 sections the first show would be the judged figure
                // if it were the larger.
                const double judged = judgeFirst ? std::max(firstMs, median) : median;
                verdictText = verdict(judged, bound) + " (" + fixed(judged, 1) + " ms judged)";
                if (c["failed"].get<int>() > 0) verdictText += ", with failed rounds";
            }
            out << "| Overlay drawn, " << where << ": modifier press → last section window drawn "
                << "| first show " << fixed(firstMs, 1) << " ms; then "
                << spread(c["zelvaro"], "ms", 1)
                << " | bare client, windows with a background pixel: first "
                << fixed(c["firstShow"]["baselineMs"].get<double>(), 1) << " ms; then "
                << spread(c["baseline"], "ms", 1) << " | " << spread(c["pairedRatio"], "x") << " | "
                << failedOf(c) << (firstFailed ? " (first show failed)" : "") << " | ≤ "
                << fixed(bound, 0) << " ms"
                << (judgeFirst ? ", first show included" : ", later shows") << " | " << verdictText
                << " |\n";
            // Present in some cases only. The row compares the later shows with a client that maps
            // windows of the same shapes, and has no bound: it shows how much of the time comes
            // from the shapes themselves.
            if (c.contains("vsShapedFloor")) {
                const json& f = c["vsShapedFloor"];
                const json& cpu = f["serverCpuMs"];
                out << "| The same, later shows, against the floor: a bare client mapping windows "
                       "of the same shapes (border rings and a disc window above each), "
                    << where << " | " << spread(f["zelvaro"], "ms", 1)
                    << "; X server's CPU per show and hide " << spread(cpu["zelvaro"], "ms", 0)
                    << " | shaped bare client: " << spread(f["baseline"], "ms", 1)
                    << "; X server's CPU " << spread(cpu["baseline"], "ms", 0) << " | "
                    << spread(f["pairedRatio"], "x") << " | " << failedOf(f)
                    << " | — | for comparison |\n";
            }
            // Four single readings in the order beforeBare, beforeZelvaro, afterLaunch,
            // afterShows. Each share is the difference of two of them: 40000, 43000, 47000 and
            // 50000 KiB give 3000 for the bare client and 7000 for Zelvaro, 4000 of it by the end
            // of the launch.
            const json& kb = c["serverKb"];
            const auto added = kb["afterShows"].get<double>() - kb["beforeZelvaro"].get<double>();
            const auto bare = kb["beforeZelvaro"].get<double>() - kb["beforeBare"].get<double>();
            // In KiB like the readings: 8192 for up to 12 sections, 32768 above that. The row
            // divides by 1024 to print the limit.
            const double limitKb = sections <= 12 ? 8 * 1024 : 32 * 1024;
            // Cases with a scale other than 1 are shown for comparison and get no limit or
            // verdict.
            const bool judged = c["scale"].get<double>() == 1.0;
            out << "| X server's memory added by Zelvaro (Xvfb's VmRSS from before Zelvaro's "
                   "start to after its launch and every show), "
                << where << " | " << fixed(added, 0) << " KiB ("
                << fixed(kb["afterLaunch"].get<double>() - kb["beforeZelvaro"].get<double>(), 0)
                << " KiB of it by the end of the launch), n=1 | bare client's windows: "
                << fixed(bare, 0) << " KiB | — | — | "
                << (judged ? "≤ " + fixed(limitKb / 1024, 0) + " MB" : std::string("—")) << " | "
                << (judged ? verdict(added, limitKb) : std::string("for comparison")) << " |\n";
        }
    }
    // The following is a part of the large scenario with a guard of its own, since the cases can
    // be present without it.
    if (s.contains("large") && s["large"].contains("follow") &&
        s["large"]["follow"].contains("firstRound")) {
        const json& f = s["large"]["follow"];
        const double firstMs = f["firstRound"]["zelvaroMs"].get<double>();
        const bool firstFailed = f["firstRound"].value("failed", true);
        std::string verdictText = "missed (first round or every round failed)";
        if (!firstFailed && f["zelvaro"].value("count", 0) > 0) {
            // As with a few sections above, the first crossing counts if it is slower than the
            // median. The bound is 16 ms here whatever the number of sections.
            const double judged = std::max(firstMs, f["zelvaro"]["median"].get<double>());
            verdictText = verdict(judged, 16) + " (" + fixed(judged, 1) + " ms judged)";
            if (f["failed"].get<int>() > 0) verdictText += ", with failed rounds";
        }
        out << "| Overlay following onto another monitor: the pointer's motion from the first "
               "monitor (overlay shown) onto the second → the second's "
            << f["sections"].get<int>() << " section windows drawn | first " << fixed(firstMs, 1)
            << " ms; then " << spread(f["zelvaro"], "ms", 1)
            << " | bare client showing the same windows on the second monitor: "
            << spread(f["baseline"], "ms", 1) << " | " << spread(f["pairedRatio"], "x") << " | "
            << failedOf(f) << (firstFailed ? " (first round failed)" : "")
            << " | ≤ 16 ms, first included | " << verdictText << " |\n";
    }
    // Each reading is a paired result of its own against the same tray program. The readings after
    // the start and after the first show have no limit; those after all shows and after the panel
    // may reach 1.25 times the baseline.
    if (s.contains("memory") && s["memory"].contains("afterShows")) {
        const json& m = s["memory"];
        const std::string shows = std::to_string(m["shows"].get<int>());
        const std::string tray =
            "Qt program with only a tray icon (" + m.value("trayHost", std::string()) + ")";
        row("Resident memory (VmRSS) after start, 10 layouts of 6 sections", m["afterStart"], "KiB",
            0, tray, "—", "for comparison");
        row("Resident memory after the first show", m["afterFirstShow"], "KiB", 0, tray, "—",
            "for comparison");
        row("Resident memory after " + shows + " shows", m["afterShows"], "KiB", 0, tray, "≤ 1.25x",
            ratioVerdict(m["afterShows"], 1.25, false));
        // The reading with the panel is optional, so results without it still give the rows above.
        if (m.contains("afterPanel")) {
            row("Resident memory after " + shows +
                    " shows and one opening of the control panel "
                    "(`zelvaro --panel`)",
                m["afterPanel"], "KiB", 0, tray, "≤ 1.25x",
                ratioVerdict(m["afterPanel"], 1.25, false));
        }
    }
    // One interval is measured here, not a series of rounds. The row therefore has plain counts
    // instead of spreads, and no ratio.
    if (s.contains("idle") && s["idle"].contains("wakeUps")) {
        const json& r = s["idle"];
        const auto wakeUps = r["wakeUps"].get<std::int64_t>();
        out << "| Idle " << fixed(r["seconds"], 0)
            << " s after one show, with a tray host (trayer), a compositor (xcompmgr) and a "
               "session bus: wake-ups (context switches, all threads) | "
            << wakeUps << " wake-ups (" << r["voluntary"].get<std::int64_t>() << " voluntary, "
            << r["involuntary"].get<std::int64_t>() << " involuntary, "
            << r.value("threadsEnded", 0) << " threads ended), " << fixed(r["cpuMs"], 3)
            << " ms CPU, " << r.value("threadCount", 0) << " threads | Openbox in the same "
            << "interval: " << r["windowManagerWakeUps"].get<std::int64_t>() << " wake-ups | — | "
            << (r.value("overlayShownBefore", false) ? "0" : "1 (the show before failed)")
            << " | 0 wake-ups | "
            << (wakeUps == 0 ? "met" : "missed by " + std::to_string(wakeUps) + " wake-ups")
            << " |\n";
    }
    // In these rows the "Zelvaro" column is the start with many windows and the baseline is
    // Zelvaro with few. The ratio is thus the cost of more windows: 300 ms against 200 ms is 1.5x
    // and within the bound of 2.
    if (s.contains("scale") && s["scale"].contains("startupSettled")) {
        const json& r = s["scale"];
        const std::string many = std::to_string(r["many"].get<int>());
        const std::string few = std::to_string(r["few"].get<int>());
        row("Start-up, fork → launch finished (ready line, then no CPU for 200 ms), " + many +
                " vs " + few + " windows",
            r["startupSettled"], "ms", 0, few + " windows", "≤ 2x",
            ratioVerdict(r["startupSettled"], 2, false));
        row("Start-up, fork → ready line only, " + many + " vs " + few + " windows",
            r["startupToLine"], "ms", 0, few + " windows", "—", "for comparison");
        const json& layouts = r["thousandLayouts"];
        std::string layoutsVerdict = "no samples";
        if (layouts["zelvaro"].value("count", 0) > 0) {
            // The slowest round is judged, not the ratio, because the target is a time that every
            // round must keep: 620 ms against 500 gives "missed by 24 % (slowest round 620 ms)".
            // The ratio to the default layout is still shown in the row.
            const double worst = layouts["zelvaro"]["max"].get<double>();
            layoutsVerdict = verdict(worst, 500) + " (slowest round " + fixed(worst, 0) + " ms)";
            if (layouts["failed"].get<int>() > 0) layoutsVerdict += ", with failed rounds";
        }
        row("Start-up to launch finished with 1000 layouts of 10 sections (" + few + " windows)",
            layouts, "ms", 0, "the default layout", "≤ 0.5 s, every round", layoutsVerdict);
        // This key stands for the whole optional measurement: the layout count and the memory
        // result are read without a further check, so the three have to be written together.
        if (r.contains("hugeLayoutsToLine")) {
            const std::string count = std::to_string(r["hugeLayoutCount"].get<int>());
            const json& huge = r["hugeLayoutsToLine"];
            std::string hugeVerdict = "no samples";
            if (huge["zelvaro"].value("count", 0) > 0) {
                const double worst = huge["zelvaro"]["max"].get<double>();
                // 1000 ms is the "1 s" of the target text. As with the thousand layouts, the
                // slowest round decides.
                hugeVerdict = verdict(worst, 1000) + " (slowest round " + fixed(worst, 0) + " ms)";
                if (huge["failed"].get<int>() > 0) hugeVerdict += ", with failed rounds";
            }
            row("Start-up, fork → ready line, with " + count + " layouts of one section (" + few +
                    " windows)",
                huge, "ms", 0, "the default layout", "≤ 1 s, every round", hugeVerdict);
            row("Memory (RSS) after start-up with " + count + " layouts of one section",
                r["hugeLayoutsRssKb"], "kB", 0, "the default layout", "—", "for comparison");
        }
        row("CPU per 1000 ConfigureNotify of a dragged window, overlay hidden, " + many + " vs " +
                few + " windows",
            r["cpuMsPer1000Events"], "ms", 1, few + " windows", "—", "for comparison");
    }
    // Goes over every top-level entry, so a scenario that ended with an error is named even though
    // the guards above left out its rows. It has to come after the last row, as the line would
    // break the table. Errors of single cases in the large scenario lie deeper and are reported in
    // the table.
    for (const auto& [name, value] : s.items()) {
        if (value.contains("error")) {
            out << "\nScenario `" << name
                << "` did not complete: " << value["error"].get<std::string>() << "\n";
        }
    }

    // The microbenchmarks.
    out << "\n## Microbenchmarks\n\n"
        << "Google Benchmark against the simulated desktop (`build-bench/bench/zelvaro_bench`), "
           "with the real layout store and layout and section windows held in memory. "
           "`findHoveredSection` sweeps the pointer over the whole screen; "
           "`windowMovedWithOverlayShown` is one motion step of a drag with the overlay shown: "
           "pointer and window move, the notification reaches the observer and the whole handler "
           "runs (hovered section, window number, size fallback and, with `shake:1`, the shake "
           "sample).\n\n";
    out << "| Benchmark | Time | CPU | Iterations | Counters |\n|---|---|---|---|---|\n";
    // Without results only the heading row remains, and the loop is not entered.
    if (micro.contains("benchmarks")) {
        for (const json& b : micro["benchmarks"]) {
            // Complexity fits come as aggregates without times: the fitted coefficient is shown.
            if (b.value("run_type", "") == "aggregate") {
                // Google Benchmark also reports the error of the fit as an aggregate. That and
                // other aggregates are passed over by the continue below.
                if (b.value("aggregate_name", "") == "BigO") {
                    out << "| `" << b["name"].get<std::string>() << "` | fit O("
                        << b.value("big_o", "?") << "), "
                        << fixed(b.value("real_coefficient", 0.0), 1) << " "
                        << b.value("time_unit", "") << " per element | | | |\n";
                }
                continue;
            }
            // A benchmark that skipped itself measured nothing: say why instead of a zero.
            if (b.value("error_occurred", false)) {
                // The reason goes into the time column and the other cells stay empty, which keeps
                // the five columns.
                out << "| `" << b["name"].get<std::string>()
                    << "` | did not run: " << b.value("error_message", "no reason given")
                    << " | | | |\n";
                continue;
            }
            std::string counters;
            // Google Benchmark writes user counters as plain keys beside its own fields, so they
            // have to be picked by name. A new counter shows up here after its name is added. The
            // keys of a json object are sorted, so hitRate comes before sections.
            for (const auto& [key, value] : b.items()) {
                if (key == "hitRate" || key == "hoveredRate" || key == "sections") {
                    counters += key + "=" + fixed(value.get<double>(), 2) + " ";
                }
            }
            out << "| `" << b["name"].get<std::string>() << "` | "
                << fixed(b["real_time"].get<double>(), 1) << " "
                << b["time_unit"].get<std::string>() << " | "
                << fixed(b["cpu_time"].get<double>(), 1) << " " << b["time_unit"].get<std::string>()
                << " | " << b["iterations"].get<std::int64_t>() << " | " << counters << "|\n";
        }
    }

    // Details that the table leaves out.
    out << "\n## Scenario details\n\n";
    // Prints the reasons of one result as an indented item, or nothing when there are none. The
    // indentation makes it belong to the item written just before, so it must be called after that
    // item has ended its line.
    const auto failures = [&](const std::string& what, const json& r) {
        if (!r.contains("failureDetails") || r["failureDetails"].empty()) return;
        out << "  - Failed rounds of " << what << ":";
        for (const json& f : r["failureDetails"]) out << " " << f.get<std::string>() << ";";
        out << "\n";
    };
    // The warm-up round is reported by itself, and its two times are not part of the rounds.
    if (s.contains("snap") && s["snap"].contains("warmUp")) {
        const json& r = s["snap"];
        out << "- Snap: " << r["rounds"].get<int>()
            << " rounds after one warm-up round (warm-up: Zelvaro "
            << fixed(r["warmUp"]["zelvaroMs"], 2) << " ms, baseline "
            << fixed(r["warmUp"]["baselineMs"], 2)
            << " ms). In each round Zelvaro snaps with the bare mover stopped (SIGSTOP), then the "
               "bare mover moves with Zelvaro stopped; both drag the same 400x300 window by its "
               "title bar to the same point over the default layout's one section and release. "
               "The time is from the XTEST release leaving the driver to the frame's "
               "ConfigureNotify with the section's geometry.\n";
        failures("the snap", r);
    }
    if (s.contains("overlay") && s["overlay"].contains("configurations")) {
        out << "- Overlay: for each case Zelvaro is started afresh; round 0 is the first show of "
               "each side after start, then the rounds; each side shows with the other stopped, "
               "during a title-bar drag of a window on the monitor that gets the overlay (the "
               "last one: 1440x900; 1440x900 and 1920x1080; 1440x900, 1920x1080, 1280x1024 and "
               "1920x1200 in a row). A window counts as drawn once the XDamage rectangles "
               "reported for it since its MapNotify span it (their bounding box: a window "
               "shaped to an outline counts). The judged figure is the larger of the first show "
               "and the median of the later ones. The bare client's key is Shift, which Zelvaro "
               "ignores. Section windows found per case:";
        // A check on the run itself: one monitor with 12 sections and 12 windows found prints
        // "1m/12s 12;".
        for (const json& c : s["overlay"]["configurations"]) {
            out << " " << c["monitors"].get<int>() << "m/" << c["sections"].get<int>() << "s "
                << c["sectionWindowsFound"].get<int>() << ";";
        }
        out << "\n";
        // A second pass over the same cases, because the failures are list items of their own and
        // may start only once the line of window counts is finished.
        for (const json& c : s["overlay"]["configurations"]) {
            failures(std::to_string(c["monitors"].get<int>()) + " monitor(s), " +
                         std::to_string(c["sections"].get<int>()) + " sections",
                     c);
        }
    }
    if (s.contains("large") && s["large"].contains("cases")) {
        out << "- Large monitors: each case on a fresh desktop of one monitor (3840x2160; "
               "2880x1800 with Zelvaro started with QT_SCALE_FACTOR=2), shown and timed as in the "
               "overlay cases. The X server's memory is Xvfb's VmRSS once it used no CPU for "
               "200 ms: before the bare client, before Zelvaro's start, after its launch and "
               "after the last show; one reading per case. Section windows found per case:";
        for (const json& c : s["large"]["cases"]) {
            // A case that did not run has no count. Its error is in the table already, so it is
            // left out here.
            if (c.contains("sectionWindowsFound")) {
                out << " " << c["name"].get<std::string>() << " "
                    << c["sectionWindowsFound"].get<int>() << ";";
            }
        }
        out << "\n";
        for (const json& c : s["large"]["cases"]) {
            if (c.contains("failureDetails")) failures(c["name"].get<std::string>(), c);
        }
        // Nested in the guard for the cases, so the description of the following comes right after
        // that of the monitors and is left out along with it.
        if (s["large"].contains("follow") && s["large"]["follow"].contains("firstRound")) {
            out << "- Following: two monitors (1440x900, then 1920x1080 at its right), 12 "
                   "sections; in each round the dragged window's pointer goes to the first "
                   "monitor, the overlay is shown there and drawn, then one XTEST motion takes "
                   "the pointer to the second monitor's middle; the time is from that motion to "
                   "the last of the 12 section windows mapped on the second monitor drawn. The "
                   "bare client shows its windows of the same places at Shift with Zelvaro "
                   "stopped. Round 0 (the first crossing after start) is shown apart.\n";
            failures("the following", s["large"]["follow"]);
        }
    }
    // dump() prints the per-drag lists as JSON arrays, such as [1000,998], which shows each drag
    // without a summary.
    if (s.contains("drag") && s["drag"].contains("vsReader")) {
        const json& d = s["drag"];
        out << "- Drag CPU: Zelvaro, Openbox and the minimal reader run in the same drags; each "
               "step is one XTEST motion of one pixel to the right, waited for until the "
               "frame's ConfigureNotify; CPU is read after all three went quiet. "
               "ConfigureNotify events the reader read per drag: "
            << d["readerConfigureEvents"].dump() << "; Zelvaro threads that ended during a "
            << "drag (their time is lost to the sum): " << d["zelvaroThreadsEnded"].dump() << ".\n";
        // The comparison with the window manager stands for the drags here; the reader ran in the
        // same ones.
        failures("the drag", d["vsWindowManager"]);
        if (d.contains("pacings")) {
            out << "- Drag CPU at fixed report rates: the same drag, each one-pixel motion sent "
                   "at its deadline (1 ms or 8 ms apart) whatever the window manager has done, "
                   "then waited for until the frame reached the end; the second reader takes "
                   "every queued event at most once per 8 ms. Window moves read per drag, by "
                   "pacing:";
            for (const json& p : d["pacings"]) {
                out << " " << p["pacing"].get<std::string>() << " "
                    << p["readerConfigureEvents"].dump() << ";";
            }
            out << "\n";
            // Again a separate pass, so that the counts of all pacings stay on one line and the
            // failures follow as items below it.
            for (const json& p : d["pacings"]) {
                failures("the " + p["pacing"].get<std::string>() + " drag", p["vsWindowManager"]);
            }
        }
    }
    // Uses the same guard as the table and, like it, expects the fast release to be there along
    // with the highlight.
    if (s.contains("highlight") && s["highlight"].contains("highlight")) {
        const json& h = s["highlight"]["highlight"];
        const json& r = s["highlight"]["fastRelease"];
        out << "- Highlight: 12 sections in a grid on one monitor, the overlay shown during a "
               "title-bar drag; reports of 3 pixels every 1 ms go right along the top row, then "
               "down the last column. Each section the pointer enters (its window's rectangle, "
               "as Zelvaro hit-tests) is timed from the report's sending to the first paint of "
               "that whole window after it (a damage object on every section window; a paint "
               "counts once its rectangles span the window). Whole-window paints seen: "
            << h["sectionWindowDraws"].get<int>() << " for " << h["sectionsEntered"].get<int>()
            << " sections entered (one on, one off each). No bare baseline yet.\n";
        failures("the highlight", h);
        // Both the section aimed at and the section reached in each round are printed, so a window
        // that landed elsewhere can be spotted.
        out << "- Fast release: one warm-up round, then " << r["rounds"].get<int>()
            << " rounds; 20-pixel reports every 8 ms from the press to the middle of section "
            << r["targetSection"].get<int>()
            << ", the button released right after the last report without waiting for the "
               "window manager; the bare mover does the same with Zelvaro stopped. Section "
               "the window landed in, by round: "
            << r["landedIn"].dump() << ".\n";
        failures("the fast release", r);
    }
    if (s.contains("idle") && s["idle"].contains("wakeUpsPerSlice")) {
        const json& idle = s["idle"];
        // The length of a slice is the interval divided by six: 60 s are printed as 10 s slices.
        // The scenario must cut its interval into six parts for this label to be right.
        out << "- Idle: wake-ups per " << fixed(idle["seconds"].get<double>() / 6, 0)
            << " s slice: " << idle["wakeUpsPerSlice"].dump() << "; by thread:";
        for (const json& t : idle["threads"]) {
            // Threads without a wake-up are left out, which keeps the list to those that explain
            // the total.
            if (t["wakeUps"].get<std::int64_t>() > 0) {
                out << " " << t["name"].get<std::string>() << " "
                    << t["wakeUps"].get<std::int64_t>() << ";";
            }
        }
        // These threads are named apart because their own counters vanished with them; without
        // any, an empty object is printed.
        out << " threads that ended during the interval (each counted as one wake-up): "
            << idle.value("threadsEndedByName", json::object()).dump() << ".\n";
    }
    // The program's own answer is quoted, so the reader can see what the baseline was actually
    // doing while its memory was read.
    if (s.contains("memory") && s["memory"].contains("baselineSays")) {
        const json& m = s["memory"];
        out << "- Memory: each round starts Zelvaro, reads it after start, shows and hides the "
               "overlay during a title-bar drag (each show waited for until drawn), reads it "
               "after the first and after the last show, ends it, then starts the baseline "
               "alone. Each reading waits until the process used no CPU for 0.5 s. The baseline "
               "reported \""
            << m["baselineSays"].get<std::string>()
            << "\". Zelvaro's threads after the shows: " << m["zelvaroThreadsAfterShows"].dump()
            << ".\n";
        // The reasons are taken from the reading after the last show, the one that is judged
        // against 1.25x.
        failures("the memory rounds", m["afterShows"]);
    }
    if (s.contains("scale") && s["scale"].contains("startupSettled")) {
        out << "- Scale: two desktops, one with " << s["scale"]["few"].get<int>()
            << " and one with " << s["scale"]["many"].get<int>()
            << " other windows (stand-in applications of 10 windows each), measured in "
               "alternation round by round; Zelvaro is started afresh for every measurement. "
               "The ready line (\"All apps are being observed for window movement.\") is printed "
               "before the global input monitors are set up, so the start-up verdict takes the "
               "end of the launch: the last 2 ms poll in which Zelvaro's CPU time still grew "
               "before 200 ms without any. The 1000-step drag has the overlay hidden: "
               "observation alone.\n";
        // Start-up, the thousand layouts and the cost per event are separate paired results, so
        // each lists its own failed rounds.
        failures("start-up", s["scale"]["startupSettled"]);
        failures("the 1000 layouts", s["scale"]["thousandLayouts"]);
        failures("the per-event cost", s["scale"]["cpuMsPer1000Events"]);
    }

    // The notes are copied as they are, so text edited by hand survives when the report is written
    // again. If the file is absent, the heading stands alone.
    out << "\n## Analysis\n\n" << slurp(inputs.notes);
    return out.str();
}

}  // namespace zelvaro::bench
