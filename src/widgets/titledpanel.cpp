/*
 * Paints a caption strip with a vertical gradient over a white body, with a fold button at the
 * strip's right end. Folding records the direct children below the strip that are not hidden,
 * hides them, and shrinks the fixed height to the strip. Unfolding shows only the recorded
 * children and restores the stored height.
 */
#include "widgets/titledpanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace hb::widgets {
namespace {

constexpr int Border = 1;
constexpr int CaptionLeft = 6;
constexpr int FoldButtonSize = 16;

// The strip's colours in the Windows XP manner: a light blue that darkens downwards.
const QColor StripTop(0xF3, 0xF6, 0xFD);
const QColor StripBottom(0xC4, 0xD5, 0xF5);
const QColor StripLine(0x9D, 0xB4, 0xE4);

} // namespace

TitledPanel::TitledPanel(const QString& caption, int height, QWidget* parent)
    : QFrame(parent), m_caption(caption), m_height(height) {
    setFrameStyle(QFrame::NoFrame);
    // A fixed height means no layout can stretch or squeeze the panel.
    setFixedHeight(m_height);
    m_foldButton = new QToolButton(this);
    m_foldButton->setAutoRaise(true);
    m_foldButton->setArrowType(Qt::UpArrow);
    m_foldButton->setFocusPolicy(Qt::NoFocus);
    m_foldButton->setToolTip(tr("Fold"));
    connect(m_foldButton, &QToolButton::clicked, this, [this] { setFolded(!m_folded); });
    // Placed here as well as on resize, so the button has a position before the first resize
    // arrives.
    placeFoldButton();
}

void TitledPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TitledPanel::setFolded(bool folded) {
    if (folded == m_folded)
        return;
    m_folded = folded;
    if (folded) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->y() >= TitleHeight && !child->isHidden()) {
                m_hiddenByFold << child;
                child->hide();
            }
    } else {
        for (const QPointer<QWidget>& child : std::as_const(m_hiddenByFold))
            if (child)
                child->show();
        m_hiddenByFold.clear();
    }
    setFixedHeight(folded ? TitleHeight : m_height);
    m_foldButton->setArrowType(folded ? Qt::DownArrow : Qt::UpArrow);
    m_foldButton->setToolTip(folded ? tr("Unfold") : tr("Fold"));
    emit foldedChanged(folded);
}

QRect TitledPanel::bodyRect() const {
    // Uses m_height rather than height(), so the rectangle stays the unfolded body even while
    // folded. Example: width 200 and height 100 give (1, 20, 198, 79).
    return QRect(Border, TitleHeight, width() - 2 * Border, m_height - TitleHeight - Border);
}

void TitledPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect strip(0, 0, width(), TitleHeight);
    QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
    gradient.setColorAt(0, StripTop);
    gradient.setColorAt(1, StripBottom);
    painter.fillRect(strip, gradient);
    painter.setPen(StripLine);
    painter.drawLine(0, TitleHeight - 1, width() - 1, TitleHeight - 1);
    painter.setPen(Qt::black);
    painter.setFont(font());
    // The text rectangle stops one button width short of the right end, so the caption does not
    // run under the fold button.
    painter.drawText(strip.adjusted(CaptionLeft, 0, -FoldButtonSize, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    painter.setPen(palette().color(QPalette::Button));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the outline's right and bottom edges fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TitledPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeFoldButton();
}

void TitledPanel::placeFoldButton() {
    // Example: width 200 gives x = 200 - 1 - 16 - 2 = 181 and y = 2.
    m_foldButton->setGeometry(width() - Border - FoldButtonSize - 2,
                              (TitleHeight - FoldButtonSize) / 2, FoldButtonSize, FoldButtonSize);
}

} // namespace hb::widgets
