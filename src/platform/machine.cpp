/*
 * Maps a Windows view of the machine onto one folder tree. Paths become folders below the root's
 * drives/<letter>, the registry is registry.ini read and written through IniFile, and programs
 * start detached from the program's folder or PATH. Three hook slots (launcher, waiting launcher,
 * pause) and the program-folder override are function-local statics shared by the whole process.
 * An empty slot lets the real behaviour run, and each setter hands back the old value so a
 * ScopedHook can restore it. The registry file is loaded afresh on every read and write.
 */
#include "platform/machine.h"

#include "platform/errors.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace hb::platform {

namespace {

// Created on first use; an empty std::function here means no hook is installed.
Launcher& launcherSlot() {
    static Launcher launcher;
    return launcher;
}

WaitingLauncher& waitingLauncherSlot() {
    static WaitingLauncher launcher;
    return launcher;
}

PauseFunction& pauseSlot() {
    static PauseFunction fn;
    return fn;
}

QString registryPath() {
    return QDir(machineRoot()).filePath(QStringLiteral("registry.ini"));
}

// The entry of `folder` named `name`: the exact spelling when it exists, otherwise the first
// entry whose name matches without regard to case, otherwise `name` itself.
QString matchComponent(const QString& folder, const QString& name) {
    // The exact spelling wins even when another entry differs only in case. A folder that does not
    // exist lists nothing, so the name comes back as given.
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

} // namespace

QString machineRoot() {
    // A set HOLLENBY_ROOT takes precedence over XDG; cleanPath drops a trailing slash and doubled
    // separators, so "/tmp/m/" gives "/tmp/m".
    const QString root = qEnvironmentVariable("HOLLENBY_ROOT");
    if (!root.isEmpty())
        return QDir::cleanPath(root);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/hollenby"));
}

QString driveFolder(QChar letter) {
    return machineRoot() + QStringLiteral("/drives/") + letter.toLower();
}

bool hasDrive(const QString& windowsPath) {
    // Only an ASCII letter followed by ':' counts: "C:\x" and "z:" do, "1:" and "C" do not.
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':'))
        return false;
    const char16_t letter = windowsPath[0].unicode();
    return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
}

QString nativePath(const QString& windowsPath) {
    if (windowsPath.startsWith(QLatin1Char('/')))
        return windowsPath;
    QString rest = windowsPath;
    // A path without a drive, such as "\Quorlen\x" or "temp.sql", lands on drive c.
    QChar drive = QLatin1Char('c');
    if (hasDrive(rest)) {
        drive = rest[0];
        rest = rest.mid(2);
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // Empty parts from doubled or leading separators are skipped, and '..' above the drive's top
    // is dropped. Example: "C:\A\..\B\.\x.sql" keeps [B, x.sql] and gives <root>/drives/c/B/x.sql.
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    QString path = driveFolder(drive);
    // Each part is matched in the path built so far, so a part below a missing folder keeps its
    // own spelling.
    for (const QString& part : parts)
        path += QLatin1Char('/') + matchComponent(path, part);
    return path;
}

std::optional<QString> readRegistryString(const QString& key, const QString& valueName) {
    const IniFile registry(registryPath());
    // contains() separates a missing value from one stored as empty text.
    if (!registry.contains(key, valueName))
        return std::nullopt;
    return registry.value(key, valueName);
}

QString registryProblem() {
    const QString path = registryPath();
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(1).size() >= 0 &&
        file.error() == QFileDevice::NoError)
        return {};
    return QStringLiteral("the registry file %1 cannot be read (%2)")
        .arg(QDir::toNativeSeparators(path), file.errorString());
}

void writeRegistryString(const QString& key, const QString& valueName, const QString& value) {
    // Loads the whole file, changes one value and writes it all back, so other keys and lines
    // survive.
    IniFile registry(registryPath());
    registry.setValue(key, valueName, value);
    // On a fresh machine the root may not exist yet, and saving into it would fail.
    QDir().mkpath(machineRoot());
    if (!registry.save(registryPath()))
        throw Error(QStringLiteral("The registry file %1 cannot be written.")
                        .arg(QDir::toNativeSeparators(registryPath())));
}

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    // A test override wins, then the running application's folder. Without a QCoreApplication, the
    // canonical /proc/self/exe loses its last part: "/opt/x/bin/app" gives "/opt/x/bin".
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

