#pragma once

#include <filesystem>

namespace zelvaro {

class OverlayViews;
class SimDesktop;
class SimWindowing;

// What every app test shares, set up once per test program before the first test: a Qt
// application on the offscreen platform, temporary data, config and home folders in the
// environment, and one simulated desktop installed as the platform (the process-wide model
// objects keep the platform they were made with, so it must outlive every test).
struct AppTestEnvironment {
    static SimDesktop& desktop();
    static SimWindowing& windowing();
    static OverlayViews& views();
    static std::filesystem::path scratchFolder();
};

}  // namespace zelvaro
