/*
 * Checks what the session reports before Qt starts, with the platform and display variables set
 * anew for each case. An empty result from prepareApplication means the program may start, and
 * otherwise it holds the line that explains the refusal. The call also leaves its choice of
 * platform in the environment, where Qt looks for it.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <string>

#include "platform/x11/X11DesktopSession.h"
#include "support/ScopedVariable.h"

namespace zelvaro {
namespace {

TEST(X11DesktopSession, BeforeQtStartsItAsksForXcbAndAnAnsweringDisplay) {
    struct Case {
        const char* name;
        std::optional<QByteArray> platform;  // QT_QPA_PLATFORM; none: unset
        std::optional<QByteArray> display;   // DISPLAY; none: unset
        std::optional<std::string> line;     // none: Zelvaro starts
        QByteArray platformAfter;
    };
    // The cases with ":9999" count on no X server answering at that number on the machine running
    // the tests.
    const Case cases[] = {
        {"no display", std::nullopt, std::nullopt,
         "Zelvaro needs an X11 session, and DISPLAY is not set.", "xcb"},
        {"an empty display", std::nullopt, QByteArray(""),
         "Zelvaro needs an X11 session, and DISPLAY is not set.", "xcb"},
        {"a display without a server", std::nullopt, QByteArray(":9999"),
         "Zelvaro needs an X11 session, and the X display \":9999\" does not answer.", "xcb"},
        {"xcb asked for", QByteArray("xcb"), QByteArray(":9999"),
         "Zelvaro needs an X11 session, and the X display \":9999\" does not answer.", "xcb"},
        // Another platform chosen on purpose (the offscreen one of the tests) is left alone.
        {"another platform", QByteArray("offscreen"), std::nullopt, std::nullopt, "offscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        ScopedVariable display("DISPLAY", c.display);
        // Built after both variables are set, so the case's values are in place whether the
        // constructor or prepareApplication reads them.
        X11DesktopSession session;
        EXPECT_EQ(session.prepareApplication(), c.line);
        // The table expects "xcb" even where the start is refused; a platform chosen beforehand
        // stays as it was.
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.platformAfter);
        EXPECT_EQ(session.displayName(), c.display ? c.display->toStdString() : "");
    }
}

}  // namespace
}  // namespace zelvaro
