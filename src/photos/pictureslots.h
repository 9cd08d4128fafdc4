#pragma once

#include <QObject>
#include <array>

class QTabWidget;
class QWidget;

namespace hb::data {
class DataSource;
}

namespace hb::photos {

class DBPictureView;
class OpenPictureDialog;
class PictureIO;

// The seven picture slots of a property on PropertySource: five photographs and the icon on
// the page control cxPageControl1 of the "Pictures" sub-tab, the map in the address group box.
// Double-clicking a slot reads a chosen file into it and posts the row.
class PictureSlots : public QObject {
    Q_OBJECT
public:
    // `picturesSheet` receives the page control; `addressGroup` the map.
    PictureSlots(data::DataSource* PropertySource, QWidget* picturesSheet, QWidget* addressGroup,
                 QObject* parent = nullptr);

    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWidget* cxTabSheet2;
    QWidget* cxTabSheet3;
    QWidget* cxTabSheet4;
    QWidget* cxTabSheet5;
    QWidget* cxTabSheet6;
    DBPictureView* ImageEnDBView1;
    DBPictureView* ImageEnDBView2;
    DBPictureView* ImageEnDBView3;
    DBPictureView* ImageEnDBView4;
    DBPictureView* ImageEnDBView5;
    DBPictureView* ImageEnDBView6; // the map
    DBPictureView* ImageEnDBView7; // the icon
    PictureIO* ImageEnIO1;
    PictureIO* ImageEnIO2;
    PictureIO* ImageEnIO3;
    PictureIO* ImageEnIO4;
    PictureIO* ImageEnIO5;
    PictureIO* ImageEnIO6;
    PictureIO* ImageEnIO7;
    OpenPictureDialog* OpenImageEnDialog1;

    void ImageEnDBView1DblClick() { loadPicture(0); }
    void ImageEnDBView2DblClick() { loadPicture(1); }
    void ImageEnDBView3DblClick() { loadPicture(2); }
    void ImageEnDBView4DblClick() { loadPicture(3); }
    void ImageEnDBView5DblClick() { loadPicture(4); }
    void ImageEnDBView6DblClick() { loadPicture(5); }
    void ImageEnDBView7DblClick() { loadPicture(6); }

    // The slots by number, ImageEnDBView1 first.
    const std::array<DBPictureView*, 7>& views() const { return m_views; }

private:
    // The steps of every slot's double click, with view and component `index`.
    void loadPicture(int index);

    data::DataSource* m_source;
    std::array<DBPictureView*, 7> m_views{};
    std::array<PictureIO*, 7> m_ios{};
};

} // namespace hb::photos
