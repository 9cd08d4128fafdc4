#pragma once

#include <QByteArray>
#include <QStringList>

// How the connection wizard runs a script: it writes the lines to one fixed file and starts the
// local instance's query tool on it through the shell.
namespace hb::settings {

inline constexpr const char* ScriptFile = "c:\\temp.sql";
inline constexpr const char* QueryTool = "osql.exe";
inline constexpr const char* QueryToolArguments =
    "-E -S(local)\\msde -iC:\\temp.sql -oC:\\temp.log";

// How long a run that is waited for may take before the wizard goes on all the same.
inline constexpr int ScriptRunWaitLimitMs = 30000;

// The file's bytes: every line ends with CR LF; the text is UTF-8, which the query tool reads.
QByteArray scriptFileBytes(const QStringList& lines);

// Writes `lines` to the script file, creating it or emptying it first. Throws hb::Error with
// words for the user when it cannot be written.
void writeScriptFile(const QStringList& lines);

enum class ScriptWait {
    No,          // start the tool and go on at once
    UntilItEnds, // go on once the tool has ended, or after ScriptRunWaitLimitMs
};

// Writes the script file and starts the query tool on it. A tool that cannot be started is not
// reported: its work is simply not done. Throws hb::Error when the file cannot be written, and
// then starts nothing.
void runScript(const QStringList& lines, ScriptWait wait);

} // namespace hb::settings
