/*
 * Backs a Table dataset with a server table without holding its rows. Rows keeps only each row's
 * key, in key order, packed into a NarrowingVector when the key is a single whole-number field.
 * Whole rows are read by key a window at a time into a bounded cache; a table without key fields
 * loads every row at once instead. openCursor checks each field against the server's column
 * description before reading. Updates and deletes match the row on every column as it was read, so
 * a row changed elsewhere raises RecordConflict. A master source restricts the rows to its link
 * values and rereads them when the master moves.
 */
#include "data/table.h"

#include "data/database.h"
#include "data/datasource.h"
#include "data/narrowingvector.h"
#include "data/serverdata.h"
#include "data/storedvalue.h"
#include "engine/connection.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace hb::data {

namespace {

// Rows are read from the server a window at a time; the cache keeps a few windows.
constexpr int Window = 16;
// Since a fetch adds up to Window rows, the cache is emptied, all but the pinned row, once it
// holds more than 240 rows when a window is needed.
constexpr int MaxCached = 256;

// Names are separated by ';' and each is trimmed, so "Id; Name;" gives "Id" and "Name".
QStringList splitNames(const QString& names) {
    QStringList result;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result << name.trimmed();
    return result;
}

// Whether a column the server describes as `column` can hold the values of a field of `type`.
// A column the driver cannot describe is taken as it comes.
bool suits(FieldType type, int column) {
    // Every width of whole number counts as integral, which lets a Boolean field take a 0/1
    // column, as storedValue reads booleans from 0/1.
    const bool integral = column == QMetaType::Int || column == QMetaType::UInt ||
                          column == QMetaType::LongLong || column == QMetaType::ULongLong ||
                          column == QMetaType::Short || column == QMetaType::UShort;
    const bool numeric = integral || column == QMetaType::Double || column == QMetaType::Float;
    // A column the driver reports as UnknownType passes for every field type.
    if (column == QMetaType::UnknownType)
        return true;
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Identity:
    case FieldType::Float:
        return numeric;
    case FieldType::Boolean:
        return integral || column == QMetaType::Bool;
    case FieldType::Text:
    case FieldType::Memo:
        return column == QMetaType::QString;
    case FieldType::Blob:
        return column == QMetaType::QByteArray;
    case FieldType::DateTime:
        // Text is accepted for DateTime because storedValue reads date-times from their stored
        // text.
        return column == QMetaType::QDateTime || column == QMetaType::QDate ||
               column == QMetaType::QString;
    }
    return true;
}

} // namespace

// The rows of an open table: the ordered key list (or every row of a table without key) and a
// small cache of rows as the server delivered them.
class Table::Rows {
public:
    Database* db = nullptr;
    engine::Connection* connection = nullptr;
    QString table;
    QStringList columns; // as the server spells them, in field order
    QVector<FieldType> types;
    QList<int> keyIndexes;
    QList<int> linkIndexes;
    bool linked = false; // restricted to the master's row
    QVariantList link;   // storage values; empty while the master has no row
    bool intKeys = false;
    // Filled instead of keys when intKeys is set. It stays qint32 while every key fits and widens
    // to qint64 from the first key that does not.
    NarrowingVector<qint32, qint64> ints;
    std::vector<QVariantList> keys;
    // Every raw row, filled only for a table without key; cache is not used then.
    std::vector<QVector<QVariant>> all;
    // Mutable so that const reads can fill it. It maps a row index to the raw row, and an empty
    // vector marks a row the server no longer has.
    mutable QHash<int, QVector<QVariant>> cache;

    bool keyed() const { return !keyIndexes.isEmpty(); }
    int count() const {
        if (!keyed())
            return int(all.size());
        return int(intKeys ? ints.size() : keys.size());
    }
    QString quoted(int index) const { return connection->quoted(columns[index]); }
    QVariant storage(const QVariant& value) const { return connection->storageValue(value); }

    void setLink(const QVariantList& values) {
        link.clear();
        for (const QVariant& value : values)
            link << storage(value);
    }

    QString columnList(const QList<int>& indexes) const {
        QStringList names;
        for (int i : indexes)
            names << quoted(i);
        return names.join(QStringLiteral(", "));
    }

    QString allColumns() const {
        QList<int> indexes;
        for (int i = 0; i < columns.size(); ++i)
            indexes << i;
        return columnList(indexes);
    }

