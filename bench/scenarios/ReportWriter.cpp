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

namespace zelvaro::bench {

using nlohmann::json;

namespace {

json load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return json::object();
    try {
        return json::parse(in);
    } catch (const json::exception&) {
        return json::object();
    }
}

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
    if (!s.is_object() || s.value("count", 0) == 0) return "no samples";
    return fixed(s["median"], digits) + " " + unit + " (IQR " + fixed(s["q1"], digits) + "–" +
           fixed(s["q3"], digits) + ", min–max " + fixed(s["min"], digits) + "–" +
           fixed(s["max"], digits) + ", n=" + std::to_string(s["count"].get<int>()) + ")";
}

// A ratio against an upper bound: met, or by how much it is missed.
std::string verdict(double value, double bound) {
    if (value <= bound) return "met";
    if (bound == 0) return "missed";
    return "missed by " + fixed((value / bound - 1) * 100, 0) + " %";
}

std::string firstLineOf(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            auto value = line.substr(line.find(':') + 1);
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
            auto value = line.substr(12);
            if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "unknown";
}

std::string machine() {
    std::ostringstream out;
    utsname names{};
    uname(&names);
    const double memoryKb = std::stod(firstLineOf("/proc/meminfo", "MemTotal"));
    out << "| | |\n|---|---|\n";
    out << "| CPU | " << firstLineOf("/proc/cpuinfo", "model name") << " |\n";
    out << "| nproc | " << sysconf(_SC_NPROCESSORS_ONLN) << " |\n";
    out << "| Memory | " << fixed(memoryKb / 1024 / 1024, 1) << " GiB |\n";
    out << "| System | " << osName() << ", Linux " << names.release << " |\n";
    out << "| Load average at the end | " << slurp("/proc/loadavg").substr(0, 14) << " |\n";
    return out.str();
}

}  // namespace

