/*
 * Builds the pictures page control with six tabs and seven views, each bound to one column of
 * PropertySource, plus one PictureIO per view and a single shared open dialog. The views, the
 * readers and the double-click handlers share one index, 0 to 6, fixed by the order of m_views. A
 * double click on a view runs its handler, which calls loadPicture with that index. loadPicture
 * then shows the dialog, puts the dataset into edit, reads the file into the view and posts the
 * row.
 */
#include "photos/pictureslots.h"

#include "data/datasource.h"
#include "photos/dbpictureview.h"
#include "photos/openpicturedialog.h"
#include "photos/pictureio.h"
#include "widgets/errorbox.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace hb::photos {
namespace {

// Tabs in the manner of Office 2003: blue gradients, the chosen tab light.
constexpr const char* Office2003Tabs =
    "QTabBar::tab { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, "
    "stop:1 #C4DAFA); border: 1px solid #6593CF; padding: 2px 8px; margin-right: -1px; }"
    "QTabBar::tab:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 #FFF3CC, stop:1 #FFD28C); }"
    "QTabWidget::pane { border: 1px solid #6593CF; }";

// The page is parented to the tab widget, and tabs appear in the order this is called.
QWidget* page(QTabWidget* pages, const char* name, const char* text) {
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(QString::fromLatin1(name));
    pages->addTab(sheet, QString::fromLatin1(text));
    return sheet;
}

// Binds the new view to `column` of `source`; the Qt parent owns and deletes the view.
DBPictureView* view(QWidget* parent, const char* name, data::DataSource* source,
                    const char* column) {
    auto* v = new DBPictureView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setDataSource(source);
    v->setDataField(QString::fromLatin1(column));
    return v;
}

// A photograph's view filling its page, without a border.
DBPictureView* fillingView(QWidget* sheet, const char* name, data::DataSource* source,
                           const char* column) {
    DBPictureView* v = view(sheet, name, source, column);
    // A zero-margin layout on the page makes the view resize with it and reach its edges.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(v);
    return v;
}

// A view at a fixed place with a flat single border.
DBPictureView* placedView(QWidget* parent, const char* name, data::DataSource* source,
                          const char* column, QRect place) {
    DBPictureView* v = view(parent, name, source, column);
    // Box with Plain at width 1 draws the single flat border; the geometry is in the parent's
    // coordinates, so the icon sits at (216, 88) at its 120x80 size.
    v->setFrameStyle(QFrame::Box | QFrame::Plain);
    v->setLineWidth(1);
    v->setGeometry(place);
    return v;
}

} // namespace

