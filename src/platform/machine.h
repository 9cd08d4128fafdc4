#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The machine the program believes it runs on: Windows paths, the registry, the program's own
// folder, programs started through the shell and pauses. Everything lives below one folder, the
// machine root ($HOLLENBY_ROOT, by default $XDG_DATA_HOME/hollenby).
namespace hb::platform {

// The machine root folder (not created here).
QString machineRoot();

// Maps a Windows path ("C:\Program Files\x", "c:/temp.sql", "\Quorlen\x") to a native path
// below the machine root. A POSIX absolute path is returned unchanged. Components that do not
// exist with the exact spelling are matched without regard to case, as Windows would.
QString nativePath(const QString& windowsPath);

// Whether a Windows path starts with a drive ("C:").
bool hasDrive(const QString& windowsPath);

// The native folder of drive `letter` (drives/<lower-case letter>), whether it exists or not.
QString driveFolder(QChar letter);

// Reads a text value of the registry (registry.ini below the machine root). `key` is a full
// key such as "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion". A missing file,
// key or value gives std::nullopt. The registry is read-only for the program.
std::optional<QString> readRegistryString(const QString& key, const QString& valueName);

// Why the registry cannot be read, in a user's words naming the file, or the empty text when
// it can (or is simply not there). A registry that cannot be read reads as empty.
QString registryProblem();

// Writes a registry value; only the installer and tests use it. Throws hb::Error, naming the
// file, when it cannot be written.
void writeRegistryString(const QString& key, const QString& valueName, const QString& value);

// The folder of the running executable, where the program's own files (language files, the
// local warning page) are found.
QString programFolder();
// Tests put a throwaway folder in its place (see ScopedHook); empty stands for the
// executable's own. Returns the folder set before.
QString setProgramFolder(QString folder);

// Starts `program` through the shell, detached and without waiting: looked up in the program's
// folder, then on PATH; a name ending in ".exe" that is not found is looked up again without
// it. `parameters` is one command-line text, split as a shell would. The working folder is the
// program's folder. Returns false when the program cannot be found or started.
bool shellExecute(const QString& program, const QString& parameters);

// Starts `program` as shellExecute does, then waits until it has ended, but no longer than
// `timeoutMs`: a program still running then goes on running unwatched. For a caller that must
// know a program has read its input before the input is rewritten. Returns false when the
// program cannot be found or started.
bool shellExecuteAndWait(const QString& program, const QString& parameters, int timeoutMs);

// Tests replace how programs are started (record, or run and wait) and how pauses pass, through
// a ScopedHook. Each setter returns the hook it replaced; an empty one stands for the real one.
using Launcher = std::function<bool(const QString& executable, const QStringList& arguments)>;
Launcher setLauncher(Launcher launcher);
// The launch that waits; unset, an installed launcher serves it as well.
using WaitingLauncher =
    std::function<bool(const QString& executable, const QStringList& arguments, int timeoutMs)>;
WaitingLauncher setWaitingLauncher(WaitingLauncher launcher);
QString findProgram(const QString& program); // empty when not found

using PauseFunction = std::function<void(int milliseconds)>;
void pause(int milliseconds);
PauseFunction setPauseFunction(PauseFunction fn);

} // namespace hb::platform
