/*
 * A cursor over rows that subclasses supply (rowCount, readRow, openCursor, the row-write calls).
 * It holds a state, the current index with bof and eof flags, the current row's values in
 * m_current and those from before editing in m_original. Each operation runs the user steps around
 * it and reports to attached DataSources through signals. While inserting, the pending row sits at
 * m_insertAt and the stored rows from there on shift down one, a mapping that rowValues and
 * rowCell apply. Moving goes through checkBrowseMode first, which posts a modified record or
 * cancels an untouched one.
 */
#include "data/dataset.h"

#include "data/datasource.h"
#include "data/session.h"
#include "data/storedvalue.h"

#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>

namespace hb::data {

namespace {

DatabaseError readOnlyError(const DataSet& dataSet) {
    return DatabaseError(
        QStringLiteral("%1: Cannot modify a read-only dataset.").arg(dataSet.objectName()));
}

} // namespace

DataSet::DataSet(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
    Session::defaultSession().registerDataSet(this);
}

// Each source's pointer is cleared so a source that outlives the dataset finds nullptr.
DataSet::~DataSet() {
    Session::defaultSession().unregisterDataSet(this);
    for (DataSource* source : m_sources) {
        disconnect(this, nullptr, source, nullptr);
        source->m_dataSet = nullptr;
    }
}

void DataSet::setDatabaseName(const QString& name) {
    m_databaseName = name;
}

Database* DataSet::database() const {
    return Session::defaultSession().findDatabase(m_databaseName);
}

void DataSet::setFieldDefs(const FieldDefs& defs) {
    // Fields change only while the dataset is closed. The previous Field objects are destroyed, so
    // Field pointers obtained earlier must not be kept.
    if (active())
        throw DatabaseError(
            QStringLiteral("%1: Cannot change the fields of an open dataset.").arg(objectName()));
    m_fields.clear();
    for (const FieldDef& def : defs)
        m_fields.push_back(std::make_unique<Field>(this, def));
}

Field* DataSet::findField(const QString& name) const {
    // Names match case-insensitively, and on duplicate names the first field wins.
    for (const auto& field : m_fields)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const {
    if (Field* field = findField(name))
        return field;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found.").arg(objectName(), name));
}

int DataSet::fieldIndex(const Field* field) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].get() == field)
            return int(i);
    return -1;
}

void DataSet::run(const Event& event) {
    event(*this);
}

void DataSet::checkActive() const {
    if (!active())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset.")
                                .arg(objectName()));
}

void DataSet::checkCanModify() const {
    if (m_readOnly)
        throw readOnlyError(*this);
}

void DataSet::checkEditing() const {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DatabaseError(
            QStringLiteral("%1: Dataset not in edit or insert mode.").arg(objectName()));
}

bool DataSet::canModify() const {
    return active() && !m_readOnly;
}

void DataSet::setState(DataSetState state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// ---- open and close

void DataSet::open() {
    if (active())
        return;
    run(beforeOpen);
    openCursor();
    m_modified = false;
    // After opening, bof is always true; an empty result gives row -1 with eof, and afterScroll
    // then does not run.
    const int rows = rowCount();
    m_row = rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = rows == 0;
    setState(DataSetState::Browse);
    loadCurrent();
    emit dataSetChanged();
    run(afterOpen);
    if (!isEmpty())
        run(afterScroll);
}

void DataSet::close() {
    if (!active())
        return;
    run(beforeClose);
    closeCursor();
    m_row = -1;
    m_insertAt = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_current.clear();
    m_original.clear();
    setState(DataSetState::Inactive);
    emit dataSetChanged();
    run(afterClose);
}

// ---- rows and navigation

int DataSet::recordCount() const {
    if (!active())
        return 0;
    // The pending row of an insert is counted too.
    return rowCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

bool DataSet::isEmpty() const {
    return recordCount() == 0;
}

void DataSet::loadCurrent() {
    // Row -1 or any index past the end gives a row of nulls sized to the fields. Copying it to
    // m_original lets a later edit start unchanged.
    if (m_row >= 0 && m_row < rowCount())
        m_current = readRow(m_row);
    else
        m_current = QVector<QVariant>(int(m_fields.size()));
    m_original = m_current;
}

void DataSet::scroll(int row, bool bof, bool eof) {
    run(beforeScroll);
    m_row = row;
    m_bof = bof;
    m_eof = eof;
    loadCurrent();
    emit dataSetChanged();
    run(afterScroll);
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    const int rows = rowCount();
    scroll(rows > 0 ? 0 : -1, true, rows == 0);
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    const int rows = rowCount();
    // With no rows this gives row -1 with bof and eof both true.
    scroll(rows - 1, rows == 0, true);
}

void DataSet::next() {
    moveBy(1);
}

void DataSet::prior() {
    moveBy(-1);
}

void DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    const int rows = rowCount();
    if (rows == 0) {
        scroll(-1, true, true);
        return;
    }
    // For example, with 10 rows at row 8, moveBy(5) targets 13 and stops at 9 with eof, and
    // moveBy(-20) stops at 0 with bof. The scroll steps run even when the row stays the same.
    const int target = m_row + distance;
    if (target >= rows)
        scroll(rows - 1, false, true);
    else if (target < 0)
        scroll(0, true, false);
    else
        scroll(target, false, false);
}

void DataSet::setRecNo(int row) {
    moveTo(row);
}

void DataSet::moveTo(int row) {
    checkActive();
    checkBrowseMode();
    const int rows = rowCount();
    // For example, with 5 rows, moveTo(7) lands on row 4 with neither bof nor eof set.
    scroll(rows == 0 ? -1 : std::clamp(row, 0, rows - 1), rows == 0, rows == 0);
}

// Unlike scroll, this runs no scroll steps.
void DataSet::resync(int row) {
    const int rows = rowCount();
    m_row = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    m_bof = m_eof = rows == 0;
    loadCurrent();
    emit dataSetChanged();
}

// ---- editing

void DataSet::edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // Editing an empty dataset inserts instead.
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    emit aboutToStep();
    run(beforeEdit);
    m_original = m_current;
    m_modified = false;
    setState(DataSetState::Edit);
    run(afterEdit);
}