    // Appends the link values to binds in the same order as the '?' marks, giving " WHERE a = ?
    // AND b = ?" over the quoted link columns. link.value(i) binds a null for a missing entry.
    QString restriction(QVariantList& binds) const {
        if (!linked)
            return {};
        QStringList terms;
        for (int i = 0; i < linkIndexes.size(); ++i) {
            terms << quoted(linkIndexes[i]) + QStringLiteral(" = ?");
            binds << link.value(i);
        }
        return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }

    void load() {
        // Everything is cleared before the query runs, so a read that throws leaves no rows rather
        // than stale ones.
        cache.clear();
        ints.clear();
        keys.clear();
        all.clear();
        if (linked && link.isEmpty())
            return; // the master has no row: neither has the detail
        QVariantList binds;
        const QString where = restriction(binds);
        if (!keyed()) {
            // Without a key the whole table is read at once, in whatever order the server returns
            // it.
            QSqlQuery q = execute(
                *db, QStringLiteral("SELECT %1 FROM %2%3").arg(allColumns(), table, where), binds);
            while (q.next())
                all.push_back(rawRow(q));
            checkReadToEnd(*db, q);
            return;
        }
        const QString keyList = columnList(keyIndexes);
        // Only the key columns are read; %1 appears twice, so ORDER BY lists the same columns and
        // the key lists come out sorted, which indexOfKey's binary search needs.
        QSqlQuery q = execute(
            *db, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1").arg(keyList, table, where),
            binds);
        while (q.next()) {
            if (intKeys) {
                // The single whole-number key goes into ints, which stays narrow while every key
                // fits qint32.
                ints.push_back(q.value(0).toLongLong());
                continue;
            }
            QVariantList key;
            for (int i = 0; i < keyIndexes.size(); ++i)
                key << q.value(i);
            keys.push_back(key);
        }
        checkReadToEnd(*db, q);
    }

    QVector<QVariant> rawRow(const QSqlQuery& q) const {
        QVector<QVariant> values(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values[i] = q.value(i);
        return values;
    }

    QVariantList keyAt(int row) const {
        if (intKeys)
            return {QVariant(ints[row])};
        return keys[row];
    }

    QVariantList keyOf(const QVector<QVariant>& raw) const {
        QVariantList key;
        for (int i : keyIndexes)
            key << raw.value(i);
        return key;
    }

    int indexOfKey(const QVariantList& key) const {
        // A key of the wrong length matches nothing. A composite key is searched linearly with
        // sameValue, and a single whole-number key by binary search.
        if (key.size() != keyIndexes.size())
            return -1;
        if (intKeys) {
            if (key[0].isNull())
                return -1;
            bool ok = false;
            const qint64 wanted = key[0].toLongLong(&ok);
            std::size_t low = 0, high = ints.size(); // the keys are in order
            while (low < high) {
                const std::size_t middle = (low + high) / 2;
                if (ints[middle] < wanted)
                    low = middle + 1;
                else
                    high = middle;
            }
            // ok is checked after the search, so a value that does not convert to a number gives
            // -1. For keys 3, 7, 9 and wanted 7, low ends at 1 and ints[1] is 7, so the row is 1.
            return ok && low < ints.size() && ints[low] == wanted ? int(low) : -1;
        }
        for (std::size_t row = 0; row < keys.size(); ++row)
            if (std::equal(key.begin(), key.end(), keys[row].begin(), sameValue))
                return int(row);
        return -1;
    }

    // The row as the server delivered it; empty when it is gone. `pinned` (the current
    // record) survives the cache's trimming, so an edit always has the values it was read with.
    QVector<QVariant> raw(int row, int pinned) const {
        // Without a key every row is already in all, so nothing is fetched.
        if (!keyed())
            return all[row];
        if (!cache.contains(row))
            fetchWindow(row, pinned);
        return cache.value(row);
    }

    void fetchWindow(int row, int pinned) const {
        // The window starts a quarter window before row and is clamped to the row count. For row
        // 100 of 1000: end = min(1000, 96 + 16) = 112 and start = 96. For row 2: start 0, end 16.
        // For row 998: end 1000, start 984.
        const int end = std::min(count(), std::max(0, row - Window / 4) + Window);
        const int start = std::max(0, end - Window);
        if (cache.size() + Window > MaxCached) {
            // The pinned row's values are copied out before clear and put back, so the current
            // record keeps the values it was read with.
            const bool keep = cache.contains(pinned);
            const QVector<QVariant> kept = cache.value(pinned);
            cache.clear();
            if (keep)
                cache.insert(pinned, kept);
        }
        QList<int> wanted;
        // Rows already cached are not read again.
        for (int r = start; r < end; ++r)
            if (!cache.contains(r))
                wanted << r;
        if (!wanted.contains(row))
            wanted << row;
        fetchRows(wanted);
    }

    // Reads the rows afresh; a row the server no longer has is cached as gone (empty).
    void fetchRows(const QList<int>& wanted) const {
        QVariantList binds;
        QString condition;
        // A single key column becomes one IN list; rows with keys 5 and 9 give "k IN (?, ?)".
        if (keyIndexes.size() == 1) {
            QStringList marks;
            for (int r : wanted) {
                marks << QStringLiteral("?");
                binds << keyAt(r)[0];
            }
            condition = quoted(keyIndexes[0]) + QStringLiteral(" IN (") +
                        marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            // A composite key becomes an OR of per-row AND terms: "(a = ? AND b = ?) OR (a = ? AND
            // b = ?)".
            QStringList alternatives;
            for (int r : wanted) {
                QStringList terms;
                const QVariantList key = keyAt(r);
                for (int i = 0; i < keyIndexes.size(); ++i) {
                    terms << quoted(keyIndexes[i]) + QStringLiteral(" = ?");
                    binds << key[i];
                }
                alternatives << QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) +
                                    QLatin1Char(')');
            }
            condition = alternatives.join(QStringLiteral(" OR "));
        }
        // Every wanted row is marked gone first. A row the SELECT does not return stays cached as
        // empty, which readRow shows as nulls and updateRow and deleteRow treat as a conflict.
        for (int r : wanted)
            cache.insert(r, {}); // gone, unless the server still has it
        QSqlQuery q = execute(
            *db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(allColumns(), table, condition),
            binds);
        while (q.next()) {
            const QVector<QVariant> values = rawRow(q);
            const QVariantList key = keyOf(values);
            // Result rows may come in any order, so each is matched back to its row index by key
            // with sameValue.
            for (int r : wanted) {
                const QVariantList k = keyAt(r);
                if (std::equal(key.begin(), key.end(), k.begin(), sameValue)) {
                    cache.insert(r, values);
                    break;
                }
            }
        }
        checkReadToEnd(*db, q);
    }

