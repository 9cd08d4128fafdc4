// The installer as a user runs it: what it prints and the status it ends with, when the machine
// root can be laid out and when one of its files cannot be written.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestSetupProcess : public QObject {
    Q_OBJECT
private slots:
    void reportsReadyOnlyWhenEveryFileIsWritten_data();
    void reportsReadyOnlyWhenEveryFileIsWritten();
};

void TestSetupProcess::reportsReadyOnlyWhenEveryFileIsWritten_data() {
    QTest::addColumn<QString>("blocked"); // a file of the root that a folder stands in for
    QTest::addColumn<QString>("failure"); // what the installer says instead of "ready"
    QTest::newRow("every file written") << QString() << QString();
    QTest::newRow("registry") << "registry.ini"
                              << "hollenby-setup: The registry file %1 cannot be written.";
    QTest::newRow("engine configuration") << "engine.cfg"
                                          << "%1";
}

void TestSetupProcess::reportsReadyOnlyWhenEveryFileIsWritten() {
    QFETCH(QString, blocked);
    QFETCH(QString, failure);
    QTemporaryDir root;
    // A folder in the file's place cannot be written over, not even by root.
    if (!blocked.isEmpty())
        QVERIFY(QDir(root.path()).mkpath(blocked + QStringLiteral("/kept")));
    QProcess setup;
    setup.start(QStringLiteral(HB_SETUP_EXECUTABLE), {QStringLiteral("--root"), root.path()});
    QVERIFY(setup.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(setup.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(setup.readAllStandardError());
    if (failure.isEmpty()) {
        QCOMPARE(setup.exitCode(), 0);
        QCOMPARE(out, QStringLiteral("Machine root ready: %1\n").arg(root.path()));
        QFile registry(root.filePath(QStringLiteral("registry.ini")));
        QVERIFY(registry.open(QIODevice::ReadOnly));
        QVERIFY(registry.readAll().contains("ProgramFilesDir=C:\\Program Files"));
        return;
    }
    QCOMPARE(setup.exitCode(), 1);
    QVERIFY2(!out.contains(QLatin1String("ready")), qPrintable(out));
    QVERIFY2(err.contains(failure.arg(root.filePath(blocked))), qPrintable(err));
    QVERIFY(QFile::exists(root.filePath(blocked + QStringLiteral("/kept"))));
}

QTEST_GUILESS_MAIN(TestSetupProcess)
#include "test_setupprocess.moc"
