/*
 * Prepares an office for the keyword search. It first appends a sentence with the keyword to the
 * long description of every property whose Id is a multiple of `every`; with every = 100, that
 * marks Ids 100, 200, 300 and so on. It then builds the search page on the Query tab of a shown
 * tab widget and types the keyword in.
 */
#include "searchpageoffice.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace hb::bench {

SearchPageOffice::SearchPageOffice(const QString& keyword, int every) {
    QSqlQuery mark(office.database.sqlDatabase());
    if (!mark.exec(QStringLiteral("UPDATE dbo.Property SET LongDescription = LongDescription || "
                                  "' A %1 in the hall.' WHERE Id % %2 = 0")
                       .arg(keyword)
                       .arg(every)))
        qFatal("cannot mark the properties");
    auto* propertyTab = new QWidget;
    auto* queryTab = new QWidget;
    pages.addTab(propertyTab, QStringLiteral("Property"));
    pages.addTab(queryTab, QStringLiteral("Query"));
    page = new browse::TSearchPage(office.data, &pages, propertyTab, queryTab);
    (new QVBoxLayout(queryTab))->addWidget(page);
    pages.setCurrentWidget(queryTab);
    pages.resize(1000, 600);
    pages.show();
    // Events are processed so the window is laid out and shown before the keyword goes in and
    // timing starts.
    QApplication::processEvents();
    page->cxTextEdit1->setText(keyword);
}

} // namespace hb::bench
