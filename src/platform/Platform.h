#pragma once

#include "platform/ActiveWindowSource.h"
#include "platform/AutostartEntry.h"
#include "platform/Clock.h"
#include "platform/DesktopSpaces.h"
#include "platform/GlobalEventMonitors.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/SessionSupport.h"
#include "platform/UrlOpener.h"
#include "platform/UserNotifier.h"
#include "platform/WindowEventSource.h"
#include "platform/WindowServer.h"
#include "platform/Windowing.h"

namespace zelvaro {

// Every desktop service the model, engine and overlay use. The program fills it with the
// desktop backend picked for the session (DesktopBackend) and the Qt windowing layer; tests
// with the simulated desktop.
struct Platform {
    ScreenSource* screens = nullptr;
    PointerSource* pointer = nullptr;
    WindowServer* windows = nullptr;
    WindowEventSource* windowEvents = nullptr;
    GlobalEventMonitors* monitors = nullptr;
    DesktopSpaces* spaces = nullptr;
    AutostartEntry* autostart = nullptr;
    UrlOpener* urls = nullptr;
    SessionSupport* session = nullptr;
    Clock* clock = nullptr;
    Windowing* windowing = nullptr;
    ActiveWindowSource* activeWindow = nullptr;
    UserNotifier* notifier = nullptr;  // none: problems are only printed

    // The process-wide services, installed once by the program before any process-wide
    // object is made.
    static Platform& current();
    static void install(const Platform& platform);
};

}  // namespace zelvaro
