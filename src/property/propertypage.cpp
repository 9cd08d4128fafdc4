/*
 * Builds the property page: a "Property" group box holding the head rows of data-aware controls
 * and a tab control with description, amenities, address, pictures, seller, agent and task
 * history. Every control is bound to PropertySource by column name and placed at fixed pixel
 * positions, with its maroon caption 16 pixels above it. The constructor then attaches
 * PropertyLifecycle and the action list, and routes the Delete action to
 * PropertyLifecycle::deleteProperty. Many controls are kept only through their object names, not
 * members.
 */
#include "property/propertypage.h"

#include "photos/pictureslots.h"
#include "property/propertyactions.h"
#include "property/propertydata.h"
#include "property/propertylifecycle.h"
#include "property/taskgrid.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dblookupcombobox.h"
#include "widgets/dbmemo.h"
#include "widgets/dbtextedit.h"
#include "widgets/labelcolour.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hb::property {

using namespace widgets;

namespace {

// Every placed control is 21 pixels high.
constexpr int BoxHeight = 21;
constexpr int LabelHeight = 13;
constexpr int LabelGap = 16; // a caption's top above its box's top
const QColor Maroon(128, 0, 0);

// A field caption in maroon just above its control, named after the control.
void caption(QWidget* parent, const QString& control, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // A control cxDBTextEdit8 gets the label cxDBTextEdit8Label.
    label->setObjectName(control + QStringLiteral("Label"));
    widgets::setLabelColour(label, Maroon);
    // Example: a box at top 48 gets its caption at top 32, 13 high and as wide as its text needs.
    label->setGeometry(left, top - LabelGap, label->sizeHint().width(), LabelHeight);
}

// Names, binds and places a data-aware control, with its caption when it has one.
template <class Control>
Control* place(Control* control, const char* name, data::DataSource* source, const char* column,
               const char* text, int left, int top, int width) {
    const QString objectName = QString::fromLatin1(name);
    control->setObjectName(objectName);
    control->setDataSource(source);
    control->setDataField(QString::fromLatin1(column));
    control->setGeometry(left, top, width, BoxHeight);
    // A null text means no caption, as for a check box that carries its own text or a second
    // address line.
    if (text)
        caption(control->parentWidget(), objectName, text, left, top);
    return control;
}

struct TextBoxPlace {
    const char* name;
    const char* caption; // nullptr: none
    const char* column;
    int left, top, width;
};

QWidget* sheet(QTabWidget* pages, const char* name, const char* text) {
    // addTab appends, so sheets appear in the order they are created.
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, QString::fromLatin1(text));
    return page;
}

// A group box filling its sheet; its controls are placed inside it.
QGroupBox* fillingGroup(QWidget* sheet, const char* name, const char* title) {
    auto* group = new QGroupBox(QString::fromLatin1(title), sheet);
    group->setObjectName(QString::fromLatin1(name));
    // The layout belongs to the sheet and has no margins, so the group box fills it whole;
    // controls inside the group still use absolute geometry.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    return group;
}

} // namespace

TPropertyPage::TPropertyPage(PropertyData& data, const lang::MessageTable& messages,
                             QWidget* parent)
    : QWidget(parent), m_data(data) {
    setObjectName(QStringLiteral("PropertyPage"));
    // Built first: buildHead parents its controls to GroupBox14, and buildSubTabs puts the tab
    // control inside it.
    GroupBox14 = new QGroupBox(QStringLiteral("Property"), this);
    GroupBox14->setObjectName(QStringLiteral("GroupBox14"));
    GroupBox14->setGeometry(13, 10, 636, 560);
    buildHead();
    buildSubTabs();

    m_lifecycle = new PropertyLifecycle(data, messages, this);
    ActionList1 = new PropertyActions(data.PropertySource, this);
    // Delete goes through deleteProperty, so a posted property and its tasks are removed in one
    // transaction and a new row is simply dropped.
    ActionList1->DataSetDelete1->onExecute = [this] { m_lifecycle->deleteProperty(); };
}

TPropertyPage::~TPropertyPage() = default;

