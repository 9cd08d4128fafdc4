#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace hb::engine {

class Connection;

// A statement run straight through libpq on a PostgreSQL connection's own handle (the one the
// Qt driver holds), read forward one row at a time in the text form the server sends: a long
// result is read without a Qt value for every cell and without the whole result in memory at
// once. Every cell comes out as the Qt driver would have delivered it, and failures are told as
// the connection tells the driver's (Connection::fail).
class PostgresStatement {
public:
    // Runs `sql` on `connection`, which must be a PostgreSQL one (postgresHandle()).
    PostgresStatement(Connection& connection, const QString& sql);
    ~PostgresStatement();
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    QStringList columnNames() const;
    // Moves to the next row; false after the last one. Throws DatabaseError on a failure.
    bool next();

    // Hands the cell at `column` of the current row to `cells` as its column `to`: appendNull,
    // appendInteger, appendReal, appendBoolean, appendUtf8, appendBytes, appendDateTime (a
    // wall-clock date and time), or appendCell with the Qt driver's value for a form read no
    // other way.
    template <class Cells> void read(int column, Cells& cells, int to) const {
        if (isNull(column)) {
            cells.appendNull(to);
            return;
        }
        switch (m_forms[std::size_t(column)]) {
        case Form::Integer:
            return cells.appendInteger(to, wholeNumber(column));
        case Form::Real:
            // A number beyond a double's range is no value to the driver either.
            if (double value; realNumber(column, value))
                return cells.appendReal(to, value);
            return cells.appendNull(to);
        case Form::Boolean:
            return cells.appendBoolean(to, text(column).front() == 't');
        case Form::Text:
            return cells.appendUtf8(to, text(column));
        case Form::Bytes:
            return cells.appendBytes(to, bytes(column));
        case Form::DateTime: {
            QDate date;
            QTime time;
            if (wallClock(column, date, time))
                return cells.appendDateTime(to, date, time);
            break;
        }
        case Form::Other:
            break;
        }
        cells.appendCell(to, driverValue(column));
    }

private:
    // How a column's cells are read: by the column's type, as the Qt driver decides.
    enum class Form { Integer, Real, Boolean, Text, Bytes, DateTime, Other };

    bool isNull(int column) const;
    QByteArrayView text(int column) const;
    QByteArrayView bytes(int column) const; // bytea unescaped
    // The cell's plain forms; false when it is not in the form they read.
    qint64 wholeNumber(int column) const; // 0 when none, as the driver reads it
    bool realNumber(int column, double& value) const;
    bool wallClock(int column, QDate& date, QTime& time) const;
    // The cell as the Qt driver converts it: dates and times, and date-times in another form.
    QVariant driverValue(int column) const;

    // Fails with the driver's words for `what` and the server's message and SQLSTATE.
    [[noreturn]] void fail(const char* what, pg_result* result);
    void discardResults();

    Connection& m_connection;
    pg_conn* m_conn;
    pg_result* m_result = nullptr; // the current row (single-row mode)
    bool m_onFirstRow = false;     // the first row was read to learn the columns
    bool m_done = false;
    std::vector<Form> m_forms;
    mutable QByteArray m_bytes;
};

} // namespace hb::engine