    // "a = ? AND b IS NULL ...": the row exactly as it was read.
    QString whereAll(const QVector<QVariant>& raw, QVariantList& binds) const {
        // A null needs IS NULL because "= ?" never matches a null. Binds are appended after any
        // already in the list, so an UPDATE's SET binds must be added first.
        QStringList terms;
        for (int i = 0; i < columns.size(); ++i) {
            if (raw[i].isNull()) {
                terms << quoted(i) + QStringLiteral(" IS NULL");
            } else {
                terms << quoted(i) + QStringLiteral(" = ?");
                binds << raw[i];
            }
        }
        return terms.join(QStringLiteral(" AND "));
    }
};

Table::Table(const QString& name, QObject* parent) : DataSet(name, parent) {}

Table::~Table() = default;

void Table::setTableName(const QString& name) {
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot change the table of an open table.").arg(objectName()));
    m_tableName = name;
}

void Table::setKeyFields(const QString& names) {
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot change the key of an open table.").arg(objectName()));
    m_keyFields = names;
}

void Table::setMasterSource(DataSource* master, const QString& masterFields,
                            const QString& detailFields) {
    // Connections to the old master are cut first, so the table follows only one master.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    if (master) {
        connect(master, &DataSource::dataChanged, this, &Table::masterMoved);
        connect(master, &DataSource::stateChanged, this, &Table::masterStateChanged);
        connect(master, &DataSource::aboutToStep, this, &Table::masterAboutToStep);
    }
    // An open table is closed and reopened so that openCursor rebuilds the link columns and
    // values.
    if (active()) {
        close();
        open();
    }
}

QVariantList Table::masterValues() const {
    const DataSet* master = m_master ? m_master->dataSet() : nullptr;
    // There is no link while the master is closed or inserting, or while any master field is null.
    // The empty list makes load read no rows.
    if (!master || !master->active() || master->state() == DataSetState::Insert)
        return {};
    QVariantList values;
    for (const QString& name : splitNames(m_masterFields)) {
        const QVariant value = master->fieldByName(name)->value();
        if (value.isNull())
            return {};
        values << value;
    }
    return values;
}

void Table::masterMoved() {
    if (!active() || !m_rows || !m_rows->linked)
        return;
    // checkBrowseMode comes first, so a pending edit of the detail is settled under the old link
    // before the rows are reread.
    checkBrowseMode();
    reread();
    first();
}