void TPropertyPage::buildHead() {
    data::DataSource* source = m_data.PropertySource;
    QWidget* box = GroupBox14;
    // Places a DBTextEdit in the group box from one TextBoxPlace row, bound to PropertySource.
    const auto text = [&](const TextBoxPlace& p) {
        return place(new DBTextEdit(box), p.name, source, p.column, p.caption, p.left, p.top,
                     p.width);
    };
    // Row 1
    cxDBTextEdit8 = text({"cxDBTextEdit8", "ID", "Id", 28, 48, 64});
    cxDBLookupComboBox1 = place(new DBLookupComboBox(box), "cxDBLookupComboBox1", source,
                                "PropertyTypeId", "Type", 95, 48, 242);
    // The list comes from the property-type lookup, keyed on Id and showing Type, while the
    // control's own field is PropertyTypeId.
    cxDBLookupComboBox1->setListSource(m_data.PropertyTypeLooDS, QStringLiteral("Id"),
                                       QStringLiteral("Type"));
    cxDBLookupComboBox1->setImmediatePost(true);
    cxDBDateEdit1 =
        place(new DBDateEdit(box), "cxDBDateEdit1", source, "Date", "Date", 344, 48, 121);
    // Rows 2 and 3
    static const TextBoxPlace middle[] = {
        {"cxDBTextEdit1", "Short Description", "Description", 28, 88, 509},
        {"cxDBTextEdit42", "Style/Constraction", "Style", 28, 128, 205},
        {"cxDBTextEdit3", "Square Feet", "SquareFeet", 236, 128, 69},
        {"cxDBTextEdit2", "Year Built", "YearBuilt", 308, 128, 61},
        {"cxDBTextEdit4", "Rooms", "Rooms", 372, 128, 53},
        {"cxDBTextEdit5", "Bedrooms", "Bedrooms", 428, 128, 53},
        {"cxDBTextEdit6", "Bathrooms", "Bathrooms", 484, 128, 53},
    };
    // The controls made here are not stored in members; only their object names reach them.
    for (const TextBoxPlace& p : middle)
        text(p);
    // Row 4
    cxDBLookupComboBox3 = place(new DBLookupComboBox(box), "cxDBLookupComboBox3", source,
                                "GarageTypeId", "Garage Type", 28, 168, 205);
    cxDBLookupComboBox3->setListSource(m_data.GarageTypeLooDS, QStringLiteral("Id"),
                                       QStringLiteral("Type"));
    static const TextBoxPlace prices[] = {
        {"cxDBTextEdit9", "Curr.", "Currency", 236, 168, 33},
        {"cxDBTextEdit7", "List Price", "ListPrice", 268, 168, 69},
        {"cxDBTextEdit10", "Repair Costs", "RepairCosts", 336, 168, 69},
        {"cxDBTextEdit35", "Sales Price", "SalesPrice", 406, 168, 69},
    };
    for (const TextBoxPlace& p : prices)
        text(p);
    // No caption: the check box shows "Active" itself.
    DBCheckBox1 = place(new DBCheckBox(QStringLiteral("Active"), box), "DBCheckBox1", source,
                        "Active", nullptr, 487, 168, 97);
}

void TPropertyPage::buildSubTabs() {
    PageControl3 = new QTabWidget(GroupBox14);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    // Coordinates are inside GroupBox14.
    PageControl3->setGeometry(26, 216, 594, 329);

    TabSheet5 = sheet(PageControl3, "TabSheet5", "Detailed Description");
    DBMemo1 = new DBMemo(TabSheet5);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(m_data.PropertySource);
    DBMemo1->setDataField(QStringLiteral("LongDescription"));
    DBMemo1->setGeometry(4, 4, 578, 292);

    TabSheet3 = sheet(PageControl3, "TabSheet3", "Amenities");
    buildAmenities();
    TabSheet8 = sheet(PageControl3, "TabSheet8", "Property Address");
    buildAddress();
    TabSheet7 = sheet(PageControl3, "TabSheet7", "Pictures");
    // buildAddress has already set GroupBox4, which PictureSlots receives; building the Pictures
    // sheet before Property Address would hand it GroupBox4 before it is set.
    pictures = new photos::PictureSlots(m_data.PropertySource, TabSheet7, GroupBox4, this);
    TabSheet4 = sheet(PageControl3, "TabSheet4", "Seller");
    // Both sheets exist before buildContacts, which fills them together.
    TabSheet1 = sheet(PageControl3, "TabSheet1", "Agent");
    buildContacts();
    TabSheet6 = sheet(PageControl3, "TabSheet6", "Task History");
    auto* taskLayout = new QVBoxLayout(TabSheet6);
    taskLayout->setContentsMargins(0, 0, 0, 0);
    // The task grid fills its sheet through a margin-free layout.
    taskLayout->addWidget(new TaskGrid(m_data, TabSheet6));
    // Shows Detailed Description at start, whichever sheet was added last.
    PageControl3->setCurrentWidget(TabSheet5);
}

