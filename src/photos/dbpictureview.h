#pragma once

#include "widgets/fielddatalink.h"

#include <QAbstractScrollArea>
#include <QImage>

namespace hb::photos {

// A data-aware picture view on a blob column. It shows the stored picture at its own size
// (one picture pixel to one screen pixel), centred when smaller than the view and scrolled
// when larger, on a chessboard. A picture read into it is pending until the row is posted,
// when it is written into the column as JPEG at quality 25; a move of the row drops it.
class DBPictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int JpegQuality = 25;

    explicit DBPictureView(QWidget* parent = nullptr);

    widgets::FieldDataLink* dataBinding() const { return m_link; }
    void setDataSource(data::DataSource* source);
    void setDataField(const QString& name) { m_link->setDataField(name); }
    // Scroll bars when the picture is larger than the view; on by default.
    void setScrollBarsShown(bool shown);

    // The picture shown: the pending one, or the column's, decoded when first asked for.
    QImage picture();
    // Replaces the picture and marks the column as changed (what a file read does).
    // `encoded`, when given, is that picture already as JPEG at JpegQuality.
    void setPicture(const QImage& picture, const QByteArray& encoded = {});

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showValue();
    void writePicture(data::Field& field);
    void decodeIfDue();
    void updateScrollBars();

    widgets::FieldDataLink* m_link;
    QByteArray m_storedBytes; // the column value the picture was or will be decoded from
    QImage m_picture;
    QByteArray m_pendingJpeg; // the pending picture encoded, when reading gave it
    bool m_decodeDue = false;
    bool m_showsStored = false; // the picture is m_storedBytes's, decoded or due
    bool m_scrollBars = true;
};

} // namespace hb::photos
