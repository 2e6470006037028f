#pragma once

#include <QApplication>
#include <fstream>
#include <string>

#include "support/TemporaryFolder.h"

namespace zelvaro {

// The Qt application of this test program, made on first use on the offscreen platform with
// two screens side by side: 1440x900 (primary) and 1920x1080, top edges aligned.
inline QApplication& qtTestApplication() {
    static QApplication* application = [] {
        static TemporaryFolder folder("zelvaro-overlay-screens");
        static std::string config = (folder.root() / "screens.json").string();
        std::ofstream(config) << R"({"screens":[)"
                              << R"({"name":"Left","x":0,"y":0,"width":1440,"height":900,)"
                              << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1},)"
                              << R"({"name":"Right","x":1440,"y":0,"width":1920,"height":1080,)"
                              << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        static std::string platform = "offscreen:configfile=" + config;
        static std::string name = "overlay_tests";
        static std::string option = "-platform";
        static char* argv[] = {name.data(), option.data(), platform.data(), nullptr};
        static int argc = 3;
        return new QApplication(argc, argv);
    }();
    return *application;
}

}  // namespace zelvaro
