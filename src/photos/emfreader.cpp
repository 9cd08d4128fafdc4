/*
 * Renders an enhanced metafile into a white bitmap sized to the bounds in its header. readEmf
 * checks the header, then steps from record to record by each record's size field through a
 * ByteReader, so any read past the input throws UnreadablePicture. A first switch updates state:
 * the window and viewport Mapping, and pen and brush tables keyed by object index. Selections then
 * set the painter's pen or brush from those tables or from the stock objects. A second switch
 * draws shapes through the current mapping composed with the shift to the bounds. The walk stops
 * at the end-of-file record, after MaxRecords records, or when fewer than 8 bytes remain.
 */
#include "photos/emfreader.h"

#include "photos/bytereader.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>

namespace hb::photos {
namespace {

// Record type numbers as they stand in each record's first field; any other type is skipped by its
// size.
enum Record : std::uint32_t {
    Header = 1,
    Polygon = 3,
    Polyline = 4,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    MoveToEx = 27,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    LineTo = 54,
    Polygon16 = 86,
    Polyline16 = 87,
};

// The most records a metafile may have before drawing stops; a bound on the work done.
constexpr int MaxRecords = 1 << 20;
// The high bit of an object index marks a stock object, numbered by the remaining bits.
constexpr std::uint32_t StockObject = 0x80000000;

// Red is the low byte, then green, then blue; the top byte is ignored, so 0x00FF8000 gives red 0,
// green 128, blue 255.
QColor colorRef(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A stock pen or brush, by its number.
bool selectStock(QPainter& p, std::uint32_t index) {
    // Numbers 0 to 5 set brushes and 6 to 8 set pens; any other number returns false and leaves
    // the painter unchanged.
    switch (index & ~StockObject) {
    case 0:
        p.setBrush(Qt::white);
        return true;
    case 1:
        p.setBrush(QColor(192, 192, 192));
        return true;
    case 2:
        p.setBrush(QColor(128, 128, 128));
        return true;
    case 3:
        p.setBrush(QColor(64, 64, 64));
        return true;
    case 4:
        p.setBrush(Qt::black);
        return true;
    case 5:
        p.setBrush(Qt::NoBrush);
        return true;
    case 6:
        p.setPen(QPen(Qt::white, 0));
        return true;
    case 7:
        p.setPen(QPen(Qt::black, 0));
        return true;
    case 8:
        p.setPen(Qt::NoPen);
        return true;
    default:
        return false;
    }
}

// The window-to-viewport mapping the records set up.
struct Mapping {
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    // A point maps as (p - windowOrg) * (viewportExt / windowExt) + viewportOrg, and a zero window
    // extent scales by 1. With windowOrg (10,10), extents 100 and 200 and viewportOrg (0,0), the
    // point (60,10) lands at (100,0).
    QTransform transform() const {
        const double sx = windowExt.width() ? viewportExt.width() / windowExt.width() : 1;
        const double sy = windowExt.height() ? viewportExt.height() / windowExt.height() : 1;
        return QTransform::fromTranslate(-windowOrg.x(), -windowOrg.y()) *
               QTransform::fromScale(sx, sy) *
               QTransform::fromTranslate(viewportOrg.x(), viewportOrg.y());
    }
};

QRectF rectangle(ByteReader& in) {
    // Signed left, top, right, bottom, so the width is r - l.
    const int l = in.i32(), t = in.i32(), r = in.i32(), b = in.i32();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QPolygonF points(ByteReader& in, std::uint32_t count, bool sixteen, qsizetype end) {
    // Each point takes 4 or 8 bytes of the record: the count cannot promise more than it holds.
    if (qint64(count) * (sixteen ? 4 : 8) > end - in.pos())
        ByteReader::truncated();
    QPolygonF polygon;
    polygon.reserve(qsizetype(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        // Sixteen-bit coordinates are read as signed values.
        const double x = sixteen ? in.i16() : in.i32();
        const double y = sixteen ? in.i16() : in.i32();
        polygon << QPointF(x, y);
    }
    return polygon;
}

} // namespace

QImage readEmf(const QByteArray& bytes) {
    ByteReader in(bytes);
    // 88 bytes is the smallest header this reader accepts.
    if (bytes.size() < 88 || in.u32() != Header)
        throw UnreadablePicture("the data are not an enhanced metafile");
    const std::uint32_t headerSize = in.u32();
    const QRectF bounds = rectangle(in);
    in.skip(16);                // frame
    if (in.u32() != 0x464D4520) // " EMF"
        throw UnreadablePicture("the data are not an enhanced metafile");
    // The header size must be a multiple of 4, at least 88 and inside the data, since records
    // begin right after it.
    if (headerSize < 88 || headerSize % 4 || headerSize > std::uint32_t(bytes.size()))
        throw UnreadablePicture("the metafile header is damaged");
    // Bounds are inclusive: left 0 and right 99 give 100 pixels.
    const qint64 width = qint64(bounds.width()) + 1, height = qint64(bounds.height()) + 1;
    QImage image = allocatePicture(width, height);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Moves the bounds' top-left corner to pixel (0,0); device keeps this shift so that each
    // record's mapping can be composed with it.
    painter.translate(-bounds.left(), -bounds.top());
    const QTransform device = painter.transform();
    // A width-0 pen draws one pixel wide whatever the transform.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    Mapping mapping;
    QHash<std::uint32_t, QPen> pens;
    QHash<std::uint32_t, QBrush> brushes;
    QPointF position;

    qsizetype at = headerSize;
    bool ended = false;
    // at is the offset of the next record.
    for (int n = 0; !ended && n < MaxRecords && at + 8 <= bytes.size(); ++n) {
        in.seek(at);
        const std::uint32_t type = in.u32();
        const std::uint32_t size = in.u32();
        // A record must hold at least its 8-byte type and size, be a multiple of 4 bytes and end
        // within the data.
        if (size < 8 || size % 4 || size > std::uint32_t(bytes.size() - at))
            throw UnreadablePicture("a metafile record is damaged");
        const qsizetype end = at + size;
        // at moves on before the payload is read, so the next record is found however much of this
        // one a case reads.
        at = end;
        switch (type) {
        case Eof:
            ended = true;
            break;
        case SetWindowExtEx:
            mapping.windowExt = QSizeF(in.i32(), in.i32());
            break;
        case SetWindowOrgEx:
            mapping.windowOrg = QPointF(in.i32(), in.i32());
            break;
        case SetViewportExtEx:
            mapping.viewportExt = QSizeF(in.i32(), in.i32());
            break;
        case SetViewportOrgEx:
            mapping.viewportOrg = QPointF(in.i32(), in.i32());
            break;
        case CreatePen: {
            const std::uint32_t index = in.u32();
            const std::uint32_t style = in.u32();
            const int width = in.i32();
            in.skip(4);
            const QColor colour = colorRef(in.u32());
            // A pen style of 5 in the low 4 bits gives no pen; a width outside 0..1000 is clamped
            // into it, and the 4 skipped bytes are not used.
            pens.insert(index, (style & 0xF) == 5 ? QPen(Qt::NoPen)
                                                  : QPen(colour, std::clamp(width, 0, 1000)));
            break;
        }
        case CreateBrushIndirect: {
            const std::uint32_t index = in.u32();
            const std::uint32_t style = in.u32();
            const QColor colour = colorRef(in.u32());
            // A brush style of 1 gives no fill.
            brushes.insert(index, style == 1 ? QBrush(Qt::NoBrush) : QBrush(colour));
            break;
        }
        case SelectObject: {
            // A non-stock index held in both tables selects the pen, and an index in neither is
            // ignored.
            const std::uint32_t index = in.u32();
            if (index & StockObject)
                selectStock(painter, index);
            else if (pens.contains(index))
                painter.setPen(pens.value(index));
            else if (brushes.contains(index))
                painter.setBrush(brushes.value(index));
            break;
        }
        case DeleteObject: {
            const std::uint32_t index = in.u32();
            // Deleting leaves a pen or brush already selected on the painter.
            pens.remove(index);
            brushes.remove(index);
            break;
        }
        default:
            break;
        }
        // Drawing records, in logical coordinates mapped onto the bitmap.
        painter.setTransform(mapping.transform() * device);
        switch (type) {
        case Rectangle:
            painter.drawRect(rectangle(in));
            break;
        case Ellipse:
            painter.drawEllipse(rectangle(in));
            break;
        case MoveToEx:
            position = QPointF(in.i32(), in.i32());
            break;
        case LineTo: {
            const QPointF to(in.i32(), in.i32());
            // The line starts at the current position, which is (0,0) until a MoveToEx sets it.
            painter.drawLine(position, to);
            position = to;
            break;
        }
        case Polygon:
        case Polyline:
        case Polygon16:
        case Polyline16: {
            // Each of these records holds its own bounds, then a point count, then the points up
            // to the record's end.
            in.skip(16); // bounds
            const bool sixteen = type == Polygon16 || type == Polyline16;
            const QPolygonF shape = points(in, in.u32(), sixteen, end);
            if (type == Polygon || type == Polygon16)
                painter.drawPolygon(shape);
            else
                painter.drawPolyline(shape);
            break;
        }
        default:
            break;
        }
    }
    // Ending the painter finishes drawing into the image before it is returned.
    painter.end();
    return image;
}

} // namespace hb::photos
