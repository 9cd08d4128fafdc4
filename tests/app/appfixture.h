/*
 * Provides fixtures for start-up tests. RecordedSteps turns the start-up callbacks into entries in
 * a call list, and any named step can be made to throw. DemoOffice installs a demo office, scripts
 * the dialogs, and starts the main form with those recorded steps; it can also move the database
 * file away to make connecting fail. OtherWorkstation opens a second connection under its own
 * name, so values can be read or changed as another workstation would.
 */
#pragma once

#include "about/advertisingform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "browsertestmain.h"
#include "data/database.h"
#include "data/params.h"
#include "office.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "property/propertydata.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The steps other parts supply, recorded; any of them can be made to fail.
struct RecordedSteps {
    QStringList calls;
    QString failing;                  // "language" or "web": that step throws
    std::function<void()> wizardWork; // what the wizard does, if anything

    hb::app::StartupSteps steps() {
        hb::app::StartupSteps s;
        // Records the call first, so it is listed even when wizardWork throws.
        s.connectionWizard = [this] {
            calls << QStringLiteral("wizard");
            if (wizardWork)
                wizardWork();
        };
        s.loadLanguage = [this](hb::app::TREMainForm&, const QString& language) {
            calls << QStringLiteral("language ") + language;
            failIf(QStringLiteral("language"));
        };
        s.showWebStartPage = [this](hb::app::TREMainForm& form) {
            // The recorded name says whether the sponsor form was already visible when the web
            // step ran, which lets a test check the order.
            calls << (form.AdvertisingForm && form.AdvertisingForm->isVisible()
                          ? QStringLiteral("web after sponsor")
                          : QStringLiteral("web"));
            failIf(QStringLiteral("web"));
        };
        return s;
    }

private:
    void failIf(const QString& step) {
        // A failing step throws only after its call has been recorded.
        if (failing == step)
            throw hb::Error(QStringLiteral("The %1 step failed.").arg(step));
    }
};

// A demo office on the local instance, with dialogs answered by the test.
struct DemoOffice {
    static hb::setup::InstallOptions demo() {
        hb::setup::InstallOptions options;
        options.demo = true;
        options.demoProperties = 5;
        return options;
    }

    // Members are built in order, so the office exists before the scripted dialogs and steps, and
    // it is torn down after them.
    InstalledOffice office{demo()};
    hb::widgets::ScriptedDialogs dialogs;
    RecordedSteps recorded;

    std::unique_ptr<hb::app::TREMainForm> start() { return hb::app::startUp(recorded.steps()); }

    // Moves the property database's file away, so that connecting fails; returns a way back.
    std::function<void()> breakDatabase() {
        const QString file = hb::platform::nativePath(QString::fromLatin1(hb::setup::DataFile));
        const QString aside = file + QStringLiteral(".aside");
        // qFatal ends the whole run if the file cannot be moved; the returned function ignores
        // whether renaming back succeeds.
        if (!QFile::rename(file, aside))
            qFatal("cannot move the database file away");
        return [file, aside] { QFile::rename(aside, file); };
    }
};

// Another workstation on the same property database.
class OtherWorkstation {
public:
    // The connection is opened as soon as the object is built, with its own name, alias, database
    // name and user parameters; every later statement runs on it.
    OtherWorkstation() : m_db(QStringLiteral("OtherWorkstation")) {
        m_db.setAliasName(QStringLiteral("DocumentSQL"));
        m_db.setDatabaseName(QStringLiteral("OTHER"));
        m_db.params() =
            hb::data::Params({QStringLiteral("USER NAME=quorlen"), QStringLiteral("PASSWORD=")});
        m_db.open();
    }
    QVariant value(const QString& statement) {
        QSqlQuery q(m_db.sqlDatabase());
        // A failing statement or an empty result ends the run with the driver's message; only the
        // first column of the first row is returned.
        if (!q.exec(statement) || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0);
    }
    void run(const QString& statement) {
        QSqlQuery q(m_db.sqlDatabase());
        if (!q.exec(statement))
            qFatal("%s", qPrintable(q.lastError().text()));
    }

private:
    hb::data::Database m_db;
};
