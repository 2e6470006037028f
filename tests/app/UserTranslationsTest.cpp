/*
 * Checks that a UserTranslations object puts the program's texts into the given locale's language
 * for as long as it lives. Each test builds one, looks texts up while it is in scope and compares
 * them with the expected wording. The lookups go through the application-wide translators, so an
 * object left alive would colour later checks.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>

#include "app/AccessibilityPermission.h"
#include "app/UserTranslations.h"

namespace zelvaro {
namespace {

// Looked up anew at each call, so the result follows the translators installed at that moment;
// without a match Qt returns the English source text.
QString quitButtonText() {
    return QCoreApplication::translate("zelvaro::MainPage", "Quit Zelvaro");
}

TEST(UserTranslations, TheUsersLanguageFindsZelvarosTranslationAndEnglishNeedsNone) {
    struct Case {
        const char* locale;
        bool own;
        const char* quit;
    };
    const Case cases[] = {
        {"de_DE", true, "Zelvaro beenden"},
        {"de_AT", true, "Zelvaro beenden"},  // the language's translation serves its regions
        {"de_CH", true, "Zelvaro beenden"},
        {"en_US", false, "Quit Zelvaro"},
        {"fr_FR", false, "Quit Zelvaro"},  // no translation: the English texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Destroyed at the end of each pass; otherwise the German of de_CH could still answer in
        // the en_US case.
        const UserTranslations translations{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(translations.hasOwn(), c.own);
        EXPECT_EQ(quitButtonText(), QString::fromUtf8(c.quit));
    }
}

TEST(UserTranslations, TheEnglishTextsComeBackOnceTheTranslationsAreGone) {
    {
        const UserTranslations translations{QLocale(QStringLiteral("de_DE"))};
        // Proves that German was in effect inside the block, without which the English result
        // after it would show nothing.
        ASSERT_EQ(quitButtonText(), QStringLiteral("Zelvaro beenden"));
    }
    EXPECT_EQ(quitButtonText(), QStringLiteral("Quit Zelvaro"));
}

TEST(UserTranslations, TextsOutsideWidgetsAreTranslatedToo) {
    const UserTranslations translations{QLocale(QStringLiteral("de_DE"))};
    const ModalAlert alert = AccessibilityPermission::waylandAlert();
    EXPECT_EQ(alert.message, "Zelvaro braucht eine X11-Sitzung.");
    // Stops the test here on a wrong count, before the buttons are indexed.
    ASSERT_EQ(alert.buttons.size(), 2U);
    EXPECT_EQ(alert.buttons[0], "Beenden");
    EXPECT_EQ(alert.buttons[1], "Trotzdem fortfahren");
}

TEST(UserTranslations, QtsOwnTextsFollowTheLanguageWhereQtsTranslationsAreInstalled) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_de.qm"))) {
        GTEST_SKIP() << "Qt's German translation is not installed in " << folder.toStdString();
    }
    const UserTranslations translations{QLocale(QStringLiteral("de_DE"))};
    // The standard buttons of Qt's dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

}  // namespace
}  // namespace zelvaro
