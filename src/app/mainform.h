#pragma once

#include "app/startupsteps.h"

#include <QWidget>
#include <memory>

class QFrame;
class QMainWindow;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace hb::about {
class TAdvertisingForm;
}
namespace hb::browse {
class TSearchPage;
}
namespace hb::lang {
class FormLanguageResource;
class MessageTable;
} // namespace hb::lang
namespace hb::property {
class PropertyData;
class TPropertyPage;
} // namespace hb::property
namespace hb::settings {
class DocumentDatabase;
class LocalSettingsTable;
} // namespace hb::settings
namespace hb::web {
class TWebPageTab;
}

namespace hb::app {

class TDockPanel;
class TDockingManager;

// The main window: the property list in a dock panel beside the tabbed work area, and the
// button bar. It owns every data component. Building it opens no data; create() connects.
class TREMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TREMainForm(StartupSteps steps, QWidget* parent = nullptr);
    ~TREMainForm() override;

    // Start-up, in the order the program runs them; each reports its own errors.
    void create();                // FormCreate
    void createAdvertisingForm(); // the sponsor window, hidden

    QFrame* Panel1;
    QFrame* Panel4;
    QFrame* Panel2;
    QWidget* dxDockSite1;
    QMainWindow* dxLayoutDockSite1;
    TDockPanel* dxDockPanel1;
    QSplitter* cxSplitter1;
    QFrame* Panel3;
    QTabWidget* PageControl8;
    QWidget* TabSheet23;
    QWidget* TabSheet2;
    QWidget* TabSheet9;
    QPushButton* cxButton6;
    QToolButton* cxButton3;
    QToolButton* cxButton4;
    QPushButton* cxButton1;
    TDockingManager* dxDockingManager1;

    settings::LocalSettingsTable* LocalSettingsTable;
    settings::DocumentDatabase* DocumentDatabase;
    property::PropertyData* PropertyData;
    lang::MessageTable* smlMsgLangRes1;
    lang::FormLanguageResource* smlFormLangRes1;
    property::TPropertyPage* PropertyPage; // the "Property" tab's content
    browse::TSearchPage* SearchPage;       // the "Query" tab's content
    web::TWebPageTab* WebPageTab;          // the "Web Server" tab's content

    std::unique_ptr<about::TAdvertisingForm> AdvertisingForm;

    void FormCreate();
    void FormShow();
    void PageControl8Change();
    void cxButton1Click();
    void cxButton6Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void buildButtonBar();
    void shutDown();
    void closeData(); // closes the list, the tables and the connection; destroys the sponsor
    void closeWithoutSaving();
    bool changePending() const; // the property or a task is being edited or inserted

    StartupSteps m_steps;
    bool m_shown = false;
    bool m_shutDown = false;
};

} // namespace hb::app
