/*
 * Runs a private PostgreSQL server for tests. The constructor makes a temporary folder and, when
 * running as root, hands it to the postgres account. initCluster() then writes the superuser
 * password file and runs initdb, and only after that succeeds does startServer() launch postgres
 * on a freshly picked loopback port and wait for its ready message. Both programs are started
 * through runAsServerUser(), which switches the child to the server account and ties its life to
 * this process. Once the server runs, execute() opens a short-lived superuser connection per
 * statement, and the create methods build on it; failures leave their text in m_error.
 */
#include "pgserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <arpa/inet.h>
#include <atomic>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString binFolder() {
    // The environment variable, when set, replaces the default folder of the server programs.
    return qEnvironmentVariable("HOLLENBY_PG_BIN", QStringLiteral("/usr/lib/postgresql/15/bin"));
}

// The server refuses to run as root, so as root it runs as the "postgres" account.
struct ServerAccount {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Not root: switchUser stays false and nothing is changed. Root without a "postgres" account also
// leaves it false, which unavailableReason() reports as a reason to skip.
ServerAccount serverAccount() {
    ServerAccount account;
    if (geteuid() != 0)
        return account;
    if (const passwd* entry = getpwnam("postgres")) {
        account.switchUser = true;
        account.uid = entry->pw_uid;
        account.gid = entry->pw_gid;
    }
    return account;
}

// A port nobody listens on now. Another process may take it before the server binds it, so
// the caller retries when the server cannot bind.
int freePort() {
    // Binding to port 0 lets the kernel choose a port, getsockname reads it back, and closing the
    // socket frees it for the server; any failure gives 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Gives each execute() call its own connection name, e.g. "pgserver-admin-1"; QSqlDatabase
// connection names are shared by the whole process, so two servers or threads never reuse one.
std::atomic<int> adminConnections{0};

} // namespace

QString PostgresServer::unavailableReason() {
    for (const char* program : {"initdb", "postgres"})
        if (!QFileInfo(binFolder() + QLatin1Char('/') + QLatin1String(program)).isExecutable())
            return QStringLiteral("PostgreSQL server binaries not found in %1").arg(binFolder());
    // As root the server can only run after switching to the postgres account, so a missing
    // account makes the server unavailable.
    if (geteuid() == 0 && !serverAccount().switchUser)
        return QStringLiteral("running as root and there is no \"postgres\" account to run the "
                              "server as");
    return {};
}

PostgresServer::PostgresServer() : m_dir(QDir::tempPath() + QStringLiteral("/hollenby-pg-XXXXXX")) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    const ServerAccount account = serverAccount();
    // initdb runs as the postgres account and must write the data folder inside this one, so the
    // folder is handed over before anything else.
    if (account.switchUser &&
        ::chown(QFile::encodeName(m_dir.path()).constData(), account.uid, account.gid) != 0) {
        m_error = QStringLiteral("cannot hand %1 to the postgres account").arg(m_dir.path());
        return;
    }
    if (initCluster())
        startServer();
}

PostgresServer::~PostgresServer() {
    // m_server is null when startup failed or was abandoned, and then there is nothing to stop.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        // Immediate shutdown: the cluster is thrown away, nothing needs to be written.
        ::kill(static_cast<pid_t>(m_server->processId()), SIGQUIT);
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished(5000);
    }
}

bool PostgresServer::isRunning() const {
    return m_server && m_server->state() == QProcess::Running;
}

