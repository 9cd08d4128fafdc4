#include "widgets/groupingproxymodel.h"

#include "data/textcolumn.h"
#include "widgets/gridroles.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace hb::widgets {

namespace {

bool isEmptyValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return true;
    default:
        return false;
    }
}

// Date-times order by their wall-clock reading: the same order as the instants, without a
// time-zone conversion for every row of a long list.
double numericValue(const QVariant& value) {
    constexpr double DayMs = 86400000.0;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return double(dt.date().toJulianDay()) * DayMs + dt.time().msecsSinceStartOfDay();
    }
    case QMetaType::QDate:
        return double(value.toDate().toJulianDay()) * DayMs;
    default:
        return value.toDouble();
    }
}

// <0, 0 or >0 as UTF-8 text a orders before, with or after b in UTF-16 code units, the order of
// QString::compare: byte order is code point order, except that UTF-16 puts the characters past
// U+FFFF (as surrogates) before U+E000..U+FFFF.
int compareAsUtf16(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    const auto [at, bt] = std::mismatch(a.begin(), a.begin() + common, b.begin());
    if (at == a.begin() + common)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const uchar x = uchar(*at), y = uchar(*bt);
    const auto pastFfff = [](uchar lead) { return lead >= 0xF0; };
    const auto privateUseOrLater = [](uchar lead) { return lead == 0xEE || lead == 0xEF; };
    if (pastFfff(x) && privateUseOrLater(y))
        return -1;
    if (pastFfff(y) && privateUseOrLater(x))
        return 1;
    return x < y ? -1 : 1;
}

// One sort key's values for every source row, held in the form that compares fastest: texts
// case-folded as UTF-8 (a text that repeats, such as a group's, kept once), numbers and dates
// as numbers, anything else as it came. Filled row by row, so that a long list's values are
// never all held at once.
class KeyValues {
public:
    explicit KeyValues(int rows) { m_empty.reserve(std::size_t(rows)); }
    // A column whose values are of more than one kind: compared as values.
    explicit KeyValues(std::vector<QVariant>&& values) : m_kind(Kind::Other) {
        for (const QVariant& v : values)
            m_empty.push_back(isEmptyValue(v));
        m_others = std::move(values);
    }

    // The next row's value; false when it is of another kind than the values before it.
    bool add(const QVariant& v) {
        const bool empty = isEmptyValue(v);
        if (!empty) {
            const Kind kind = v.typeId() == QMetaType::QString ? Kind::Text
                              : isNumeric(v)                   ? Kind::Number
                                                               : Kind::Other;
            if (kind == Kind::Other || (m_kind != Kind::Undecided && kind != m_kind))
                return false;
            if (m_kind == Kind::Undecided) {
                m_kind = kind;
                for (std::size_t row = 0; row < m_empty.size(); ++row)
                    addEmpty();
            }
        }
        m_empty.push_back(empty);
        if (empty) {
            addEmpty();
        } else if (m_kind == Kind::Text) {
            m_texts.append(QByteArrayView(v.toString().toCaseFolded().toUtf8()));
        } else {
            m_numbers.push_back(numericValue(v));
        }
        return true;
    }

    // <0, 0 or >0 as row a sorts before, with or after row b in ascending order.
    int compare(int a, int b) const {
        if (m_empty[a] || m_empty[b])
            return int(!m_empty[a]) - int(!m_empty[b]);
        switch (m_kind) {
        case Kind::Text:
            return compareAsUtf16(m_texts.utf8(a), m_texts.utf8(b));
        case Kind::Number:
            return m_numbers[a] < m_numbers[b] ? -1 : (m_numbers[b] < m_numbers[a] ? 1 : 0);
        case Kind::Undecided:
        case Kind::Other:
            break;
        }
        const QPartialOrdering order = QVariant::compare(m_others[a], m_others[b]);
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    }

private:
    void addEmpty() {
        if (m_kind == Kind::Text)
            m_texts.append(QByteArrayView());
        else if (m_kind == Kind::Number)
            m_numbers.push_back(0);
    }

    enum class Kind { Undecided, Text, Number, Other }; // Undecided: every value so far empty
    Kind m_kind = Kind::Undecided;
    std::vector<bool> m_empty;
    data::TextColumn m_texts; // Text: every row's folded text
    std::vector<double> m_numbers;
    std::vector<QVariant> m_others;
};

QVariant sortKey(const QModelIndex& cell) {
    QVariant key = cell.data(SortKeyRole);
    return key.isValid() ? key : cell.data(Qt::EditRole);
}

KeyValues readKeyValues(const QAbstractItemModel& source, int column) {
    const int rows = source.rowCount();
    KeyValues values(rows);
    for (int row = 0; row < rows; ++row)
        if (!values.add(sortKey(source.index(row, column)))) {
            std::vector<QVariant> all;
            all.reserve(std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                all.push_back(sortKey(source.index(r, column)));
            return KeyValues(std::move(all));
        }
    return values;
}

constexpr quintptr TopLevel = 0; // the internal id of top-level items; data rows: group + 1

} // namespace

GroupingProxyModel::GroupingProxyModel(QObject* parent) : QAbstractProxyModel(parent) {}