// The detail's own row is settled before the master takes any step, so that a task row is
// never written for a property that has just been deleted, and a refused row stops the step.
void Table::masterAboutToStep() {
    if (active() && m_rows && m_rows->linked)
        checkBrowseMode();
}

void Table::masterStateChanged() {
    if (!active() || !m_rows || !m_rows->linked)
        return;
    // The master's current values, in storage form, are compared with the link in use. Only a
    // change rereads, so a state change that leaves the master on the same values keeps the detail
    // where it is.
    QVariantList link;
    for (const QVariant& value : masterValues())
        link << m_rows->storage(value);
    if (link.size() == m_rows->link.size() &&
        std::equal(link.begin(), link.end(), m_rows->link.begin(), sameValue))
        return;
    masterMoved();
}

void Table::openCursor() {
    Database& db = connectedDatabase(*this);
    if (m_tableName.isEmpty())
        throw DatabaseError(QStringLiteral("%1: No table name is set.").arg(objectName()));
    auto rows = std::make_unique<Rows>();
    rows->db = &db;
    rows->connection = db.connection();
    rows->table = m_tableName;

    QSqlRecord record;
    try {
        // "WHERE 1 = 0" returns no row, only the column description used below.
        record =
            execute(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m_tableName)).record();
    } catch (const DatabaseError& e) {
        throw DatabaseError(
            QStringLiteral("The table %1 cannot be opened: %2").arg(m_tableName, e.text()));
    }
    // Each field must find a column by case-blind name. The server's spelling of that column is
    // kept for quoting in every later statement.
    for (const auto& field : fields()) {
        int column = -1;
        for (int i = 0; i < record.count() && column < 0; ++i)
            if (record.fieldName(i).compare(field->name(), Qt::CaseInsensitive) == 0)
                column = i;
        if (column < 0)
            throw DatabaseError(QStringLiteral("The table %1 has no column '%2' for the field %3.")
                                    .arg(m_tableName, field->name(), field->objectName()));
        const QSqlField described = record.field(column);
        if (!suits(field->type(), described.metaType().id()))
            throw DatabaseError(
                QStringLiteral("The column '%1' of the table %2 holds %3 values, which do not "
                               "suit the field %4 (%5).")
                    .arg(described.name(), m_tableName,
                         QString::fromLatin1(described.metaType().name()), field->objectName(),
                         fieldTypeName(field->type())));
        rows->columns << described.name();
        rows->types << field->type();
    }
    for (const QString& name : splitNames(m_keyFields))
        rows->keyIndexes << fieldIndex(fieldByName(name));
    // Keys are packed into ints only for a single whole-number key field; any other key keeps a
    // QVariantList per row.
    rows->intKeys = rows->keyIndexes.size() == 1 && isWholeNumber(rows->types[rows->keyIndexes[0]]);
    if (m_master) {
        const QStringList masterNames = splitNames(m_masterFields);
        QStringList detailNames = splitNames(m_detailFields);
        // Without detail fields, the leading key fields are used, as many as there are master
        // fields. With key fields "Owner;Line" and one master field, the link is on Owner.
        if (detailNames.isEmpty())
            detailNames = splitNames(m_keyFields).mid(0, masterNames.size());
        if (detailNames.size() != masterNames.size())
            throw DatabaseError(
                QStringLiteral("%1: The detail fields do not match the master fields.")
                    .arg(objectName()));
        for (const QString& name : detailNames)
            rows->linkIndexes << fieldIndex(fieldByName(name));
        rows->linked = true;
        rows->setLink(masterValues());
    }
    // rows becomes m_rows only after load has succeeded.
    rows->load();
    m_rows = std::move(rows);
}

void Table::closeCursor() {
    m_rows.reset();
}

void Table::reread() {
    // The link is taken again, so a detail follows the master's current row.
    if (m_rows->linked)
        m_rows->setLink(masterValues());
    m_rows->load();
}

int Table::rowCount() const {
    return m_rows ? m_rows->count() : 0;
}

QVector<QVariant> Table::readRow(int row) const {
    QVector<QVariant> values(int(fields().size()));
    if (!m_rows || row < 0 || row >= m_rows->count())
        return values;
    // recNo is passed as the pinned row, so trimming the cache keeps the current record's values.
    const QVector<QVariant> raw = m_rows->raw(row, recNo());
    // A row gone from the server reads as all nulls.
    if (raw.isEmpty())
        return values;
    for (int i = 0; i < values.size(); ++i)
        values[i] = storedValue(m_rows->types[i], raw[i]);
    return values;
}

