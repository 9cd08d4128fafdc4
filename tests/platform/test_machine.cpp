/*
 * Tests the platform layer. Windows paths are mapped into a temporary machine root, registry
 * values are read and written under that root, and programs are found beside the executable or on
 * PATH. Pauses and launches go through replaceable seams. ScopedHook installs a replacement
 * through a setter or into a std::function, and puts back the previous one when it leaves scope,
 * so each test hands the real functions on to the next. The launch tests run the real sh, so a
 * POSIX shell must be on PATH.
 */
#include "platform/machine.h"
#include "platform/scopedhook.h"
#include "temproot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace hb::platform;

class MachineTest : public QObject {
    Q_OBJECT
private slots:
    void nativePathMapsIntoTheRoot_data();
    void nativePathMapsIntoTheRoot();
    void registryValues();
    void programsAreFoundBesideTheProgramThenOnPath();
    void pausesAndLaunchesGoThroughTheirSeams();
    void scopedHooksPutBackWhatWasThere();
    void waitingLaunchWaitsForTheEndWithinItsBound_data();
    void waitingLaunchWaitsForTheEndWithinItsBound();
    void waitingLaunchGoesThroughItsSeam();
};

void MachineTest::nativePathMapsIntoTheRoot_data() {
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected"); // relative to the root, or absolute
    QTest::newRow("drive C") << "C:\\Program Files\\Quorlen\\LocalSettings.DB"
                             << "drives/c/Program Files/Quorlen/LocalSettings.DB";
    QTest::newRow("lower-case drive, slashes") << "c:/temp.sql"
                                               << "drives/c/temp.sql";
    QTest::newRow("other drive") << "D:\\data\\x.mdf"
                                 << "drives/d/data/x.mdf";
    QTest::newRow("no drive is on C") << "\\Quorlen\\LocalSettings.DB"
                                      << "drives/c/Quorlen/LocalSettings.DB";
    // Matching ignores case, and each part that exists on disk comes back in its stored spelling.
    QTest::newRow("case-insensitive match") << "C:\\PROGRAM FILES\\quorlen\\localsettings.db"
                                            << "drives/c/Program Files/Quorlen/LocalSettings.DB";
    // Only the existing part is respelled. "program files" becomes "Program Files", while the
    // missing "New Folder\X.txt" stays as typed.
    QTest::newRow("unknown tail kept as written") << "C:\\program files\\New Folder\\X.txt"
                                                  << "drives/c/Program Files/New Folder/X.txt";
    // The ".." is folded away, so C:\Temp\..\temp.sql lands directly in drives/c.
    QTest::newRow("dot-dot") << "C:\\Temp\\..\\temp.sql"
                             << "drives/c/temp.sql";
    // A path that starts with '/' is not a Windows path and comes back unchanged. The test
    // function therefore compares it without putting the root in front.
    QTest::newRow("posix unchanged") << "/tmp/x.db"
                                     << "/tmp/x.db";
}

void MachineTest::nativePathMapsIntoTheRoot() {
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);
    TempMachineRoot root;
    // Creates the one real directory and file that the case-insensitive rows resolve against.
    QDir(root.path()).mkpath(QStringLiteral("drives/c/Program Files/Quorlen"));
    QFile(root.file(QStringLiteral("drives/c/Program Files/Quorlen/LocalSettings.DB")))
        .open(QIODevice::WriteOnly);
    // Relative expectations are made absolute under this root, because nativePath returns full
    // paths.
    const QString want = expected.startsWith(QLatin1Char('/')) ? expected : root.file(expected);
    QCOMPARE(nativePath(windowsPath), want);
}

