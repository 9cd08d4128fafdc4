#pragma once

#include "data/session.h"
#include "engine/localinstance.h"
#include "office.h"
#include "platform/machine.h"
#include "platform/scopedhook.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/wizard/scriptrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// What the wizard did, in order: "launch <script>", "launch and wait <script>", "pause <ms>",
// "message <text>", "modal <caption>". <script> says which script c:\temp.sql held when the
// tool started: "attach", "login" or "edited" (anything else).
using WizardLog = QStringList;

// Dialogs answered by the test that also note, in the wizard's log, when they were asked.
class LoggingDialogs : public hb::widgets::ScriptedDialogs {
public:
    explicit LoggingDialogs(WizardLog& log) : m_log(log) {}
    QMessageBox::StandardButton message(QWidget* parent,
                                        const hb::widgets::MessageRequest& request) override {
        m_log << QStringLiteral("message ") + request.text;
        return ScriptedDialogs::message(parent, request);
    }
    int execModal(QDialog& dialog) override {
        m_log << QStringLiteral("modal ") + dialog.windowTitle();
        return ScriptedDialogs::execModal(dialog);
    }

private:
    WizardLog& m_log;
};

// A demo office on the local instance whose launches and pauses the test controls: by
// default the query tool really runs, to its end, each time the wizard starts it, and pauses
// take no time.
class WizardOffice {
public:
    enum class Tool { Runs, DoesNotStart };

    static QString golden(const QString& name) {
        QFile file(QStringLiteral(HB_WIZARD_GOLDEN_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("golden file %s missing", qPrintable(name));
        return QString::fromLatin1(file.readAll());
    }
    static QByteArray goldenBytes(const QString& name) { return golden(name).toLatin1(); }

    static hb::setup::InstallOptions demo() {
        hb::setup::InstallOptions options;
        options.demo = true;
        options.demoProperties = 5;
        return options;
    }

    InstalledOffice office{demo()};
    WizardLog log;
    LoggingDialogs dialogs{log};
    Tool tool = Tool::Runs;
    QList<QByteArray> scriptsRun; // c:\temp.sql as each run found it
    hb::platform::ScopedHook<hb::platform::PauseFunction> pauses{
        hb::platform::setPauseFunction,
        [this](int ms) { log << QStringLiteral("pause %1").arg(ms); }};
    hb::platform::ScopedHook<hb::platform::Launcher> launches{
        hb::platform::setLauncher, [this](const QString& exe, const QStringList& arguments) {
            return launch(QStringLiteral("launch "), exe, arguments);
        }};
    hb::platform::ScopedHook<hb::platform::WaitingLauncher> waitingLaunches{
        hb::platform::setWaitingLauncher,
        [this](const QString& exe, const QStringList& arguments, int bound) {
            if (bound < 1000)
                log << QStringLiteral("wait bound too short");
            return launch(QStringLiteral("launch and wait "), exe, arguments);
        }};

    WizardOffice() {
        // The main window's connect step has always put it there before the wizard runs.
        hb::data::Session::defaultSession().addPassword(
            QString::fromLatin1(hb::settings::DocumentDatabase::LocalTablePassword));
        // osql lives beside the program, which for a test is the build's bin folder.
        const QByteArray path = qgetenv("PATH");
        if (!path.startsWith(binFolder().toLocal8Bit() + ':'))
            qputenv("PATH", binFolder().toLocal8Bit() + ':' + path);
    }

    static QString binFolder() {
        return qEnvironmentVariable("HOLLENBY_BIN_DIR", QCoreApplication::applicationDirPath() +
                                                            QStringLiteral("/../bin"));
    }

    static QString scriptFile() { return hb::platform::nativePath(QStringLiteral("c:\\temp.sql")); }

    // "Document" no longer attached: connecting fails until the attach script runs.
    void detachDocument() {
        hb::engine::LocalInstance instance =
            hb::engine::LocalInstance::open(QString::fromLatin1(hb::setup::LocalServer));
        instance.detachDatabase(QStringLiteral("Document"));
    }
    void dropLogin() {
        hb::engine::LocalInstance instance =
            hb::engine::LocalInstance::open(QString::fromLatin1(hb::setup::LocalServer));
        instance.dropLogin(QStringLiteral("quorlen"));
    }
    void attachDocumentFrom(const QString& windowsFolder) {
        hb::engine::LocalInstance instance =
            hb::engine::LocalInstance::open(QString::fromLatin1(hb::setup::LocalServer));
        instance.attachDatabase(QStringLiteral("Document"),
                                windowsFolder + QStringLiteral("\\Document.mdf"),
                                windowsFolder + QStringLiteral("\\Document_log.LDF"));
    }
    // Detaches "Document" and moves its files to `windowsFolder`, which no attach batch names.
    void moveDocumentTo(const QString& windowsFolder) {
        detachDocument();
        QDir().mkpath(hb::platform::nativePath(windowsFolder));
        for (const char* file : {hb::setup::DataFile, hb::setup::LogFile}) {
            const QString from = hb::platform::nativePath(QString::fromLatin1(file));
            const QString to = hb::platform::nativePath(windowsFolder) + QLatin1Char('/') +
                               QFileInfo(from).fileName();
            if (QFileInfo::exists(from) && !QFile::rename(from, to))
                qFatal("cannot move %s", qPrintable(from));
        }
    }
    // c:\temp.sql made a folder: no file can be written there, not even by root.
    void blockScriptFile() {
        QFile::remove(scriptFile());
        QDir().mkpath(scriptFile());
    }
    bool documentAttached() const {
        return hb::engine::LocalInstance::open(QString::fromLatin1(hb::setup::LocalServer))
            .findDatabase(QStringLiteral("Document"))
            .has_value();
    }

private:
    bool launch(const QString& how, const QString& exe, const QStringList& arguments) {
        QFile script(scriptFile());
        const QByteArray bytes = script.open(QIODevice::ReadOnly) ? script.readAll() : QByteArray();
        scriptsRun << bytes;
        const QString name = bytes == goldenBytes(QStringLiteral("attach.sql"))  ? "attach"
                             : bytes == goldenBytes(QStringLiteral("login.sql")) ? "login"
                                                                                 : "edited";
        log << how + name;
        if (QFileInfo(exe).fileName() != QLatin1String("osql") ||
            arguments.join(QLatin1Char(' ')) !=
                QString::fromLatin1(hb::settings::QueryToolArguments))
            log << QStringLiteral("wrong program: %1 %2").arg(exe, arguments.join(' '));
        if (tool == Tool::DoesNotStart)
            return false;
        QProcess process;
        process.start(exe, arguments);
        if (!process.waitForFinished(60000))
            log << QStringLiteral("osql did not finish");
        return true;
    }
};
