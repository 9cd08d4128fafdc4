/*
 * Builds and runs the main window. Spacer panels frame a splitter that holds a dock site with the
 * property list and a tab widget with the property, query and web server pages, and a button bar
 * sits below. The constructor creates the settings table, document database and property data that
 * the pages share, then the pages bound to them. FormCreate opens the database, giving the
 * connection wizard one chance to repair it, and FormShow loads the language and start page on the
 * first show. Closing, by button or by window, posts a pending property edit before closing the
 * data, and offers to drop the edit when that fails.
 */
#include "app/mainform.h"

#include "about/aboutbox.h"
#include "about/advertisingform.h"
#include "app/dockpanel.h"
#include "browse/propertylistpanel.h"
#include "browse/searchpage.h"
#include "lang/formlanguageresource.h"
#include "lang/messagetable.h"
#include "platform/errors.h"
#include "property/propertyactions.h"
#include "property/propertydata.h"
#include "property/propertypage.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "web/webpagetab.h"
#include "widgets/dialogs.h"
#include "widgets/errorbox.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace hb::app {
namespace {

QFrame* spacer(const QString& name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    return panel;
}

QWidget* tabSheet(const QString& name, QTabWidget* pages, const QString& caption) {
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(name);
    pages->addTab(sheet, caption);
    return sheet;
}

// A tab's content fills its sheet.
void fillSheet(QWidget* sheet, QWidget* content) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

// A dataset with unposted changes is in Edit or Insert state.
bool editing(const data::DataSet& table) {
    return table.state() == data::DataSetState::Edit || table.state() == data::DataSetState::Insert;
}

} // namespace

