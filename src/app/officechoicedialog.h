#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace hb::app {

// Asks a user who has no office on this computer yet which one to lay out: an empty office for
// their own properties or the demo office. Ends with EmptyOffice, DemoOffice or Rejected.
class OfficeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { EmptyOffice = QDialog::Accepted + 1, DemoOffice };

    // `where` is the folder the office will be laid out in, shown to the user.
    explicit OfficeChoiceDialog(const QString& where, QWidget* owner = nullptr);

    QLabel* Question;
    QPushButton* EmptyButton;
    QPushButton* DemoButton;
    QPushButton* CancelButton;
};

} // namespace hb::app