void MachineTest::registryValues() {
    TempMachineRoot root;
    const QString key =
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    QVERIFY(!readRegistryString(key, QStringLiteral("ProgramFilesDir"))); // no file
    writeRegistryString(key, QStringLiteral("ProgramFilesDir"),
                        QStringLiteral("C:\\Program Files"));
    // Lookup ignores case in both the key path and the value name. The lowercased key and name
    // find the value that was written in mixed case.
    QCOMPARE(
        readRegistryString(key.toLower(), QStringLiteral("programfilesdir")).value_or(QString()),
        QStringLiteral("C:\\Program Files"));
    // A missing name in an existing key gives no value, and so does an existing name under another
    // key.
    QVERIFY(!readRegistryString(key, QStringLiteral("Other")));
    QVERIFY(!readRegistryString(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Else"),
                                QStringLiteral("ProgramFilesDir")));
}

void MachineTest::programsAreFoundBesideTheProgramThenOnPath() {
    // Beside the test executable: write a small program there for the ".exe" fallback.
    const QString beside = QDir(programFolder()).filePath(QStringLiteral("hb-test-tool"));
    QFile f(beside);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(findProgram(QStringLiteral("hb-test-tool")), beside);
    // A trailing ".exe" is dropped, so both spellings find the script beside the program.
    QCOMPARE(findProgram(QStringLiteral("hb-test-tool.exe")), beside);
    // sh is not beside the program, so lookup falls back to PATH and returns a path that ends in
    // /sh.
    QVERIFY(findProgram(QStringLiteral("sh.exe")).endsWith(QLatin1String("/sh")));
    QVERIFY(findProgram(QStringLiteral("no-such-program.exe")).isEmpty());
    // When lookup finds nothing, shellExecute reports failure instead of launching.
    QVERIFY(!shellExecute(QStringLiteral("no-such-program.exe"), QString()));
    QFile::remove(beside);
}

void MachineTest::pausesAndLaunchesGoThroughTheirSeams() {
    QList<int> pauses;
    {
        // While the hook is in scope, pause() passes the milliseconds to the lambda instead of
        // waiting, so 5000 and 1000 cost no time.
        const ScopedHook counted(setPauseFunction, [&](int ms) { pauses << ms; });
        pause(5000);
        pause(1000);
    }
    // Outside the scope, the real pause runs with zero, which leaves the recorded list at two
    // entries.
    pause(0); // the real pause again
    QCOMPARE(pauses, (QList<int>{5000, 1000}));

    QString launched;
    QStringList args;
    // The recording launcher returns true, so shellExecute reports success without starting a
    // process. This hook lasts to the end of the test.
    const ScopedHook recorded(setLauncher, [&](const QString& exe, const QStringList& a) {
        launched = exe;
        args = a;
        return true;
    });
    // The single argument string is split on spaces into four arguments. Backslashes and
    // parentheses are kept as written.
    QVERIFY(shellExecute(QStringLiteral("sh.exe"),
                         QStringLiteral("-E -S(local)\\msde -iC:\\temp.sql -oC:\\temp.log")));
    // The launcher receives sh's resolved path, not the "sh.exe" that was passed in.
    QVERIFY(launched.endsWith(QLatin1String("/sh")));
    QCOMPARE(args, (QStringList{"-E", "-S(local)\\msde", "-iC:\\temp.sql", "-oC:\\temp.log"}));
}

void MachineTest::scopedHooksPutBackWhatWasThere() {
    QStringList calls;
    // recorder builds a launcher that adds its own name to calls. calls is captured by reference
    // and name by value, so each launcher keeps its own name.
    const auto recorder = [&](const QString& name) {
        return [&calls, name](const QString&, const QStringList&) {
            calls << name;
            return true;
        };
    };
    {
        const ScopedHook outer(setLauncher, recorder(QStringLiteral("outer")));
        {
            // Hooks nest. inner replaces outer, and leaving inner's scope puts outer back, which
            // gives the order "inner", "outer".
            const ScopedHook inner(setLauncher, recorder(QStringLiteral("inner")));
            QVERIFY(shellExecute(QStringLiteral("sh.exe"), QString()));
        }
        QVERIFY(shellExecute(QStringLiteral("sh.exe"), QString()));
    }
    QCOMPARE(calls, (QStringList{"inner", "outer"}));
    // setLauncher hands back the launcher it replaces. An empty one here shows that no test
    // launcher is left after both scopes.
    QVERIFY(!setLauncher({})); // the real one again

    // A hook held in a variable.
    std::function<int()> hook = [] { return 1; };
    {
        // ScopedHook also works on a std::function variable: it assigns the new callable and
        // restores the old one when the scope ends.
        const ScopedHook replaced(hook, [] { return 2; });
        QCOMPARE(hook(), 2);
    }
    QCOMPARE(hook(), 1);

    const QString folder = programFolder();
    {
        // A plain value works as well. The program folder moves for the length of the scope and
        // then returns to what it was.
        const ScopedHook moved(setProgramFolder, QStringLiteral("/nowhere"));
        QCOMPARE(programFolder(), QStringLiteral("/nowhere"));
    }
    QCOMPARE(programFolder(), folder);
}

