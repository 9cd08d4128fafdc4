#pragma once

#include "lang/messagetable.h"
#include "office.h"
#include "property/propertyactions.h"
#include "property/propertydata.h"
#include "property/propertypage.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"

#include <QApplication>
#include <QGroupBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

// A workstation on a fresh office with the property page shown and the button bar's "New" and
// "Delete" bound, as the main window has them; dialogs are answered by the test.
struct EditorOffice {
    static hb::setup::InstallOptions options(int properties) {
        hb::setup::InstallOptions o;
        o.demo = properties > 0;
        o.demoProperties = properties;
        return o;
    }

    explicit EditorOffice(int properties = 3) : office(options(properties)) {
        database.setTablesToOpen(data.tablesInOpenOrder());
        page = std::make_unique<hb::property::TPropertyPage>(data, messages);
        page->resize(680, 600);
        newButton = new QToolButton(page.get());
        deleteButton = new QToolButton(page.get());
        hb::property::PropertyActions::bindButton(newButton, page->ActionList1->DataSetInsert1);
        hb::property::PropertyActions::bindButton(deleteButton, page->ActionList1->DataSetDelete1);
        database.open();
        data.PropertyListQuery->open();
        page->show();
        QApplication::setActiveWindow(page.get());
        if (!QTest::qWaitForWindowActive(page.get()))
            qFatal("the property page does not become active");
    }
    ~EditorOffice() {
        page.reset();
        database.close();
    }

    hb::data::Table& table() { return *data.PropertyTable; }
    QVariant id() { return table().fieldByName(QStringLiteral("Id"))->value(); }
    QVariant column(const QString& name) { return table().fieldByName(name)->value(); }
    QWidget* control(const QString& name) {
        auto* w = page->findChild<QWidget*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }

    // A statement on the workstation's own connection; the first value of its first row.
    QVariant scalar(const QString& statement, const QVariantList& binds = {}) {
        QSqlQuery q(database.sqlDatabase());
        q.prepare(statement);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        if (!q.exec())
            qFatal("%s", qPrintable(statement));
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& statement, const QVariantList& binds = {}) {
        return scalar(statement, binds).toInt();
    }

    // Brings the sub-tab holding `w` to the front and gives `w` the keyboard.
    void focus(QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p->parentWidget() &&
                p->parentWidget()->parentWidget() == static_cast<QWidget*>(page->PageControl3))
                page->PageControl3->setCurrentWidget(p);
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Leaves the focused control, as clicking elsewhere on the page does.
    void leave() {
        page->GroupBox14->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    InstalledOffice office;
    hb::widgets::ScriptedDialogs dialogs;
    hb::settings::LocalSettingsTable settingsTable;
    hb::settings::DocumentDatabase database{settingsTable};
    hb::property::PropertyData data;
    hb::lang::MessageTable messages;
    std::unique_ptr<hb::property::TPropertyPage> page;
    QToolButton* newButton = nullptr;
    QToolButton* deleteButton = nullptr;
};
