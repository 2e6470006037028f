#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace zelvaro {

namespace {

// A relative XDG value is invalid by the base-directory rules; the Qt of older
// distributions takes it as given, so it falls back to the default here.
std::filesystem::path standardFolder(QStandardPaths::StandardLocation location,
                                     const char* underHome) {
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        folder = QDir::homePath() + QLatin1String(underHome);
    }
    return std::filesystem::path(folder.toStdString());
}

}  // namespace

std::filesystem::path StandardFolders::data() {
    return standardFolder(QStandardPaths::GenericDataLocation, "/.local/share");
}

std::filesystem::path StandardFolders::config() {
    return standardFolder(QStandardPaths::GenericConfigLocation, "/.config");
}

}  // namespace zelvaro
