#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QMap>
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
// that any of them does not let through.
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

private:
    struct Group {
        QVariant value; // null for the group of empty values
        QString text;   // the value as the source shows it
        std::vector<int> rows;
    };

    bool grouped() const { return m_groupColumn >= 0; }
    void connectSource();
    void beginSourceChange();
    void endSourceChange();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void regroup(); // a reset with the rows ordered anew
    void build();   // orders and groups the source rows; no signals
    bool passesFilters(int sourceRow) const;

    int m_groupColumn = -1;
    QList<SortKey> m_sortKeys;
    QMap<int, ColumnFilter> m_filters;
    std::vector<Group> m_groups;      // without a group column: one group whose row is not shown
    std::vector<int> m_groupOfRow;    // per source row; -1 when filtered out
    std::vector<int> m_positionOfRow; // per source row: its place in its group
    QList<QMetaObject::Connection> m_sourceConnections;
    bool m_changing = false;
};

} // namespace hb::widgets
