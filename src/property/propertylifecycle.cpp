#include "property/propertylifecycle.h"

#include "data/database.h"
#include "lang/messagetable.h"
#include "property/propertydata.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QScopeGuard>

namespace hb::property {

PropertyLifecycle::PropertyLifecycle(PropertyData& data, const lang::MessageTable& messages,
                                     QObject* parent)
    : QObject(parent), m_data(data), m_messages(messages) {
    data::DataSet& table = *m_data.PropertyTable;
    m_handlers.push_back(
        table.afterPost.subscribe([this](data::DataSet& t) { PropertyTableAfterPost(t); }));
    m_handlers.push_back(
        table.beforeDelete.subscribe([this](data::DataSet& t) { PropertyTableBeforeDelete(t); }));
    // Rows re-read from the server (a refresh, a change given up after a refusal) show in the
    // list as well.
    m_handlers.push_back(table.afterRefresh.subscribe([this](data::DataSet&) { rereadList(); }));
}

void PropertyLifecycle::rereadList() {
    data::DataSet& table = *m_data.PropertyTable;
    data::DataSet::Bookmark bookmark = table.bookmark();
    const auto release = qScopeGuard([&] { table.freeBookmark(bookmark); });
    // Read again in place, so the list merges the rows that changed and keeps its state.
    m_data.PropertyListQuery->requery();
    // Re-reading the list may have moved the table through the list panel; go back.
    if (!bookmark.isNull())
        table.gotoBookmark(bookmark);
}

void PropertyLifecycle::PropertyTableAfterPost(data::DataSet&) {
    rereadList();
}

void PropertyLifecycle::PropertyTableBeforeDelete(data::DataSet& table) {
    widgets::MessageRequest question;
    question.icon = QMessageBox::Warning;
    question.caption = QStringLiteral("Warning");
    question.text = m_messages.message(QString::fromLatin1(lang::StrThisrecordwillbedeleted));
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    if (widgets::dialogs().message(QApplication::activeWindow(), question) != QMessageBox::Yes)
        throw Abort();
    const int id = table.fieldByName(QStringLiteral("Id"))->asInteger();
    m_data.UpdateQuery->setSql(
        {QStringLiteral("DELETE FROM dbo.PropertyTask"), QStringLiteral("WHERE Id = %1").arg(id)});
    m_data.UpdateQuery->execSql();
}

void PropertyLifecycle::deleteProperty() {
    data::Table& table = *m_data.PropertyTable;
    if (table.state() == data::DataSetState::Insert) {
        table.remove(); // drops the new row; the server never saw it
        return;
    }
    data::Database* database = table.database();
    if (!database) {
        table.remove(); // reports the closed table
        return;
    }
    // A failing row delete must not leave the property without its tasks.
    database->startTransaction();
    bool removed = false;
    try {
        table.remove();
        removed = true;
        database->commit();
    } catch (...) {
        try {
            database->rollback();
            if (removed)
                table.refresh(); // the row is back on the server
        } catch (const Error&) {
            // The first failure is the one the user needs to read.
        }
        throw;
    }
    rereadList();
}

} // namespace hb::property
