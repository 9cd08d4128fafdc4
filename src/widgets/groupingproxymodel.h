#pragma once

#include "data/narrowingvector.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QMap>
#include <memory>
#include <vector>

namespace hb::widgets {

struct SortKey {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// What a column's filter lets through: the rows whose cell shows one text, the rows whose cell
// is empty, or those whose cell is not.
struct ColumnFilter {
    enum class Kind { Value, Blanks, NonBlanks };
    Kind kind = Kind::Value;
    QString text; // Value: the cell's text as filterText() gives it
    bool operator==(const ColumnFilter& other) const = default;
};

// Sorts the rows of a flat table model by several keys and, when a group column is set, gathers
// them below one group row per value of that column, groups in ascending order. Texts compare
// without regard to case; empty values (null or empty text) come first and form one group.
// Rows that tie on every key keep the source's order. Filters on columns leave out the rows
// that any of them does not let through. Rows the source inserts, removes, moves or changes a
// few at a time are put in their places one by one, with the same signals, so that views keep
// their state; a reset or a change of many rows orders everything anew.
class GroupingProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GroupingProxyModel(QObject* parent = nullptr);
    ~GroupingProxyModel() override;

    void setSourceModel(QAbstractItemModel* source) override;

    void setGroupColumn(int column); // -1: no groups, a flat sorted list
    int groupColumn() const { return m_groupColumn; }
    void setSortKeys(const QList<SortKey>& keys);
    const QList<SortKey>& sortKeys() const { return m_sortKeys; }

    // A header click: sorts by that one column (-1: the source's order).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a filter compares: the cell's display text, for a check box its state.
    static QString filterText(const QModelIndex& sourceIndex);
    static bool isBlank(const QModelIndex& sourceIndex);
    void setColumnFilter(int column, const ColumnFilter& filter);
    void clearColumnFilter(int column);
    void clearFilters();
    const QMap<int, ColumnFilter>& columnFilters() const { return m_filters; }
    // The texts the column's cells show, each once, in ascending order; blanks left out.
    QStringList distinctTexts(int column) const;

    bool isGroupRow(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

signals:
    void filtersChanged();
    // Forwarded from a DataSetTableModel source: around a merge of re-read rows.
    void rowsAboutToBeMerged();
    void rowsMerged();

private:
    struct Group {
        QVariant value; // null for the group of empty values
        QString text;   // the value as the source shows it
        std::vector<int> rows;
        int index = 0;      // its place among the groups
        quint32 number = 0; // RowGroups' number for it, kept while it lives
    };

    // Each source row's group, by a number that stays with the group: a byte a row while there
    // are fewer than 256 groups.
    class RowGroups {
    public:
        Group* operator[](std::size_t row) const { return m_groups[m_numberOfRow[row]]; }
        void set(std::size_t row, Group* group) {
            m_numberOfRow.set(row, group ? group->number : 0);
        }
        std::size_t size() const { return m_numberOfRow.size(); }
        void reset(std::size_t rows); // every row in no group, and no group numbered
        void add(Group& group);       // numbers a new group
        void remove(const Group& group);
        // Rows renumbered (-1: gone) into a source of `rows` rows.
        void renumber(const std::vector<int>& newRowOf, std::size_t rows);

    private:
        data::NarrowingVector<quint8, quint32> m_numberOfRow; // 0: in no group
        std::vector<Group*> m_groups{nullptr};                // by number
        std::vector<quint32> m_freeNumbers;
    };

    bool grouped() const { return m_groupColumn >= 0; }
    void connectSource();
    void beginSourceChange();
    void endSourceChange();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceRowsMoved(int first, int last, int destination);
    void regroup(); // a reset with the rows ordered anew
    void build();   // orders and groups the source rows; no signals
    bool passesFilters(int sourceRow) const;

    // One row at a time, with fine-grained signals.
    QList<SortKey> orderKeys() const;    // the group column first, then the sort keys
    int compareRows(int a, int b) const; // <0: source row a is shown before b
    int compareGroup(int sourceRow, const Group& group) const;
    QModelIndex groupIndex(const Group& group) const; // the parent of its data rows
    struct GroupName {
        QVariant value;
        QString text;
    };
    GroupName groupNameOf(int sourceRow) const;
    // Where a row belongs: its group, or where a new one goes (`leaving`, a group of this row
    // alone, left out), and its place among the group's other rows.
    struct Place {
        Group* group = nullptr;
        std::size_t groupAt = 0;
        std::size_t position = 0;
    };
    Place placeOf(int sourceRow, const Group* leaving) const;
    void place(int sourceRow);   // shows a row not shown
    void unplace(int sourceRow); // takes a shown row out
    void replace(int sourceRow); // a row whose keys or filtered cells changed: moved, not reset
    Group* insertGroup(std::size_t at, int namedBy); // an empty group named by that row
    void removeGroup(Group* group);
    void numberGroups();
    void renumber(const std::vector<int>& newRowOf); // source rows renumbered; no signals
    void settlePositions(Group& group, std::size_t from);
    void nameGroup(Group& group); // value and text from its first row, told when they change

    int m_groupColumn = -1;
    QList<SortKey> m_sortKeys;
    QMap<int, ColumnFilter> m_filters;
    // Without a group column: one group whose row is not shown.
    std::vector<std::unique_ptr<Group>> m_groups;
    RowGroups m_groupOfRow;           // null when filtered out
    std::vector<int> m_positionOfRow; // per source row: its place in its group
    QList<QMetaObject::Connection> m_sourceConnections;
    bool m_changing = false;
};

} // namespace hb::widgets
