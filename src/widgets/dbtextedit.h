#pragma once

#include "widgets/fielddatalink.h"

#include <QLineEdit>

namespace hb::widgets {

// A text box on one column. It takes no more characters than a text column holds; a number
// column refuses text that is no number of its type, or out of its range, with the field's
// message, writing nothing. An empty box empties the column. Typed text is written when the
// box is left and when the row is posted; a refused text gives way to the column's value.
class DBTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBTextEdit(QWidget* parent = nullptr);

    FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setDataField(name); }

    bool hasPendingText() const { return m_pending; }
    // Writes typed text into the column now; throws what the field refuses.
    void writeValue();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The column as the box shows it, and typed text into the column.
    virtual QString valueText(const data::Field& field) const;
    virtual void writeText(data::Field& field, const QString& text);

    // Puts `text` in the box as if typed, starting the edit; false when the column is not
    // editable now.
    bool typeText(const QString& text);
    void showValue();

private:
    FieldDataLink* m_link;
    bool m_loading = false;
    bool m_pending = false;
};

} // namespace hb::widgets
