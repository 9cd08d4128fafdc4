#pragma once

#include "widgets/fielddatalink.h"

#include <QPlainTextEdit>

namespace hb::widgets {

// A multi-line box on a memo column, with a vertical scroll bar. Typed text is written when the
// box is left and when the row is posted.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setDataField(name); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();

    FieldDataLink* m_link;
};

} // namespace hb::widgets
