#pragma once

#include "data/columnstore.h"
#include "data/event.h"
#include "data/field.h"
#include "platform/errors.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace hb::data {

class Database;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A record set in the manner the program is written against: a current record, states,
// navigation, editing and the before/after events the program hooks. Subclasses supply the
// rows (a server table, a query, a local file).
class DataSet : public QObject {
    Q_OBJECT
public:
    using Event = data::Event<DataSet&>;
    using Bookmark = QVariant;

    explicit DataSet(const QString& name, QObject* parent = nullptr);
    ~DataSet() override;

    // The logical database ("RE") whose connection serves this dataset; empty for local files.
    void setDatabaseName(const QString& name);
    QString databaseName() const { return m_databaseName; }
    Database* database() const; // the session's connection of that name, or nullptr

    void setFieldDefs(const FieldDefs& defs); // only while closed
    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    Field* findField(const QString& name) const;   // nullptr when absent
    Field* fieldByName(const QString& name) const; // throws "Field 'X' not found"

    bool active() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    void open();  // opening an open dataset does nothing
    void close(); // closing a closed one does nothing; a pending edit is dropped
    void setActive(bool active) { active ? open() : close(); }

    int recordCount() const;
    int recNo() const { return m_row; } // 0-based; -1 when empty
    bool isEmpty() const;
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void setRecNo(int row);

    void edit();   // browse -> edit; nothing in edit/insert; empty dataset -> insert
    void insert(); // a new empty record (every field null) before the current one
    void append() { insert(); }
    void post();   // write the pending record; browse afterwards
    void cancel(); // drop the pending record
    void remove(); // delete the current record (a pending insert is just dropped)
    bool modified() const { return m_modified; }
    // Post when changed, drop when not: "settle" before moving elsewhere.
    void checkBrowseMode();

    // Exact search on fields (";"-separated names); moves and returns true on a hit,
    // leaves the position as it was on a miss.
    bool locate(const QString& fieldNames, const QVariantList& values);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b); // throws when the record is gone
    void freeBookmark(Bookmark& b) { b = Bookmark(); }

    // Re-reads the rows, staying on the current record when it still exists; runs afterRefresh.
    void refresh();
    // Drops the pending record and re-reads the rows: the current record as it is stored now,
    // or the first one when it is no longer stored. Runs afterRefresh.
    void revertToStored();
    // Reads the rows again and stands on the first, as closing and opening would, but stays open,
    // so that those who show the rows merge the new ones into what they show (rowsReread). A
    // closed dataset is opened; one whose rows cannot be read is closed.
    void requery();

    // While rowsReread is handled: the rows as they were before, for those who merge the new
    // rows into what they show. Without them (hasPreviousRows() false) they read every row anew.
    bool hasPreviousRows() const { return m_rereading && previousRowStore(); }
    int previousRowCount() const;
    QVariant previousRowValue(int row, int fieldIndex) const;
    QVariant previousRowOrderValue(int row, int fieldIndex) const;
    // Whether row `row` holds what previous row `previousRow` held in these fields.
    bool sameAsPrevious(int row, int previousRow, const QList<int>& fieldIndexes) const;

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const;

    // The values of row `row` without moving (for grids); the current row shows pending edits.
    QVector<QVariant> rowValues(int row) const;
    // The stored texts of a text field, row for row, while they are what the rows show: the
    // dataset keeps its rows in a column store and nothing is pending. nullptr otherwise. A null
    // reads as an empty text.
    const TextColumn* storedTexts(int fieldIndex) const;
    // One value of row `row`, as rowValues(row) would hold it, without reading the others.
    QVariant rowValue(int row, int fieldIndex) const;
    // The same in a form that orders as the value does and is quick to make for every row of a
    // long list: a date-time as its wall-clock milliseconds (orderValue), anything else as is.
    QVariant rowOrderValue(int row, int fieldIndex) const;

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll, onNewRecord;
    Event afterRefresh;

    // Values a field write goes through (Field::setValue).
    void setFieldValue(int fieldIndex, const QVariant& value);
    QVariant fieldValue(int fieldIndex) const;
    QVariant fieldOldValue(int fieldIndex) const;
    int fieldIndex(const Field* field) const;

    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);

