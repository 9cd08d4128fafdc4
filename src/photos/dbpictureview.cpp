#include "photos/dbpictureview.h"

#include "photos/jpegcodec.h"
#include "photos/pictureformats.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace hb::photos {
namespace {

// The chessboard behind and around the picture, in squares of 8 pixels.
const QBrush& chessboard() {
    static const QBrush brush = [] {
        QImage tile(16, 16, QImage::Format_RGB32);
        tile.fill(Qt::white);
        QPainter p(&tile);
        p.fillRect(8, 0, 8, 8, QColor(204, 204, 204));
        p.fillRect(0, 8, 8, 8, QColor(204, 204, 204));
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

DBPictureView::DBPictureView(QWidget* parent)
    : QAbstractScrollArea(parent), m_link(new widgets::FieldDataLink(this)) {
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this](data::Field& field) { writePicture(field); };
}

void DBPictureView::setDataSource(data::DataSource* source) {
    m_link->setDataSource(source);
}

void DBPictureView::setScrollBarsShown(bool shown) {
    m_scrollBars = shown;
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    updateScrollBars();
}

void DBPictureView::showValue() {
    const data::Field* field = m_link->field();
    const QByteArray bytes = field && m_link->dataSet()->active() ? field->asBytes() : QByteArray();
    if (m_showsStored && bytes == m_storedBytes)
        return; // the same value: nothing to decode again
    m_showsStored = true;
    m_storedBytes = bytes;
    m_picture = QImage();
    m_decodeDue = !bytes.isEmpty();
    // Only a view on screen decodes now; the others when they are first shown or asked.
    if (isVisible())
        decodeIfDue();
    updateScrollBars();
    viewport()->update();
}

void DBPictureView::decodeIfDue() {
    if (!m_decodeDue)
        return;
    m_decodeDue = false;
    m_picture = decodeStoredPicture(m_storedBytes);
    updateScrollBars();
    viewport()->update();
}

QImage DBPictureView::picture() {
    decodeIfDue();
    return m_picture;
}

void DBPictureView::setPicture(const QImage& picture, const QByteArray& encoded) {
    m_picture = picture;
    m_pendingJpeg = encoded;
    m_decodeDue = false;
    m_showsStored = false;
    m_link->markPending();
    updateScrollBars();
    viewport()->update();
}

void DBPictureView::writePicture(data::Field& field) {
    const QByteArray jpeg =
        m_pendingJpeg.isEmpty() ? encodeJpeg(m_picture, JpegQuality) : m_pendingJpeg;
    field.setValue(jpeg);
    m_pendingJpeg.clear();
    // The column now holds the picture; it is shown as stored when next painted or asked for,
    // so that showing it again decodes nothing now.
    m_storedBytes = jpeg;
    m_decodeDue = true;
    m_showsStored = true;
    viewport()->update();
}

void DBPictureView::updateScrollBars() {
    const QSize area = viewport()->size();
    const QSize size = m_picture.size();
    horizontalScrollBar()->setRange(0, m_scrollBars ? std::max(0, size.width() - area.width()) : 0);
    verticalScrollBar()->setRange(0, m_scrollBars ? std::max(0, size.height() - area.height()) : 0);
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
}

void DBPictureView::paintEvent(QPaintEvent*) {
    decodeIfDue();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), chessboard());
    if (m_picture.isNull())
        return;
    const QSize area = viewport()->size();
    const int x = m_picture.width() < area.width() ? (area.width() - m_picture.width()) / 2
                                                   : -horizontalScrollBar()->value();
    const int y = m_picture.height() < area.height() ? (area.height() - m_picture.height()) / 2
                                                     : -verticalScrollBar()->value();
    painter.drawImage(x, y, m_picture);
}

void DBPictureView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DBPictureView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    decodeIfDue();
}

void DBPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // The stored picture is shown again first, unless one not yet stored is pending.
    if (!m_link->pending()) {
        m_showsStored = false;
        m_link->showValue();
    }
    emit doubleClicked();
}

// No zooming or panning with the mouse: presses, drags and the wheel do nothing here.
void DBPictureView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void DBPictureView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void DBPictureView::wheelEvent(QWheelEvent* event) {
    if (m_scrollBars)
        QAbstractScrollArea::wheelEvent(event);
    else
        event->accept();
}

} // namespace hb::photos
