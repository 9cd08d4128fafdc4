/*
 * Fills a Query's column store from a statement's result. It uses the engine's own statement when
 * the connection has an SQLite or PostgreSQL handle, and a QSqlQuery otherwise. Each path first
 * maps the fixed fields to result columns through fieldColumns, which also rebuilds the store. It
 * then appends one cell per field and ends each row. reread keeps the rows from before as the
 * previous store until dropPreviousRows, or a close, drops them.
 */
#include "data/query.h"

#include "data/database.h"
#include "data/serverdata.h"
#include "engine/connection.h"
#include "engine/postgresstatement.h"
#include "engine/sqlitestatement.h"

#include <QSqlRecord>

namespace hb::data {

namespace {

// The names a result delivers: a name met again gets "_1", then "_2", ...
QStringList deliveredNames(const QStringList& resultNames) {
    // For the result names "id", "ID", "id" the delivered names are "id", "ID_1", "id_2". The
    // case-blind check counts "ID" as taken by "id", and "id_1" as taken by "ID_1".
    QStringList names;
    const auto taken = [&](const QString& name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    for (const QString& name : resultNames) {
        QString delivered = name;
        for (int n = 1; taken(delivered); ++n)
            delivered = name + QLatin1Char('_') + QString::number(n);
        names << delivered;
    }
    return names;
}

QStringList resultNames(const QSqlRecord& record) {
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// Straight from the engine's own cells into the store (SqliteStatement, PostgresStatement): a
// list of a hundred thousand rows loads here, and only the fixed fields' cells are read.
template <class Statement>
void readRows(Statement& statement, const QList<int>& columns, ColumnStore& rows) {
    while (statement.next()) {
        for (int i = 0; i < columns.size(); ++i)
            statement.read(columns[i], rows, i);
        rows.endRow();
    }
}

} // namespace

Query::Query(const QString& name, QObject* parent) : DataSet(name, parent) {
    setReadOnly(true);
}

void Query::setSql(const QStringList& lines) {
    close();
    m_sql = lines;
}

void Query::execSql() {
    Database& db = connectedDatabase(*this);
    executeWrite(db, statement());
}

// The fixed fields' places among the result's columns.
QList<int> Query::fieldColumns(const QStringList& resultNames) {
    const QStringList names = deliveredNames(resultNames);
    QList<int> columns;
    QVector<FieldType> types;
    for (const auto& field : fields()) {
        // The first delivered name that matches wins, so a field "id" takes the first of two "id"
        // columns and a field "id_1" takes the second.
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names[i].compare(field->name(), Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw DatabaseError(
                QStringLiteral("%1: The statement returns no column '%2' for the field %3.")
                    .arg(objectName(), field->name(), field->objectName()));
        columns << found;
        types << field->type();
    }
    // The store gets one column per field, in field order. The index written to in read and
    // appendCell is therefore the field's index, while columns[i] is only where that field's cell
    // sits in the result.
    m_rows = ColumnStore(types);
    return columns;
}

void Query::openCursor() {
    Database& db = connectedDatabase(*this);
    engine::Connection* connection = db.connection();
    if (connection && connection->sqliteHandle()) {
        engine::SqliteStatement statement(*connection, this->statement());
        // fieldColumns runs before readRows, so a missing column throws before any row is read.
        readRows(statement, fieldColumns(statement.columnNames()), m_rows);
        return;
    }
    if (connection && connection->postgresHandle()) {
        engine::PostgresStatement statement(*connection, this->statement());
        readRows(statement, fieldColumns(statement.columnNames()), m_rows);
        return;
    }
    // This path goes through the Qt driver, and each cell passes through a QVariant.
    // checkReadToEnd then tells a read that stopped on an error from one that reached the last
    // row.
    QSqlQuery q = execute(db, statement());
    const QList<int> columns = fieldColumns(resultNames(q.record()));
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i)
            m_rows.appendCell(i, q.value(columns[i]));
        m_rows.endRow();
    }
    checkReadToEnd(db, q);
}

void Query::closeCursor() {
    m_rows = ColumnStore();
    dropPreviousRows();
}

void Query::reread() {
    // The current rows are moved aside because openCursor writes into m_rows. On success they stay
    // reachable through previousRowStore until they are dropped.
    ColumnStore previous = std::move(m_rows);
    try {
        openCursor();
    } catch (...) {
        m_rows = std::move(previous); // a failed read leaves the rows as they were
        throw;
    }
    m_previous = std::move(previous);
    m_hasPrevious = true;
}

void Query::dropPreviousRows() {
    m_previous = ColumnStore();
    m_hasPrevious = false;
}

int Query::rowCount() const {
    return m_rows.size();
}

QVector<QVariant> Query::readRow(int row) const {
    return m_rows.row(row);
}

QVariant Query::readValue(int row, int fieldIndex) const {
    return m_rows.value(row, fieldIndex);
}

QVariant Query::readOrderValue(int row, int fieldIndex) const {
    return m_rows.orderValue(row, fieldIndex);
}

} // namespace hb::data
