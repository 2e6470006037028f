// The GNOME Shell tests once more, against GNOME Shell 48 in a Debian 13 root made by
// scripts/gnome48-root.sh, with the extension's module form. Without that root (or without
// the rights to enter it) every test skips with one line saying why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "support/gnome/GnomeShellSession.h"

namespace {

// Where the script keeps the root, whether made or not.
std::string rootPath() {
    const std::unique_ptr<FILE, int (*)(FILE*)> out(
        ::popen("'" ZELVARO_GNOME48_ROOT_SCRIPT "' --path", "r"), ::pclose);
    if (!out) return {};
    std::string text;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), out.get())) text += buffer.data();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Why the tests cannot run here; empty when they can. Sets the root up for the sessions.
std::string enterRoot() {
    const std::string root = rootPath();
    if (root.empty() || !std::filesystem::exists(root + "/.zelvaro-root-complete")) {
        return "no GNOME 48 root at " + root + ": make it with scripts/gnome48-root.sh";
    }
    if (::geteuid() != 0) return "entering the GNOME 48 root needs root";
    // The place is passed on: the sessions' processes have homes of their own.
    zelvaro::gnometest::setDefaultSystemRoot(
        {"env", "ZELVARO_GNOME48_ROOT=" + root, ZELVARO_GNOME48_ROOT_SCRIPT, "run"});
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        // One line, in the form ctest counts as a skip.
        if (const std::string why = enterRoot(); !why.empty()) {
            std::cout << "[  SKIPPED ] " << why << "\n";
            return 0;
        }
    }
    return RUN_ALL_TESTS();
}
