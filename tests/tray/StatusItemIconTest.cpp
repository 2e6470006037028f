#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TemporaryFolder.h"
#include "tray/StatusItemIcon.h"

namespace zelvaro {
namespace {

// Gives QIcon a theme of its own for one test and puts Qt's icon settings back afterwards.
class StatusItemIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedSearchPaths_ = QIcon::themeSearchPaths();
        savedFallbackPaths_ = QIcon::fallbackSearchPaths();
        savedTheme_ = QIcon::themeName();
        savedFallbackTheme_ = QIcon::fallbackThemeName();
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(savedSearchPaths_);
        QIcon::setFallbackSearchPaths(savedFallbackPaths_);
        QIcon::setFallbackThemeName(savedFallbackTheme_);
        QIcon::setThemeName(savedTheme_);
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string square(const char* colour) {
        return std::string(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                   "<rect width=\"16\" height=\"16\" fill=\"") +
               colour + "\"/></svg>\n";
    }
    // A theme "test" under `icons`, holding the symbolic icon when `withIcon`, used as the
    // only theme Qt looks in.
    static void useTheme(const std::filesystem::path& icons, bool withIcon) {
        write(icons / "test" / "index.theme",
              "[Icon Theme]\nName=test\nDirectories=symbolic/apps\n\n[symbolic/apps]\n"
              "Size=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        if (withIcon) {
            write(icons / "test" / "symbolic" / "apps" /
                      (StatusItemIcon::themeIconName().toStdString() + ".svg"),
                  square("#ff0000"));
        }
        QIcon::setThemeSearchPaths({QString::fromStdString(icons.string())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setFallbackThemeName(QStringLiteral("test"));
        QIcon::setThemeName(QStringLiteral("test"));
    }
    // The colour a 32-pixel picture of the icon has inside its left column.
    static QColor leftColumnColour(const QIcon& icon) {
        const QImage image = icon.pixmap(32, 32).toImage();
        if (image.isNull()) {
            return {};
        }
        return image.pixelColor(image.width() * 3 / 10, image.height() / 2);
    }

    TemporaryFolder folder_;
    QStringList savedSearchPaths_;
    QStringList savedFallbackPaths_;
    QString savedTheme_;
    QString savedFallbackTheme_;
};

TEST_F(StatusItemIconTest, ThemeThenInstalledFileThenDrawn) {
    enum class Installed { none, shipped, broken };
    struct Case {
        const char* name;
        bool inTheme;
        Installed installed;
        QColor expected;
    };
    const QColor themed(0xff, 0, 0);
    const QColor shipped(0x7f, 0x7f, 0x7f);  // the fill of data/icons' symbolic icon
    const QColor drawnBlue(0x3d, 0x8e, 0xe6);
    const Case cases[] = {
        {"the theme's icon comes first", true, Installed::shipped, themed},
        {"the installed file when the theme has none", false, Installed::shipped, shipped},
        {"drawn when neither has one", false, Installed::none, drawnBlue},
        {"drawn when the installed file draws nothing", false, Installed::broken, drawnBlue},
    };
    const std::filesystem::path repository =
        std::filesystem::path(ZELVARO_TEST_SOURCE_DIR).parent_path();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case: Qt remembers what it found under a search path.
        const std::filesystem::path root = folder_.root() / std::to_string(index++);
        useTheme(root / "icons", c.inTheme);
        const std::filesystem::path share = root / "prefix" / "share";
        const std::filesystem::path installed =
            StatusItemIcon::installedIconPath(QString::fromStdString(share.string())).toStdString();
        EXPECT_EQ(installed, share / "icons" / "hicolor" / "symbolic" / "apps" /
                                 "dev.zelvaro.Zelvaro-symbolic.svg");
        if (c.installed == Installed::shipped) {
            std::filesystem::create_directories(installed.parent_path());
            std::filesystem::copy_file(
                repository / "data" / "icons" / "dev.zelvaro.Zelvaro-symbolic.svg", installed);
        } else if (c.installed == Installed::broken) {
            write(installed, "not an image\n");
        }
        // The share folder is given as <prefix>/bin/../share, as the program forms it.
        const QIcon icon = StatusItemIcon::make(
            QString::fromStdString((root / "prefix" / "bin").string()) + "/../share");
        const QColor colour = leftColumnColour(icon);
        EXPECT_EQ(colour.name(), c.expected.name());
        EXPECT_EQ(colour.alpha(), 255);
    }
}

// A GTK panel recolours a symbolic icon by forcing one fill on every shape (a style sheet of
// rect, circle and path fills), whatever the file says; strokes keep their colour. The icon
// must stay a window of two sections, not turn into a solid block.
TEST_F(StatusItemIconTest, TheSymbolicIconKeepsItsShapeWhenAPanelRecoloursItsFills) {
    const std::filesystem::path repository =
        std::filesystem::path(ZELVARO_TEST_SOURCE_DIR).parent_path();
    std::ifstream in(repository / "data" / "icons" / "dev.zelvaro.Zelvaro-symbolic.svg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("stroke="), std::string::npos) << "symbolic icons are drawn in fills";
    EXPECT_EQ(text.find("stroke:"), std::string::npos) << "symbolic icons are drawn in fills";
    // Qt's SVG reader takes no style sheets: the same forced fill, on each shape.
    for (const std::string shape : {"<rect", "<circle", "<path"}) {
        for (std::size_t at = text.find(shape); at != std::string::npos;
             at = text.find(shape, at + 1)) {
            text.insert(at + shape.size(), " style=\"fill:#ff0000\"");
        }
    }
    const std::filesystem::path recoloured = folder_.root() / "recoloured.svg";
    write(recoloured, text);
    const QImage image =
        QIcon(QString::fromStdString(recoloured.string())).pixmap(32, 32).toImage();
    ASSERT_FALSE(image.isNull());
    // The left section and the outline are the panel's colour; the right section is empty.
    EXPECT_EQ(image.pixelColor(9, 16).name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(image.pixelColor(2, 16).name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(image.pixelColor(22, 16).alpha(), 0) << "the right section is filled in";
}

}  // namespace
}  // namespace zelvaro
