/*
 * Presents a source table as a two-level tree: with a group column set, each run of equal values
 * in that column (texts compared case-folded) becomes a top-level group row whose children are its
 * source rows; without one, all rows sit at the top level in one hidden group. build filters and
 * orders every row at once, by the group column and then the sort keys, and cuts the order into
 * groups. Small source changes instead move single rows through place, unplace and replace, which
 * binary-search a row's group and position and emit matching insert, remove and move signals.
 * m_groupOfRow and m_positionOfRow map each source row to its group and to its index in that
 * group's row list, and must agree with the groups' lists after every step. renumber rewrites
 * source row numbers when source rows are inserted, removed or moved, and large changes fall back
 * to a model reset.
 */
#include "widgets/groupingproxymodel.h"

#include "data/textcolumn.h"
#include "platform/asciitext.h"
#include "widgets/datasettablemodel.h"
#include "widgets/gridroles.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <functional>
#include <numeric>

namespace hb::widgets {

namespace {

// Null values and empty strings both count as empty; a string of spaces or a zero number does not.
bool isEmptyValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Dates, date-times and booleans count as numbers so that numericValue can order them as doubles;
// a boolean becomes 0 or 1.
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
    // Example: a date-time two days after another at the same time of day reads 2 × 86400000
    // larger, and a date reads the same as a date-time at midnight of that day, so dates and
    // date-times order together.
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

// Case-folded UTF-8 texts ranked in UTF-16 code units, the order of QString::compare, without
// comparing them pair by pair: a sort that compares a long list's texts reads them from all over
// memory. Each round sorts the texts of a run of rows that begin alike by their next seven
// bytes, kept in one number beside the row; a run that still begins alike goes on to the next
// seven. Equal texts share a rank. ASCII letters are folded here, so an ASCII text need not be
// folded beforehand (a folded text has no capitals left to fold).
class TextRanking {
public:
    // `text` gives a row's bytes and is called again in every round the row takes part in, so it
    // must give the same bytes each time.
    explicit TextRanking(std::function<QByteArrayView(int)> text) : m_text(std::move(text)) {}

    // Gives each of `rows` texts a rank from 0 up: equal texts share one, and a text ordered
    // before another gets a smaller one, so ranks can stand in for texts. Example: 'b', 'A', 'a'
    // get 1, 0, 0.
    std::vector<quint32> rank(int rows) {
        std::vector<Item> items(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            items[std::size_t(row)].row = quint32(row);
        std::vector<quint32> ranks(static_cast<std::size_t>(rows));
        quint32 next = 0;
        // Runs still to order, the leftmost on top, so that ranks are given from the first.
        std::vector<Run> runs{{0, items.size(), 0, items.size() < 2}};
        // A list of fewer than two rows starts as one equal run and is ranked at once; an empty
        // list yields no ranks.
        while (!runs.empty()) {
            const Run run = runs.back();
            runs.pop_back();
            const auto first = items.begin() + std::ptrdiff_t(run.begin);
            const auto last = items.begin() + std::ptrdiff_t(run.end);
            // Runs are popped leftmost first, so giving every row of an equal run the next number
            // makes ranks rise in text order.
            if (run.equal) {
                for (auto item = first; item != last; ++item)
                    ranks[item->row] = next;
                ++next;
                continue;
            }
            // Every row of the run is read at the run's depth, seven bytes past the run it split
            // from; sorting then brings equal words side by side.
            for (auto item = first; item != last; ++item)
                item->word = word(m_text(int(item->row)), run.depth);
            std::sort(first, last, [](const Item& a, const Item& b) { return a.word < b.word; });
            const std::size_t pushed = runs.size();
            for (auto begin = first; begin != last;) {
                auto end = begin + 1;
                while (end != last && end->word == begin->word)
                    ++end;
                // Alike so far: equal when they ended, else ordered by what follows.
                const bool ended = (begin->word & SymbolMask) == 0;
                // The last symbol is 0 only when the text ended within these seven bytes, since
                // every real byte maps to at least 1. Example: 'ab' at depth 0 gives symbols 98,
                // 99 and five zeros, so a run of 'ab' texts is equal and reads no further.
                runs.push_back({std::size_t(begin - items.begin()),
                                std::size_t(end - items.begin()), run.depth + SymbolsPerWord,
                                end - begin == 1 || ended});
                begin = end;
            }
            // The sub-runs went on leftmost first; reversing them puts the leftmost on top, above
            // the runs left from earlier rounds, which all lie further right.
            std::reverse(runs.begin() + std::ptrdiff_t(pushed), runs.end());
        }
        return ranks;
    }

private:
    // The sort moves these small items, the row's current word beside its number, and reads no
    // text.
    struct Item {
        quint64 word = 0;
        quint32 row = 0;
    };
    // A half-open range of items whose texts agree on their first `depth` bytes.
    struct Run {
        std::size_t begin, end;
        qsizetype depth;
        bool equal; // its rows' texts are equal, or it has one row
    };
    static constexpr int SymbolsPerWord = 7;
    // Nine bits hold the largest symbol, 256, and seven symbols fill 63 bits, so words compare as
    // plain unsigned numbers.
    static constexpr quint64 SymbolMask = 0x1FF;

    // Seven bytes from `depth` as nine-bit symbols in their order, 0 past the end (a text
    // orders before any it begins).
    static quint64 word(QByteArrayView text, qsizetype depth) {
        // Each symbol shifts in below the earlier ones, so earlier bytes weigh more and words
        // order as their seven bytes do.
        quint64 word = 0;
        for (qsizetype i = depth; i < depth + SymbolsPerWord; ++i)
            word = word << 9 | (i < text.size() ? symbol(uchar(text[i])) : 0);
        return word;
    }
    // 1 + the byte's place. Byte order is code point order, except that UTF-16 puts the
    // characters past U+FFFF (as surrogates, lead bytes F0 on) before U+E000..U+FFFF (EE, EF).
    static quint64 symbol(uchar byte) {
        // Folding only A to Z matches toCaseFolded on ASCII, which is why stored ASCII texts are
        // ranked without a folded copy.
        if (byte >= 'A' && byte <= 'Z')
            byte += 'a' - 'A';
        // Example: bytes up to 0xED keep their value; 0xEE and 0xEF, which begin U+E000..U+FFFF,
        // move to 0xFE and 0xFF, above 0xF0, which moves to 0xEE. Adding 1 keeps 0 for past the
        // end.
        const int place = byte <= 0xED ? byte : byte >= 0xF0 ? byte - 2 : byte + 0x10;
        return quint64(place) + 1;
    }

    std::function<QByteArrayView(int)> m_text;
};

// A cell orders by its SortKeyRole when it gives one, else by its edit value.
QVariant sortKey(const QModelIndex& cell) {
    QVariant key = cell.data(SortKeyRole);
    return key.isValid() ? key : cell.data(Qt::EditRole);
}

// One sort key's values for every source row, held in the form that compares fastest: texts
// case-folded as UTF-8 (a text that repeats, such as a group's, kept once), numbers and dates
// as numbers, anything else as it came. Filled row by row, so that a long list's values are
// never all held at once.
class KeyValues {
public:
    // The values of a column of `source`, ready to compare.
    static KeyValues read(const QAbstractItemModel& source, int column) {
        // finish must follow readRows: text ranks are worked out over the whole column at once.
        KeyValues values = readRows(source, column);
        values.finish();
        return values;
    }
    // A column whose values are of more than one kind: compared as values.
    explicit KeyValues(std::vector<QVariant>&& values) : m_kind(Kind::Other) {
        // Every row is kept as its variant and compared with QVariant::compare after the empty
        // check, so texts here are not case-folded.
        for (const QVariant& v : values)
            m_empty.push_back(isEmptyValue(v));
        m_others = std::move(values);
    }

