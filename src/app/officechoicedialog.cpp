/*
 * Builds the first-run question: a question icon beside wrapped text that names the office folder,
 * above a row of three buttons. Each button ends the modal run with its own result. Empty office
 * ends with EmptyOffice, Demo office with DemoOffice, and Cancel with Rejected. Empty office is
 * the default button, so Enter picks it.
 */
#include "app/officechoicedialog.h"

#include "widgets/errorbox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace hb::app {

OfficeChoiceDialog::OfficeChoiceDialog(const QString& where, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OfficeChoiceDialog"));
    setWindowTitle(QString::fromLatin1(widgets::ApplicationTitle));

    auto* icon = new QLabel(this);
    // The icon takes the style's message-box icon size, so it matches the size of the platform's
    // standard message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    Question = new QLabel(this);
    Question->setObjectName(QStringLiteral("Question"));
    Question->setWordWrap(true);
    Question->setText(
        QStringLiteral("There is no office on this computer yet.\n\n"
                       "An empty office starts without properties, ready for your own. The demo "
                       "office holds sample properties to try Hollenby out.\n\n"
                       "The office will be kept in %1.")
            .arg(QDir::toNativeSeparators(where)));

    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole only places both choices among the box's buttons. Their results come from the
    // clicked connections below, because the box's own accepted signal is not connected.
    EmptyButton = buttons->addButton(QStringLiteral("Empty office"), QDialogButtonBox::AcceptRole);
    EmptyButton->setObjectName(QStringLiteral("EmptyButton"));
    DemoButton = buttons->addButton(QStringLiteral("Demo office"), QDialogButtonBox::AcceptRole);
    DemoButton->setObjectName(QStringLiteral("DemoButton"));
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    EmptyButton->setDefault(true);
    // EmptyOffice is Accepted + 1 and DemoOffice the next value, so neither equals Accepted or
    // Rejected. A caller must compare exec's result with these enum values.
    connect(EmptyButton, &QPushButton::clicked, this, [this] { done(EmptyOffice); });
    connect(DemoButton, &QPushButton::clicked, this, [this] { done(DemoOffice); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(Question, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

} // namespace hb::app
