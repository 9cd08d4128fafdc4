#include "data/query.h"

#include "data/database.h"
#include "data/serverdata.h"

#include <QSqlRecord>

namespace hb::data {

namespace {

// The names a result delivers: a name met again gets "_1", then "_2", ...
QStringList deliveredNames(const QSqlRecord& record) {
    QStringList names;
    const auto taken = [&](const QString& name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        QString delivered = name;
        for (int n = 1; taken(delivered); ++n)
            delivered = name + QLatin1Char('_') + QString::number(n);
        names << delivered;
    }
    return names;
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

void Query::openCursor() {
    Database& db = connectedDatabase(*this);
    QSqlQuery q = execute(db, statement());
    const QStringList names = deliveredNames(q.record());
    QList<int> columns;
    QVector<FieldType> types;
    for (const auto& field : fields()) {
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
    m_rows = ColumnStore(types);
    // Straight from the result into the store: a list of a hundred thousand rows loads here.
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i)
            m_rows.appendCell(i, q.value(columns[i]));
        m_rows.endRow();
    }
    checkReadToEnd(db, q);
}

void Query::closeCursor() {
    m_rows = ColumnStore();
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

} // namespace hb::data
