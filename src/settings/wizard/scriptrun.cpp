/*
 * Writes a script's lines to the fixed script file and starts the query tool on it through the
 * shell, waiting for it up to ScriptRunWaitLimitMs or not at all. The file is written before
 * anything starts, and a failed write throws, so this call then starts no tool.
 */
#include "settings/wizard/scriptrun.h"

#include "platform/errors.h"
#include "platform/machine.h"

#include <QFile>

namespace hb::settings {

QByteArray scriptFileBytes(const QStringList& lines) {
    QByteArray bytes;
    // The last line gets its CR LF too: {"GO", ""} gives the six bytes GO CR LF CR LF.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

void writeScriptFile(const QStringList& lines) {
    const QString name = QString::fromLatin1(ScriptFile);
    QFile file(platform::nativePath(name));
    const QByteArray bytes = scriptFileBytes(lines);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw Error(QStringLiteral("The script file %1 cannot be written: %2.")
                        .arg(name, file.errorString()));
}

void runScript(const QStringList& lines, ScriptWait wait) {
    writeScriptFile(lines);
    const QString tool = QString::fromLatin1(QueryTool);
    const QString arguments = QString::fromLatin1(QueryToolArguments);
    // A tool that does not start leaves the database as it was; the next probe tells.
    if (wait == ScriptWait::UntilItEnds)
        platform::shellExecuteAndWait(tool, arguments, ScriptRunWaitLimitMs);
    else
        platform::shellExecute(tool, arguments);
}

} // namespace hb::settings
