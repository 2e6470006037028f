#include "support/gnome/MonitorScale.h"

#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "support/gnome/GnomeShellSession.h"

namespace zelvaro::gnometest {

namespace {

constexpr const char* displayConfig = "org.gnome.Mutter.DisplayConfig";

// `gdbus call` on the session's bus, as a user's tool does; its one line of output.
std::optional<std::string> call(GnomeShellSession& session, const std::string& method,
                                const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"gdbus",
                                     "call",
                                     "--session",
                                     "--dest",
                                     displayConfig,
                                     "--object-path",
                                     "/org/gnome/Mutter/DisplayConfig",
                                     "--method",
                                     std::string(displayConfig) + "." + method};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto tool = session.startProgram(argv);
    const auto line = tool->waitForLine("(", 10000);
    if (tool->wait(std::chrono::seconds(10)) != 0 || !line) return std::nullopt;
    return line->text;
}

}  // namespace

std::string setMonitorScales(GnomeShellSession& session, const std::vector<double>& scales) {
    const auto state = call(session, "GetCurrentState", {});
    if (!state) return "GetCurrentState failed";
    std::smatch found;
    if (!std::regex_search(*state, found, std::regex(R"(^\(uint32 (\d+),)"))) {
        return "no serial in " + *state;
    }
    const std::string serial = found[1];
    // In the logical layout a monitor takes its mode's size over its scale.
    const bool logical = std::regex_search(*state, std::regex(R"('layout-mode': <uint32 1>)"));
    // Each monitor: its connector, then among its modes the current one: id, size, refresh,
    // preferred scale, the scales offered, properties.
    const std::regex monitor(R"(\(\('([^']+)', '[^']*', '[^']*', '[^']*'\))");
    const std::regex mode(
        R"(\('([^']+)', (\d+), \d+, [0-9.e+-]+, [0-9.e+-]+, \[([^\]]*)\], \{[^}]*'is-current': <true>)");
    std::vector<std::smatch> monitors;
    for (auto it = std::sregex_iterator(state->begin(), state->end(), monitor);
         it != std::sregex_iterator(); ++it) {
        monitors.push_back(*it);
    }
    if (monitors.size() != scales.size()) {
        return std::to_string(monitors.size()) + " monitors for " + std::to_string(scales.size()) +
               " scales";
    }
    std::string logicalMonitors;
    int x = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const auto from = monitors[i][0].second;
        const auto to = i + 1 < monitors.size() ? monitors[i + 1][0].first : state->cend();
        std::smatch current;
        if (!std::regex_search(from, to, current, mode)) return "no current mode in " + *state;
        std::optional<std::string> offered;
        std::stringstream list(current[3].str());
        for (std::string item; std::getline(list, item, ',');) {
            if (std::abs(std::stod(item) - scales[i]) < 0.001) offered = item;
        }
        if (!offered) {
            return "scale not offered for " + current[1].str() + ": [" + current[3].str() + "]";
        }
        logicalMonitors += std::string(logicalMonitors.empty() ? "" : ", ") + "(" +
                           std::to_string(x) + ", 0, " + *offered + ", uint32 0, " +
                           (i == 0 ? "true" : "false") + ", [('" + monitors[i][1].str() + "', '" +
                           current[1].str() + "', @a{sv} {})])";
        const int width = std::stoi(current[2].str());
        x += logical ? static_cast<int>(std::lround(width / scales[i])) : width;
    }
    // Method 1: a temporary configuration, nothing written to monitors.xml.
    const std::string config = "[" + logicalMonitors + "]";
    if (!call(session, "ApplyMonitorsConfig", {serial, "1", config, "@a{sv} {}"})) {
        return "ApplyMonitorsConfig refused " + config;
    }
    return {};
}

}  // namespace zelvaro::gnometest