GroupingProxyModel::~GroupingProxyModel() = default;

void GroupingProxyModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    for (const auto& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source)
        connectSource();
    build();
    endResetModel();
}

void GroupingProxyModel::connectSource() {
    QAbstractItemModel* source = sourceModel();
    using M = QAbstractItemModel;
    // Any change of the rows or columns orders everything anew.
    const auto before = [this] { beginSourceChange(); };
    const auto after = [this] { endSourceChange(); };
    m_sourceConnections << connect(source, &M::modelAboutToBeReset, this, before)
                        << connect(source, &M::modelReset, this, after)
                        << connect(source, &M::rowsAboutToBeInserted, this, before)
                        << connect(source, &M::rowsInserted, this, after)
                        << connect(source, &M::rowsAboutToBeRemoved, this, before)
                        << connect(source, &M::rowsRemoved, this, after)
                        << connect(source, &M::rowsAboutToBeMoved, this, before)
                        << connect(source, &M::rowsMoved, this, after)
                        << connect(source, &M::columnsAboutToBeInserted, this, before)
                        << connect(source, &M::columnsInserted, this, after)
                        << connect(source, &M::columnsAboutToBeRemoved, this, before)
                        << connect(source, &M::columnsRemoved, this, after)
                        << connect(source, &M::columnsAboutToBeMoved, this, before)
                        << connect(source, &M::columnsMoved, this, after)
                        << connect(source, &M::layoutAboutToBeChanged, this, before)
                        << connect(source, &M::layoutChanged, this, after)
                        << connect(source, &M::dataChanged, this,
                                   &GroupingProxyModel::sourceDataChanged)
                        << connect(source, &M::headerDataChanged, this,
                                   &GroupingProxyModel::headerDataChanged);
}

void GroupingProxyModel::beginSourceChange() {
    if (m_changing)
        return;
    m_changing = true;
    beginResetModel();
}

void GroupingProxyModel::endSourceChange() {
    if (!m_changing)
        return;
    build();
    m_changing = false;
    endResetModel();
}

void GroupingProxyModel::sourceDataChanged(const QModelIndex& topLeft,
                                           const QModelIndex& bottomRight) {
    const auto touches = [&](int column) {
        return column >= topLeft.column() && column <= bottomRight.column();
    };
    bool orderChanged = grouped() && touches(m_groupColumn);
    for (const SortKey& key : std::as_const(m_sortKeys))
        orderChanged = orderChanged || touches(key.column);
    for (auto filter = m_filters.keyBegin(); filter != m_filters.keyEnd(); ++filter)
        orderChanged = orderChanged || touches(*filter);
    if (orderChanged) {
        regroup();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex first = mapFromSource(topLeft.siblingAtRow(row));
        if (!first.isValid())
            continue;
        emit dataChanged(first, first.siblingAtColumn(bottomRight.column()));
    }
}

void GroupingProxyModel::setGroupColumn(int column) {
    if (m_groupColumn == column)
        return;
    m_groupColumn = column;
    regroup();
}

void GroupingProxyModel::setSortKeys(const QList<SortKey>& keys) {
    m_sortKeys = keys;
    regroup();
}

void GroupingProxyModel::sort(int column, Qt::SortOrder order) {
    setSortKeys(column < 0 ? QList<SortKey>() : QList<SortKey>{{column, order}});
}

QString GroupingProxyModel::filterText(const QModelIndex& sourceIndex) {
    const QVariant check = sourceIndex.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("Checked")
                                                            : QStringLiteral("Unchecked");
    return sourceIndex.data(Qt::DisplayRole).toString();
}

bool GroupingProxyModel::isBlank(const QModelIndex& sourceIndex) {
    return isEmptyValue(sourceIndex.data(Qt::EditRole));
}

void GroupingProxyModel::setColumnFilter(int column, const ColumnFilter& filter) {
    if (m_filters.value(column) == filter && m_filters.contains(column))
        return;
    m_filters.insert(column, filter);
    regroup();
    emit filtersChanged();
}

void GroupingProxyModel::clearColumnFilter(int column) {
    if (m_filters.remove(column) == 0)
        return;
    regroup();
    emit filtersChanged();
}

void GroupingProxyModel::clearFilters() {
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    regroup();
    emit filtersChanged();
}

QStringList GroupingProxyModel::distinctTexts(int column) const {
    const QAbstractItemModel* source = sourceModel();
    if (!source || column < 0 || column >= source->columnCount())
        return {};
    QStringList texts;
    std::vector<QVariant> values; // per text, to order numbers and dates as such
    QSet<QString> seen;
    for (int row = 0; row < source->rowCount(); ++row) {
        const QModelIndex cell = source->index(row, column);
        if (isBlank(cell))
            continue;
        QString text = filterText(cell);
        if (seen.contains(text))
            continue;
        seen.insert(text);
        texts << std::move(text);
        values.push_back(cell.data(Qt::EditRole));
    }
    const KeyValues keys(std::move(values));
    std::vector<int> order(std::size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys.compare(a, b) < 0; });
    QStringList sorted;
    for (const int i : order)
        sorted << texts[i];
    return sorted;
}

