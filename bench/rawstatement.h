#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace hb::bench {

// What stepping a statement raw found: its rows and the UTF-8 bytes of its values.
struct RawResult {
    int rows = 0;
    qint64 bytes = 0;
    QStringList names;               // the result's column names
    std::vector<qint64> columnBytes; // per column; numbers count as their digits
};

// A bare SQLite connection of its own on the data file behind `db` (attached as "dbo", as the
// program attaches it), with SQLite's own LIKE: the baseline the program's reads are held against.
class RawConnection {
public:
    explicit RawConnection(QSqlDatabase db);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    RawResult run(const QString& statement) const { return run(m_db, statement); }

    // `statement` prepared and stepped through SQLite's C API, every column of every row read
    // in the form it is stored in.
    static RawResult run(sqlite3* db, const QString& statement);
    // The SQLite handle of a Qt connection.
    static sqlite3* handleOf(QSqlDatabase db);

private:
    sqlite3* m_db = nullptr;
};

} // namespace hb::bench
