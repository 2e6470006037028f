/*
 * Runs findDesktopSession under made-up desktop environments and checks which backend comes back,
 * told by the object's dynamic type. Each table row sets three variables, picks a session and
 * drops both before the next row. In builds with the KDE backend a second test checks what that
 * session does with QT_QPA_PLATFORM.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/DesktopSessions.h"
#include "platform/gnome/GnomeDesktopSession.h"
#include "platform/x11/X11DesktopSession.h"
#include "support/ScopedVariable.h"
#ifdef ZELVARO_KDE_BACKEND_BUILT
#include "platform/kde/KdeDesktopSession.h"
#endif

namespace zelvaro {
namespace {

enum class Picked { x11, gnome, kde };

// X11 is what remains when the other casts fail. The EXPECT fails the test for a session of an
// unknown type even where x11 was expected; ASSERT would not compile in a function that returns a
// value.
Picked kindOf(const DesktopSession& session) {
    if (dynamic_cast<const GnomeDesktopSession*>(&session) != nullptr) return Picked::gnome;
#ifdef ZELVARO_KDE_BACKEND_BUILT
    if (dynamic_cast<const KdeDesktopSession*>(&session) != nullptr) return Picked::kde;
#endif
    EXPECT_NE(dynamic_cast<const X11DesktopSession*>(&session), nullptr);
    return Picked::x11;
}

TEST(DesktopSessionPick, TheEnvironmentNamesTheBackend) {
#ifdef ZELVARO_KDE_BACKEND_BUILT
    const Picked plasmaWayland = Picked::kde;
#else
    const Picked plasmaWayland = Picked::x11;
#endif
    const std::optional<QByteArray> unset;
    struct Case {
        std::optional<QByteArray> desktop;  // XDG_CURRENT_DESKTOP
        std::optional<QByteArray> sessionType;
        std::optional<QByteArray> waylandDisplay;
        Picked picked;
    };
    // KDE must be a whole entry of the colon-separated list, so Unity:KDE counts and KDEX does
    // not. It also needs a Wayland display, and one set to an empty string counts as none, whereas
    // GNOME is picked with or without one.
    const Case cases[] = {
        {QByteArray("KDE"), QByteArray("wayland"), QByteArray("wayland-0"), plasmaWayland},
        // The display decides: a nested or started-by-hand KWin sets no session type.
        {QByteArray("KDE"), unset, QByteArray("wayland-0"), plasmaWayland},
        {QByteArray("Unity:KDE"), unset, QByteArray("wayland-1"), plasmaWayland},
        // Plasma on X11 is an X11 desktop like any other.
        {QByteArray("KDE"), QByteArray("x11"), unset, Picked::x11},
        {QByteArray("KDE"), QByteArray("x11"), QByteArray(""), Picked::x11},
        // Without a display to reach KWin's Wayland side, the X11 backend's Wayland alert.
        {QByteArray("KDE"), QByteArray("wayland"), unset, Picked::x11},
        {QByteArray("KDEX"), unset, QByteArray("wayland-0"), Picked::x11},
        {QByteArray("GNOME"), QByteArray("wayland"), QByteArray("wayland-0"), Picked::gnome},
        {QByteArray("ubuntu:GNOME"), QByteArray("x11"), unset, Picked::gnome},
        // Another compositor: the X11 backend, which tells the user it sees Xwayland only.
        {QByteArray("sway"), QByteArray("wayland"), QByteArray("wayland-1"), Picked::x11},
        {QByteArray("XFCE"), QByteArray("x11"), unset, Picked::x11},
        {unset, unset, unset, Picked::x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_CURRENT_DESKTOP " + c.desktop.value_or("(unset)").toStdString() +
                     ", XDG_SESSION_TYPE " + c.sessionType.value_or("(unset)").toStdString() +
                     ", WAYLAND_DISPLAY " + c.waylandDisplay.value_or("(unset)").toStdString());
        // The variables need names: an unnamed temporary would be gone before findDesktopSession
        // runs. Being declared first, they also outlive the session.
        const ScopedVariable desktop("XDG_CURRENT_DESKTOP", c.desktop);
        const ScopedVariable sessionType("XDG_SESSION_TYPE", c.sessionType);
        const ScopedVariable waylandDisplay("WAYLAND_DISPLAY", c.waylandDisplay);
        const std::unique_ptr<DesktopSession> session = findDesktopSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(kindOf(*session), c.picked);
    }
}

#ifdef ZELVARO_KDE_BACKEND_BUILT
TEST(DesktopSessionPick, APlasmaSessionAsksQtForWaylandUnlessAPlatformIsNamed) {
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", QByteArray("KDE"));
    const ScopedVariable display("WAYLAND_DISPLAY", QByteArray("wayland-0"));
    {
        // Each block has its own scope, so the platform variable of one ends before the other sets
        // its own. Qt reads QT_QPA_PLATFORM when the application object is made, so
        // prepareApplication has to write it before that.
        const ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
        KdeDesktopSession session;
        EXPECT_EQ(session.prepareApplication(), std::nullopt);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
        EXPECT_EQ(session.displayName(), "wayland-0");
    }
    {
        const ScopedVariable platform("QT_QPA_PLATFORM", QByteArray("offscreen"));
        KdeDesktopSession session;
        EXPECT_EQ(session.prepareApplication(), std::nullopt);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
    }
}
#endif

}  // namespace
}  // namespace zelvaro