    // <0, 0 or >0 as row a sorts before, with or after row b in ascending order.
    int compare(int a, int b) const {
        // Empty values order before all others ascending and tie with each other: with a empty and
        // b not, the result is 0 − 1 = −1.
        if (m_empty[a] || m_empty[b])
            return int(!m_empty[a]) - int(!m_empty[b]);
        switch (m_kind) {
        case Kind::Text:
            // Ranks already hold the case-folded text order, so two rows compare without reading
            // text.
            return m_ranks[a] < m_ranks[b] ? -1 : (m_ranks[b] < m_ranks[a] ? 1 : 0);
        case Kind::Number:
            return m_numbers[a] < m_numbers[b] ? -1 : (m_numbers[b] < m_numbers[a] ? 1 : 0);
        case Kind::Undecided:
        case Kind::Other:
            break;
        }
        // Undecided means every row was empty, which the check above settled; values QVariant
        // cannot order count as equal.
        const QPartialOrdering order = QVariant::compare(m_others[a], m_others[b]);
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    }

private:
    static KeyValues readRows(const QAbstractItemModel& source, int column) {
        // Texts a DataSetTableModel stores as UTF-8 are compared where they lie instead of being
        // read cell by cell through the model.
        if (const auto* rows = qobject_cast<const DataSetTableModel*>(&source))
            if (const data::TextColumn* texts = rows->storedTexts(column))
                return KeyValues(*texts);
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

    explicit KeyValues(int rows) { m_empty.reserve(std::size_t(rows)); }
    // A column of texts its model keeps as UTF-8, compared where they lie: only the texts that
    // are not ASCII are folded and kept here.
    explicit KeyValues(const data::TextColumn& stored) : m_kind(Kind::Text), m_stored(&stored) {
        // Rows without a folded copy are read straight from `stored`, which must stay alive while
        // these values compare.
        const int rows = stored.size();
        m_empty.reserve(std::size_t(rows));
        for (int row = 0; row < rows; ++row) {
            const QByteArrayView text = stored.utf8(row);
            m_empty.push_back(text.isEmpty());
            if (platform::isAscii(text))
                continue;
            // m_foldedRow is filled only once a non-ASCII text appears; for an all-ASCII column it
            // stays empty and text() reads every row from `stored`.
            if (m_foldedRow.empty())
                m_foldedRow.assign(std::size_t(rows), -1);
            m_foldedRow[std::size_t(row)] = m_texts.size();
            m_texts.append(QByteArrayView(QString::fromUtf8(text).toCaseFolded().toUtf8()));
        }
    }

    // The next row's value; false when it is of another kind than the values before it.
    bool add(const QVariant& v) {
        // Empty values fit any kind. Example: for empty, empty, 5 the column stays Undecided for
        // two rows, then turns Number and gives those rows their placeholders, so m_numbers holds
        // 0, 0, 5.
        const bool empty = isEmptyValue(v);
        if (!empty) {
            const Kind kind = v.typeId() == QMetaType::QString ? Kind::Text
                              : isNumeric(v)                   ? Kind::Number
                                                               : Kind::Other;
            // A value of no known kind ends this path at once, even as the first value.
            if (kind == Kind::Other || (m_kind != Kind::Undecided && kind != m_kind))
                return false;
            if (m_kind == Kind::Undecided) {
                m_kind = kind;
                for (std::size_t row = 0; row < m_empty.size(); ++row)
                    addEmpty();
            }
        }
        // Once the kind is decided, m_empty and m_texts or m_numbers grow one entry per row, so a
        // row number indexes each directly.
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

    // Makes ready to compare, once every row is in.
    void finish() {
        // Only texts need ranks; numbers and variants compare as they are.
        if (m_kind != Kind::Text)
            return;
        // The ranking reads each row through text(), which picks the stored or the folded copy.
        m_ranks = TextRanking([this](int row) { return text(row); }).rank(int(m_empty.size()));
    }

    QByteArrayView text(int row) const {
        if (!m_stored)
            return m_texts.utf8(row);
        // Example: with stored rows 'x', 'É', 'y', m_foldedRow is −1, 0, −1, so row 1 reads from
        // m_texts and the others from `stored`.
        const int folded = m_foldedRow.empty() ? -1 : m_foldedRow[std::size_t(row)];
        return folded < 0 ? m_stored->utf8(row) : m_texts.utf8(folded);
    }

    // A placeholder keeps row numbers in step; compare never reads it, since empty rows are
    // settled first.
    void addEmpty() {
        if (m_kind == Kind::Text)
            m_texts.append(QByteArrayView());
        else if (m_kind == Kind::Number)
            m_numbers.push_back(0);
    }

    enum class Kind { Undecided, Text, Number, Other }; // Undecided: every value so far empty
    Kind m_kind = Kind::Undecided;
    // One flag per row, whatever the kind; it alone decides any comparison with an empty row.
    std::vector<bool> m_empty;
    data::TextColumn m_texts; // Text: every row's folded text, or with m_stored the non-ASCII ones
    const data::TextColumn* m_stored = nullptr;
    std::vector<int> m_foldedRow; // with m_stored: each row's place in m_texts, or -1 (ASCII)
    std::vector<quint32> m_ranks; // Text: each row's TextRanking
    // Number: each row's numericValue, 0 for empty rows.
    std::vector<double> m_numbers;
    // Other: every row's value as read.
    std::vector<QVariant> m_others;
};

// Two values as KeyValues compares them within one column, whose values are of one kind.
int compareValues(const QVariant& a, const QVariant& b) {
    // For single rows, in incremental placement, this mirrors KeyValues on a column of one kind:
    // empties first, texts by case-folded QString::compare, numbers and dates as doubles.
    const bool emptyA = isEmptyValue(a), emptyB = isEmptyValue(b);
    if (emptyA || emptyB)
        return int(!emptyA) - int(!emptyB);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().toCaseFolded().compare(b.toString().toCaseFolded());
    if (isNumeric(a) && isNumeric(b)) {
        const double x = numericValue(a), y = numericValue(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
}

// Beyond this many rows changed at once, ordering everything anew costs less.
constexpr int MostSingleRows = 64;

} // namespace

GroupingProxyModel::GroupingProxyModel(QObject* parent) : QAbstractProxyModel(parent) {}

GroupingProxyModel::~GroupingProxyModel() = default;

// Connections made for the old source are cut before the new one is set; the build runs inside the
// reset, so views read the new groups only after endResetModel.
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

// Every connection is kept in m_sourceConnections so that setSourceModel can cut exactly these.
void GroupingProxyModel::connectSource() {
    QAbstractItemModel* source = sourceModel();
    using M = QAbstractItemModel;
    // A reset, a change of the columns or of the layout orders everything anew.
    const auto before = [this] { beginSourceChange(); };
    const auto after = [this] { endSourceChange(); };
    // Each about-to signal here begins one reset and its done signal rebuilds and ends it;
    // headerDataChanged is passed on as this model's own signal, since header texts are the
    // source's.
    m_sourceConnections << connect(source, &M::modelAboutToBeReset, this, before)
                        << connect(source, &M::modelReset, this, after)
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
    // Rows, a few at a time, find their places.
    m_sourceConnections << connect(source, &M::rowsInserted, this,
                                   [this](const QModelIndex&, int first, int last) {
                                       sourceRowsInserted(first, last);
                                   })
                        << connect(source, &M::rowsAboutToBeRemoved, this,
                                   [this](const QModelIndex&, int first, int last) {
                                       sourceRowsAboutToBeRemoved(first, last);
                                   })
                        << connect(source, &M::rowsRemoved, this,
                                   [this](const QModelIndex&, int first, int last) {
                                       sourceRowsRemoved(first, last);
                                   })
                        << connect(source, &M::rowsMoved, this,
                                   [this](const QModelIndex&, int first, int last,
                                          const QModelIndex&, int destination) {
                                       sourceRowsMoved(first, last, destination);
                                   });
    // Merge signals exist only on a DataSetTableModel; other sources report changes through the
    // standard signals alone.
    if (auto* rows = qobject_cast<DataSetTableModel*>(source))
        m_sourceConnections << connect(rows, &DataSetTableModel::rowsAboutToBeMerged, this,
                                       &GroupingProxyModel::rowsAboutToBeMerged)
                            << connect(rows, &DataSetTableModel::rowsMerged, this,
                                       &GroupingProxyModel::rowsMerged);
}

void GroupingProxyModel::beginSourceChange() {
    // m_changing lets begin and end pair up: a second begin opens no second reset and an end with
    // no begin does nothing, as when a large removal begins here and sourceRowsRemoved ends it.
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
    // Only columns that decide order or membership (the group column, the sort keys, the filtered
    // columns) can move rows; other changes are just forwarded.
    bool orderChanged = grouped() && touches(m_groupColumn);
    for (const SortKey& key : std::as_const(m_sortKeys))
        orderChanged = orderChanged || touches(key.column);
    for (auto filter = m_filters.keyBegin(); filter != m_filters.keyEnd(); ++filter)
        orderChanged = orderChanged || touches(*filter);
    // Example: a change to rows 10..74 spans 65 rows (74 − 10 = 64) and rebuilds everything; rows
    // 10..73 are replaced one by one.
    if (orderChanged && bottomRight.row() - topLeft.row() >= MostSingleRows) {
        regroup();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Each row is replaced before its dataChanged, so the index emitted is its new place; a
        // row now filtered out maps to nothing and is skipped.
        if (orderChanged)
            replace(row);
        const QModelIndex first = mapFromSource(topLeft.siblingAtRow(row));
        if (!first.isValid())
            continue;
        // The range runs from topLeft's column to bottomRight's within the row's own group.
        emit dataChanged(first, first.siblingAtColumn(bottomRight.column()));
    }
}

void GroupingProxyModel::sourceRowsInserted(int first, int last) {
    // 65 or more rows at once (last − first ≥ 64) rebuild through a reset instead.
    if (last - first >= MostSingleRows) {
        regroup();
        return;
    }
    // Existing rows at or after `first` shift up by the count before the new rows are placed.
    // Example: inserting rows 2..3 among five maps old rows 0..4 to 0, 1, 4, 5, 6; new rows 2 and
    // 3 start with no group.
    const int count = last - first + 1;
    std::vector<int> newRowOf(m_groupOfRow.size());
    for (std::size_t row = 0; row < newRowOf.size(); ++row)
        newRowOf[row] = int(row) < first ? int(row) : int(row) + count;
    renumber(newRowOf);
    for (int row = first; row <= last; ++row)
        place(row);
}

void GroupingProxyModel::sourceRowsAboutToBeRemoved(int first, int last) {
    // For many rows the reset begins now, while the rows still exist, and sourceRowsRemoved ends
    // it.
    if (last - first >= MostSingleRows) {
        beginSourceChange();
        return;
    }
    // Rows leave their groups while the source still has them, views told of each; renumbering
    // follows once they are gone.
    for (int row = last; row >= first; --row)
        unplace(row);
}

void GroupingProxyModel::sourceRowsRemoved(int first, int last) {
    if (m_changing) {
        endSourceChange();
        return;
    }
    // Removed rows map to −1 and drop out; later rows shift down. Example: removing rows 1..2 of
    // five maps 0..4 to 0, −1, −1, 1, 2.
    const int count = last - first + 1;
    std::vector<int> newRowOf(m_groupOfRow.size());
    for (std::size_t row = 0; row < newRowOf.size(); ++row)
        newRowOf[row] = int(row) < first ? int(row) : int(row) > last ? int(row) - count : -1;
    renumber(newRowOf);
}

void GroupingProxyModel::sourceRowsMoved(int first, int last, int destination) {
    const int count = last - first + 1;
    std::vector<int> newRowOf(m_groupOfRow.size());
    // destination counts rows before the move. Example: moving rows 2..3 to destination 6 maps
    // them to 4, 5 and rows 4, 5 to 2, 3; to destination 0, they map to 0, 1 and rows 0, 1 to 2,
    // 3.
    for (int row = 0; row < int(newRowOf.size()); ++row) {
        int to = row;
        if (row >= first && row <= last)
            to = (destination > last ? destination - count : destination) + row - first;
        else if (destination > last && row > last && row < destination)
            to = row - count;
        else if (destination < first && row >= destination && row < first)
            to = row + count;
        newRowOf[std::size_t(row)] = to;
    }
    renumber(newRowOf);
    // Rows that tie keep the source's order: the moved rows may belong elsewhere among them.
    const int at = destination > last ? destination - count : destination;
    for (int row = at; row < at + count; ++row)
        replace(row);
}

// Number 0 means no group: slot 0 of m_groups stays null and every row starts at 0.
void GroupingProxyModel::RowGroups::reset(std::size_t rows) {
    m_numberOfRow.clear();
    m_numberOfRow.resize(rows, 0);
    m_groups.assign(1, nullptr);
    m_freeNumbers.clear();
}

// Numbers freed by remove are reused before the table grows, so it holds no more slots than groups
// alive at once, plus the null one.
void GroupingProxyModel::RowGroups::add(Group& group) {
    if (m_freeNumbers.empty()) {
        group.number = quint32(m_groups.size());
        m_groups.push_back(&group);
        return;
    }
    group.number = m_freeNumbers.back();
    m_freeNumbers.pop_back();
    m_groups[group.number] = &group;
}

// Rows of the group must be cleared beforehand, as removeGroup does, or they would point at a
// number add may hand out again.
void GroupingProxyModel::RowGroups::remove(const Group& group) {
    m_groups[group.number] = nullptr;
    m_freeNumbers.push_back(group.number);
}

// Rows mapped to −1 lose their number; new rows no old row maps to start at 0, no group.
void GroupingProxyModel::RowGroups::renumber(const std::vector<int>& newRowOf, std::size_t rows) {
    data::NarrowingVector<quint8, quint32> numberOfRow;
    numberOfRow.resize(rows, 0);
    for (std::size_t row = 0; row < newRowOf.size(); ++row)
        if (const int to = newRowOf[row]; to >= 0)
            numberOfRow.set(std::size_t(to), m_numberOfRow[row]);
    m_numberOfRow = std::move(numberOfRow);
}

// Tables grow to cover the highest new number and the source's current row count, so rows just
// inserted get slots with no group and position −1. Every row held in a group must map to a number
// ≥ 0, which is why removed rows are unplaced first.
void GroupingProxyModel::renumber(const std::vector<int>& newRowOf) {
    int rows = 0;
    for (const int to : newRowOf)
        rows = std::max(rows, to + 1);
    if (const QAbstractItemModel* source = sourceModel())
        rows = std::max(rows, source->rowCount());
    std::vector<int> positionOfRow(std::size_t(rows), -1);
    for (std::size_t row = 0; row < newRowOf.size(); ++row)
        if (const int to = newRowOf[row]; to >= 0)
            positionOfRow[std::size_t(to)] = m_positionOfRow[row];
    // Each list keeps its order and only its entries are renamed, so positions carry over
    // unchanged.
    for (const auto& group : m_groups)
        for (int& row : group->rows)
            row = newRowOf[std::size_t(row)];
    m_groupOfRow.renumber(newRowOf, std::size_t(rows));
    m_positionOfRow = std::move(positionOfRow);
}

// The group column leads, always ascending, so rows of one group lie together in build's order;
// keys on columns the source lacks drop out. Example: grouped by 2 with keys (0, descending) and
// (9, ascending) on five columns gives (2, ascending), (0, descending).
QList<SortKey> GroupingProxyModel::orderKeys() const {
    const int columns = sourceModel() ? sourceModel()->columnCount() : 0;
    QList<SortKey> keys;
    if (grouped() && m_groupColumn < columns)
        keys << SortKey{m_groupColumn, Qt::AscendingOrder};
    for (const SortKey& key : std::as_const(m_sortKeys))
        if (key.column >= 0 && key.column < columns)
            keys << key;
    return keys;
}

// Ties on every key fall back to the source row number, so two rows never compare equal and a
// row's place in its group is unique; this matches build's stable sort, which keeps source order
// among ties.
int GroupingProxyModel::compareRows(int a, int b) const {
    const QAbstractItemModel* source = sourceModel();
    for (const SortKey& key : orderKeys()) {
        const int c = compareValues(sortKey(source->index(a, key.column)),
                                    sortKey(source->index(b, key.column)));
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c : -c;
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

int GroupingProxyModel::compareGroup(int sourceRow, const Group& group) const {
    // The group's value as another of its rows holds it; the row itself may be changing.
    const int other = group.rows.front() != sourceRow ? group.rows.front() : group.rows.at(1);
    const QAbstractItemModel* source = sourceModel();
    return compareValues(sortKey(source->index(sourceRow, m_groupColumn)),
                         sortKey(source->index(other, m_groupColumn)));
}

// Without groups, rows of the hidden group are top-level, so their parent is the root.
QModelIndex GroupingProxyModel::groupIndex(const Group& group) const {
    return grouped() ? createIndex(group.index, 0, nullptr) : QModelIndex();
}

GroupingProxyModel::GroupName GroupingProxyModel::groupNameOf(int sourceRow) const {
    const QModelIndex cell = sourceModel()->index(sourceRow, m_groupColumn);
    const QVariant value = cell.data(Qt::EditRole);
    // Every empty value becomes null, so empty strings and nulls share one group value.
    GroupName name{isEmptyValue(value) ? QVariant() : value, cell.data(Qt::DisplayRole).toString()};
    if (name.text.isEmpty() && !name.value.isNull()) // a check box shows no text
        name.text = name.value.toString();
    return name;
}

// A group takes its value and text from its first row; callers run this whenever position 0
// changes, and views hear of it only when either really changed.
void GroupingProxyModel::nameGroup(Group& group) {
    if (!grouped() || group.rows.empty())
        return;
    GroupName name = groupNameOf(group.rows.front());
    if (name.text == group.text && name.value == group.value)
        return;
    group.value = std::move(name.value);
    group.text = std::move(name.text);
    const QModelIndex shown = groupIndex(group);
    emit dataChanged(shown, shown.siblingAtColumn(columnCount() - 1));
}

// An insert or erase at `from` leaves earlier positions alone, so only the tail is rewritten.
void GroupingProxyModel::settlePositions(Group& group, std::size_t from) {
    for (std::size_t position = from; position < group.rows.size(); ++position)
        m_positionOfRow[std::size_t(group.rows[position])] = int(position);
}

// A group's index is its place in m_groups and its proxy row; any insert, erase or move of a group
// must renumber them.
void GroupingProxyModel::numberGroups() {
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i]->index = int(i);
}

// The group goes in with no rows; the caller adds its first row with its own signal, as replace
// does with a move. Without groups this only makes the hidden group, with no signal, since that
// group is no row of the view.
GroupingProxyModel::Group* GroupingProxyModel::insertGroup(std::size_t at, int namedBy) {
    auto group = std::make_unique<Group>();
    if (grouped()) {
        GroupName name = groupNameOf(namedBy);
        group->value = std::move(name.value);
        group->text = std::move(name.text);
        beginInsertRows({}, int(at), int(at));
    }
    Group* inserted = group.get();
    m_groupOfRow.add(*group);
    m_groups.insert(m_groups.begin() + std::ptrdiff_t(at), std::move(group));
    numberGroups();
    if (grouped())
        endInsertRows();
    return inserted;
}

// Destroys the group, so callers must not use the pointer afterwards; its rows are unmapped first
// so none keeps a number add may reuse.
void GroupingProxyModel::removeGroup(Group* group) {
    const int at = group->index;
    if (grouped())
        beginRemoveRows({}, at, at);
    for (const int row : group->rows) {
        m_groupOfRow.set(std::size_t(row), nullptr);
        m_positionOfRow[std::size_t(row)] = -1;
    }
    m_groupOfRow.remove(*group);
    m_groups.erase(m_groups.begin() + at);
    numberGroups();
    if (grouped())
        endRemoveRows();
}

// Finds the group with an equal value and the row's position in it; `leaving` is left out of the
// group search, for a row whose one-row group changes value.
GroupingProxyModel::Place GroupingProxyModel::placeOf(int sourceRow, const Group* leaving) const {
    Place place;
    if (grouped()) {
        const int skip = leaving ? leaving->index : -1;
        const int count = int(m_groups.size()) - (leaving ? 1 : 0);
        const auto groupAt = [&](int i) {
            return m_groups[std::size_t(skip >= 0 && i >= skip ? i + 1 : i)].get();
        };
        // Lower bound: low ends at the first group whose value is not below the row's. Example:
        // groups A, B, C with B leaving are searched as A, C; a value between them gives low 1 and
        // groupAt C's index 2.
        int low = 0, high = count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (compareGroup(sourceRow, *groupAt(middle)) > 0)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < count && compareGroup(sourceRow, *groupAt(low)) == 0)
            place.group = groupAt(low);
        // groupAt counts the skipped group too; it is m_groups.size() when the value lies past
        // every group.
        place.groupAt = low < count ? std::size_t(groupAt(low)->index) : m_groups.size();
    } else if (!m_groups.empty()) {
        place.group = m_groups.front().get();
    }
    if (!place.group)
        return place;
    // Its place among the group's other rows.
    const std::vector<int>& rows = place.group->rows;
    // A row already in this group is searched around its own slot. Example: rows r1, r5, r7 with
    // r5 placed again are searched as r1, r7.
    const int own = m_groupOfRow[std::size_t(sourceRow)] == place.group
                        ? m_positionOfRow[std::size_t(sourceRow)]
                        : -1;
    const auto rowAt = [&](int i) { return rows[std::size_t(own >= 0 && i >= own ? i + 1 : i)]; };
    int low = 0, high = int(rows.size()) - (own >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        // The first row that does not order before sourceRow; compareRows gives 0 only for a row
        // with itself.
        if (compareRows(rowAt(middle), sourceRow) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    place.position = std::size_t(low);
    return place;
}

void GroupingProxyModel::place(int sourceRow) {
    // A row failing a filter stays unmapped, so mapFromSource gives nothing for it.
    if (!passesFilters(sourceRow))
        return;
    if (!grouped() && m_groups.empty())
        insertGroup(0, sourceRow); // the one group, not shown
    Place place = placeOf(sourceRow, nullptr);
    // Only with groups can no group be found; the new group reaches views as one top-level row
    // that already holds its row.
    if (!place.group) {
        // A new group comes with its row.
        beginInsertRows({}, int(place.groupAt), int(place.groupAt));
        auto group = std::make_unique<Group>();
        GroupName name = groupNameOf(sourceRow);
        group->value = std::move(name.value);
        group->text = std::move(name.text);
        group->rows.push_back(sourceRow);
        m_groupOfRow.add(*group);
        m_groupOfRow.set(std::size_t(sourceRow), group.get());
        m_positionOfRow[std::size_t(sourceRow)] = 0;
        m_groups.insert(m_groups.begin() + std::ptrdiff_t(place.groupAt), std::move(group));
        numberGroups();
        endInsertRows();
        return;
    }
    Group& group = *place.group;
    const int position = int(place.position);
    // Without groups groupIndex is the root, so the row goes in at the top level.
    beginInsertRows(groupIndex(group), position, position);
    group.rows.insert(group.rows.begin() + position, sourceRow);
    m_groupOfRow.set(std::size_t(sourceRow), &group);
    settlePositions(group, std::size_t(position));
    endInsertRows();
    if (position == 0)
        nameGroup(group);
}

void GroupingProxyModel::unplace(int sourceRow) {
    // A row in no group, such as a filtered one, has nothing to take out.
    Group* group = m_groupOfRow[std::size_t(sourceRow)];
    if (!group)
        return;
    // A shown group losing its last row goes as a whole, its row with it in one removal.
    if (group->rows.size() == 1 && grouped()) {
        removeGroup(group);
        return;
    }
    const int position = m_positionOfRow[std::size_t(sourceRow)];
    beginRemoveRows(groupIndex(*group), position, position);
    group->rows.erase(group->rows.begin() + position);
    m_groupOfRow.set(std::size_t(sourceRow), nullptr);
    m_positionOfRow[std::size_t(sourceRow)] = -1;
    settlePositions(*group, std::size_t(position));
    endRemoveRows();
    if (group->rows.empty()) // the one group of a list without groups
        removeGroup(group);
    else if (position == 0)
        nameGroup(*group);
}

// Brings a changed or renumbered row to where it now belongs, by one insert, removal, group move
// or row move.
void GroupingProxyModel::replace(int sourceRow) {
    Group* from = m_groupOfRow[std::size_t(sourceRow)];
    const bool passes = passesFilters(sourceRow);
    if (!from || !passes) {
        if (from)
            unplace(sourceRow);
        else if (passes)
            place(sourceRow);
        return;
    }
    const bool alone = grouped() && from->rows.size() == 1;
    Place place = placeOf(sourceRow, alone ? from : nullptr);
    // Example: groups A, B, C, D with B's only row now after D give groupAt 4; the move is
    // announced as (1, 4) in before-move terms, and erasing B then inserting at 3 gives A, C, D,
    // B. groupAt 1 or 2 leaves B where it is, so only its name is refreshed.
    if (!place.group && alone) {
        // Its own group changes its value: the group goes where the value now belongs.
        const int at = from->index;
        if (place.groupAt != std::size_t(at) && place.groupAt != std::size_t(at) + 1) {
            beginMoveRows({}, at, at, {}, int(place.groupAt));
            auto moved = std::move(m_groups[std::size_t(at)]);
            m_groups.erase(m_groups.begin() + at);
            const std::size_t to =
                place.groupAt > std::size_t(at) ? place.groupAt - 1 : place.groupAt;
            m_groups.insert(m_groups.begin() + std::ptrdiff_t(to), std::move(moved));
            numberGroups();
            endMoveRows();
        }
        nameGroup(*from);
        return;
    }
    // The row leaves a group that keeps other rows for a value no group has: an empty group is
    // inserted and the row moves into it.
    if (!place.group) {
        place.group = insertGroup(place.groupAt, sourceRow);
        place.position = 0;
    }
    Group& to = *place.group;
    const int fromPosition = m_positionOfRow[std::size_t(sourceRow)];
    const int position = int(place.position);
    // Same group and place send no move, only a possible rename, as the first row's text may
    // differ in case or display.
    if (&to == from && position == fromPosition) {
        if (position == 0)
            nameGroup(to);
        return;
    }
    // Moved, not taken out and put back, so that views keep it focused and selected.
    const int destination = &to == from && position >= fromPosition ? position + 1 : position;
    // The destination counts the row still in place. Example: rows r0..r3 with r1 going after r2
    // give fromPosition 1, position 2 and destination 3.
    const bool signalled =
        beginMoveRows(groupIndex(*from), fromPosition, fromPosition, groupIndex(to), destination);
    from->rows.erase(from->rows.begin() + fromPosition);
    to.rows.insert(to.rows.begin() + position, sourceRow);
    m_groupOfRow.set(std::size_t(sourceRow), &to);
    settlePositions(*from, 0);
    if (&to != from)
        settlePositions(to, 0);
    // endMoveRows pairs only with a begin Qt accepted.
    if (signalled)
        endMoveRows();
    // from empties only when the row was alone and joined an existing group; that group row then
    // goes away.
    if (from->rows.empty())
        removeGroup(from);
    else if (fromPosition == 0)
        nameGroup(*from);
    if (position == 0)
        nameGroup(to);
}

void GroupingProxyModel::setGroupColumn(int column) {
    if (m_groupColumn == column)
        return;
    m_groupColumn = column;
    regroup();
}

// Rebuilds even when the keys are unchanged.
void GroupingProxyModel::setSortKeys(const QList<SortKey>& keys) {
    m_sortKeys = keys;
    regroup();
}

// A negative column drops every sort key, leaving rows in group and source order.
void GroupingProxyModel::sort(int column, Qt::SortOrder order) {
    setSortKeys(column < 0 ? QList<SortKey>() : QList<SortKey>{{column, order}});
}

QString GroupingProxyModel::filterText(const QModelIndex& sourceIndex) {
    // Check-state cells filter by two fixed texts, so a check box column can be filtered though it
    // shows no text.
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
    // value() alone cannot tell a missing filter from one equal to a default filter, so presence
    // is checked too; filtersChanged follows the rebuilt rows.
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

// Lists each non-blank filter text of the column once, read from every source row whatever the
// filters, ordered by the edit value of the first cell that showed it, so numbers and dates order
// as such; ties keep first-seen order.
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
    // Starts from nothing each time; a source with no rows leaves no groups, so rowCount is 0 with
    // or without groups.
    m_groups.clear();
    m_groupOfRow.reset(0);
    m_positionOfRow.clear();
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    if (rows == 0)
        return;

    const QList<SortKey> keys = orderKeys();

    // Each key's values are read once for the column, so the sort compares ranks and numbers, not
    // model data.
    std::vector<KeyValues> values;
    values.reserve(std::size_t(keys.size()));
    for (const SortKey& key : std::as_const(keys))
        values.push_back(KeyValues::read(*source, key.column));

    std::vector<int> order;
    order.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        if (passesFilters(row))
            order.push_back(row);
    // Stable, so rows equal on every key keep source order, as compareRows' row-number tie-break
    // does for later incremental placement.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const int c = values[k].compare(a, b);
            if (c != 0)
                return keys[qsizetype(k)].order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });

    m_groupOfRow.reset(std::size_t(rows));
    m_positionOfRow.assign(std::size_t(rows), -1);
    // Rows come in group order, so a new group starts where the first key's value changes; with
    // groups that key is the group column, and without them every row joins the one group.
    for (const int row : order) {
        if (m_groups.empty() ||
            (grouped() && values.front().compare(m_groups.back()->rows.front(), row) != 0)) {
            auto group = std::make_unique<Group>();
            if (grouped()) {
                GroupName name = groupNameOf(row);
                group->value = std::move(name.value);
                group->text = std::move(name.text);
            }
            group->index = int(m_groups.size());
            m_groupOfRow.add(*group);
            m_groups.push_back(std::move(group));
        }
        Group& group = *m_groups.back();
        m_groupOfRow.set(std::size_t(row), &group);
        // A row's position is the count of rows already in its group, since rows arrive in order.
        m_positionOfRow[std::size_t(row)] = int(group.rows.size());
        group.rows.push_back(row);
    }
    for (const auto& group : m_groups)
        group->rows.shrink_to_fit(); // a long list's groups kept no room to grow
}

// A row must pass every filter; filters on columns the source no longer has are ignored.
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
            // Blank cells never pass a value filter, whatever its text.
            if (isBlank(cell) || filterText(cell) != filter->text)
                return false;
            break;
        }
    }
    return true;
}

bool GroupingProxyModel::isGroupRow(const QModelIndex& index) const {
    // Group rows are this model's top-level indexes, which carry no group pointer; without groups
    // top-level rows are data rows.
    return grouped() && index.isValid() && !index.internalPointer() && index.model() == this;
}

// Data rows below a group carry their group; top-level rows carry nothing.
QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex& parent) const {
    // Children exist only under column 0 of a group row (see rowCount), so parent.row() here
    // indexes m_groups.
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, nullptr);
    return createIndex(row, column, m_groups[std::size_t(parent.row())].get());
}

// Group rows and rows without groups carry no pointer and have the root as parent.
QModelIndex GroupingProxyModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !child.internalPointer())
        return {};
    return groupIndex(*static_cast<const Group*>(child.internalPointer()));
}

