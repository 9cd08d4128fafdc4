#pragma once

#include <QWidget>

class QGroupBox;
class QTabWidget;

namespace hb::photos {
class PictureSlots;
}
namespace hb::lang {
class MessageTable;
}
namespace hb::widgets {
class DBCheckBox;
class DBDateEdit;
class DBLookupComboBox;
class DBMemo;
class DBTextEdit;
} // namespace hb::widgets

namespace hb::property {

class PropertyActions;
class PropertyData;
class PropertyLifecycle;

// The "Property" tab's content: the editor of PropertyTable's current row. The group box
// "Property" holds the head rows and the sub-tabs; every control is bound through
// PropertySource and named as the window's component is. It also holds the action set whose
// "New" and "Delete" the main window's buttons carry, and the row's lifecycle handlers.
class TPropertyPage : public QWidget {
    Q_OBJECT
public:
    TPropertyPage(PropertyData& data, const lang::MessageTable& messages,
                  QWidget* parent = nullptr);
    ~TPropertyPage() override;

    QGroupBox* GroupBox14;
    widgets::DBTextEdit* cxDBTextEdit8; // "ID"
    widgets::DBLookupComboBox* cxDBLookupComboBox1;
    widgets::DBDateEdit* cxDBDateEdit1;
    widgets::DBLookupComboBox* cxDBLookupComboBox3;
    widgets::DBCheckBox* DBCheckBox1;
    QTabWidget* PageControl3;
    QWidget* TabSheet5;
    widgets::DBMemo* DBMemo1;
    QWidget* TabSheet3;
    QGroupBox* GroupBox2;
    QWidget* TabSheet8;
    QGroupBox* GroupBox4;
    QWidget* TabSheet7;
    photos::PictureSlots* pictures; // the picture pages and the map in GroupBox4
    QWidget* TabSheet4;
    QGroupBox* GroupBox1;
    QWidget* TabSheet1;
    QGroupBox* GroupBox3;
    QWidget* TabSheet6; // the task grid's place

    PropertyActions* ActionList1;
    PropertyLifecycle* lifecycle() const { return m_lifecycle; }

private:
    void buildHead();
    void buildSubTabs();
    void buildAmenities();
    void buildAddress();
    void buildContacts();

    PropertyData& m_data;
    PropertyLifecycle* m_lifecycle;
};

} // namespace hb::property
