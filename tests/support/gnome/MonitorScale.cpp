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

std::string setMonitorScale(GnomeShellSession& session, double scale) {
    const auto state = call(session, "GetCurrentState", {});
    if (!state) return "GetCurrentState failed";
    std::smatch found;
    if (!std::regex_search(*state, found, std::regex(R"(^\(uint32 (\d+),)"))) {
        return "no serial in " + *state;
    }
    const std::string serial = found[1];
    // The first monitor's connector, then its current mode: id, size, refresh, preferred
    // scale, the scales offered, properties.
    if (!std::regex_search(*state, found, std::regex(R"(\[\(\('([^']+)')"))) {
        return "no monitor in " + *state;
    }
    const std::string connector = found[1];
    const std::regex mode(
        R"(\('([^']+)', \d+, \d+, [0-9.e+-]+, [0-9.e+-]+, \[([^\]]*)\], \{[^}]*'is-current': <true>)");
    if (!std::regex_search(*state, found, mode)) return "no current mode in " + *state;
    const std::string modeId = found[1];
    std::optional<std::string> offered;
    std::stringstream scales(found[2].str());
    for (std::string item; std::getline(scales, item, ',');) {
        if (std::abs(std::stod(item) - scale) < 0.001) offered = item;
    }
    if (!offered) return "scale not offered for " + modeId + ": [" + found[2].str() + "]";
    const std::string logical = "[(0, 0, " + *offered + ", uint32 0, true, [('" + connector +
                                "', '" + modeId + "', @a{sv} {})])]";
    // Method 1: a temporary configuration, nothing written to monitors.xml.
    if (!call(session, "ApplyMonitorsConfig", {serial, "1", logical, "@a{sv} {}"})) {
        return "ApplyMonitorsConfig refused " + logical;
    }
    return {};
}

}  // namespace zelvaro::gnometest
