#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/EngineFlags.h"
#include "model/LayoutOverlay.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"

namespace zelvaro {

class AppSettings;
class DesktopSpaces;
class PointerSource;
class ScreenSource;
struct Platform;

// The one owner of the layout store, the per-desktop choices and the popup's mirror of the
// selection, built and wired together here. It alone answers which layout applies to a
// monitor and desktop, follows desktop and monitor changes, and knows whether the editor is
// open and on which layout's overlay.
class LayoutSelection {
  public:
    struct Services {
        ScreenSource* screens = nullptr;
        PointerSource* pointer = nullptr;
        DesktopSpaces* spaces = nullptr;  // none: one layout for every desktop
        AppSettings* settings = nullptr;  // required
    };

    // The desktop services of a platform, with the settings to read.
    static Services servicesOf(const Platform& platform, AppSettings& settings);

    // Loads both data files in `folder`. The mirror starts at the layout chosen for the
    // pointer's monitor and desktop, else at the store's current layout. Every overlay that
    // `overlays` makes is attached to this selection. The services must outlive it.
    LayoutSelection(const std::filesystem::path& folder, LayoutOverlayFactory overlays,
                    Services services);
    LayoutSelection(const LayoutSelection&) = delete;
    LayoutSelection& operator=(const LayoutSelection&) = delete;

    // The process-wide selection in the default folder, on the installed platform and the
    // shared settings, made on first use with the factory installed by
    // setSharedOverlayFactory and kept until the process ends.
    static LayoutSelection& shared();
    static void setSharedOverlayFactory(LayoutOverlayFactory factory);

    UserLayouts& layouts() { return layouts_; }
    SpaceLayoutPreferences& preferences() { return preferences_; }
    ActualSelectedLayout& selected() { return selected_; }
    EngineFlags& flags() { return flags_; }
    const AppSettings& settings() const { return *services_.settings; }

    // The store's current layout (its fallback when the name is not stored).
    std::shared_ptr<UserLayout> currentLayout() { return layouts_.currentLayout(); }
    // The layout chosen for `monitor` (its position in the screen list) on the current
    // desktop, when the settings ask for per-desktop layouts and the store holds it; else
    // the current one. Nothing changes.
    std::shared_ptr<UserLayout> layoutForMonitor(std::size_t monitor);
    // Makes the layout chosen for the pointer's monitor and desktop current and selected,
    // when the settings ask for per-desktop layouts and one was chosen there.
    void followPointer();
    // The name the picker would show now: the stored choice for the pointer's monitor and
    // desktop, else the selection.
    std::string pickedLayoutName();
    // Makes `name` the store's current layout, then the selection.
    void makeCurrent(const std::string& name);

    // A layout chosen by the user: the editor follows to it when it was open, it becomes
    // current and is remembered for the pointer's monitor and desktop. The picker, which
    // shows the selection itself, calls this.
    void applyChoice(const std::string& name);
    // A choice made outside the picker (the tray menu, the command line): the above, then the
    // selection.
    void choose(const std::string& name);
    // A new layout under `name` with `sections`, made current and selected and remembered for
    // the pointer's monitor and desktop, so that whatever follows (the editor, the picker) is
    // on it. False when the store refused the name.
    bool createLayout(const std::string& name,
                      const std::vector<SectionConfig>& sections = {defaultSection});
    // Renames a layout; the monitors and desktops that chose it keep it under its new name.
    // False when the store refused the name or holds no `oldName`.
    bool renameLayout(const std::string& oldName, const std::string& newName);

    // Whether choose is under way, so that the picker does not choose a second time.
    bool isChoosing() const { return choosing_ > 0; }

    // The editor is open; the engine then ignores moves and releases.
    bool isEditing() const { return edited_ != nullptr; }
    // Opens the editor on the current layout, whether or not it was open, and gives it the
    // keyboard; an editor open on another layout closes first. The overlay of a drag is
    // dismissed.
    void openEditor();
    // Closes the editor; unsaved edits stay pending in that layout's overlay. The overlay of
    // a drag is dismissed.
    void closeEditor();
    // Opens the editor when closed, closes it when open; gives whether it is open now.
    bool toggleEditor();

    // Starts reacting to desktop and monitor changes (once, at launch).
    void startObservingDesktops();
    // Another desktop: the editor closes, every section window goes out, then as below.
    void desktopChanged();
    // Other monitors: the layout chosen under the pointer becomes current.
    void monitorsChanged();

  private:
    // openEditor; `withKeyboard` false where the editor only follows a choice made in the
    // panel, which keeps the keyboard.
    void showEditor(bool withKeyboard);
    // `overlays`, each overlay it makes attached to this selection.
    LayoutOverlayFactory attachingTo(LayoutOverlayFactory overlays);

    Services services_;
    EngineFlags flags_;
    UserLayouts layouts_;
    SpaceLayoutPreferences preferences_;
    ActualSelectedLayout selected_;
    // The overlay whose editor is open; none while the editor is closed.
    std::shared_ptr<LayoutOverlay> edited_;
    int choosing_ = 0;
};

}  // namespace zelvaro
