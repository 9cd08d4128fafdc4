/*
 * Presents a data source's dataset as a flat table, one model column per grid column and one row
 * per record. The model caches whether the dataset is active, its state and its row count; a
 * change in any of these resets the model, while an edit of the current record only refreshes that
 * row. When the dataset rereads its rows and keeps the previous ones, mergeRows matches old and
 * new rows by a key field and replays the difference as removals, moves and insertions instead of
 * a reset. During that replay, m_merging maps each shown row to a previous or a new dataset row.
 */
#include "widgets/datasettablemodel.h"

#include "data/valuetext.h"
#include "widgets/gridroles.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <unordered_map>

namespace hb::widgets {

using data::FieldType;

namespace {

// Beyond this many rows moved, added or removed a merge costs more than reading the rows anew.
constexpr int MostMoves = 32;

// How the previous rows become the new ones, matched by their keys.
struct RowMatch {
    std::vector<int> newOf;      // per previous row: its new row, -1 when gone
    std::vector<int> previousOf; // per new row: its previous row, -1 when added
};

// Matches rows whose keys are equal; rows in the same place at either end are compared in
// place, so the usual re-read (the same rows, one changed, one added at the end) builds no
// index. Nullopt when a key is missing or repeated.
std::optional<RowMatch> matchRows(const data::DataSet& ds, int keyField) {
    // Both counts come from the dataset: the rows before the reread and the rows now.
    const int before = ds.previousRowCount(), after = ds.recordCount();
    const QList<int> key{keyField};
    RowMatch match{std::vector<int>(std::size_t(before), -1),
                   std::vector<int>(std::size_t(after), -1)};
    const auto pair = [&](int previous, int now) {
        match.newOf[std::size_t(previous)] = now;
        match.previousOf[std::size_t(now)] = previous;
    };
    int head = 0;
    // Matching prefix: keys equal row for row from the top.
    while (head < before && head < after && ds.sameAsPrevious(head, head, key))
        pair(head, head), ++head;
    int tail = 0;
    // Matching suffix, kept clear of the prefix. Example: previous keys A B C D E and new A B X C
    // D E give head 2, then tail 3 pairing C, D and E; the middle holds no previous rows and only
    // X, which stays unpaired and so counts as added.
    while (tail < before - head && tail < after - head &&
           ds.sameAsPrevious(after - 1 - tail, before - 1 - tail, key))
        ++tail, pair(before - tail, after - tail);
    // The key's field type decides whether keys are hashed as text or as numbers.
    const FieldType type = ds.fields()[std::size_t(keyField)]->type();
    const bool text = type == FieldType::Text || type == FieldType::Memo;
    // The keys in between: whole numbers as such, anything else as text.
    std::unordered_map<qint64, int> byNumber;
    QHash<QString, int> byText;
    for (int previous = head; previous < before - tail; ++previous) {
        const QVariant value = ds.previousRowValue(previous, keyField);
        // A null key in either set of rows gives up the match.
        if (value.isNull())
            return std::nullopt;
        if (text) {
            // A repeated previous key is ambiguous, so no match is made.
            if (byText.contains(value.toString()))
                return std::nullopt;
            byText.insert(value.toString(), previous);
        } else if (!byNumber.emplace(value.toLongLong(), previous).second) {
            return std::nullopt;
        }
    }
    for (int now = head; now < after - tail; ++now) {
        const QVariant value = ds.rowValue(now, keyField);
        if (value.isNull())
            return std::nullopt;
        // Taken out when found, so a repeated new key counts as added.
        if (text) {
            if (const auto found = byText.constFind(value.toString()); found != byText.cend())
                pair(*found, now), byText.erase(found);
        } else if (const auto found = byNumber.find(value.toLongLong()); found != byNumber.end()) {
            pair(found->second, now), byNumber.erase(found);
        }
    }
    // Previous rows left unpaired are the removed ones.
    return match;
}

} // namespace

DataSetTableModel::DataSetTableModel(data::DataSource* source, const QList<GridColumn*>& columns,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(columns) {
    connect(source, &data::DataSource::stateChanged, this, &DataSetTableModel::dataSetChanged);
    connect(source, &data::DataSource::dataChanged, this, &DataSetTableModel::dataSetChanged);
    connect(source, &data::DataSource::fieldChanged, this,
            &DataSetTableModel::currentRecordChanged);
    connect(source, &data::DataSource::rowsReread, this, &DataSetTableModel::rowsReread);
    // Each column's caption change refreshes only that column's header section.
    for (GridColumn* column : columns)
        connect(column, &GridColumn::captionChanged, this, [this, column] {
            const int section = int(m_columns.indexOf(column));
            emit headerDataChanged(Qt::Horizontal, section, section);
        });
    // Reads the shape without a reset, since no view can be attached yet.
    readShape();
}

void DataSetTableModel::setKeyFieldName(const QString& name) {
    m_keyFieldName = name;
    // Resolving the new key goes through a full reset.
    reload();
}

void DataSetTableModel::reload() {
    beginResetModel();
    readShape();
    endResetModel();
}

void DataSetTableModel::readShape() {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    // These cached values are what dataSetChanged compares against to decide on a reset.
    m_active = ds && ds->active();
    m_state = m_source ? m_source->state() : data::DataSetState::Inactive;
    m_rows = ds ? ds->recordCount() : 0;
    resolveFields();
}

void DataSetTableModel::resolveFields() {
    // A column whose field name is empty or not found maps to -1 and shows nothing.
    m_fieldIndexes.clear();
    m_keyFieldIndex = -1;
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const auto indexOf = [ds](const QString& name) {
        const data::Field* field = ds && !name.isEmpty() ? ds->findField(name) : nullptr;
        return field ? ds->fieldIndex(field) : -1;
    };
    for (const GridColumn* column : m_columns)
        m_fieldIndexes << indexOf(column->fieldName());
    m_keyFieldIndex = indexOf(m_keyFieldName);
}

void DataSetTableModel::dataSetChanged() {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const bool active = ds && ds->active();
    const int rows = ds ? ds->recordCount() : 0;
    // Any difference in activity, state or count means rows came or went or the dataset changed
    // mode, so the whole model resets.
    if (active != m_active || m_source->state() != m_state || rows != m_rows) {
        reload();
        return;
    }
    // Only the current record moved; while it is edited it shows its pending values.
    if (m_state == data::DataSetState::Edit || m_state == data::DataSetState::Insert)
        currentRecordChanged(nullptr);
}

void DataSetTableModel::rowsReread() {
    // Falls back to a full reset whenever the rows cannot be merged.
    if (!mergeRows())
        reload();
}

bool DataSetTableModel::mergeRows() {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    // Merging needs the previous rows to be exactly those the model shows: the model and the
    // dataset both browsing, the same count, and a resolved key field.
    if (!ds || !ds->hasPreviousRows() || m_keyFieldIndex < 0 || !m_active ||
        m_state != data::DataSetState::Browse || ds->state() != data::DataSetState::Browse ||
        ds->previousRowCount() != m_rows)
        return false;
    const std::optional<RowMatch> match = matchRows(*ds, m_keyFieldIndex);
    if (!match)
        return false;
    const int before = m_rows, after = ds->recordCount();
    const auto count = [](const std::vector<int>& of) {
        return int(std::count(of.begin(), of.end(), -1));
    };
    // Unpaired previous rows are removed and unpaired new rows added.
    const int removed = count(match->newOf), added = count(match->previousOf);
    // The kept rows' new places in their present order; those off its longest rising run move.
    std::vector<int> kept;
    for (const int now : match->newOf)
        if (now >= 0)
            kept.push_back(now);
    std::vector<bool> staying(std::size_t(after), false);
    {
        // Longest rising run by patience sorting: tails[k] holds the smallest last value of a run
        // of length k + 1, tailAt its place in kept, and parent the element before it. Example:
        // kept 0 2 1 3 gives tails 0 1 3 and the run 0 1 3, so only the row now at 2 moves.
        std::vector<int> tails, tailAt, parent(kept.size(), -1);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), kept[i]);
            const std::size_t length = std::size_t(at - tails.begin());
            parent[i] = length > 0 ? tailAt[length - 1] : -1;
            if (at == tails.end())
                tails.push_back(kept[i]), tailAt.push_back(int(i));
            else
                *at = kept[i], tailAt[length] = int(i);
        }
        for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = parent[std::size_t(i)])
            staying[std::size_t(kept[std::size_t(i)])] = true;
    }
    // Kept rows off the run; each costs one move.
    const int moves = int(kept.size()) - int(std::count(staying.begin(), staying.end(), true));
    if (removed + added + moves > MostMoves)
        return false;

    QList<int> shown;
    // Only fields shown by some column are compared, so a change in an unshown field raises no
    // dataChanged.
    for (const int field : std::as_const(m_fieldIndexes))
        if (field >= 0)
            shown << field;
    const int lastColumn = columnCount() - 1;
    emit rowsAboutToBeMerged();
    // Each shown row starts as -1 - previous row, so row 0 becomes -1; a negative entry reads
    // previous values, and 0 and up stay free for new row numbers.
    m_merging.resize(std::size_t(before));
    for (int row = 0; row < before; ++row)
        m_merging[std::size_t(row)] = -1 - row;
    // Clears the map on every way out of this function, so rowValue goes back to plain reads.
    const auto done = qScopeGuard([this] { m_merging.clear(); });

    // Gone rows, from the bottom up, a run at a time.
    for (int row = before - 1; row >= 0;) {
        if (match->newOf[std::size_t(row)] >= 0) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && match->newOf[std::size_t(first) - 1] < 0)
            --first;
        beginRemoveRows({}, first, row);
        m_merging.erase(m_merging.begin() + first, m_merging.begin() + row + 1);
        // The count drops between begin and end, so rowCount agrees when views ask after the
        // removal.
        m_rows -= row - first + 1;
        endRemoveRows();
        row = first - 1;
    }
    // The kept rows read their new values; a row whose shown values changed says so.
    for (int row = 0; row < m_rows; ++row) {
        int& at = m_merging[std::size_t(row)];
        const int previous = -1 - at;
        at = match->newOf[std::size_t(previous)];
        if (!ds->sameAsPrevious(at, previous, shown))
            emit dataChanged(index(row, 0), index(row, lastColumn));
    }
    // Rows the new order puts elsewhere, each after the nearest row before it already placed.
    for (const int now : kept) {
        if (staying[std::size_t(now)])
            continue;
        const int from =
            int(std::find(m_merging.begin(), m_merging.end(), now) - m_merging.begin());
        // to counts positions with the moving row already taken out, hence the minus one for
        // placed rows below it.
        int to = 0; // its place once taken out
        for (int row = 0; row < m_rows; ++row) {
            const int other = m_merging[std::size_t(row)];
            if (other < now && staying[std::size_t(other)])
                to = row + 1 - (row > from ? 1 : 0);
        }
        // beginMoveRows wants the destination as it was before the removal, so a downward move
        // adds one. Example: rows holding 0 2 1 3 with 2 moving give from 1, to 2 and destination
        // 3, leaving 0 1 2 3.
        const int destination = to > from ? to + 1 : to;
        // A refused move leaves the views untouched; the map is updated either way, and
        // endMoveRows runs only after an accepted begin.
        const bool signalled = beginMoveRows({}, from, from, {}, destination);
        m_merging.erase(m_merging.begin() + from);
        m_merging.insert(m_merging.begin() + to, now);
        staying[std::size_t(now)] = true;
        if (signalled)
            endMoveRows();
    }
    // Added rows at their places, a run at a time.
    for (int now = 0; now < after;) {
        if (match->previousOf[std::size_t(now)] >= 0) {
            ++now;
            continue;
        }
        int last = now;
        while (last + 1 < after && match->previousOf[std::size_t(last) + 1] < 0)
            ++last;
        beginInsertRows({}, now, last);
        for (int row = now; row <= last; ++row)
            m_merging.insert(m_merging.begin() + row, row);
        m_rows += last - now + 1;
        endInsertRows();
        now = last + 1;
    }
    // Cleared before rowsMerged so that its receivers read the dataset directly.
    m_merging.clear();
    emit rowsMerged();
    return true;
}