TREMainForm::TREMainForm(StartupSteps steps, QWidget* parent)
    : QWidget(parent), m_steps(std::move(steps)) {
    setObjectName(QStringLiteral("REMainForm"));
    setWindowTitle(QStringLiteral("Quorlen Hollenby 2.0"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(1031, 659);

    buildFrame();
    buildButtonBar();

    LocalSettingsTable = new settings::LocalSettingsTable(this);
    DocumentDatabase = new settings::DocumentDatabase(*LocalSettingsTable, this);
    PropertyData = new property::PropertyData(this);
    // The database learns which tables to open, in the property data's order, before it is ever
    // opened.
    DocumentDatabase->setTablesToOpen(PropertyData->tablesInOpenOrder());
    dxDockPanel1->setWidget(new browse::TPropertyListPanel(*PropertyData, dxDockPanel1));
    smlMsgLangRes1 = new lang::MessageTable(this);
    smlFormLangRes1 = new lang::FormLanguageResource(this);
    PropertyPage = new property::TPropertyPage(*PropertyData, *smlMsgLangRes1, TabSheet23);
    fillSheet(TabSheet23, PropertyPage);
    SearchPage = new browse::TSearchPage(*PropertyData, PageControl8, TabSheet23, TabSheet2);
    fillSheet(TabSheet2, SearchPage);
    WebPageTab = new web::TWebPageTab(
        [this] {
            return PropertyData->SettingsTable->fieldByName(QStringLiteral("IISServer"))
                ->asString();
        },
        TabSheet9);
    fillSheet(TabSheet9, WebPageTab);
    // Binding gives New and Delete their action's caption, picture and enabling.
    property::PropertyActions::bindButton(cxButton3, PropertyPage->ActionList1->DataSetInsert1);
    property::PropertyActions::bindButton(cxButton4, PropertyPage->ActionList1->DataSetDelete1);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
}

TREMainForm::~TREMainForm() {
    // The datasets go before the connection they name, the connection before its settings.
    AdvertisingForm.reset();
    delete PropertyData;
    delete DocumentDatabase;
    delete LocalSettingsTable;
}

void TREMainForm::buildFrame() {
    Panel1 = spacer(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(8);
    Panel4 = spacer(QStringLiteral("Panel4"), this);
    Panel4->setFixedHeight(37);
    Panel2 = spacer(QStringLiteral("Panel2"), this);
    Panel2->setFixedWidth(6);
    Panel3 = spacer(QStringLiteral("Panel3"), this);
    Panel3->setFixedWidth(6);

    cxSplitter1 = new QSplitter(Qt::Horizontal, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setHandleWidth(3);
    cxSplitter1->setChildrenCollapsible(false);

    dxDockSite1 = new QWidget(cxSplitter1);
    dxDockSite1->setObjectName(QStringLiteral("dxDockSite1"));
    dxLayoutDockSite1 = new QMainWindow(dxDockSite1);
    dxLayoutDockSite1->setWindowFlags(Qt::Widget); // a main window always makes itself a window
    dxLayoutDockSite1->setObjectName(QStringLiteral("dxLayoutDockSite1"));
    dxDockPanel1 = new TDockPanel(QStringLiteral("dxDockPanel1"), QStringLiteral("Property List"),
                                  dxLayoutDockSite1);
    dxLayoutDockSite1->addDockWidget(Qt::LeftDockWidgetArea, dxDockPanel1);
    auto* siteLayout = new QVBoxLayout(dxDockSite1);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    siteLayout->addWidget(dxLayoutDockSite1);
    dxDockingManager1 = new TDockingManager(QStringLiteral("dxDockingManager1"), this);
    // manage runs only after the panel is added, since it styles only the panels already in the
    // site.
    dxDockingManager1->manage(*dxLayoutDockSite1);

    PageControl8 = new QTabWidget(cxSplitter1);
    PageControl8->setObjectName(QStringLiteral("PageControl8"));
    TabSheet23 = tabSheet(QStringLiteral("TabSheet23"), PageControl8, QStringLiteral("Property"));
    TabSheet2 = tabSheet(QStringLiteral("TabSheet2"), PageControl8, QStringLiteral("Query"));
    TabSheet9 = tabSheet(QStringLiteral("TabSheet9"), PageControl8, QStringLiteral("Web Server"));
    PageControl8->setCurrentWidget(TabSheet23);

    cxSplitter1->addWidget(dxDockSite1);
    cxSplitter1->addWidget(PageControl8);
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    // These are starting widths; the stretch factors give any extra width to the tabs alone.
    cxSplitter1->setSizes({347, 669});

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(Panel2);
    middle->addWidget(cxSplitter1, 1);
    middle->addWidget(Panel3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Panel1);
    outer->addLayout(middle, 1);
    outer->addWidget(Panel4);

    connect(PageControl8, &QTabWidget::currentChanged, this,
            [this] { widgets::guarded([this] { PageControl8Change(); }); });
    // Maximised, the list takes the work area's place until it is restored.
    connect(dxDockPanel1, &TDockPanel::maximizedChanged, PageControl8,
            [this](bool maximized) { PageControl8->setVisible(!maximized); });
}

void TREMainForm::buildButtonBar() {
    const QSize picture(16, 16);
    cxButton6 = new QPushButton(QStringLiteral("About"), Panel4);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton6->setGeometry(13, 7, 79, 25);
    cxButton6->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    cxButton6->setIconSize(picture);

    // New and Delete take their caption, picture and enabling from their dataset actions; until
    // those are bound they offer nothing to press.
    const auto flatButton = [&](const QString& name, const QString& caption,
                                QStyle::StandardPixmap icon, const QRect& geometry) {
        auto* button = new QToolButton(Panel4);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(picture);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setGeometry(geometry);
        button->setEnabled(false);
        return button;
    };
    cxButton3 = flatButton(QStringLiteral("cxButton3"), QStringLiteral("New"), QStyle::SP_FileIcon,
                           QRect(359, 7, 71, 22));
    cxButton4 = flatButton(QStringLiteral("cxButton4"), QStringLiteral("Delete"),
                           QStyle::SP_TrashIcon, QRect(433, 7, 75, 22));

    cxButton1 = new QPushButton(QStringLiteral("Close"), Panel4);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(938, 7, 80, 25);

    connect(cxButton6, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { cxButton6Click(); }); });
    connect(cxButton1, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { cxButton1Click(); }); });
}

void TREMainForm::create() {
    widgets::guarded([this] { FormCreate(); });
}

void TREMainForm::createAdvertisingForm() {
    // It has no parent, so it is its own top-level window. The unique_ptr owns it, and reset
    // destroys it.
    AdvertisingForm = std::make_unique<about::TAdvertisingForm>();
}

void TREMainForm::FormCreate() {
    try {
        DocumentDatabase->open();
    } catch (const std::exception&) {
        // Not reported: the wizard repairs what it can, and the second attempt tells.
        m_steps.connectionWizard();
    }
    // This second attempt is outside the try, so its failure reaches the guard around FormCreate
    // and is shown.
    DocumentDatabase->open();
    // The list query opens only after the database, whichever attempt opened it.
    PropertyData->PropertyListQuery->open();
}

