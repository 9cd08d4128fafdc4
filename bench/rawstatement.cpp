#include "rawstatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace hb::bench {

namespace {

QString dataFile(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        qFatal("no database list");
    while (q.next())
        if (q.value(1).toString() == QLatin1String("dbo"))
            return q.value(2).toString();
    qFatal("no dbo database");
}

// The length of a whole number written out, as a bare client would show it.
int digits(qint64 value) {
    int n = value < 0 ? 2 : 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10)
        ++n;
    return n;
}

} // namespace

RawConnection::RawConnection(QSqlDatabase db) {
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
        qFatal("raw open");
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE '%1' AS dbo").arg(dataFile(db)).toUtf8();
    if (sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw attach: %s", sqlite3_errmsg(m_db));
}

RawConnection::~RawConnection() {
    sqlite3_close(m_db);
}

sqlite3* RawConnection::handleOf(QSqlDatabase db) {
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.data());
}

RawResult RawConnection::run(sqlite3* db, const QString& statement) {
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("raw prepare: %s", sqlite3_errmsg(db));
    RawResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        result.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    result.columnBytes.assign(std::size_t(columns), 0);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++result.rows;
        for (int c = 0; c < columns; ++c) {
            qint64& bytes = result.columnBytes[std::size_t(c)];
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_TEXT:
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
                break;
            case SQLITE_INTEGER:
                bytes += digits(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                bytes += digits(qint64(sqlite3_column_double(stmt, c)));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    for (const qint64 bytes : result.columnBytes)
        result.bytes += bytes;
    return result;
}

} // namespace hb::bench
