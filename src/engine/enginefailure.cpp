/*
 * Turns a QSqlError into a FailureKind and a message for the user. On PostgreSQL a failure is told
 * apart only as a lost server, by SQLSTATE or by the error's wording; on the local instance and
 * SQLite files it is sorted by the SQLite primary result code. describeFailure picks the message
 * by kind, naming the data file or server, and falls back to the engine's own text for Other; the
 * damaged, read-only and lost-server messages are also built alone for callers that refuse a write
 * or lose a server.
 */
#include "engine/enginefailure.h"

#include "engine/connection.h"
#include "platform/machine.h"

#include <QFileInfo>

namespace hb::engine {

namespace {

// SQLite's primary result codes, as the Qt driver reports them.
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnlyCode = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26
};

int sqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // A native code of 266 gives 266 & 0xff = 10, IoError. A code that is not a number gives -1,
    // which failureKind sorts as Other.
    return ok ? (code & 0xff) : -1; // an extended code carries the primary one in its low byte
}

// libpq tells a lost connection only in words (and SQLSTATE 08xxx or 57P0x when the server
// says goodbye itself).
bool lostServer(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    // The two texts are joined so a phrase found in either counts; the match ignores case.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    for (const char* words :
         {"server closed the connection", "no connection to the server", "terminating connection",
          "could not receive data", "could not send data", "connection to server",
          "connection not open", "could not connect", "connection refused",
          "the database system is shutting down", "SSL SYSCALL error"})
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

// When nativePath maps the file to another path, both are shown as "dataFile (native)"; otherwise
// the path appears once.
QString shown(const QString& dataFile) {
    const QString native = platform::nativePath(dataFile);
    return native == dataFile ? dataFile : QStringLiteral("%1 (%2)").arg(dataFile, native);
}

} // namespace

FailureKind failureKind(Driver driver, const QSqlError& error) {
    // PostgreSQL failures are only ever LostServer or Other; the remaining kinds concern a data
    // file.
    if (driver == Driver::Postgres)
        return lostServer(error) ? FailureKind::LostServer : FailureKind::Other;
    switch (sqliteCode(error)) {
    case Corrupt:
    case NotADatabase:
        return FailureKind::Damaged;
    case Full:
        return FailureKind::DiskFull;
    case Busy:
    case Locked:
        return FailureKind::Busy;
    // A file that cannot be opened is sorted with the read-only ones; describeFailure then tells a
    // missing file apart.
    case ReadOnlyCode:
    case CantOpen:
        return FailureKind::ReadOnly;
    case IoError:
        return FailureKind::DiskError;
    default:
        return FailureKind::Other;
    }
}

QString damagedFileMessage(const QString& dataFile) {
    return QStringLiteral("The data file %1 of the property database is damaged. Hollenby "
                          "saves nothing more to it, so that the damage does not spread, and "
                          "changes made from now on are not saved. Close Hollenby and have the "
                          "file restored from a backup.")
        .arg(shown(dataFile));
}

QString readOnlyMessage(const QString& dataFile) {
    return QStringLiteral("The data file %1 of the property database cannot be written: the "
                          "file or its folder is read-only for you. Ask whoever looks after this "
                          "computer to let you write to that folder, then start Hollenby again.")
        .arg(shown(dataFile));
}

QString lostServerMessage(const QString& server) {
    return QStringLiteral("The connection to the database server %1 has been lost: your change "
                          "may not have been saved. Check that the server is running and that "
                          "this computer can reach it over the network, then close Hollenby and "
                          "start it again.")
        .arg(server);
}

QString describeFailure(Driver driver, const DataPlace& place, const QSqlError& error) {
    const QString file = shown(place.dataFile);
    switch (failureKind(driver, error)) {
    case FailureKind::Damaged:
        return damagedFileMessage(place.dataFile);
    case FailureKind::DiskFull:
        return QStringLiteral("The disk that holds the data file %1 is full: your change has not "
                              "been saved. Make room on that disk, then try again.")
            .arg(file);
    // The wait in seconds comes from BusyWaitMs: 10000 / 1000 gives 10.
    case FailureKind::Busy:
        return QStringLiteral("The data file %1 is in use by another workstation or program, "
                              "which did not let go of it within %2 seconds: your change has not "
                              "been saved. Try again in a moment.")
            .arg(file)
            .arg(BusyWaitMs / 1000);
    case FailureKind::ReadOnly: {
        // CantOpen also lands here, so whether the file exists decides between the missing-file
        // and read-only messages.
        const QFileInfo info(platform::nativePath(place.dataFile));
        if (!info.exists())
            return QStringLiteral("The data file %1 of the property database cannot be found. "
                                  "Close Hollenby and have the file put back.")
                .arg(file);
        return readOnlyMessage(place.dataFile);
    }
    case FailureKind::DiskError:
        return QStringLiteral("The disk could not read or write the data file %1: your change "
                              "may not have been saved. Check the disk, then start Hollenby "
                              "again.")
            .arg(file);
    case FailureKind::LostServer:
        return lostServerMessage(place.server);
    case FailureKind::Other:
        break;
    }
    // Other keeps the error's own text unchanged.
    return error.text();
}

} // namespace hb::engine