void TREMainForm::FormShow() {
    LocalSettingsTable->open();
    const QString language = LocalSettingsTable->LocalSettingsTableLanguage->asString();
    // English needs nothing loaded; any other stored language is applied to this window.
    if (language != QLatin1String("English"))
        m_steps.loadLanguage(*this, language);
    m_steps.showWebStartPage(*this);
    // The advertising form shows only if createAdvertisingForm ran before the first show.
    if (AdvertisingForm)
        AdvertisingForm->show();
}

void TREMainForm::PageControl8Change() {
    // The web page gets the whole width of the window.
    dxDockSite1->setVisible(PageControl8->currentWidget() != TabSheet9);
}

void TREMainForm::cxButton1Click() {
    // When posting throws, close is not reached, so the window stays open and the guard shows the
    // error. On success, closeEvent accepts at once because m_shutDown is set.
    shutDown();
    close();
}

void TREMainForm::cxButton6Click() {
    about::TAboutBox box(this);
    widgets::dialogs().execModal(box);
}

bool TREMainForm::changePending() const {
    return editing(*PropertyData->PropertyTable) || editing(*PropertyData->TaskTable);
}

void TREMainForm::shutDown() {
    // The list closes only once a pending change is posted, so that a refused post leaves the
    // window as it was: the list filled and the change still being edited.
    if (editing(*PropertyData->PropertyTable))
        PropertyData->PropertyTable->post();
    // If the post throws, closeData is skipped and everything stays open.
    closeData();
}

void TREMainForm::closeData() {
    PropertyData->PropertyListQuery->close();
    // Tables close in the same order they were opened.
    for (data::DataSet* table : PropertyData->tablesInOpenOrder())
        table->close();
    DocumentDatabase->close();
    AdvertisingForm.reset();
    // Lets closeEvent accept without closing anything again.
    m_shutDown = true;
}

void TREMainForm::closeWithoutSaving() {
    // The pending rows are dropped, the task row first, so that the property's own step does not
    // try to write it. The window closes whatever happens here: a failure to close the data
    // once more is nothing the user could act on.
    try {
        for (data::DataSet* table : {static_cast<data::DataSet*>(PropertyData->TaskTable),
                                     static_cast<data::DataSet*>(PropertyData->PropertyTable)})
            if (editing(*table))
                table->cancel();
        closeData();
    } catch (const std::exception&) {
    }
    // Repeated so the form goes and the flag is set even when closeData threw before reaching
    // them.
    AdvertisingForm.reset();
    m_shutDown = true;
}

void TREMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs once, on the first show the program asks for.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    widgets::guarded([this] { FormShow(); });
}

void TREMainForm::closeEvent(QCloseEvent* event) {
    // Closing by the title bar, Alt+F4 or the window manager shuts down as "Close" does, so a
    // pending change of the current property is posted, not lost. When that fails the user
    // chooses between keeping the window and closing without the change.
    if (m_shutDown) {
        // Already shut down, by the Close button or by closing without saving, so nothing is left
        // to do.
        event->accept();
        return;
    }
    QString failure;
    try {
        shutDown();
        event->accept();
        return;
    } catch (const Abort&) {
        // An Abort refuses quietly: the window stays open and no message appears.
        event->ignore();
        return;
    } catch (const Error& error) {
        // Other failures keep their text for the message below. An Error gives its own text, and a
        // standard exception gives its what() in the local encoding.
        failure = error.text();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // This is checked after the failure: if the post succeeded and closeData then threw, no edit
    // is pending.
    if (!changePending()) {
        // Nothing is left to save: say what went wrong and close all the same.
        widgets::showErrorBox(failure);
        closeWithoutSaving();
        event->accept();
        return;
    }
    widgets::MessageRequest question;
    question.icon = QMessageBox::Warning;
    question.caption = QString::fromLatin1(widgets::ApplicationTitle);
    question.text = failure + QStringLiteral("\n\nClose without saving your changes?");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default, so Enter keeps the window and the change.
    question.defaultButton = QMessageBox::No;
    if (widgets::dialogs().message(this, question) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    closeWithoutSaving();
    event->accept();
}

} // namespace hb::app