void MachineTest::waitingLaunchWaitsForTheEndWithinItsBound_data() {
    QTest::addColumn<QString>("seconds"); // how long the program runs before it leaves its mark
    QTest::addColumn<int>("bound");       // milliseconds
    QTest::addColumn<bool>("markOnReturn");
    QTest::newRow("ends at once") << "0" << 20000 << true;
    QTest::newRow("ends within the bound") << "0.4" << 20000 << true;
    // With a 100 ms bound and a 1.5 s sleep, the call returns before the mark is written.
    QTest::newRow("outlasts the bound and runs on") << "1.5" << 100 << false;
}

void MachineTest::waitingLaunchWaitsForTheEndWithinItsBound() {
    QFETCH(QString, seconds);
    QFETCH(int, bound);
    QFETCH(bool, markOnReturn);
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("mark"));
    // The call returns true for a program that started, even when the bound runs out first. The
    // double-quoted script must reach sh as one argument after -c.
    QVERIFY(shellExecuteAndWait(
        QStringLiteral("sh.exe"),
        QStringLiteral("-c \"sleep %1; echo done > '%2'\"").arg(seconds, mark), bound));
    // The mark exists on return only when the program ended within the bound.
    QCOMPARE(QFile::exists(mark), markOnReturn);
    // One that outlasted the bound was left running, not ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    // An unknown program fails at once with false, without waiting out the bound.
    QVERIFY(!shellExecuteAndWait(QStringLiteral("no-such-program.exe"), QString(), 100));
}

void MachineTest::waitingLaunchGoesThroughItsSeam() {
    QStringList calls;
    const ScopedHook launcher(setLauncher, [&](const QString& exe, const QStringList& a) {
        calls << QStringLiteral("launch %1 %2").arg(QFileInfo(exe).fileName(), a.join(' '));
        return true;
    });
    // Without a waiting launcher of its own, a test's launcher serves the waiting launch too.
    QVERIFY(shellExecuteAndWait(QStringLiteral("sh.exe"), QStringLiteral("-x"), 1000));
    // Once a waiting launcher is set, shellExecuteAndWait goes to it with the bound, and its false
    // result is passed back. Plain shellExecute still uses the ordinary launcher.
    const ScopedHook waiting(setWaitingLauncher,
                             [&](const QString& exe, const QStringList& a, int bound) {
                                 calls << QStringLiteral("wait %1 %2 %3")
                                              .arg(QFileInfo(exe).fileName(), a.join(' '))
                                              .arg(bound);
                                 return false;
                             });
    QVERIFY(!shellExecuteAndWait(QStringLiteral("sh.exe"), QStringLiteral("-y"), 2000));
    QVERIFY(shellExecute(QStringLiteral("sh.exe"), QStringLiteral("-z")));
    // The entries use file names only, because both launchers receive sh's full path.
    QCOMPARE(calls, (QStringList{"launch sh -x", "wait sh -y 2000", "launch sh -z"}));
}

// Runs this class's slots and returns the failure count for main to add up.
int runMachineTests(int argc, char** argv) {
    MachineTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_machine.moc"