void DataSet::insert() {
    checkActive();
    checkCanModify();
    checkBrowseMode();
    run(beforeInsert);
    run(beforeScroll);
    // The new row goes in at the current row, or at 0 when there is none (m_row -1).
    m_insertAt = std::max(m_row, 0);
    m_row = m_insertAt;
    m_current = QVector<QVariant>(int(m_fields.size()));
    initNewRecord(m_current);
    m_original = QVector<QVariant>(int(m_fields.size()));
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    // A failing new-record step undoes the insert first, so the dataset is back in Browse when the
    // error leaves.
    try {
        run(onNewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    // Values the new-record step set are defaults, not a change the user made.
    m_modified = false;
    emit dataSetChanged();
    run(afterInsert);
    run(afterScroll);
}

void DataSet::checkRequired() const {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field& field = *m_fields[i];
        if (field.required() && field.type() != FieldType::Identity && m_current[int(i)].isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(field.name()));
    }
}

void DataSet::post() {
    checkActive();
    if (m_state == DataSetState::Browse)
        return;
    // Attached sources hear updateData and aboutToStep before the user step and the required check
    // run.
    emit updateRecord();
    emit aboutToStep();
    run(beforePost);
    checkRequired();
    int row = -1;
    if (m_state == DataSetState::Insert) {
        // insertRow returns the index the new row got, which resync then moves to.
        row = insertRow(m_current);
    } else {
        updateRow(m_row, m_original, m_current);
        row = m_row; // the table may have moved the row (a changed key)
    }
    m_modified = false;
    m_insertAt = -1;
    setState(DataSetState::Browse);
    // Rereads the stored row, so m_current shows what storage kept.
    resync(row);
    run(afterPost);
}

void DataSet::cancel() {
    checkActive();
    if (m_state == DataSetState::Browse)
        return;
    run(beforeCancel);
    const bool wasInsert = m_state == DataSetState::Insert;
    m_modified = false;
    // The state is set directly and stateChanged is sent only after resync, so listeners see the
    // restored row.
    m_state = DataSetState::Browse;
    if (wasInsert)
        m_row = std::min(m_insertAt, rowCount() - 1);
    m_insertAt = -1;
    resync(m_row);
    emit stateChanged();
    run(afterCancel);
}

void DataSet::remove() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset.")
                                .arg(objectName()));
    checkCanModify();
    emit aboutToStep();
    run(beforeDelete);
    run(beforeScroll);
    deleteRow(m_row);
    m_modified = false;
    setState(DataSetState::Browse);
    // The same index now holds the next row; deleting the last row clamps, so with 5 rows,
    // deleting row 4 lands on row 3.
    resync(m_row);
    run(afterDelete);
    run(afterScroll);
}