void DataSetTableModel::currentRecordChanged(const data::Field* field) {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    // Nothing to refresh when no record is current or it lies beyond the rows shown.
    if (!ds || ds->recNo() < 0 || ds->recNo() >= m_rows)
        return;
    // Only the columns that show the changed field, so that a proxy sorted by other columns
    // keeps its order.
    const int fieldIndex = field ? ds->fieldIndex(field) : -1;
    for (int column = 0; column < columnCount(); ++column)
        if (!field || m_fieldIndexes[column] == fieldIndex)
            emit dataChanged(index(ds->recNo(), column), index(ds->recNo(), column));
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// forOrder picks the order value instead of the stored value; SortKeyRole uses it.
QVariant DataSetTableModel::rowValue(int row, int fieldIndex, bool forOrder) const {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || fieldIndex < 0)
        return {};
    // During a merge, view rows are translated through m_merging.
    if (!m_merging.empty()) {
        const int at = m_merging[std::size_t(row)];
        if (at < 0)
            return forOrder ? ds->previousRowOrderValue(-1 - at, fieldIndex)
                            : ds->previousRowValue(-1 - at, fieldIndex);
        row = at;
    }
    // Rows past the dataset's end answer empty.
    if (row >= ds->recordCount())
        return {};
    return forOrder ? ds->rowOrderValue(row, fieldIndex) : ds->rowValue(row, fieldIndex);
}