QString setProgramFolder(QString folder) {
    return std::exchange(programFolderOverride(), std::move(folder));
}

QString findProgram(const QString& program) {
    const auto find = [](const QString& name) -> QString {
        const QString beside = QDir(programFolder()).filePath(name);
        const QFileInfo info(beside);
        if (info.isFile() && info.isExecutable())
            return beside;
        return QStandardPaths::findExecutable(name);
    };
    QString found = find(program);
    // Example: "setup.exe" found nowhere is retried as "setup"; the suffix test ignores case.
    if (found.isEmpty() && program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        found = find(program.left(program.size() - 4));
    return found;
}

bool shellExecute(const QString& program, const QString& parameters) {
    const QString executable = findProgram(program);
    if (executable.isEmpty())
        return false;
    const QStringList arguments = QProcess::splitCommand(parameters);
    // A launcher replaces only the start, after the lookup, so it receives the full executable
    // path.
    if (launcherSlot())
        return launcherSlot()(executable, arguments);
    return QProcess::startDetached(executable, arguments, programFolder());
}

namespace {

// Whether the process `pid` has ended (or become a zombie that nobody reaps, as a detached
// program's may in a container).
bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The name may itself contain ')', so the last one ends it. For "123 (sh) S ..." the ')' is at
    // 7 and the state letter at 9. Without any ')', -1 + 2 gives 1, which reads as ended.
    const qsizetype state = line.lastIndexOf(')') + 2; // after "pid (name) "
    return state < 2 || state >= line.size() || line.at(state) == 'Z' || line.at(state) == 'X';
}

// Waits for a process that is not our child: a detached program is the child of another. A
// pidfd tells the end at once; without one, look every few milliseconds.
void waitForExit(qint64 pid, int timeoutMs) {
#ifdef SYS_pidfd_open
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd >= 0) {
        pollfd entry{fd, POLLIN, 0};
        // The pidfd becomes readable when the process ends; poll returns then or at the timeout,
        // and is retried only after a signal.
        while (::poll(&entry, 1, timeoutMs) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return;
    }
    // ESRCH means no such process. Any other failure falls back to looking at /proc every 10 ms
    // until the deadline.
    if (errno == ESRCH)
        return; // ended already
#endif
    QDeadlineTimer deadline(timeoutMs);
    while (!processEnded(pid) && !deadline.hasExpired())
        QThread::msleep(10);
}

} // namespace

bool shellExecuteAndWait(const QString& program, const QString& parameters, int timeoutMs) {
    const QString executable = findProgram(program);
    if (executable.isEmpty())
        return false;
    const QStringList arguments = QProcess::splitCommand(parameters);
    // A waiting launcher is tried first; without one, a plain launcher serves and returns without
    // waiting.
    if (waitingLauncherSlot())
        return waitingLauncherSlot()(executable, arguments, timeoutMs);
    if (launcherSlot())
        return launcherSlot()(executable, arguments);
    qint64 pid = 0;
    if (!QProcess::startDetached(executable, arguments, programFolder(), &pid))
        return false;
    waitForExit(pid, timeoutMs);
    return true;
}

WaitingLauncher setWaitingLauncher(WaitingLauncher launcher) {
    return std::exchange(waitingLauncherSlot(), std::move(launcher));
}

Launcher setLauncher(Launcher launcher) {
    return std::exchange(launcherSlot(), std::move(launcher));
}

void pause(int milliseconds) {
    // A hook receives every value, zero and negative included; the real pause sleeps only for a
    // positive time.
    if (pauseSlot())
        pauseSlot()(milliseconds);
    else if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

PauseFunction setPauseFunction(PauseFunction fn) {
    return std::exchange(pauseSlot(), std::move(fn));
}

} // namespace hb::platform