// Goes through parent() so that a sibling of a data row stays under the same group.
QModelIndex GroupingProxyModel::sibling(int row, int column, const QModelIndex& index) const {
    return this->index(row, column, parent(index));
}

// Without groups the hidden group's rows are the top level; with them, each group's rows hang
// under its column 0 only, so a group row's other cells have no children.
int GroupingProxyModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        if (grouped())
            return int(m_groups.size());
        return m_groups.empty() ? 0 : int(m_groups.front()->rows.size());
    }
    if (isGroupRow(parent) && parent.column() == 0)
        return int(m_groups[std::size_t(parent.row())]->rows.size());
    return 0;
}

// Group rows have every source column too, though only column 0 shows text.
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
    const Group& group = *m_groups[std::size_t(index.row())];
    if (role == GroupValueRole)
        return group.value;
    // Example: header 'Colour' and group text 'red' give 'Colour: red'; an empty group text gives
    // 'Colour:' after trimming.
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

// Group rows can be selected and focused but not edited, checked or dragged, whatever the source
// allows.
Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
    // Group rows have no source cell; a data row finds its group through its pointer, or the
    // hidden group without groups.
    if (!proxyIndex.isValid() || !sourceModel() || isGroupRow(proxyIndex))
        return {};
    const Group* group = grouped() ? static_cast<const Group*>(proxyIndex.internalPointer())
                         : m_groups.empty() ? nullptr
                                            : m_groups.front().get();
    if (!group || std::size_t(proxyIndex.row()) >= group->rows.size())
        return {};
    return sourceModel()->index(group->rows[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
    // Rows past the tables and rows in no group, such as filtered ones, map to nothing.
    if (!sourceIndex.isValid() || std::size_t(sourceIndex.row()) >= m_groupOfRow.size())
        return {};
    Group* group = m_groupOfRow[std::size_t(sourceIndex.row())];
    if (!group)
        return {};
    const int position = m_positionOfRow[std::size_t(sourceIndex.row())];
    return createIndex(position, sourceIndex.column(), grouped() ? group : nullptr);
}

} // namespace hb::widgets
