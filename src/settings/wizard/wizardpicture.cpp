/*
 * Paints the wizard's side picture at run time instead of loading it. connectionWizardPicture
 * fills the pixmap with a vertical blue gradient, then draws faint rings, the drum and the plug,
 * in that order, each over the last.
 */
#include "settings/wizard/wizardpicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace hb::settings {

namespace {

constexpr int Width = 169;
constexpr int Height = 312;

// A drum of three stacked disks, the usual sign of a database.
void drawDrum(QPainter& p, const QRectF& box) {
    // The lid ellipse is a fifth of the box height: 20 for the 100-high drum at y 50, so the
    // straight sides run from y 60 to 140.
    const qreal lid = box.height() / 5;
    QLinearGradient side(box.left(), 0, box.right(), 0);
    side.setColorAt(0, QColor(0xd8, 0xe4, 0xf2));
    side.setColorAt(0.45, Qt::white);
    side.setColorAt(1, QColor(0x9c, 0xb4, 0xd2));
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x6e), 1.5));
    p.setBrush(side);
    QPainterPath body;
    body.moveTo(box.left(), box.top() + lid / 2);
    body.lineTo(box.left(), box.bottom() - lid / 2);
    // From 180° sweeping 180° counterclockwise is the lower half of the bottom ellipse, from the
    // left side to the right.
    body.arcTo(QRectF(box.left(), box.bottom() - lid, box.width(), lid), 180, 180);
    body.lineTo(box.right(), box.top() + lid / 2);
    body.closeSubpath();
    p.drawPath(body);
    for (int band = 1; band <= 2; ++band) {
        // The body height minus one lid is split in thirds: (100 − 20) / 3 gives bands at y 76.67
        // and 103.33. drawArc takes sixteenths of a degree, unlike arcTo.
        const qreal y = box.top() + band * (box.height() - lid) / 3;
        p.drawArc(QRectF(box.left(), y, box.width(), lid), 180 * 16, 180 * 16);
    }
    p.setBrush(QColor(0xee, 0xf4, 0xfb));
    // The lighter top lid is drawn last, so it covers the body's top edge.
    p.drawEllipse(QRectF(box.left(), box.top(), box.width(), lid));
}

// A two-pin plug on a cable that comes up from the bottom edge.
void drawPlug(QPainter& p, const QPointF& tip) {
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 5, Qt::SolidLine, Qt::RoundCap));
    // The cable starts at the bottom edge, 30 left of the tip, and ends 34 below it, inside the
    // plug body (8 to 36 below the tip), which is drawn later over its end.
    QPainterPath cable(QPointF(tip.x() - 30, Height));
    cable.cubicTo(tip.x() - 30, tip.y() + 60, tip.x() + 20, tip.y() + 70, tip.x(), tip.y() + 34);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x6e), 1.5));
    p.setBrush(QColor(0xff, 0xb3, 0x2e));
    p.drawRoundedRect(QRectF(tip.x() - 14, tip.y() + 8, 28, 28), 5, 5);
    p.setBrush(QColor(0xc8, 0xcf, 0xd8));
    // The pins reach from 6 above the tip to 8 below it, meeting the body's top edge.
    p.drawRect(QRectF(tip.x() - 9, tip.y() - 6, 5, 14));
    p.drawRect(QRectF(tip.x() + 4, tip.y() - 6, 5, 14));
}

} // namespace

QPixmap connectionWizardPicture() {
    QPixmap picture(Width, Height);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, Height);
    band.setColorAt(0, QColor(0x0b, 0x2a, 0x5b));
    band.setColorAt(1, QColor(0x2f, 0x7d, 0xc4));
    p.fillRect(picture.rect(), band);
    // Faint rings behind the drum, as of a signal going out.
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    // Five rings, radius 40 to 120 in steps of 20, are centred at 84.5,100, the drum's centre (44
    // + 81 / 2, 50 + 100 / 2).
    for (int r = 40; r <= 120; r += 20)
        p.drawEllipse(QPointF(Width / 2.0, 100), r, r);
    drawDrum(p, QRectF(44, 50, 81, 100));
    drawPlug(p, QPointF(Width / 2.0, 190));
    return picture;
}

} // namespace hb::settings