void DataSet::checkBrowseMode() {
    checkActive();
    emit aboutToStep();
    if (m_state == DataSetState::Browse)
        return;
    emit updateRecord();
    // A post that throws leaves the edit pending and stops the navigation that called this.
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::setFieldValue(int fieldIndex, const QVariant& value) {
    checkEditing();
    // An index outside the fields is ignored without error, but only after the editing check.
    if (fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return;
    m_current[fieldIndex] = value;
    m_modified = true;
    emit recordChanged(m_fields[fieldIndex].get());
}

QVariant DataSet::fieldValue(int fieldIndex) const {
    return m_current.value(fieldIndex);
}

QVariant DataSet::fieldOldValue(int fieldIndex) const {
    return m_original.value(fieldIndex);
}

QVector<QVariant> DataSet::rowValues(int row) const {
    if (!active())
        return {};
    // For example, inserting at 2: view row 2 is the pending row, row 3 reads stored row 2, and
    // row 1 reads stored row 1.
    if (m_state == DataSetState::Insert) {
        if (row == m_insertAt)
            return m_current;
        return readRow(row > m_insertAt ? row - 1 : row);
    }
    if (m_state == DataSetState::Edit && row == m_row)
        return m_current;
    return readRow(row);
}

QVariant DataSet::rowValue(int row, int fieldIndex) const {
    return rowCell(row, fieldIndex, false);
}

QVariant DataSet::rowOrderValue(int row, int fieldIndex) const {
    return rowCell(row, fieldIndex, true);
}

QVariant DataSet::rowCell(int row, int fieldIndex, bool forOrder) const {
    if (!active())
        return {};
    const auto pending = [&] {
        // Pending values go through orderValue too, so a pending date-time sorts among stored ones
        // by the same milliseconds.
        return forOrder ? orderValue(m_current.value(fieldIndex)) : m_current.value(fieldIndex);
    };
    const auto stored = [&](int storedRow) {
        return forOrder ? readOrderValue(storedRow, fieldIndex) : readValue(storedRow, fieldIndex);
    };
    if (m_state == DataSetState::Insert) {
        if (row == m_insertAt)
            return pending();
        return stored(row > m_insertAt ? row - 1 : row);
    }
    if (m_state == DataSetState::Edit && row == m_row)
        return pending();
    return stored(row);
}

const TextColumn* DataSet::storedTexts(int fieldIndex) const {
    // Only in Browse do view rows equal stored rows; while editing or inserting, callers must read
    // cell by cell.
    const ColumnStore* rows = m_state == DataSetState::Browse ? rowStore() : nullptr;
    return rows ? rows->texts(fieldIndex) : nullptr;
}

QVariant orderValue(const QVariant& value) {
    // Only a QDateTime is converted; every other value is returned as it is.
    if (value.typeId() != QMetaType::QDateTime)
        return value;
    const QDateTime dateTime = value.toDateTime();
    return QVariant::fromValue(wallClockMs(dateTime.date(), dateTime.time()));
}

// ---- row storage defaults

QVariant DataSet::readValue(int row, int fieldIndex) const {
    // The default reads the whole row for one cell.
    return readRow(row).value(fieldIndex);
}

QVariant DataSet::readOrderValue(int row, int fieldIndex) const {
    return orderValue(readValue(row, fieldIndex));
}

int DataSet::insertRow(const QVector<QVariant>&) {
    // These defaults throw, so a dataset stays read-only unless a subclass overrides them.
    throw readOnlyError(*this);
}

void DataSet::updateRow(int, const QVector<QVariant>&, const QVector<QVariant>&) {
    throw readOnlyError(*this);
}

void DataSet::deleteRow(int) {
    throw readOnlyError(*this);
}

DataSet::Bookmark DataSet::rowBookmark(int row) const {
    // A bookmark is the row's values themselves, so among identical rows it finds the first, and
    // finding it is a scan over every row.
    return QVariant(QVariantList(readRow(row)));
}

int DataSet::rowOfBookmark(const Bookmark& b) const {
    const QVariantList wanted = b.toList();
    for (int row = 0; row < rowCount(); ++row) {
        const QVector<QVariant> values = readRow(row);
        if (values.size() == wanted.size() &&
            std::equal(values.begin(), values.end(), wanted.begin(), sameValue))
            return row;
    }
    return -1;
}

void DataSet::reread() {
    closeCursor();
    openCursor();
}

int DataSet::findRow(const QList<int>& fieldIndexes, const QVariantList& values) const {
    for (int row = 0; row < rowCount(); ++row) {
        const QVector<QVariant> rowValues = readRow(row);
        // With no field indexes every row matches, so row 0 is found whenever there are rows.
        bool hit = true;
        for (int i = 0; i < fieldIndexes.size() && hit; ++i)
            hit = sameValue(rowValues.value(fieldIndexes[i]), values.value(i));
        if (hit)
            return row;
    }
    return -1;
}

// ---- locate, bookmarks, refresh

bool DataSet::locate(const QString& fieldNames, const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    QList<int> indexes;
    QVariantList wanted;
    // Names are separated by ';' with empty pieces skipped, as in "City;Zip"; an unknown name
    // throws from fieldByName.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        const Field* field = fieldByName(names[i].trimmed());
        indexes << fieldIndex(field);
        try {
            wanted << field->convert(values.value(i));
        } catch (const DatabaseError&) {
            return false; // a value the field cannot hold matches no row
        }
    }
    const int row = findRow(indexes, wanted);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

DataSet::Bookmark DataSet::bookmark() const {
    // There is no bookmark while inserting or without a current row.
    if (!active() || m_state == DataSetState::Insert || m_row < 0 || m_row >= rowCount())
        return {};
    return rowBookmark(m_row);
}

bool DataSet::bookmarkValid(const Bookmark& b) const {
    return active() && !b.isNull() && rowOfBookmark(b) >= 0;
}

void DataSet::gotoBookmark(const Bookmark& b) {
    checkActive();
    checkBrowseMode();
    const int row = b.isNull() ? -1 : rowOfBookmark(b);
    if (row < 0)
        throw DatabaseError(QStringLiteral("%1: Record not found.").arg(objectName()));
    moveTo(row);
}

void DataSet::rereadAndSettle(const std::function<int()>& settledRow) {
    reread();
    {
        // The guard clears the rereading flag and drops the previous rows even when a rowsReread
        // listener throws, and always before dataSetChanged. Until then, sameAsPrevious and
        // previousRowValue can compare old rows with new ones.
        const auto done = qScopeGuard([this] {
            m_rereading = false;
            dropPreviousRows();
        });
        const int rows = rowCount();
        // settledRow is evaluated after the reread, and its answer is clamped into the new rows.
        m_row = rows == 0 ? -1 : std::clamp(settledRow(), 0, rows - 1);
        m_bof = m_eof = rows == 0;
        loadCurrent();
        m_rereading = true;
        emit rowsReread();
    }
    emit dataSetChanged();
}

void DataSet::rereadStaying(bool firstWhenGone) {
    const Bookmark current = bookmark();
    const int oldRow = m_row;
    rereadAndSettle([&] {
        const int row = current.isNull() ? -1 : rowOfBookmark(current);
        // The same values found again win; otherwise the first row when firstWhenGone is set, or
        // else the old index, which rereadAndSettle clamps.
        return row >= 0 ? row : firstWhenGone ? 0 : oldRow;
    });
}

void DataSet::requery() {
    if (!active()) {
        open();
        return;
    }
    checkBrowseMode();
    // A failed reread closes the dataset before the error passes on, so it is not left half read.
    try {
        rereadAndSettle([] { return 0; });
    } catch (...) {
        close();
        throw;
    }
}

int DataSet::previousRowCount() const {
    return hasPreviousRows() ? previousRowStore()->size() : 0;
}

QVariant DataSet::previousRowValue(int row, int fieldIndex) const {
    return hasPreviousRows() ? previousRowStore()->value(row, fieldIndex) : QVariant();
}

QVariant DataSet::previousRowOrderValue(int row, int fieldIndex) const {
    return hasPreviousRows() ? previousRowStore()->orderValue(row, fieldIndex) : QVariant();
}

bool DataSet::sameAsPrevious(int row, int previousRow, const QList<int>& fieldIndexes) const {
    const ColumnStore* now = rowStore();
    // Without a previous store or a current store there is nothing to compare with, so the answer
    // is false.
    if (!hasPreviousRows() || !now)
        return false;
    return std::all_of(fieldIndexes.begin(), fieldIndexes.end(), [&](int field) {
        return now->sameCell(row, field, *previousRowStore(), previousRow);
    });
}

void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    rereadStaying();
    run(afterRefresh);
}

void DataSet::revertToStored() {
    checkActive();
    // Pending edits are discarded before the reread, which moves to the first row when the current
    // row has gone.
    cancel();
    rereadStaying(true);
    run(afterRefresh);
}

// ---- data sources

void DataSet::attachDataSource(DataSource* source) {
    // Attaching the same source twice does nothing, so no signal reaches it twice.
    if (std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end())
        return;
    m_sources.push_back(source);
    connect(this, &DataSet::stateChanged, source, &DataSource::stateChanged);
    connect(this, &DataSet::dataSetChanged, source, &DataSource::dataChanged);
    connect(this, &DataSet::recordChanged, source, &DataSource::fieldChanged);
    connect(this, &DataSet::updateRecord, source, &DataSource::updateData);
    connect(this, &DataSet::aboutToStep, source, &DataSource::aboutToStep);
    connect(this, &DataSet::rowsReread, source, &DataSource::rowsReread);
}

void DataSet::detachDataSource(DataSource* source) {
    disconnect(this, nullptr, source, nullptr);
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

} // namespace hb::data