signals:
    void stateChanged();   // state or active changed
    void dataSetChanged(); // rows re-read, opened, closed or the current record moved
    void recordChanged(hb::data::Field* field); // a field of the current record changed
    void updateRecord();                        // before a post: controls write their pending text
    // Before the dataset edits, posts, inserts, deletes or moves: a detail settles its own
    // pending row first, so that a failure there stops the step.
    void aboutToStep();
    // The rows were read again while the dataset stayed open, and the current record settled;
    // dataSetChanged follows.
    void rowsReread();

protected:
    // Row storage of the subclass. Row indexes run 0..rowCount()-1.
    virtual void openCursor() = 0; // throws DatabaseError
    virtual void closeCursor() = 0;
    virtual int rowCount() const = 0;
    virtual QVector<QVariant> readRow(int row) const = 0;
    // One value of a row; subclasses that store columns answer without building the row.
    virtual QVariant readValue(int row, int fieldIndex) const;
    // One value of a row as rowOrderValue gives it; subclasses that keep date-times as numbers
    // answer without making a date-time.
    virtual QVariant readOrderValue(int row, int fieldIndex) const;
    // Writes a new record and returns the index it then has (read back when required).
    virtual int insertRow(const QVector<QVariant>& values);
    // Writes a changed record; `original` is the record as read.
    virtual void updateRow(int row, const QVector<QVariant>& original,
                           const QVector<QVariant>& values);
    virtual void deleteRow(int row);
    virtual Bookmark rowBookmark(int row) const;        // by default the row's key values
    virtual int rowOfBookmark(const Bookmark& b) const; // -1 when gone
    virtual void reread(); // refresh: re-read rows; default close and open the cursor
    // The first row whose fields equal `values` (converted as the fields convert), or -1.
    // By default a scan of every row.
    virtual int findRow(const QList<int>& fieldIndexes, const QVariantList& values) const;
    // Datasets that keep their rows in a column store: the store, and the rows before the last
    // reread() until dropPreviousRows(). Others keep none.
    virtual const ColumnStore* rowStore() const { return nullptr; }
    virtual const ColumnStore* previousRowStore() const { return nullptr; }
    virtual void dropPreviousRows() {}
    // Fills a new record before onNewRecord runs (a detail table sets its link fields).
    virtual void initNewRecord(QVector<QVariant>& values) { Q_UNUSED(values); }

    void checkActive() const;
    void setState(DataSetState state);
    void moveTo(int row); // runs the scroll events
    void resync(int row); // after the subclass changed the rows; no events
    // Re-reads the rows and stays on the current record when it still exists; otherwise on the
    // row it stood at, or the first. No events.
    void rereadStaying(bool firstWhenGone = false);

private:
    QVariant rowCell(int row, int fieldIndex, bool forOrder) const;
    // reread(), then stands on `row` of the new rows (a function of them) and tells it.
    void rereadAndSettle(const std::function<int()>& row);
    void loadCurrent();
    void checkCanModify() const;
    void checkEditing() const;
    void checkRequired() const;
    void scroll(int row, bool bof, bool eof);
    void run(const Event& event);

    QString m_databaseName;
    std::vector<std::unique_ptr<Field>> m_fields;
    DataSetState m_state = DataSetState::Inactive;
    int m_row = -1;
    int m_insertAt = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_rereading = false;     // rowsReread is being handled
    QVector<QVariant> m_current;  // current record (or edit buffer)
    QVector<QVariant> m_original; // as read
    std::vector<DataSource*> m_sources;
};

// A date-time as milliseconds of its wall-clock reading since the Julian day 0 (qint64), without
// a time zone: the same order as the instants, without a zone lookup for every row. Anything
// else as it is.
QVariant orderValue(const QVariant& value);

// A post or delete refused because another workstation changed or deleted the record since
// it was read. The dataset keeps the user's values; revertToStored() gives them up.
class RecordConflict : public DatabaseError {
public:
    RecordConflict(const QString& text, DataSet* dataSet)
        : DatabaseError(text), m_dataSet(dataSet) {}
    DataSet* dataSet() const { return m_dataSet; }

private:
    QPointer<DataSet> m_dataSet;
};

} // namespace hb::data