void TPropertyPage::buildAmenities() {
    GroupBox2 = fillingGroup(TabSheet3, "GroupBox2", "");
    struct Amenity {
        const char* name;
        const char* text;
        const char* column;
    };
    static const Amenity left[] = {
        {"cxDBCheckBox1", "Compactor-Trash", "CompactorTrash"},
        {"cxDBCheckBox15", "Washer", "Washer"},
        {"cxDBCheckBox14", "Washer Softener", "WasherSoftener"},
        {"cxDBCheckBox4", "Dryer", "Dryer"},
        {"cxDBCheckBox2", "Dishwasher", "Dishwasher"},
        {"cxDBCheckBox3", "Microwave", "Microwave"},
        {"cxDBCheckBox8", "Oven/Range", "OvenRange"},
        {"cxDBCheckBox7", "Refrigerator", "Refrigerator"},
        {"cxDBCheckBox6", "Freezer", "Freezer"},
    };
    static const Amenity middle[] = {
        {"cxDBCheckBox16", "Air Conditioning", "AirConditioning"},
        {"cxDBCheckBox10", "TV Cable", "TVCableDish"},
        {"cxDBCheckBox13", "Fireplace", "Fireplace"},
        {"cxDBCheckBox12", "Storage Room", "StorageRoom"},
        {"cxDBCheckBox5", "Intercom", "Intercom"},
        {"cxDBCheckBox11", "Pool", "Pool"},
    };
    // Stacks one column of check boxes from top 33 in steps of 25: the nine on the left end at top
    // 233, the six in the middle at 158.
    const auto column = [&](const auto& amenities, int x) {
        int top = 33;
        for (const Amenity& a : amenities) {
            place(new DBCheckBox(QString::fromLatin1(a.text), GroupBox2), a.name,
                  m_data.PropertySource, a.column, nullptr, x, top, 150);
            top += 25;
        }
    };
    column(left, 40);
    column(middle, 208);
    // Heat's caption lands at top 33, level with the first check boxes.
    place(new DBTextEdit(GroupBox2), "cxDBTextEdit43", m_data.PropertySource, "Heat", "Heat", 363,
          49, 142);
}

void TPropertyPage::buildAddress() {
    GroupBox4 = fillingGroup(TabSheet8, "GroupBox4", "Address");
    // AddressLine2 has no caption and sits beside the street line at the same top 39.
    static const TextBoxPlace boxes[] = {
        {"cxDBTextEdit36", "Street", "AddressLine1", 20, 39, 228},
        {"cxDBTextEdit37", nullptr, "AddressLine2", 248, 39, 237},
        {"cxDBTextEdit38", "City", "City", 20, 78, 142},
        {"cxDBTextEdit39", "State", "State", 163, 78, 56},
        {"cxDBTextEdit40", "Zip Code", "Zip", 221, 78, 85},
    };
    for (const TextBoxPlace& p : boxes)
        place(new DBTextEdit(GroupBox4), p.name, m_data.PropertySource, p.column, p.caption, p.left,
              p.top, p.width);
}

void TPropertyPage::buildContacts() {
    GroupBox1 = fillingGroup(TabSheet4, "GroupBox1", "Address");
    GroupBox3 = fillingGroup(TabSheet1, "GroupBox3", "Address");
    // The seller's and the agent's boxes share one layout.
    struct ContactBox {
        const char* caption;
        int left, top, width;
        const char* seller;
        const char* sellerColumn;
        const char* agent;
        const char* agentColumn;
    };
    // One row per field pair: the seller's and agent's controls get the same caption and geometry
    // in their own group boxes. The second address line, at top 100, has no caption and lies 22
    // pixels below the street line.
    static const ContactBox boxes[] = {
        {"Title", 20, 39, 389, "cxDBTextEdit11", "SellerTitle", "cxDBTextEdit23", "AgentTitle"},
        {"Street", 20, 78, 389, "cxDBTextEdit12", "SellerAddress1", "cxDBTextEdit24",
         "AgentAddress1"},
        {nullptr, 20, 100, 389, "cxDBTextEdit13", "SellerAddress2", "cxDBTextEdit25",
         "AgentAddress2"},
        {"City", 20, 141, 141, "cxDBTextEdit14", "SellerCity", "cxDBTextEdit26", "AgentCity"},
        {"State", 162, 141, 56, "cxDBTextEdit15", "SellerState", "cxDBTextEdit27", "AgentState"},
        {"Zip Code", 220, 141, 85, "cxDBTextEdit16", "SellerZip", "cxDBTextEdit28", "AgentZip"},
        {"Country", 306, 141, 103, "cxDBTextEdit17", "SellerCountry", "cxDBTextEdit29",
         "AgentCountry"},
        {"Telephone", 20, 182, 101, "cxDBTextEdit18", "SellerTelephone", "cxDBTextEdit30",
         "AgentTelephone"},
        {"Telephone", 123, 182, 93, "cxDBTextEdit19", "SellerTelephone2", "cxDBTextEdit31",
         "AgentTelephone2"},
        {"Fax", 220, 182, 85, "cxDBTextEdit20", "SellerFax", "cxDBTextEdit32", "AgentFax"},
        {"E-mail", 20, 222, 165, "cxDBTextEdit21", "SellerEmail", "cxDBTextEdit33", "AgentEmail"},
        {"Web Page", 188, 222, 213, "cxDBTextEdit22", "SellerWebPage", "cxDBTextEdit34",
         "AgentWebPage"},
    };
    for (const ContactBox& b : boxes) {
        place(new DBTextEdit(GroupBox1), b.seller, m_data.PropertySource, b.sellerColumn, b.caption,
              b.left, b.top, b.width);
        place(new DBTextEdit(GroupBox3), b.agent, m_data.PropertySource, b.agentColumn, b.caption,
              b.left, b.top, b.width);
    }
}

} // namespace hb::property
