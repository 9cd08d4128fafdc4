#pragma once

#include "widgets/fielddatalink.h"

#include <QComboBox>
#include <QPointer>

namespace hb::widgets {

// A lookup box: stores a key of a list dataset in the bound column and shows the list text of
// that key, or nothing when the column is empty or names no list row. The drop-down offers the
// list texts in the list's order; text may be typed, and must then be one of them. With
// immediate post a chosen entry is written at once, otherwise when the box is left or the row
// is posted.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setDataField(name); }
    void setListSource(data::DataSource* source, const QString& keyField, const QString& listField);
    void setImmediatePost(bool on) { m_immediatePost = on; }
    bool immediatePost() const { return m_immediatePost; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void loadList();
    void showValue();
    void choose(int index);
    void writeChoice(data::Field& field); // throws for text that is not in the list

    FieldDataLink* m_link;
    QPointer<data::DataSource> m_list;
    QString m_keyField;
    QString m_listField;
    bool m_immediatePost = false;
};

} // namespace hb::widgets
