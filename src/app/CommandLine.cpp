/*
 * Turns the program's arguments into a CommandLineRequest without acting on them: printing,
 * exiting and talking to a running instance are left to the caller. Options holds the option
 * objects, which addTo() registers with a parser and parseCommandLine() then queries. Checks run
 * in a fixed order: syntax, stray arguments, help, version, more than one operation, then the
 * single operation and its value. A wrong command line comes back as a request with the action
 * Fail and a message, not as an exception.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <utility>

#include "app/AppVersion.h"
#include "engine/SectionSnapper.h"

namespace zelvaro {

namespace {

// Qt wraps the options' texts to the terminal's 80 columns but prints the description as
// given: its paragraphs are wrapped here to the same width.
QString wrapped(const QString& text) {
    // The widest line allowed, one short of the terminal's 80 columns.
    constexpr qsizetype width = 79;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the space before the word: a line of 70 characters still takes a word of 8
            // (79) but not one of 9 (80). A word longer than the width isn't split and gets a line
            // of its own.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Pushed even when empty, which keeps the blank line that "\n\n" puts between paragraphs.
        lines.push_back(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// One set of option objects serves both for registering and for asking what was given, so each
// name is spelled once. A new option must also be added to the list in addTo(), or the parser
// rejects it as unknown.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption listLayouts{
        QStringLiteral("list-layouts"),
        QStringLiteral("Print the names of the layouts, the selected one marked with *.")};
    QCommandLineOption layout{
        QStringLiteral("layout"),
        QStringLiteral("Select the layout NAME for the current monitor and desktop."),
        QStringLiteral("NAME")};
    QCommandLineOption snap{
        QStringLiteral("snap"),
        QStringLiteral("Snap the active window into section N of the layout on its monitor, "
                       "or into the next or previous section."),
        QStringLiteral("N|next|previous")};
    QCommandLineOption panel{QStringLiteral("panel"),
                             QStringLiteral("Open the control panel of the running Zelvaro.")};
    QCommandLineOption quit{QStringLiteral("quit"), QStringLiteral("Quit the running Zelvaro.")};
    // Written by the autostart entry, never typed: hidden from the help.
    QCommandLineOption atLogin{QStringLiteral("at-login")};
    // Qt's own options, taken by QApplication when Zelvaro starts.
    std::vector<QCommandLineOption> qtWithValue;
    std::vector<QCommandLineOption> qtFlags;

    Options() {
        for (const char* name : {"display", "platform", "platformtheme", "platformpluginpath",
                                 "plugin", "session", "name", "style", "stylesheet", "geometry",
                                 "qwindowgeometry", "qwindowtitle", "qwindowicon", "title"}) {
            // The value name makes the parser take the next word as the option's value. Without
            // it, in "-style fusion" the word fusion would count as a stray argument and fail the
            // whole command line.
            QCommandLineOption option(QString::fromLatin1(name), QString(),
                                      QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            qtWithValue.push_back(std::move(option));
        }
        atLogin.setFlags(QCommandLineOption::HiddenFromHelp);
        for (const char* name : {"reverse", "sync", "nograb", "dograb", "widgetcount"}) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            qtFlags.push_back(std::move(option));
        }
    }

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(wrapped(QStringLiteral(
            "Snaps windows into the sections of a layout: drag a window with the modifier "
            "held, or shake it, and release it over a section.\n\nWith Zelvaro running, the "
            "options below talk to it and exit with 0, or with 1 and one line on standard "
            "error. A wrong command line exits with 2. Started again without options, "
            "Zelvaro opens the running one's control panel.")));
        // Qt's own options are commonly written with one dash. This mode reads -platform as the
        // option platform, not as a cluster of the short options p, l, a and so on.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const QCommandLineOption* option :
             {&help, &version, &listLayouts, &layout, &snap, &panel, &quit, &atLogin}) {
            parser.addOption(*option);
        }
        for (const QCommandLineOption& option : qtWithValue) {
            parser.addOption(option);
        }
        for (const QCommandLineOption& option : qtFlags) {
            parser.addOption(option);
        }
    }
};

std::string helpText(const QCommandLineParser& parser) {
    // helpText() names the program by QCoreApplication::applicationFilePath, which is empty
    // before the application object exists: name it ourselves.
    QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    if (firstLineEnd >= 0) {
        text.replace(0, firstLineEnd, QStringLiteral("Usage: zelvaro [options]"));
    }
    return text.trimmed().toStdString();
}

// Callers pass a complete sentence with its full stop, since the hint is appended as a second one.
CommandLineRequest failure(std::string text) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Fail;
    request.text = std::move(text) + " Try \"zelvaro --help\".";
    return request;
}

}  // namespace

std::string commandLineHelp() {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    return helpText(parser);
}

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    const Options options;
    options.addTo(parser);
    // The parser takes the first entry for the program's name and skips it; without this one the
    // first real argument would be lost.
    QStringList list{QStringLiteral("zelvaro")};
    for (const std::string& argument : arguments) {
        list.push_back(QString::fromStdString(argument));
    }
    // parse() reports an error by returning false, where process() would print it and end the
    // program itself.
    if (!parser.parse(list)) {
        return failure(parser.errorText().toStdString());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failure("Unexpected argument '" +
                       parser.positionalArguments().front().toStdString() + "'.");
    }

    CommandLineRequest request;
    // Read before the early returns and not counted as an operation, so it can accompany any other
    // option.
    request.atLogin = parser.isSet(options.atLogin);
    // Help and version win over the operations: "--help --snap x" shows the help, and the bad
    // target is never looked at.
    if (parser.isSet(options.help)) {
        request.action = CommandLineRequest::Action::ShowHelp;
        request.text = helpText(parser);
        return request;
    }
    if (parser.isSet(options.version)) {
        request.action = CommandLineRequest::Action::ShowVersion;
        request.text = "Zelvaro " + appVersion() + " (Build: " + buildNumber() + ")";
        return request;
    }

    int operations = 0;
    for (const QCommandLineOption* option :
         {&options.listLayouts, &options.layout, &options.snap, &options.panel, &options.quit}) {
        // Counts different options, not occurrences: "--snap 1 --quit" gives 2 and fails, while
        // "--snap 1 --snap 2" gives 1, and value() then returns the last one, 2.
        operations += parser.isSet(*option) ? 1 : 0;
    }
    if (operations > 1) {
        return failure("Give only one of --list-layouts, --layout, --snap, --panel and --quit.");
    }
    if (parser.isSet(options.listLayouts)) {
        request.action = CommandLineRequest::Action::ListLayouts;
    } else if (parser.isSet(options.layout)) {
        request.action = CommandLineRequest::Action::SelectLayout;
        request.layoutName = parser.value(options.layout).toStdString();
    } else if (parser.isSet(options.snap)) {
        const QString target = parser.value(options.snap);
        // Parsed here only to reject a bad target early; the request carries the text, so whoever
        // carries out the snap has to parse it again.
        if (!SectionSnapTarget::parse(target.toStdString())) {
            return failure("--snap takes a section number from 1, \"next\" or \"previous\", not '" +
                           target.toStdString() + "'.");
        }
        request.action = CommandLineRequest::Action::Snap;
        request.snapTarget = target.toStdString();
    } else if (parser.isSet(options.panel)) {
        request.action = CommandLineRequest::Action::OpenPanel;
    } else if (parser.isSet(options.quit)) {
        request.action = CommandLineRequest::Action::Quit;
    }
    // With no operation given, the action keeps the default it has in CommandLineRequest.
    return request;
}

}  // namespace zelvaro
