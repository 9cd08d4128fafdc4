#pragma once

#include "widgets/fielddatalink.h"

#include <QLineEdit>

namespace hb::widgets {

// A text box on one column, showing it as boxes and grids show values (data::displayText). It
// takes no more characters than a text column holds; a number column refuses text that is no
// number of its type, or out of its range, with the field's message, writing nothing. An empty
// box empties the column; a text left as the box showed it keeps the column's value. Typed
// text is written when the box is left and when the row is posted; a refused text gives way to
// the column's value.
class DBTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBTextEdit(QWidget* parent = nullptr);

    FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setDataField(name); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Puts `text` in the box as if typed, starting the edit; false when the column is not
    // editable now.
    bool typeText(const QString& text);

private:
    void showValue();
    void writeText(data::Field& field);

    FieldDataLink* m_link;
};

} // namespace hb::widgets