PictureSlots::PictureSlots(data::DataSource* PropertySource, QWidget* picturesSheet,
                           QWidget* addressGroup, QObject* parent)
    : QObject(parent), m_source(PropertySource) {
    // Tabs sit at the bottom; the sheet's zero-margin layout makes the control fill the "Pictures"
    // sheet.
    cxPageControl1 = new QTabWidget(picturesSheet);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setTabPosition(QTabWidget::South);
    cxPageControl1->setStyleSheet(QString::fromLatin1(Office2003Tabs));
    auto* sheetLayout = new QVBoxLayout(picturesSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(cxPageControl1);

    cxTabSheet1 = page(cxPageControl1, "cxTabSheet1", "Picture 1");
    cxTabSheet2 = page(cxPageControl1, "cxTabSheet2", "Picture 2");
    cxTabSheet3 = page(cxPageControl1, "cxTabSheet3", "Picture 3");
    cxTabSheet4 = page(cxPageControl1, "cxTabSheet4", "Picture 4");
    cxTabSheet5 = page(cxPageControl1, "cxTabSheet5", "Picture 5");
    cxTabSheet6 = page(cxPageControl1, "cxTabSheet6", "Icon (120x80)");
    cxPageControl1->setCurrentWidget(cxTabSheet1);

    ImageEnDBView1 = fillingView(cxTabSheet1, "ImageEnDBView1", PropertySource, "Image1");
    ImageEnDBView2 = fillingView(cxTabSheet2, "ImageEnDBView2", PropertySource, "Image2");
    ImageEnDBView3 = fillingView(cxTabSheet3, "ImageEnDBView3", PropertySource, "Image3");
    ImageEnDBView4 = fillingView(cxTabSheet4, "ImageEnDBView4", PropertySource, "Image4");
    ImageEnDBView5 = fillingView(cxTabSheet5, "ImageEnDBView5", PropertySource, "Image5");
    // The map lives in the address group, not on a tab, yet it takes index 5 like the others.
    ImageEnDBView6 = placedView(addressGroup, "ImageEnDBView6", PropertySource, "AddressImage",
                                QRect(21, 106, 532, 164));
    ImageEnDBView6->setToolTip(QStringLiteral("Map"));
    ImageEnDBView7 = placedView(cxTabSheet6, "ImageEnDBView7", PropertySource, "SmallImage",
                                QRect(216, 88, 120, 80));
    // The icon view is exactly the icon's size, so scroll bars would only cover it.
    ImageEnDBView7->setScrollBarsShown(false);
    // This order sets every index: m_ios[i], handlers[i] and loadPicture(i) all refer to
    // m_views[i].
    m_views = {ImageEnDBView1, ImageEnDBView2, ImageEnDBView3, ImageEnDBView4,
               ImageEnDBView5, ImageEnDBView6, ImageEnDBView7};

    for (int i = 0; i < 7; ++i) {
        // Parented to this, so each reader is deleted with PictureSlots; it is named ImageEnIO1 to
        // ImageEnIO7 by i + 1.
        m_ios[size_t(i)] = new PictureIO(this);
        m_ios[size_t(i)]->setObjectName(QStringLiteral("ImageEnIO%1").arg(i + 1));
        m_ios[size_t(i)]->setAttachedView(m_views[size_t(i)]);
        using Handler = void (PictureSlots::*)();
        // Entry i is the handler of view i and must follow the same order as m_views.
        static constexpr Handler handlers[] = {
            &PictureSlots::ImageEnDBView1DblClick, &PictureSlots::ImageEnDBView2DblClick,
            &PictureSlots::ImageEnDBView3DblClick, &PictureSlots::ImageEnDBView4DblClick,
            &PictureSlots::ImageEnDBView5DblClick, &PictureSlots::ImageEnDBView6DblClick,
            &PictureSlots::ImageEnDBView7DblClick};
        // loadPicture can throw hb::Error from the file read, so each double click runs its
        // handler through a member pointer inside widgets::guarded rather than connecting the
        // handler directly.
        connect(
            m_views[size_t(i)], &DBPictureView::doubleClicked, this,
            [this, handler = handlers[i]] { widgets::guarded([=, this] { (this->*handler)(); }); });
    }
    ImageEnIO1 = m_ios[0];
    ImageEnIO2 = m_ios[1];
    ImageEnIO3 = m_ios[2];
    ImageEnIO4 = m_ios[3];
    ImageEnIO5 = m_ios[4];
    ImageEnIO6 = m_ios[5];
    ImageEnIO7 = m_ios[6];

    // One dialog serves all seven slots, so the last chosen file name is shared.
    OpenImageEnDialog1 = new OpenPictureDialog(this);
    OpenImageEnDialog1->setObjectName(QStringLiteral("OpenImageEnDialog1"));
}

// `index` comes only from the handlers, 0 to 6, and is not range-checked.
void PictureSlots::loadPicture(int index) {
    DBPictureView* view = m_views[size_t(index)];
    PictureIO* io = m_ios[size_t(index)];
    // A cancelled dialog returns before the dataset is touched; the dialog is shown over the
    // view's window.
    if (!OpenImageEnDialog1->execute(view->window()))
        return;
    // Edit comes before the read, and post after it. When the extension is unknown, loadFromFile
    // returns false and the row is still posted. When it throws, post is skipped.
    data::DataSet* table = m_source->dataSet();
    table->edit(); // a new row when the table holds none
    // The public ImageEnIOn members can be re-pointed elsewhere, so each load attaches the view
    // again.
    io->setAttachedView(view);
    io->loadFromFile(OpenImageEnDialog1->fileName());
    table->post();
}

} // namespace hb::photos
