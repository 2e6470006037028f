#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/SectionConfig.h"
#include "model/UserData.h"

namespace zelvaro {

class ActualSelectedLayout;

// One layout: its name (always the name it is stored under), its sections in order and
// its overlay, built with it and never replaced.
struct UserLayout {
    std::string name;
    std::vector<SectionConfig> sectionConfigs;
    std::shared_ptr<LayoutOverlay> layoutWindow;
};

// Half the screen's width and height, in its middle.
inline constexpr SectionConfig defaultSection{0.5, 0.5, 0.25, 0.25};

// The layout store, kept in UserLayouts.json.
class UserLayouts : public QObject, public UserData {
    Q_OBJECT
  public:
    // Builds, then loads (two-phase). `selected` is the popover's mirror that create,
    // rename and delete update; it may be made after the store.
    UserLayouts(std::filesystem::path folder, LayoutOverlayFactory overlayFactory,
                ActualSelectedLayout* selected = nullptr);

    const std::map<std::string, std::shared_ptr<UserLayout>>& layouts() const;
    const std::string& currentLayoutName() const;
    void setCurrentLayoutName(const std::string& name);

    // The layout stored under currentLayoutName, else the one fallback "Default" layout.
    std::shared_ptr<UserLayout> currentLayout();

    // Why a name cannot be given to a layout.
    enum class NameRefusal { empty, inUse };
    // Why `name` cannot be given to a new layout, or to the layout `renamed` (which may keep
    // its own name); none when it can. A stored file may hold an empty name: it still loads.
    std::optional<NameRefusal> refusalOf(const std::string& name,
                                         const std::string* renamed = nullptr) const;

    // Each returns false when it refused the name (printing why when it is in use) or found
    // no layout (printing so). A new layout starts with `sections`.
    bool createLayout(const std::string& name,
                      const std::vector<SectionConfig>& sections = {defaultSection});
    bool renameLayout(const std::string& oldName, const std::string& newName);
    void deleteLayout(const std::string& name);
    void replaceSections(const std::string& name, const std::vector<SectionConfig>& sections);
    void hideAllSectionWindows();

    void load() override;
    void save() override;

  signals:
    // After a change of `layouts` or `currentLayoutName` took effect.
    void changed();

  private:
    std::shared_ptr<UserLayout> makeLayout(const std::string& name,
                                           const std::vector<SectionConfig>& sections);
    void setMirrorName(const std::string& name);
    // Stores `layout` under `name`, closing the windows of the layout it replaces.
    void store(const std::string& name, std::shared_ptr<UserLayout> layout);

    std::map<std::string, std::shared_ptr<UserLayout>> layouts_;
    std::string currentLayoutName_ = "Default";
    std::shared_ptr<UserLayout> fallbackLayout_;
    LayoutOverlayFactory overlayFactory_;
    ActualSelectedLayout* selected_ = nullptr;
};

}  // namespace zelvaro
