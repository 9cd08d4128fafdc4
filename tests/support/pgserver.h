#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// A throwaway PostgreSQL server for one test executable: a fresh cluster in a temporary
// folder, listening on 127.0.0.1 on a free port, with the superuser login superUser() /
// superPassword() and password logins only. It is stopped and removed with this object.
// Several test executables may each run one at the same time.
//
//   if (!PostgresServer::available()) QSKIP(qPrintable(PostgresServer::unavailableReason()));
//   m_server = std::make_unique<PostgresServer>();
//   QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
class PostgresServer {
public:
    static bool available() { return unavailableReason().isEmpty(); }
    static QString unavailableReason(); // empty when the server binaries are installed

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool isRunning() const;
    QString errorString() const { return m_error; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString superUser() const { return QStringLiteral("hbadmin"); }
    QString superPassword() const { return QStringLiteral("Hb-admin-7"); }

    // Runs one statement as the superuser in `database`; false (and errorString()) on failure.
    bool execute(const QString& database, const QString& statement);
    bool createDatabase(const QString& name, const QString& owner = {});
    bool createLogin(const QString& name, const QString& password);
    // A fresh database owned by a fresh login, as an office's server would hand them out:
    // postgres://<login>:<password>@127.0.0.1:<port>/<database>; empty on failure.
    QUrl createDatabaseUrl();

private:
    bool initCluster();
    bool startServer();
    bool runAsServerUser(QProcess& process, const QString& program, const QStringList& args);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;
    int m_databasesHandedOut = 0;
    QString m_error;
};