bool PostgresServer::runAsServerUser(QProcess& process, const QString& program,
                                     const QStringList& args) {
    const ServerAccount account = serverAccount();
    // The modifier runs in the child after fork, so the switch affects only the started program,
    // never the test process.
    process.setChildProcessModifier([account] {
        // Only async-signal-safe calls here: this runs between fork and exec.
        if (account.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 ||
                                   ::setuid(account.uid) != 0))
            ::_exit(126);
        // A test that crashes takes its server with it (set after setuid, which clears it).
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The C locale keeps server messages in English, which startServer() relies on when it looks
    // for "ready to accept connections" and "could not bind".
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Removing PGDATA leaves -D as the only choice of data folder.
    environment.remove(QStringLiteral("PGDATA"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.setProgram(binFolder() + QLatin1Char('/') + program);
    process.setArguments(args);
    process.start();
    if (!process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}

bool PostgresServer::initCluster() {
    // initdb reads the superuser password from this file; it must be readable by the account
    // initdb runs as, hence the chown that follows.
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(superPassword().toUtf8() + '\n') < 0) {
            m_error = QStringLiteral("cannot write %1").arg(passwordFile);
            return false;
        }
    }
    const ServerAccount account = serverAccount();
    if (account.switchUser)
        ::chown(QFile::encodeName(passwordFile).constData(), account.uid, account.gid);

    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // scram-sha-256 makes every login need a password, -N skips syncing to disk for speed, and
    // UTF8 with the C locale keeps sorting and messages the same on every machine.
    if (!runAsServerUser(initdb, QStringLiteral("initdb"),
                         {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                          QStringLiteral("-U"), superUser(), QStringLiteral("--pwfile"),
                          passwordFile, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                          QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--locale=C"), QStringLiteral("-N"),
                          QStringLiteral("--no-instructions")}))
        return false;
    // Output is merged, so the error text carries initdb's own messages.
    if (!initdb.waitForFinished(60000) || initdb.exitStatus() != QProcess::NormalExit ||
        initdb.exitCode() != 0) {
        m_error = QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(initdb.readAll()));
        return false;
    }
    return true;
}

bool PostgresServer::startServer() {
    // The port from freePort() can be taken before postgres binds it, so a failed bind is retried
    // with a new port, up to five times.
    constexpr int Attempts = 5;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        m_port = freePort();
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        // -k places the Unix socket in the temporary folder so it cannot clash with a system
        // server; fsync and the other settings give up durability for speed, since the cluster is
        // thrown away.
        if (!runAsServerUser(*m_server, QStringLiteral("postgres"),
                             {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                              QStringLiteral("-p"), QString::number(m_port),
                              QStringLiteral("-k"), m_dir.path(),
                              QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
                              QStringLiteral("-c"), QStringLiteral("fsync=off"),
                              QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"),
                              QStringLiteral("-c"), QStringLiteral("full_page_writes=off"),
                              QStringLiteral("-c"), QStringLiteral("shared_buffers=16MB"),
                              QStringLiteral("-c"), QStringLiteral("max_connections=40"),
                              QStringLiteral("-c"), QStringLiteral("lc_messages=C")}))
            return false;
        QByteArray log;
        const QDeadlineTimer deadline(30000);
        // Reads the merged output in 100 ms steps until the ready message appears, the process
        // ends, or 30 s have passed.
        while (!deadline.hasExpired() && m_server->state() == QProcess::Running) {
            m_server->waitForReadyRead(100);
            log += m_server->readAll();
            if (log.contains("ready to accept connections"))
                return true;
        }
        m_server->waitForFinished(5000);
        log += m_server->readAll();
        m_error = QStringLiteral("the PostgreSQL server did not start: %1")
                      .arg(QString::fromLocal8Bit(log));
        // Only a failure to bind is worth another port; any other failure stops the loop, and
        // m_error keeps the last attempt's log.
        if (!log.contains("could not bind") && !log.contains("could not create any TCP/IP"))
            break;
        m_server.reset();
    }
    m_server.reset();
    return false;
}

bool PostgresServer::execute(const QString& database, const QString& statement) {
    // The counter is incremented before use, so the first connection name ends in 1.
    const QString name = QStringLiteral("pgserver-admin-%1").arg(++adminConnections);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host());
        db.setPort(m_port);
        db.setDatabaseName(database);
        db.setUserName(superUser());
        db.setPassword(superPassword());
        if (!db.open()) {
            m_error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            ok = query.exec(statement);
            if (!ok)
                m_error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool PostgresServer::createDatabase(const QString& name, const QString& owner) {
    return execute(QStringLiteral("postgres"),
                   owner.isEmpty()
                       ? QStringLiteral("CREATE DATABASE %1").arg(name)
                       : QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, owner));
}

bool PostgresServer::createLogin(const QString& name, const QString& password) {
    QString quoted = password;
    // Single quotes are doubled so the password stays one SQL string literal, e.g. it's becomes
    // it''s; the name goes in as given.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return execute(QStringLiteral("postgres"),
                   QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(name, quoted));
}

QUrl PostgresServer::createDatabaseUrl() {
    // Each call makes the next name for this server, office1, office2 and so on; the login and the
    // database share it, and office1's password is "pw-office1".
    const QString name = QStringLiteral("office%1").arg(++m_databasesHandedOut);
    const QString password = QStringLiteral("pw-") + name;
    // Either failure gives an empty URL; a login already created stays on the server.
    if (!createLogin(name, password) || !createDatabase(name, name))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("postgres"));
    url.setUserName(name);
    url.setPassword(password);
    url.setHost(host());
    url.setPort(m_port);
    // The database name becomes the URL path, e.g. "/office1".
    url.setPath(QLatin1Char('/') + name);
    return url;
}