void GroupingProxyModel::regroup() {
    beginResetModel();
    build();
    endResetModel();
}

void GroupingProxyModel::build() {
    m_groups.clear();
    m_groupOfRow.clear();
    m_positionOfRow.clear();
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    const int columns = source ? source->columnCount() : 0;
    if (rows == 0)
        return;

    // The key columns in order of precedence: the group column, then the sort keys.
    QList<SortKey> keys;
    if (grouped() && m_groupColumn < columns)
        keys << SortKey{m_groupColumn, Qt::AscendingOrder};
    for (const SortKey& key : std::as_const(m_sortKeys))
        if (key.column >= 0 && key.column < columns)
            keys << key;

    std::vector<KeyValues> values;
    values.reserve(std::size_t(keys.size()));
    for (const SortKey& key : std::as_const(keys))
        values.push_back(readKeyValues(*source, key.column));

    std::vector<int> order;
    order.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (passesFilters(row))
            order.push_back(row);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const int c = values[k].compare(a, b);
            if (c != 0)
                return keys[qsizetype(k)].order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });

    m_groupOfRow.assign(std::size_t(rows), -1);
    m_positionOfRow.assign(std::size_t(rows), -1);
    for (const int row : order) {
        if (m_groups.empty() ||
            (grouped() && values.front().compare(m_groups.back().rows.front(), row) != 0)) {
            Group group;
            if (grouped()) {
                const QModelIndex cell = source->index(row, m_groupColumn);
                const QVariant value = cell.data(Qt::EditRole);
                group.value = isEmptyValue(value) ? QVariant() : value;
                group.text = cell.data(Qt::DisplayRole).toString();
                if (group.text.isEmpty() && !group.value.isNull()) // a check box shows no text
                    group.text = group.value.toString();
            }
            m_groups.push_back(std::move(group));
        }
        Group& group = m_groups.back();
        m_groupOfRow[std::size_t(row)] = int(m_groups.size()) - 1;
        m_positionOfRow[std::size_t(row)] = int(group.rows.size());
        group.rows.push_back(row);
    }
}

bool GroupingProxyModel::passesFilters(int row) const {
    const QAbstractItemModel* source = sourceModel();
    for (auto filter = m_filters.cbegin(); filter != m_filters.cend(); ++filter) {
        if (filter.key() >= source->columnCount())
            continue;
        const QModelIndex cell = source->index(row, filter.key());
        switch (filter->kind) {
        case ColumnFilter::Kind::Blanks:
            if (!isBlank(cell))
                return false;
            break;
        case ColumnFilter::Kind::NonBlanks:
            if (isBlank(cell))
                return false;
            break;
        case ColumnFilter::Kind::Value:
            if (isBlank(cell) || filterText(cell) != filter->text)
                return false;
            break;
        }
    }
    return true;
}

bool GroupingProxyModel::isGroupRow(const QModelIndex& index) const {
    return grouped() && index.isValid() && index.internalId() == TopLevel && index.model() == this;
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, TopLevel);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex GroupingProxyModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == TopLevel)
        return {};
    return createIndex(int(child.internalId() - 1), 0, TopLevel);
}

QModelIndex GroupingProxyModel::sibling(int row, int column, const QModelIndex& index) const {
    return this->index(row, column, parent(index));
}

int GroupingProxyModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        if (grouped())
            return int(m_groups.size());
        return m_groups.empty() ? 0 : int(m_groups.front().rows.size());
    }
    if (isGroupRow(parent) && parent.column() == 0)
        return int(m_groups[std::size_t(parent.row())].rows.size());
    return 0;
}

int GroupingProxyModel::columnCount(const QModelIndex& parent) const {
    Q_UNUSED(parent);
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool GroupingProxyModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant GroupingProxyModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (!isGroupRow(index))
        return QAbstractProxyModel::data(index, role);
    const Group& group = m_groups[std::size_t(index.row())];
    if (role == GroupValueRole)
        return group.value;
    if (role == Qt::DisplayRole && index.column() == 0) {
        const QString header =
            sourceModel()->headerData(m_groupColumn, Qt::Horizontal, Qt::DisplayRole).toString();
        return QStringLiteral("%1: %2").arg(header, group.text).trimmed();
    }
    return {};
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel() || isGroupRow(proxyIndex))
        return {};
    const std::size_t group = grouped() ? std::size_t(proxyIndex.internalId() - 1) : 0;
    if (group >= m_groups.size() || std::size_t(proxyIndex.row()) >= m_groups[group].rows.size())
        return {};
    return sourceModel()->index(m_groups[group].rows[std::size_t(proxyIndex.row())],
                                proxyIndex.column());
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || std::size_t(sourceIndex.row()) >= m_groupOfRow.size())
        return {};
    const int group = m_groupOfRow[std::size_t(sourceIndex.row())];
    if (group < 0)
        return {};
    const int position = m_positionOfRow[std::size_t(sourceIndex.row())];
    return createIndex(position, sourceIndex.column(), grouped() ? quintptr(group) + 1 : TopLevel);
}

} // namespace hb::widgets
