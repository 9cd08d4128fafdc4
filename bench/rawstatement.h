#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace hb::bench {

// What stepping a statement raw found: its rows and the UTF-8 bytes of its values.
struct RawResult {
    int rows = 0;
    qint64 bytes = 0;
    QStringList names;               // the result's column names
    std::vector<qint64> columnBytes; // per column; numbers count as their digits
};

// A bare connection of its own on the database behind `db`, the baseline the program's reads are
// held against: for the local instance an SQLite connection on its data file (attached as "dbo",
// as the program attaches it) with SQLite's own LIKE; for PostgreSQL a libpq connection with the
// same login.
class RawConnection {
public:
    explicit RawConnection(QSqlDatabase db);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // `statement` run through the engine's C API, every column of every row read: stepped in
    // SQLite in the form each cell is stored in, or run by libpq and every cell's text taken.
    RawResult run(const QString& statement) const;
    // The same on the program's own connection `db`, through its driver's handle.
    static RawResult runOn(QSqlDatabase db, const QString& statement);

private:
    sqlite3* m_sqlite = nullptr;
    pg_conn* m_postgres = nullptr;
};

} // namespace hb::bench
