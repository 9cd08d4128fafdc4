#pragma once

#include <QSqlError>
#include <QString>

namespace hb::engine {

enum class Driver;

// Where a connection's data live, for messages: the data file of a local database (Windows
// path) or the database server ("host:port").
struct DataPlace {
    QString dataFile;
    QString server;
};

// What an engine failure means to the user.
enum class FailureKind {
    Damaged,    // the data file is damaged: nothing more may be written to it
    DiskFull,   // the disk that holds the data file is full
    Busy,       // another program kept the data file locked past the busy wait
    ReadOnly,   // the data file or its folder cannot be written by this user
    DiskError,  // the disk could not read or write the file
    LostServer, // the database server went away or cannot be reached
    Other
};

// How long a write waits for another workstation's write on an SQLite data file.
inline constexpr int BusyWaitMs = 10000;

FailureKind failureKind(Driver driver, const QSqlError& error);

// The failure in a user's words: what happened to which file or server and what to do. An
// unrecognised failure keeps the engine's own text.
QString describeFailure(Driver driver, const DataPlace& place, const QSqlError& error);

// The message for a write refused because the data file was found damaged.
QString damagedFileMessage(const QString& dataFile);

// The message for a database server that went away.
QString lostServerMessage(const QString& server);

// The message for a data file or folder this user cannot write.
QString readOnlyMessage(const QString& dataFile);

} // namespace hb::engine
