/*
 * Provides a print preview for a report link and a component that opens it. The preview dialog
 * draws its pages by having the link print onto the printer Qt hands it. It replaces Qt's own
 * page-setup and print commands with ones that run through dialogs() and use the link's printer,
 * and it keeps the link by reference. ComponentPrinter shows that preview for whichever link is
 * current, either modally on the stack or as a window that deletes itself.
 */
#include "widgets/componentprinter.h"

#include "widgets/dialogs.h"
#include "widgets/gridreportlink.h"

#include <QAction>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>

namespace hb::widgets {

ReportPreviewDialog::ReportPreviewDialog(GridReportLink& link, QWidget* parent)
    : QPrintPreviewDialog(&link.printer(), parent), m_link(link) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // Each preview redraw has the link print onto the printer Qt passes in.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { m_link.print(printer); });
    // Qt's own page setup and print bypass the dialog seam, and the orientation and layout
    // commands are not the report's: they give way to our own.
    if (auto* bar = findChild<QToolBar*>()) {
        // Matched by the actions' exact texts, so only toolbar actions with these texts are
        // removed.
        static const QStringList dropped{QStringLiteral("Portrait"),
                                         QStringLiteral("Landscape"),
                                         QStringLiteral("Show single page"),
                                         QStringLiteral("Show facing pages"),
                                         QStringLiteral("Show overview of all pages"),
                                         QStringLiteral("Print"),
                                         QStringLiteral("Page setup")};
        QList<QAction*> actions = bar->actions();
        for (QAction* action : actions)
            if (dropped.contains(action->text()))
                bar->removeAction(action);
        // Separators left side by side by the removals.
        actions = bar->actions();
        // Walks from the end over a snapshot of the actions, removing the later of each two
        // adjacent separators; three in a row leave one.
        for (qsizetype i = actions.size() - 1; i > 0; --i)
            if (actions[i]->isSeparator() && actions[i - 1]->isSeparator())
                bar->removeAction(actions[i]);
        // A trailing separator goes, because one is added just below, before Page Setup.
        if (!bar->actions().isEmpty() && bar->actions().last()->isSeparator())
            bar->removeAction(bar->actions().last());
        bar->addSeparator();
        bar->addAction(QStringLiteral("Page Setup"), this, &ReportPreviewDialog::pageSetup);
        bar->addAction(QStringLiteral("Print"), this, &ReportPreviewDialog::printReport);
        bar->addSeparator();
        bar->addAction(QStringLiteral("Close"), this, &QDialog::reject);
    }
}

void ReportPreviewDialog::pageSetup() {
    QPageSetupDialog setup(&m_link.printer(), this);
    // A cancelled setup leaves the printer and the preview as they were.
    if (dialogs().execModal(setup) != QDialog::Accepted)
        return;
    // Redraws the pages with the new page settings.
    if (auto* pages = findChild<QPrintPreviewWidget*>())
        pages->updatePreview();
}

void ReportPreviewDialog::printReport() {
    QPrintDialog choose(&m_link.printer(), this);
    // Prints to the same printer object the preview uses, with the choices the dialog stored in
    // it.
    if (dialogs().execModal(choose) == QDialog::Accepted)
        m_link.print(&m_link.printer());
}

ComponentPrinter::ComponentPrinter(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void ComponentPrinter::preview(bool modal, QWidget* parent) {
    // Without a current link nothing happens.
    if (!m_currentLink)
        return;
    if (modal) {
        ReportPreviewDialog preview(*m_currentLink, parent);
        dialogs().printPreview(preview);
        return;
    }
    // A modeless preview deletes itself when closed; it refers to the link, so the link must
    // outlive the window.
    auto* preview = new ReportPreviewDialog(*m_currentLink, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}

} // namespace hb::widgets
