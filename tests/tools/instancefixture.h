#pragma once

#include "engine/localinstance.h"
#include "temproot.h"
#include "tsqlsession.h"

#include <QString>

// A throwaway machine root holding the local instance "(local)\msde" with an empty "Document"
// attached, and a way to run scripts on it in-process.
class InstanceFixture {
public:
    static constexpr const char* Server = "(local)\\msde";
    static constexpr const char* DataFolder =
        "C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data";

    InstanceFixture()
        : instance(hb::engine::LocalInstance::create(QString::fromLatin1(Server),
                                                     QString::fromLatin1(DataFolder))) {
        instance.createDatabase(QStringLiteral("Document"), dataFile(),
                                QString::fromLatin1(DataFolder) +
                                    QStringLiteral("\\Document_log.LDF"));
    }

    static QString dataFile() {
        return QString::fromLatin1(DataFolder) + QStringLiteral("\\Document.mdf");
    }

    // Everything the session writes; the trusted current user without a user name.
    QString run(const QString& script, const QString& user = {}, const QString& password = {}) {
        QString output;
        hb::osql::TsqlSession session(instance, user, password,
                                      [&](const QString& text) { output += text; });
        session.runScript(script);
        return output;
    }

    TempMachineRoot root;
    hb::engine::LocalInstance instance;
};
