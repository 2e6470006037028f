#include "support/gnome/MonitorScale.h"

#include <cmath>
#include <memory>
#include <optional>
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

// Lays the monitors out left to right along the top, the first one shown primary: each with
// its scale, or left off (switched off, as the display settings do) without one.
std::string applyLayout(GnomeShellSession& session,
                        const std::vector<std::optional<double>>& scales) {
    const auto state = call(session, "GetCurrentState", {});
    if (!state) return "GetCurrentState failed";
    // GVariant text: (uint32 SERIAL, [((CONNECTOR, VENDOR, PRODUCT, SERIAL), [MODES], {…}),
    // …], [LOGICAL MONITORS], {PROPERTIES}); a mode is (ID, WIDTH, HEIGHT, REFRESH,
    // PREFERRED SCALE, [SCALES], {'is-current': <true>, …}).
    const std::string& text = *state;
    const std::string serialMark = "(uint32 ";
    if (text.rfind(serialMark, 0) != 0) return "no serial in " + text;
    const std::string serial = std::to_string(std::stoul(text.substr(serialMark.size())));
    // In the logical layout a monitor takes its mode's size over its scale.
    const bool logical = text.find("'layout-mode': <uint32 1>") != std::string::npos;
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find("(('"); at != std::string::npos;
         at = text.find("(('", at + 1)) {
        starts.push_back(at);
    }
    if (starts.size() != scales.size()) {
        return std::to_string(starts.size()) + " monitors for " + std::to_string(scales.size()) +
               " scales";
    }
    std::string logicalMonitors;
    int x = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        const std::string monitor = text.substr(starts[i], end - starts[i]);
        const std::string connector = monitor.substr(3, monitor.find('\'', 3) - 3);
        if (!scales[i]) continue;
        const double scale = *scales[i];
        // A monitor switched off has no current mode: it comes back in its preferred one.
        std::size_t current = monitor.find("'is-current': <true>");
        if (current == std::string::npos) current = monitor.find("'is-preferred': <true>");
        const std::size_t mode = monitor.rfind("('", current);
        if (current == std::string::npos || mode == std::string::npos) {
            return "no current mode in " + monitor;
        }
        const std::size_t idEnd = monitor.find('\'', mode + 2);
        const std::string modeId = monitor.substr(mode + 2, idEnd - mode - 2);
        const int width = std::stoi(monitor.substr(idEnd + 3));
        const std::size_t listStart = monitor.find('[', idEnd);
        const std::size_t listEnd = monitor.find(']', listStart);
        if (listStart == std::string::npos || listEnd == std::string::npos || listEnd > current) {
            return "no scales in " + monitor;
        }
        const std::string offeredList = monitor.substr(listStart + 1, listEnd - listStart - 1);
        std::optional<std::string> offered;
        std::stringstream list(offeredList);
        for (std::string item; std::getline(list, item, ',');) {
            if (std::abs(std::stod(item) - scale) < 0.001) offered = item;
        }
        if (!offered) {
            std::string why = "scale not offered for ";
            why += modeId;
            why += ": [";
            why += offeredList;
            why += "]";
            return why;
        }
        const bool primary = logicalMonitors.empty();
        if (!primary) logicalMonitors += ", ";
        logicalMonitors += "(";
        logicalMonitors += std::to_string(x);
        logicalMonitors += ", 0, ";
        logicalMonitors += *offered;
        logicalMonitors += ", uint32 0, ";
        logicalMonitors += primary ? "true" : "false";
        logicalMonitors += ", [('";
        logicalMonitors += connector;
        logicalMonitors += "', '";
        logicalMonitors += modeId;
        logicalMonitors += "', @a{sv} {})])";
        x += logical ? static_cast<int>(std::lround(width / scale)) : width;
    }
    // Method 1: a temporary configuration, nothing written to monitors.xml.
    const std::string config = "[" + logicalMonitors + "]";
    if (!call(session, "ApplyMonitorsConfig", {serial, "1", config, "@a{sv} {}"})) {
        return "ApplyMonitorsConfig refused " + config;
    }
    return {};
}

}  // namespace

std::string setMonitorScales(GnomeShellSession& session, const std::vector<double>& scales) {
    return applyLayout(session, {scales.begin(), scales.end()});
}

std::string setMonitorsShown(GnomeShellSession& session, const std::vector<bool>& shown) {
    std::vector<std::optional<double>> scales;
    for (const bool on : shown) scales.push_back(on ? std::optional<double>(1.0) : std::nullopt);
    return applyLayout(session, scales);
}

}  // namespace zelvaro::gnometest
