/*
 * Gives back one string per screen, at the same index as in the list; the prefixes keep an EDID
 * and a connector from ever being taken for one another.
 */
#include "model/MonitorIdentity.h"

#include <algorithm>

namespace zelvaro {

std::vector<std::string> monitorIdentities(const std::vector<Screen>& screens) {
    std::vector<std::string> identities;
    identities.reserve(screens.size());
    for (const Screen& screen : screens) {
        if (!screen.edid.empty()) {
            // The count includes the screen itself, so 1 means unique. Two screens with EDID `A`
            // on `DP-1` and `DP-2` become `edid:A@DP-1` and `edid:A@DP-2`.
            const auto twins = std::count_if(screens.begin(), screens.end(), [&](const Screen& s) {
                return s.edid == screen.edid;
            });
            if (twins == 1) {
                identities.push_back("edid:" + screen.edid);
                continue;
            }
            // Identical monitors (a serial left at zero) differ only by where they are plugged.
            if (!screen.connector.empty()) {
                identities.push_back("edid:" + screen.edid + "@" + screen.connector);
                continue;
            }
        }
        identities.push_back(screen.connector.empty() ? std::string()
                                                      : "connector:" + screen.connector);
    }
    return identities;
}

}  // namespace zelvaro
