#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace hb::about {

// The About box: the product and its version, closed by OK, Enter or its close box.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner);

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace hb::about
