#pragma once

#include "widgets/fielddatalink.h"

#include <QCheckBox>

namespace hb::widgets {

// A check box on a Boolean column: ticked is true, not ticked false, and an empty column shows
// greyed (partly checked). A click sets true or false and writes it at once.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setDataField(name); }

protected:
    void nextCheckState() override;

private:
    void showValue();

    FieldDataLink* m_link;
    bool m_ticked = false; // what a click asked for, until written
};

} // namespace hb::widgets