std::string ReportWriter::write(const Inputs& inputs) {
    const json micro = load(inputs.micro);
    const json s = load(inputs.scenarios);
    std::ostringstream out;
    // When the scenarios ran, not when this file was written: the report can be redone later.
    struct stat results {};
    const std::time_t measured =
        stat(inputs.scenarios.c_str(), &results) == 0 ? results.st_mtime : std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&measured));

    out << "# Performance\n\n";
    out << "Measured on " << date << " by `" << inputs.command << "`";
    if (inputs.totalSeconds > 0) out << " (whole run " << fixed(inputs.totalSeconds, 0) << " s)";
    out << ". This file is written by that command; edit `bench/performance-notes.md` for the "
           "analysis, not this file.\n\n";
    out << "## Machine\n\n" << machine() << "\n";
    out << "The scenarios run on private Xvfb servers with Openbox 3.6 (edge resistance off, so "
           "that every motion step moves the window), no compositor. Other work on the machine "
           "during the run shows in the spreads.\n\n";

    out << "## How to rerun\n\n```sh\n"
        << inputs.command << "\n```\n\n"
        << "It calls `scripts/ensure-packages.sh`, builds `zelvaro`, the benchmarks and the "
           "scenario driver in `build-bench/` (RelWithDebInfo), runs the microbenchmarks and every "
           "scenario, keeps the raw JSON and the logs in `build-bench/bench-results/`, and "
           "writes this file. Subsets: `scripts/bench.sh --only snap,overlay` (scenarios "
           "`snap`, `overlay`, `drag`, `memory`, `scale`; the microbenchmarks always run) does "
           "not rewrite this file.\n\n";

    // The table against the targets.
    out << "## Results against the targets\n\n";
    out << "| Measure | Zelvaro | Baseline | Result | Target | Verdict |\n";
    out << "|---|---|---|---|---|---|\n";
    if (s.contains("snap") && s["snap"].contains("zelvaro")) {
        const json& r = s["snap"];
        const double ratio = r["ratioOfMedians"];
        out << "| 1. Snap latency: release → ConfigureNotify in the section | "
            << spread(r["zelvaro"], "ms") << " | bare `_NET_MOVERESIZE_WINDOW` on the raw release: "
            << spread(r["baseline"], "ms") << " | " << fixed(ratio) << "x (paired ratios "
            << spread(r["pairedRatio"], "x") << ") | ≤ 1.5x | " << verdict(ratio, 1.5) << " |\n";
    }
    if (s.contains("overlay") && s["overlay"].contains("configurations")) {
        for (const json& c : s["overlay"]["configurations"]) {
            const bool target = c["monitors"] == 2 && c["sections"] == 12;
            const double median = c["zelvaro"]["median"];
            out << "| 2. Overlay complete: modifier press → last section MapNotify, "
                << c["monitors"].get<int>() << " monitor(s), " << c["sections"].get<int>()
                << " sections | " << spread(c["zelvaro"], "ms")
                << " | bare client mapping as many override-redirect windows on the raw key "
                   "press: "
                << spread(c["baseline"], "ms") << " | " << fixed(c["ratioOfMedians"]) << "x | "
                << (target ? "≤ 16 ms" : "—") << " | "
                << (target ? verdict(median, 16) : "for comparison") << " |\n";
        }
    }
    if (s.contains("drag") && s["drag"].contains("drag")) {
        const json& r = s["drag"]["drag"];
        const double ratio = r["ratioOfMedians"];
        out << "| 3. CPU while dragging, " << r["steps"].get<int>()
            << " motion steps, overlay shown (utime+stime) | " << spread(r["zelvaro"], "ms", 0)
            << " | Openbox: " << spread(r["baseline"], "ms", 0) << " | " << fixed(ratio)
            << "x (schedstat, ns precision: " << fixed(r["schedstat"]["ratioOfMedians"])
            << "x) | ≤ 0.25x | " << verdict(ratio, 0.25) << " |\n";
    }
    if (s.contains("drag") && s["drag"].contains("idle")) {
        const json& r = s["drag"]["idle"];
        const auto wakeUps = r["wakeUps"].get<std::int64_t>();
        out << "| 4. Idle " << fixed(r["seconds"], 0) << " s: wake-ups (context switches, all "
            << "threads) and CPU | " << wakeUps << " wake-ups ("
            << r["voluntary"].get<std::int64_t>() << " voluntary, "
            << r["involuntary"].get<std::int64_t>() << " involuntary, "
            << r.value("threadsEnded", 0) << " threads ended), " << fixed(r["cpuMs"], 0)
            << " ms CPU | — | — | 0 wake-ups | "
            << (wakeUps == 0 ? "met" : "missed by " + std::to_string(wakeUps) + " wake-ups")
            << " |\n";
    }
    if (s.contains("memory") && s["memory"].contains("zelvaro")) {
        const json& r = s["memory"];
        const double ratio = r["ratioOfMedians"];
        out << "| 5. Resident memory after start, 10 layouts of 6 sections (VmRSS) | "
            << spread(r["zelvaro"], "KiB", 0) << " | Qt program with only a tray icon ("
            << r.value("trayHost", "") << " hosting): " << spread(r["baseline"], "KiB", 0) << " | "
            << fixed(ratio) << "x | ≤ 1.25x | " << verdict(ratio, 1.25) << " |\n";
    }
    if (s.contains("scale") && s["scale"].contains("configurations") &&
        s["scale"]["configurations"].size() == 2) {
        const json& few = s["scale"]["configurations"][0];
        const json& many = s["scale"]["configurations"][1];
        const double perEvent = many["cpuMsPer1000Events"]["median"].get<double>() /
                                std::max(1e-9, few["cpuMsPer1000Events"]["median"].get<double>());
        const double startup = many["startupMs"]["median"].get<double>() /
                               std::max(1e-9, few["startupMs"]["median"].get<double>());
        out << "| 6a. CPU per 1000 ConfigureNotify of a dragged window (overlay hidden), "
            << many["windows"].get<int>() << " vs " << few["windows"].get<int>() << " windows | "
            << spread(many["cpuMsPer1000Events"], "ms", 0) << " | "
            << spread(few["cpuMsPer1000Events"], "ms", 0) << " | " << fixed(perEvent)
            << "x (schedstat: "
            << fixed(many["schedCpuMsPer1000Events"]["median"].get<double>() /
                     std::max(1e-9, few["schedCpuMsPer1000Events"]["median"].get<double>()))
            << "x) | ≤ 1.10x | " << verdict(perEvent, 1.10) << " |\n";
        out << "| 6b. Start-up to \"All apps are being observed…\", " << many["windows"].get<int>()
            << " vs " << few["windows"].get<int>() << " windows | "
            << spread(many["startupMs"], "ms", 0) << " | " << spread(few["startupMs"], "ms", 0)
            << " | " << fixed(startup) << "x | ≤ 2x | " << verdict(startup, 2) << " |\n";
    }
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
    if (micro.contains("benchmarks")) {
        for (const json& b : micro["benchmarks"]) {
            std::string counters;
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
    if (s.contains("snap") && s["snap"].contains("failures")) {
        out << "- Snap: " << s["snap"]["zelvaroSamples"].size() << " snaps and "
            << s["snap"]["baselineSamples"].size()
            << " bare moves, alternating, after one warm-up round each; repetitions that missed "
               "their event: Zelvaro "
            << s["snap"]["failures"]["zelvaro"].get<int>() << ", baseline "
            << s["snap"]["failures"]["baseline"].get<int>()
            << ". Both drag the same 400x300 window by its title bar to the same point over the "
               "default layout's one section and release; the time is from the XTEST release "
               "leaving the driver to the frame's ConfigureNotify with the section's geometry.\n";
    }
    if (s.contains("overlay") && s["overlay"].contains("configurations")) {
        out << "- Overlay, first show after start (Qt makes the native windows then):";
        for (const json& c : s["overlay"]["configurations"]) {
            out << " " << c["monitors"].get<int>() << "m/" << c["sections"].get<int>() << "s "
                << fixed(c["firstShowMs"], 1) << " ms;";
        }
        out << " failed repetitions:";
        for (const json& c : s["overlay"]["configurations"]) out << " " << c["failures"].get<int>();
        out << ". The pointer rests on the last monitor (with two, the 1920x1080 one right of "
               "the 1440x900 primary). The bare client's key is Shift, which Zelvaro ignores.\n";
    }
    if (s.contains("drag") && s["drag"].contains("idle")) {
        const json& idle = s["drag"]["idle"];
        out << "- Idle: wake-ups per " << fixed(idle["seconds"].get<double>() / 6, 0)
            << " s slice: " << idle["wakeUpsPerSlice"].dump() << "; by thread:";
        for (const json& t : idle["threads"]) {
            if (t["wakeUps"].get<std::int64_t>() > 0) {
                out << " " << t["name"].get<std::string>() << " "
                    << t["wakeUps"].get<std::int64_t>() << ";";
            }
        }
        out << " threads that ended during the interval (each counted as one wake-up): "
            << idle.value("threadsEndedByName", json::object()).dump() << ";";
        out << " Openbox woke " << idle["windowManagerWakeUps"].get<std::int64_t>()
            << " times in the same interval.\n";
    }
    if (s.contains("drag") && s["drag"].contains("drag")) {
        out << "- Drag CPU: steps that gave no ConfigureNotify within 500 ms, per repetition: "
            << s["drag"]["drag"]["missedSteps"].dump()
            << ". Each step is one XTEST motion of one pixel to the right, waited for until the "
               "frame's ConfigureNotify; CPU is read after both processes went quiet.\n";
    }
    if (s.contains("memory") && s["memory"].contains("baselineSays")) {
        out << "- Memory: the baseline reported \""
            << s["memory"]["baselineSays"].get<std::string>()
            << "\". Both are read once their CPU time has stopped growing for 0.5 s after start.\n";
    }
    if (s.contains("scale")) {
        out << "- Scale: the other windows belong to stand-in applications of 10 windows each; "
               "Zelvaro is restarted for every repetition (start-up is from the fork to the line). "
               "The 1000-step drag has the overlay hidden, so it measures observation alone.\n";
    }

    out << "\n## Analysis\n\n" << slurp(inputs.notes);
    return out.str();
}

}  // namespace zelvaro::bench