const data::TextColumn* DataSetTableModel::storedTexts(int column) const {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !m_merging.empty())
        return nullptr;
    const data::TextColumn* texts = ds->storedTexts(m_fieldIndexes.value(column, -1));
    // Handed out only outside a merge and only when it holds one entry per shown row, so row
    // numbers index it directly.
    return texts && texts->size() == m_rows ? texts : nullptr;
}

const data::Field* DataSetTableModel::fieldOf(int column) const {
    const int fieldIndex = m_fieldIndexes.value(column, -1);
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    return fieldIndex >= 0 && ds ? ds->fields()[std::size_t(fieldIndex)].get() : nullptr;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    // Only valid indexes of this flat table are answered; others get an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Key and sort roles are answered even for a column without a resolved field; the key role
    // ignores the column.
    if (role == RecordKeyRole)
        return rowValue(index.row(), m_keyFieldIndex);
    if (role == SortKeyRole)
        return rowValue(index.row(), m_fieldIndexes.value(index.column(), -1), true);
    const data::Field* field = fieldOf(index.column());
    if (!field)
        return {};
    const QVariant value = rowValue(index.row(), m_fieldIndexes[index.column()]);
    switch (role) {
    case Qt::DisplayRole:
        // Display text comes from displayText by the field's type, while EditRole returns the raw
        // value.
        return data::displayText(field->type(), value);
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        // Boolean fields also answer as check boxes.
        if (field->type() == FieldType::Boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (data::isNumber(field->type()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section]->caption();
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are never editable through the model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace hb::widgets
