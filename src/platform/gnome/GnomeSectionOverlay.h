#pragma once

#include <optional>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/Geometry.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

class GnomeShellLink;

// The overlay's sections, drawn by the extension in the shell's stage. A call crosses the
// bus only when what is shown changes: the same sections and highlight again send nothing.
class GnomeSectionOverlay {
  public:
    explicit GnomeSectionOverlay(GnomeShellLink& link) : link_(link) {}
    // Each section with its number; `highlighted` indexes the brighter ones in `sections`
    // (several for a span). False when the shell refused or is not there.
    struct Section {
        Frame frame;
        int number = 0;
    };
    bool show(const Screen& screen, const std::vector<Section>& sections,
              const std::vector<int>& highlighted);
    bool hide();
    // Forgets what was shown, for a shell that came back without it.
    void reset() { shown_.reset(); }

  private:
    struct Shown {
        int monitor = 0;
        std::vector<DeviceRect> sections;
        std::vector<int> numbers;
        std::vector<int> highlighted;
        bool operator==(const Shown&) const = default;
    };
    GnomeShellLink& link_;
    std::optional<Shown> shown_;
};

}  // namespace zelvaro
