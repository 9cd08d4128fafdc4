/*
 * Builds the About dialog with fixed geometry: a sunken panel holding the name and version labels,
 * and a default OK button that accepts the dialog, so Enter closes it too. The window flags leave
 * only a title and a close button. On each show the program asks for, the dialog centres itself
 * over its owner's frame.
 */
#include "about/aboutbox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace hb::about {

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    // The size is fixed and every child is placed by absolute position; no layout is used.
    setFixedSize(354, 242);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    Panel1->setGeometry(15, 24, 322, 177);

    ProductName = new QLabel(QStringLiteral("Quorlen Hollenby"), Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setFont(QFont(QStringLiteral("Tahoma"), 10));
    ProductName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ProductName->setGeometry(8, 15, 308, 16);

    Version = new QLabel(QStringLiteral("Version 2.0"), Panel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->move(126, 33);
    Version->adjustSize();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(141, 209, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred over the owner as it stands. Qt's own placement allows for a title bar that no
    // window manager may be there to draw, which puts the box 40 pixels too high.
    if (const QWidget* owner = parentWidget(); owner && !event->spontaneous())
        move(owner->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace hb::about
