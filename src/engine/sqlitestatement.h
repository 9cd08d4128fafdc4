#pragma once

#include <QByteArrayView>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace hb::engine {

class Connection;

// A statement run straight through SQLite's C API on a connection's own handle, read forward
// once, cell by cell in the form SQLite stores it: a long result is read without a Qt value for
// every cell. Failures are told as the connection tells them (Connection::fail).
class SqliteStatement {
public:
    // Prepares `sql` on `connection`, which must be an SQLite one (sqliteHandle()).
    SqliteStatement(Connection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    QStringList columnNames() const;
    // Steps to the next row; false after the last one. Throws DatabaseError on a failure.
    bool next();

    // Hands the cell at `column` of the current row to `cells` as its column `to`, in the form
    // SQLite stores it: appendNull, appendInteger, appendReal, appendUtf8 or appendBytes.
    template <class Cells> void read(int column, Cells& cells, int to) const {
        switch (kind(column)) {
        case Kind::Null:
            cells.appendNull(to);
            break;
        case Kind::Integer:
            cells.appendInteger(to, integer(column));
            break;
        case Kind::Real:
            cells.appendReal(to, real(column));
            break;
        case Kind::Text:
            cells.appendUtf8(to, text(column));
            break;
        case Kind::Blob:
            cells.appendBytes(to, blob(column));
            break;
        }
    }

private:
    enum class Kind { Null, Integer, Real, Text, Blob };

    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView text(int column) const; // UTF-8
    QByteArrayView blob(int column) const;
    [[noreturn]] void fail(const char* what);

    Connection& m_connection;
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace hb::engine
