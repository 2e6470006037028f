#include "platform/qt/QtProcessStarter.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zelvaro {

std::optional<std::string> QtProcessStarter::startDetached(
    const std::string& program, const std::vector<std::string>& arguments) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    process.setArguments(list);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return process.errorString().toStdString();
    }
    return std::nullopt;
}

}  // namespace zelvaro
