// The program as `cmake --install` lays it out in a throwaway prefix: what a desktop needs of
// it, and the installed program finding its own files in its program folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

class TestInstalled : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void executablesShareTheProgramFolder_data();
    void executablesShareTheProgramFolder();
    void menuEntry();
    void iconAtEverySize_data();
    void iconAtEverySize();
    void programFindsItsFilesBesideItself_data();
    void programFindsItsFilesBesideItself();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    QTemporaryDir m_prefix;
};

namespace {

const QString ProgramFolder = QStringLiteral("lib/hollenby");

// The names of the files that are opened, created or moved into one folder while it lives, as
// the kernel reports them: what a program looks for there, seen from outside.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd < 0 || inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                          IN_OPEN | IN_CREATE | IN_MOVED_TO) < 0)
            qFatal("cannot watch %s", qPrintable(folder));
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The names touched so far.
    const QSet<QString>& touched() {
        alignas(inotify_event) char buffer[8192];
        ssize_t size;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len)
                    m_touched.insert(QFile::decodeName(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_touched;
    }

private:
    int m_fd;
    QSet<QString> m_touched;
};

// Runs a program to its end; its exit code, with its output on failure.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(600000))
        qFatal("%s did not end", qPrintable(program));
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList sorted(const QSet<QString>& names) {
    QStringList list = names.values();
    list.sort();
    return list;
}

} // namespace

void TestInstalled::initTestCase() {
    QVERIFY(m_prefix.isValid());
    QString output;
    QVERIFY2(run(QStringLiteral(HB_CMAKE),
                 {QStringLiteral("--install"), QStringLiteral(HB_BUILD_DIR),
                  QStringLiteral("--prefix"), m_prefix.path()},
                 &output) == 0,
             qPrintable(output));
}

void TestInstalled::executablesShareTheProgramFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onPath"); // started from bin/
    QTest::newRow("the program") << "hollenby" << true;
    QTest::newRow("the installer") << "hollenby-setup" << true;
    QTest::newRow("the web publisher") << "hollenby-web" << true;
    QTest::newRow("osql, started by the connection wizard") << "osql" << false;
}

void TestInstalled::executablesShareTheProgramFolder() {
    QFETCH(QString, name);
    QFETCH(bool, onPath);
    const QFileInfo program(installed(ProgramFolder + QLatin1Char('/') + name));
    QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
    const QFileInfo launcher(installed(QStringLiteral("bin/") + name));
    QCOMPARE(launcher.exists(), onPath);
    if (onPath) {
        // A link, so the program's own folder is still the program folder.
        QVERIFY(launcher.isSymLink());
        QCOMPARE(launcher.canonicalFilePath(), program.canonicalFilePath());
    }
}

void TestInstalled::menuEntry() {
    const QString entry = installed(QStringLiteral("share/applications/hollenby.desktop"));
    QString complaints;
    QCOMPARE(run(QStringLiteral("desktop-file-validate"), {entry}, &complaints), 0);
    QCOMPARE(complaints, QString());

    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;"));
    // What it starts and shows is installed.
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + keys.value(QStringLiteral("Exec"))))
                .isExecutable());
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg")
                                            .arg(keys.value(QStringLiteral("Icon"))))));
}

void TestInstalled::iconAtEverySize_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestInstalled::iconAtEverySize() {
    QFETCH(int, size);
    const QImage icon(
        installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/hollenby.png").arg(size)));
    QCOMPARE(icon.size(), QSize(size, size));
    // The house's wall fills the middle; the corners stay clear.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size * 2 / 3)), 255);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
}

void TestInstalled::programFindsItsFilesBesideItself_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("files"); // looked for in the program folder
    QTest::newRow("the shipped Turkish translation")
        << "Turkish"
        << QStringList{"Hollenby.Constants.Turkish", "Hollenby.Forms.Turkish",
                       "webtoolwarning.htm"};
    // A writable program folder (as a translator's copy is) gets a new language's files.
    QTest::newRow("a new language is written beside the program")
        << "Klingon"
        << QStringList{"Hollenby.Constants.Klingon", "Hollenby.Forms.Klingon",
                       "webtoolwarning.htm"};
}

void TestInstalled::programFindsItsFilesBesideItself() {
    QFETCH(QString, language);
    QFETCH(QStringList, files);
    // A fresh machine root, laid out by the installed installer.
    QTemporaryDir root;
    QString output;
    QVERIFY2(run(installed(QStringLiteral("bin/hollenby-setup")),
                 {QStringLiteral("--root"), root.path(), QStringLiteral("--language"), language},
                 &output) == 0,
             qPrintable(output));

    const QString folder = installed(ProgramFolder);
    FolderWatch watch(folder);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOLLENBY_ROOT"), root.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(installed(QStringLiteral("bin/hollenby")), {});
    QVERIFY(program.waitForStarted());
    const QSet<QString> wanted(files.cbegin(), files.cend());
    // Start-up takes as long as it takes; the program is only ended once all were seen.
    QTRY_VERIFY_WITH_TIMEOUT(
        watch.touched().contains(wanted) || program.state() == QProcess::NotRunning, 300000);
    const bool ran = program.state() == QProcess::Running;
    program.terminate();
    if (!program.waitForFinished(30000))
        program.kill();
    QVERIFY2(ran, "the installed program ended by itself");
    QCOMPARE(sorted(watch.touched() & wanted), files);
    for (const QString& file : files)
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + file), qPrintable(file));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "test_installed.moc"
