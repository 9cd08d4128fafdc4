#pragma once

#include "data/dataset.h"
#include "data/datasource.h"

#include <QPointer>

namespace hb::data {

// A server table with a fixed field list, opened in key order. Rows are fetched by key as they
// are needed, so a table of a hundred thousand rows with pictures opens at once and holds
// little memory. An update names the row by its key and by every value it had when read: a row
// changed or deleted by another workstation meanwhile fails the post with a clear message, and
// the user's values stay in the record.
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(const QString& name, QObject* parent = nullptr);
    ~Table() override;

    void setTableName(const QString& name); // "dbo.Property"; only while closed
    QString tableName() const { return m_tableName; }
    void setKeyFields(const QString& names); // ";"-separated; the order and the row identity
    QString keyFields() const { return m_keyFields; }

    // Detail of `master`: restricted to rows whose key fields (or detailFields) equal the
    // master's `masterFields`, following every move of the master.
    void setMasterSource(DataSource* master, const QString& masterFields,
                         const QString& detailFields = {});
    DataSource* masterSource() const { return m_master; }

    // A written row is read back at once (new identities become known).
    void setAutoRefresh(bool on) { m_autoRefresh = on; }
    bool autoRefresh() const { return m_autoRefresh; }

    // Exact search for one set of key values; settles a pending edit first; a miss leaves the
    // position as it was and returns false.
    bool findKey(const QVariantList& keyValues);

protected:
    void openCursor() override;
    void closeCursor() override;
    int rowCount() const override;
    QVector<QVariant> readRow(int row) const override;
    int insertRow(const QVector<QVariant>& values) override;
    void updateRow(int row, const QVector<QVariant>& original,
                   const QVector<QVariant>& values) override;
    void deleteRow(int row) override;
    Bookmark rowBookmark(int row) const override;
    int rowOfBookmark(const Bookmark& b) const override;
    void reread() override;
    int findRow(const QList<int>& fieldIndexes, const QVariantList& values) const override;
    void initNewRecord(QVector<QVariant>& values) override;

private:
    class Rows;
    void masterMoved();
    void masterStateChanged();
    void masterAboutToStep();
    QVariantList masterValues() const; // the master's link values; empty when it has no row
    int keyedIndexAfterWrite(const QVariantList& key) const;
    [[noreturn]] void conflict(const QString& consequence);

    QString m_tableName;
    QString m_keyFields;
    QPointer<DataSource> m_master;
    QString m_masterFields;
    QString m_detailFields;
    bool m_autoRefresh = false;
    std::unique_ptr<Rows> m_rows;
};

} // namespace hb::data