void Table::conflict(const QString& consequence) {
    throw RecordConflict(
        QStringLiteral("The record was changed or deleted by another user since it was read. ") +
            consequence,
        this);
}

int Table::keyedIndexAfterWrite(const QVariantList& key) const {
    const int row = m_rows->indexOfKey(key);
    // When the written key is not found, for instance because it falls outside the detail's link,
    // the position stays at recNo, clamped to the last row. With no rows left this gives -1.
    return row >= 0 ? row : std::min(recNo(), m_rows->count() - 1);
}

int Table::insertRow(const QVector<QVariant>& values) {
    QStringList columns;
    QVariantList binds;
    QString identity;
    for (int i = 0; i < values.size(); ++i) {
        // Identity columns are never sent. The first one's name is passed so the connection can
        // return the value the server assigned.
        if (m_rows->types[i] == FieldType::Identity) {
            if (identity.isEmpty())
                identity = m_rows->columns[i];
            continue; // the server assigns it
        }
        // Null values are left out of the column list, so those columns take the server's
        // defaults.
        if (values[i].isNull())
            continue;
        columns << m_rows->columns[i];
        binds << m_rows->storage(values[i]);
    }
    const QVariant id = m_rows->connection->insertRow(m_tableName, columns, binds, identity);
    QVariantList key;
    for (int i : m_rows->keyIndexes)
        key << (m_rows->types[i] == FieldType::Identity ? id : m_rows->storage(values[i]));
    m_rows->load();
    if (!m_rows->keyed())
        return m_rows->count() - 1;
    return keyedIndexAfterWrite(key);
}

void Table::updateRow(int row, const QVector<QVariant>& original, const QVector<QVariant>& values) {
    QStringList assignments;
    QVariantList binds;
    bool keyChanged = false;
    for (int i = 0; i < values.size(); ++i) {
        // Only changed, non-identity fields are set; an edit that changes nothing sends no
        // statement.
        if (m_rows->types[i] == FieldType::Identity || sameValue(original[i], values[i]))
            continue;
        assignments << m_rows->quoted(i) + QStringLiteral(" = ?");
        binds << m_rows->storage(values[i]);
        keyChanged = keyChanged || m_rows->keyIndexes.contains(i);
    }
    if (assignments.isEmpty())
        return;
    const QString notSaved = QStringLiteral("Your changes have not been saved.");
    // raw is the row as last read, pinned to itself. Matching on all of its columns makes the
    // UPDATE touch nothing if another user changed the row since it was read.
    const QVector<QVariant> raw = m_rows->raw(row, row);
    if (raw.isEmpty())
        conflict(notSaved);
    const QString where = m_rows->whereAll(raw, binds);
    const QSqlQuery q =
        executeWrite(*m_rows->db,
                     QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                         .arg(m_tableName, assignments.join(QStringLiteral(", ")), where),
                     binds);
    // No affected row means the row no longer matches as read, so the edit is refused as a
    // conflict.
    if (q.numRowsAffected() == 0)
        conflict(notSaved);

    if (!m_rows->keyed()) {
        m_rows->load();
        return;
    }
    // A changed key may move the row in key order, so the keys are reloaded and the dataset
    // resynced to the row's new place.
    if (keyChanged) {
        QVariantList key;
        for (int i : m_rows->keyIndexes)
            key << m_rows->storage(values[i]);
        m_rows->load();
        resync(keyedIndexAfterWrite(key));
    } else if (m_autoRefresh) {
        m_rows->cache.remove(row); // read back from the server when next shown
    } else {
        // Otherwise the cache takes the written values in storage form, keeping the server's
        // identity value, so the row shows its new values without another read.
        QVector<QVariant> written(values.size());
        for (int i = 0; i < values.size(); ++i)
            written[i] =
                m_rows->types[i] == FieldType::Identity ? raw[i] : m_rows->storage(values[i]);
        m_rows->cache.insert(row, written);
    }
}

