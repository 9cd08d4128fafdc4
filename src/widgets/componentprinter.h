#pragma once

#include <QObject>
#include <QPrintPreviewDialog>

namespace hb::widgets {

class GridReportLink;

// The preview of a report link: page navigation, zoom, "Page Setup", "Print" and "Close", and
// nothing else. Page Setup changes the link's own page, so later previews keep it.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(GridReportLink& link, QWidget* parent = nullptr);

    void pageSetup();
    void printReport();

private:
    GridReportLink& m_link;
};

// Prints and previews reports through its current link.
class ComponentPrinter : public QObject {
    Q_OBJECT
public:
    explicit ComponentPrinter(const QString& name, QObject* parent = nullptr);

    GridReportLink* currentLink() const { return m_currentLink; }
    void setCurrentLink(GridReportLink* link) { m_currentLink = link; }

    // Shows the current link's preview; a modal one returns when the user closed it.
    void preview(bool modal, QWidget* parent = nullptr);

private:
    GridReportLink* m_currentLink = nullptr;
};

} // namespace hb::widgets
