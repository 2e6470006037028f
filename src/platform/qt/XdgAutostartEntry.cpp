/*
 * Keeps one desktop entry file in the autostart folder in step with one program path. entryText
 * composes the file with the help of the escaping functions, write puts it in place and
 * unregisterItem deletes it. status reads it back through readEntry and compares the Exec line as
 * raw, still escaped text with what execLine gives now, so a change to the escaping makes existing
 * entries differ and be rewritten. Although const, status can therefore change the disk. Nothing
 * read is kept between calls: the file itself is the record.
 */
#include "platform/qt/XdgAutostartEntry.h"

#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/StandardFolders.h"

namespace zelvaro {

namespace {

// The carriage return is in the set so that a file with CRLF line ends reads the same; getline has
// already taken the newline. Text of nothing but blanks gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The Desktop Entry rules' escapes of a string value.
std::string stringValue(const std::string& text) {
    std::string value;
    // Each character is looked at once, so a backslash added here is not escaped again.
    for (char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value.push_back(c);
        }
    }
    return value;
}

// What the [Desktop Entry] group says: whether it switches the entry off (Hidden=true, or
// GNOME's own X-GNOME-Autostart-enabled=false, which its session settings write) and its
// Exec line as written.
struct EntryFacts {
    bool switchedOff = false;
    std::string execLine;
};

// One switching-off line is enough, as nothing sets switchedOff back to false, while a later Exec
// line replaces an earlier one. Values are compared exactly: `Hidden=True` does not switch the
// entry off.
EntryFacts readEntry(std::istream& in) {
    EntryFacts facts;
    bool inMainGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        if (text.front() == '[') {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        // Split at the first equals sign, so that a value holding more of them stays whole:
        // `Exec=a --x=1` gives `a --x=1`.
        const auto equals = text.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = trimmed(text.substr(0, equals));
        const std::string value = trimmed(text.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            facts.switchedOff = true;
        } else if (key == "Exec") {
            facts.execLine = value;
        }
    }
    return facts;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(std::string executable, std::string applicationId)
    : executable_(std::move(executable)),
      applicationId_(applicationId.empty() ? std::string("Zelvaro") : std::move(applicationId)) {}

std::filesystem::path XdgAutostartEntry::entryPath() const {
    return StandardFolders::config() / "autostart" / (applicationId_ + ".desktop");
}

AutostartStatus XdgAutostartEntry::status() const {
    const std::filesystem::path path = entryPath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return AutostartStatus::notRegistered;
    }
    std::ifstream in(path);
    if (!in) {
        return AutostartStatus::notRegistered;
    }
    const EntryFacts facts = readEntry(in);
    if (facts.switchedOff) {
        return AutostartStatus::notRegistered;
    }
    // Reached only for an entry that is not switched off: write replaces the whole file, with
    // X-GNOME-Autostart-enabled=true in it, and would otherwise undo the user's choice. The build
    // folder is looked for only when the lines differ.
    if (facts.execLine != execLine(executable_) && !runsFromBuildFolder(executable_)) {
        // Best effort: the entry still starts a Zelvaro when it cannot be rewritten.
        static_cast<void>(write());
    }
    return AutostartStatus::enabled;
}

bool XdgAutostartEntry::runsFromBuildFolder(const std::filesystem::path& program) {
    std::error_code error;
    return std::filesystem::is_regular_file(program.parent_path() / "CMakeCache.txt", error);
}

// The three passes must keep this order, the reverse of the order in which a reader undoes them.
// For the path /o/a$5% the first gives "/o/a\$5%", the second "/o/a\$5%%" and the last
// "/o/a\\$5%%". A backslash in the path ends up as four.
std::string XdgAutostartEntry::execValue(const std::string& program) {
    // Quoted-argument rule: a backslash before each of " ` $ and \.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    // Field codes: a literal percent sign is doubled.
    std::string withFieldCodes;
    for (char c : quoted) {
        withFieldCodes.push_back(c);
        if (c == '%') {
            withFieldCodes.push_back('%');
        }
    }
    // String-value escapes, which a reader undoes before it splits the arguments.
    return stringValue(withFieldCodes);
}

std::string XdgAutostartEntry::execLine(const std::string& program) {
    return execValue(program) + " " + atLoginOption;
}

std::string XdgAutostartEntry::entryText() const {
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=Zelvaro\n"
         << "Comment=Snaps windows into sections of the screen\n"
         << "Exec=" << execLine(executable_)
         << "\n"
         // A session skips the entry when the program is gone; a string value, not quoted.
         << "TryExec=" << stringValue(executable_) << "\n"
         << "Icon=" << applicationId_ << "\n"
         << "Terminal=false\n"
         << "X-GNOME-Autostart-enabled=true\n";
    return text.str();
}

std::optional<std::string> XdgAutostartEntry::registerItem() { return write(); }

std::optional<std::string> XdgAutostartEntry::write() const {
    const std::filesystem::path path = entryPath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        return "Cannot create the folder " + path.parent_path().string() + ": " + error.message();
    }
    // Written aside and renamed into place, so that a session starting meanwhile never reads
    // half an entry.
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        return "Cannot write " + path.string() + ": " + file.errorString().toStdString();
    }
    const std::string text = entryText();
    // A short write counts as a failure, and commit is tried only after a full one. Returning
    // without a commit leaves an entry already there untouched, as QSaveFile then drops its
    // temporary file.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return "Cannot write " + path.string() + ": " + file.errorString().toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> XdgAutostartEntry::unregisterItem() {
    const std::filesystem::path path = entryPath();
    std::error_code error;
    // For a missing file remove returns false without setting the error, so only the error tells a
    // failure.
    std::filesystem::remove(path, error);
    if (error) {
        return "Cannot remove " + path.string() + ": " + error.message();
    }
    return std::nullopt;
}

}  // namespace zelvaro