void Table::deleteRow(int row) {
    const QString notDeleted = QStringLiteral("It has not been deleted.");
    const QVector<QVariant> raw = m_rows->raw(row, row);
    if (raw.isEmpty())
        conflict(notDeleted);
    QVariantList binds;
    const QString where = m_rows->whereAll(raw, binds);
    const QSqlQuery q = executeWrite(
        *m_rows->db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tableName, where), binds);
    if (q.numRowsAffected() == 0)
        conflict(notDeleted);
    if (!m_rows->keyed()) {
        m_rows->load();
        return;
    }
    // A keyed delete drops the row's key in place instead of reloading the keys. The cache is
    // cleared because the indexes of the rows after row have shifted by one.
    if (m_rows->intKeys)
        m_rows->ints.erase(std::size_t(row));
    else
        m_rows->keys.erase(m_rows->keys.begin() + row);
    m_rows->cache.clear();
}

DataSet::Bookmark Table::rowBookmark(int row) const {
    if (!m_rows->keyed())
        return DataSet::rowBookmark(row);
    // The key itself is the bookmark, so it finds the row again even after other rows are added or
    // deleted.
    return QVariant(m_rows->keyAt(row));
}

int Table::rowOfBookmark(const Bookmark& b) const {
    if (!m_rows->keyed())
        return DataSet::rowOfBookmark(b);
    // Returns -1 when the key is no longer among the loaded keys.
    return m_rows->indexOfKey(b.toList());
}

int Table::findRow(const QList<int>& fieldIndexes, const QVariantList& values) const {
    if (!m_rows->keyed())
        return DataSet::findRow(fieldIndexes, values);
    QVariantList storage;
    for (const QVariant& value : values)
        storage << m_rows->storage(value);
    // A search on exactly the key fields, in key order, needs no trip to the server.
    if (fieldIndexes == m_rows->keyIndexes)
        return m_rows->indexOfKey(storage);
    // Ask the server for the first matching key in key order.
    QVariantList binds;
    QString where = m_rows->restriction(binds);
    // restriction has already added its binds, but while the master has no row there is nothing to
    // find.
    if (m_rows->linked && m_rows->link.isEmpty())
        return -1;
    QStringList terms;
    for (int i = 0; i < fieldIndexes.size(); ++i) {
        if (storage.value(i).isNull()) {
            terms << m_rows->quoted(fieldIndexes[i]) + QStringLiteral(" IS NULL");
        } else {
            terms << m_rows->quoted(fieldIndexes[i]) + QStringLiteral(" = ?");
            binds << storage.value(i);
        }
    }
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             terms.join(QStringLiteral(" AND "));
    const QString keyList = m_rows->columnList(m_rows->keyIndexes);
    QSqlQuery q = execute(
        *m_rows->db,
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1").arg(keyList, m_tableName, where), binds);
    // Keys come in key order, so the first one found among the loaded keys is the lowest matching
    // row. A key added by another user since the load is skipped.
    while (q.next()) {
        QVariantList key;
        for (int i = 0; i < m_rows->keyIndexes.size(); ++i)
            key << q.value(i);
        const int row = m_rows->indexOfKey(key);
        if (row >= 0)
            return row;
    }
    checkReadToEnd(*m_rows->db, q);
    return -1;
}

void Table::initNewRecord(QVector<QVariant>& values) {
    if (!m_rows || !m_rows->linked)
        return;
    const QVariantList link = masterValues();
    // A new detail record takes the master's link values in its detail fields. With no link,
    // because the master is inserting or has a null field, nothing is set.
    for (int i = 0; i < m_rows->linkIndexes.size() && i < link.size(); ++i)
        values[m_rows->linkIndexes[i]] = link[i];
}

bool Table::findKey(const QVariantList& keyValues) {
    checkActive();
    checkBrowseMode();
    if (!m_rows->keyed())
        throw DatabaseError(QStringLiteral("%1: The table has no key.").arg(objectName()));
    QVariantList key;
    for (int i = 0; i < m_rows->keyIndexes.size(); ++i) {
        try {
            // Each value is converted as its key field would store it, so "12" finds the integer
            // key 12.
            key << m_rows->storage(fields()[m_rows->keyIndexes[i]]->convert(keyValues.value(i)));
        } catch (const DatabaseError&) {
            return false; // a value the key cannot hold names no row
        }
    }
    int row = m_rows->indexOfKey(key);
    // A row read earlier may have been deleted by another workstation since: ask the server.
    if (row >= 0)
        m_rows->fetchRows({row});
    if (row < 0 || m_rows->raw(row, recNo()).isEmpty()) {
        // Another workstation may have added or deleted the row since the keys were read: read
        // them again before calling it a miss.
        rereadStaying();
        // The search is repeated once on the keys as just read; a second miss is final.
        row = m_rows->indexOfKey(key);
        if (row < 0)
            return false;
    }
    moveTo(row);
    return true;
}

} // namespace hb::data
