#pragma once

#include <string>
#include <vector>

namespace zelvaro {

// What one start of the program was asked to do, read from its arguments.
struct CommandLineRequest {
    enum class Action {
        Run,           // start Zelvaro (or open the running one's panel)
        ShowHelp,      // text holds the help
        ShowVersion,   // text holds the version line
        ListLayouts,   // the operations below talk to the running instance
        SelectLayout,  // layoutName
        Snap,          // snapTarget: a section number from 1, "next" or "previous"
        OpenPanel,
        Quit,
        Fail,  // text holds the one-line error
    };
    Action action = Action::Run;
    std::string layoutName;
    std::string snapTarget;
    std::string text;
    // Started by the session at login (the autostart entry's hidden --at-login): the tray
    // may come up a moment after Zelvaro.
    bool atLogin = false;
};

// Parses the arguments after the program's name. Qt's own options (-display, -platform,
// -session and a few more) are accepted for a start, since session managers and users pass
// them through.
CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments);

// The help text of --help, also the source of the manual page.
std::string commandLineHelp();

}  // namespace zelvaro
