// The seven picture slots on a real office: where they sit, the dialog they open, and what a
// double click stores through the row's post.
#include "../property/editorfixture.h"
#include "metafiles.h"
#include "photos/dbpictureview.h"
#include "photos/jpegcodec.h"
#include "photos/openpicturedialog.h"
#include "photos/pictureformats.h"
#include "photos/pictureslots.h"
#include "picturefixtures.h"
#include "widgets/dbtextedit.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace hb;
using namespace picturefixtures;
using data::DataSetState;
using photos::DBPictureView;

namespace {

// The order is the slot order: slot N stores Columns[N - 1], so slot 6 is the map column and slot
// 7 the icon column; eachSlotStoresItsOwnColumn depends on that order when it checks which columns
// hold JPEG.
const char* const Columns[] = {"Image1", "Image2",       "Image3",    "Image4",
                               "Image5", "AddressImage", "SmallImage"};

// This dereferences the page's slot holder without a check, so it is only usable once the office's
// page has been built.
photos::PictureSlots& pics(EditorOffice& o) {
    return *o.page->pictures;
}

// Shows the slot's page and double-clicks the view, choosing `file` in the dialog.
void doubleClick(EditorOffice& o, int slot, const QString& file) {
    // Slots are numbered from 1 and must be 1 to 7; views() is indexed from 0, so slot 3 reads
    // views()[2].
    DBPictureView* view = pics(o).views()[size_t(slot - 1)];
    // The map view sits on TabSheet8. The other six share the inner tab control on TabSheet7,
    // where slots 1 to 5 use tabs 0 to 4 and the icon (slot 7) uses tab 5.
    if (slot == 6) {
        o.page->PageControl3->setCurrentWidget(o.page->TabSheet8);
    } else {
        o.page->PageControl3->setCurrentWidget(o.page->TabSheet7);
        pics(o).cxPageControl1->setCurrentIndex(slot == 7 ? 5 : slot - 1);
    }
    // Pending events are handled so the chosen page is shown and laid out before the click is sent
    // to the view's viewport.
    QApplication::processEvents();
    // A null file queues no answer for the scripted dialog; the tests use this as a cancelled
    // dialog.
    if (!file.isNull())
        o.dialogs.answerOpenFile(file);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton);
}

// The stored value of a column of the current property, as the database holds it.
QByteArray stored(EditorOffice& o, const char* column, const QVariant& id) {
    // A column name cannot be a bound parameter, so it is pasted into the SQL text and only the id
    // is bound; pass only names from Columns or fixed literals.
    return o
        .scalar(QStringLiteral("SELECT %1 FROM dbo.Property WHERE Id = ?")
                    .arg(QString::fromLatin1(column)),
                {id})
        .toByteArray();
}

// A JPEG stream starts with the FF D8 start-of-image marker, followed by the FF that begins its
// next marker.
bool isJpeg(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

void typeInto(EditorOffice& o, const char* control, const char* text) {
    auto* box = qobject_cast<QLineEdit*>(o.control(QString::fromLatin1(control)));
    o.focus(box);
    // Selecting everything first makes the typed text replace the field's contents rather than add
    // to them.
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test builds its own EditorOffice, so no rows, dialogs or errors carry over from one test to
// the next.
class PictureSlotsTest : public QObject {
    Q_OBJECT
private slots:
    void slotsSitWhereTheyBelong();
    void dialogOffersEveryFormat();
    void everyFormatIsStoredAsJpegOfItsSize();
    void eachSlotStoresItsOwnColumn();
    void cancelTouchesNothing();
    void unknownExtensionPostsTheRowUnchanged();
    void pendingEditsArePostedWithThePicture();
    void emptyTableStartsAPropertyHoldingThePicture();
    void largePictureInTheIconSlotIsStoredWhole();
    // QTest runs unreadableFileKeepsTheStoredPicture once for each row added here.
    void unreadableFileKeepsTheStoredPicture_data();
    void unreadableFileKeepsTheStoredPicture();
    void refusedPostKeepsThePicturePending();
    void columnsOfOtherProgramsAreShown();
    void viewFollowsTheCurrentRow();
    void aCancelledPictureIsNoLongerShown();
};

void PictureSlotsTest::slotsSitWhereTheyBelong() {
    EditorOffice o(1);
    photos::PictureSlots& s = pics(o);
    QTabWidget* pages = s.cxPageControl1;
    QCOMPARE(pages->parentWidget(), o.page->TabSheet7);
    QCOMPARE(pages->tabPosition(), QTabWidget::South);
    const QStringList names{"cxTabSheet1", "cxTabSheet2", "cxTabSheet3",
                            "cxTabSheet4", "cxTabSheet5", "cxTabSheet6"};
    const QStringList captions{"Picture 1", "Picture 2", "Picture 3",
                               "Picture 4", "Picture 5", "Icon (120x80)"};
    QCOMPARE(pages->count(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names[i]);
        QCOMPARE(pages->tabText(i), captions[i]);
    }
    // The first photograph tab is the one shown at start.
    QCOMPARE(pages->currentIndex(), 0);

    // The page is shown and events are handled so that view geometries are final before they are
    // compared with their page's rect.
    o.page->PageControl3->setCurrentWidget(o.page->TabSheet7);
    QApplication::processEvents();
    // Only the five photograph views are checked here; the icon and map sit elsewhere, have box
    // frames and are checked separately below.
    for (int i = 0; i < 5; ++i) {
        DBPictureView* v = s.views()[size_t(i)];
        QCOMPARE(v->objectName(), QStringLiteral("ImageEnDBView%1").arg(i + 1));
        QCOMPARE(v->parentWidget(), pages->widget(i));
        QCOMPARE(v->frameShape(), QFrame::NoFrame);
        QCOMPARE(v->dataBinding()->dataField(), QString::fromLatin1(Columns[i]));
    }
    QCOMPARE(s.views()[0]->geometry(), pages->widget(0)->rect()); // fills its page

    DBPictureView* icon = s.ImageEnDBView7;
    QCOMPARE(icon->parentWidget(), s.cxTabSheet6);
    QCOMPARE(icon->geometry(), QRect(216, 88, 120, 80));
    QCOMPARE(icon->frameShape(), QFrame::Box);
    QCOMPARE(icon->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(icon->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(icon->dataBinding()->dataField(), QStringLiteral("SmallImage"));

    DBPictureView* map = s.ImageEnDBView6;
    QCOMPARE(map->parentWidget(), o.page->GroupBox4);
    QCOMPARE(map->geometry(), QRect(21, 106, 532, 164));
    QCOMPARE(map->toolTip(), QStringLiteral("Map"));
    QCOMPARE(map->frameShape(), QFrame::Box);
    QCOMPARE(map->dataBinding()->dataField(), QStringLiteral("AddressImage"));

    // The seven ImageEnIO objects and the dialog are only required to exist under these names;
    // nothing here uses them.
    for (int i = 1; i <= 7; ++i)
        QVERIFY(o.page->findChild<QObject*>(QStringLiteral("ImageEnIO%1").arg(i)));
    QVERIFY(o.page->findChild<QObject*>(QStringLiteral("OpenImageEnDialog1")));
}

void PictureSlotsTest::dialogOffersEveryFormat() {
    EditorOffice o(1);
    // A cancelled dialog is enough, because only what the dialog was asked to show is checked.
    doubleClick(o, 2, QString()); // cancelled
    QCOMPARE(o.dialogs.asked().size(), 1);
    const auto& asked = o.dialogs.asked().first();
    QCOMPARE(asked.kind, widgets::ScriptedDialogs::Kind::OpenFile);
    QVERIFY(asked.hasPreview);
    // QCOMPARE on lists also checks order: the first entry joins every format's patterns in the
    // same order as the entries that follow.
    const QList<widgets::FileFilter> expected{
        {"All graphics",
         "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.gif;*.jpg;*.jpeg;*.jpe;*.pcx;*.bmp;*.dib;*.rle;*.ico;"
         "*.cur;*.png;*.wmf;*.emf;*.tga;*.targa;*.vda;*.icb;*.vst;*.pix;*.pxm;*.ppm;*.pgm;*.pbm;"
         "*.wbmp;*.jp2;*.j2k;*.jpc;*.j2c;*.dcx;*.avi"},
        {"TIFF Bitmap (TIF;TIFF;FAX;G3N;G3F)", "*.tif;*.tiff;*.fax;*.g3n;*.g3f"},
        {"CompuServe Bitmap (GIF)", "*.gif"},
        {"JPEG Bitmap (JPG;JPEG;JPE)", "*.jpg;*.jpeg;*.jpe"},
        {"PaintBrush (PCX)", "*.pcx"},
        {"Windows Bitmap (BMP;DIB;RLE)", "*.bmp;*.dib;*.rle"},
        {"Windows Icon (ICO)", "*.ico"},
        {"Windows Cursor (CUR)", "*.cur"},
        {"Portable Network Graphics (PNG)", "*.png"},
        {"Windows Metafile (WMF)", "*.wmf"},
        {"Enhanced Windows Metafile (EMF)", "*.emf"},
        {"Targa Bitmap (TGA;TARGA;VDA;ICB;VST;PIX)", "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix"},
        {"Portable Pixmap, GrayMap, BitMap (PXM;PPM;PGM;PBM)", "*.pxm;*.ppm;*.pgm;*.pbm"},
        {"Wireless Bitmap (WBMP)", "*.wbmp"},
        {"JPEG2000 (JP2)", "*.jp2"},
        {"JPEG2000 Code Stream (J2K;JPC;J2C)", "*.j2k;*.jpc;*.j2c"},
        {"Multipage PCX (DCX)", "*.dcx"},
        {"Video for Windows (AVI)", "*.avi"},
    };
    QCOMPARE(asked.filters, expected);
}

void PictureSlotsTest::everyFormatIsStoredAsJpegOfItsSize() {
    EditorOffice o(1);
    const QVariant id = o.id();
    // The metafiles and the AVI come from fixture functions rather than files, so they are written
    // to a temporary directory and looked up through `written`.
    QTemporaryDir dir;
    QHash<QString, QString> written;
    for (const auto& [name, content] :
         {std::pair{"photo.wmf", wmfPicture()}, std::pair{"photo.emf", emfPicture()},
          std::pair{"photo.avi", aviPicture()}}) {
        QFile f(dir.filePath(name));
        // A short write would leave a partial file that might fail to decode, so the byte count
        // must equal the content size.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
        written.insert(name, f.fileName());
    }
    // Between two files the column goes back to another picture, so each load shows.
    const QString other = path("large.jpg");
    for (const char* file :
         {"photo.jpg",  "PHOTO.JPG",     "photo.png", "transparent.png", "photo.bmp", "photo.rle",
          "photo.gif",  "animated.gif",  "photo.tif", "multipage.tif",   "fax.tif",   "photo.pcx",
          "photo8.pcx", "multipage.dcx", "photo.tga", "rle.tga",         "photo.ico", "photo.cur",
          "photo.ppm",  "photo.pgm",     "photo.pbm", "photo.wbmp",      "photo.jp2", "photo.j2k",
          "photo.wmf",  "photo.emf",     "photo.avi"}) {
        doubleClick(o, 2, other);
        doubleClick(o, 2, written.contains(file) ? written[file] : path(QString::fromLatin1(file)));
        QVERIFY2(o.dialogs.errors().isEmpty(), qPrintable(o.dialogs.errors().join('\n')));
        // Browse state means the row was posted, not left in Edit.
        QCOMPARE(o.table().state(), DataSetState::Browse);
        const QByteArray jpeg = stored(o, "Image2", id);
        QVERIFY2(isJpeg(jpeg), file);
        // Every source file must come back as a JPEG of 40 by 30 pixels, so storing keeps the
        // source size whatever the format.
        QCOMPARE(photos::decodeStoredPicture(jpeg).size(), QSize(40, 30));
    }
}

void PictureSlotsTest::eachSlotStoresItsOwnColumn() {
    EditorOffice o(1);
    const QVariant id = o.id();
    for (int slot = 1; slot <= 7; ++slot) {
        doubleClick(o, slot, path("photo.png"));
        // After slot k is filled, exactly columns 1 to k hold JPEG. For example, with slot 3 done,
        // Image1 to Image3 are JPEG and Image4 to SmallImage are not yet.
        for (int other = 1; other <= 7; ++other)
            QCOMPARE(isJpeg(stored(o, Columns[other - 1], id)), other <= slot);
        // The view shows what its column holds.
        const QString wrong = mismatch(pics(o).views()[size_t(slot - 1)]->picture());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

void PictureSlotsTest::cancelTouchesNothing() {
    EditorOffice o(1);
    const QVariant id = o.id();
    // Typing and leaving the field puts the row into Edit with an unposted Description.
    typeInto(o, "cxDBTextEdit1", "Pending");
    o.leave();
    QCOMPARE(o.table().state(), DataSetState::Edit);
    doubleClick(o, 1, QString());
    // A cancelled dialog neither posts nor cancels the pending edit.
    QCOMPARE(o.table().state(), DataSetState::Edit);
    QVERIFY(o.column("Image1").isNull());
    QVERIFY(stored(o, "Image1", id).isEmpty());
    // The typed description must not have reached the database.
    QVERIFY(o.scalar("SELECT Description FROM dbo.Property WHERE Id = ?", {id}).toString() !=
            QStringLiteral("Pending"));
}

void PictureSlotsTest::unknownExtensionPostsTheRowUnchanged() {
    EditorOffice o(1);
    const QVariant id = o.id();
    // A picture is stored first, so it can be shown that the later load leaves it alone.
    doubleClick(o, 1, path("photo.png"));
    const QByteArray picture = stored(o, "Image1", id);
    QTemporaryDir dir;
    // The file holds JPEG bytes under an extension the reader does not know.
    QFile::copy(path("photo.jpg"), dir.filePath("photo.txt"));
    typeInto(o, "cxDBTextEdit1", "Posted anyway");
    doubleClick(o, 1, dir.filePath("photo.txt"));
    // No error is raised and the picture is not replaced, yet the row is still posted, and the
    // typed description goes with it.
    QVERIFY(o.dialogs.errors().isEmpty());
    QCOMPARE(o.table().state(), DataSetState::Browse);
    QCOMPARE(stored(o, "Image1", id), picture);
    QCOMPARE(o.scalar("SELECT Description FROM dbo.Property WHERE Id = ?", {id}).toString(),
             QStringLiteral("Posted anyway"));
}

void PictureSlotsTest::pendingEditsArePostedWithThePicture() {
    // With two rows, moving to the last one shows that the post keeps the current row on the
    // property that was edited.
    EditorOffice o(2);
    o.table().last();
    const QVariant id = o.id();
    typeInto(o, "cxDBTextEdit4", "7"); // Rooms
    doubleClick(o, 3, path("photo.gif"));
    QCOMPARE(o.table().state(), DataSetState::Browse);
    QCOMPARE(o.id(), id); // the after-post step returned to the property
    QCOMPARE(o.scalar("SELECT Rooms FROM dbo.Property WHERE Id = ?", {id}).toInt(), 7);
    QVERIFY(isJpeg(stored(o, "Image3", id)));
}

void PictureSlotsTest::emptyTableStartsAPropertyHoldingThePicture() {
    // An empty table means the double click has no row to edit, so a new property has to be
    // inserted.
    EditorOffice o(0);
    QVERIFY(o.table().isEmpty());
    doubleClick(o, 5, path("photo.bmp"));
    QVERIFY(o.dialogs.errors().isEmpty());
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 1);
    const QVariant id = o.id();
    QVERIFY(!id.isNull());
    QVERIFY(isJpeg(stored(o, "Image5", id)));
    // Only the picture was set on the new row; the other columns checked here stay NULL.
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Description IS NULL AND "
                     "Image1 IS NULL AND SmallImage IS NULL AND ListPrice IS NULL"),
             1);
}

void PictureSlotsTest::largePictureInTheIconSlotIsStoredWhole() {
    EditorOffice o(1);
    doubleClick(o, 7, path("large.jpg"));
    // Inside its own initializer the name `stored` already means this local QImage, so the helper
    // function is reached through `::stored`.
    const QImage stored = photos::decodeStoredPicture(::stored(o, "SmallImage", o.id()));
    // The icon slot stores the full 2000 by 1500 picture, not one scaled to 120 by 80.
    QCOMPARE(stored.size(), QSize(2000, 1500));
    DBPictureView* icon = pics(o).ImageEnDBView7;
    QCOMPARE(icon->picture().size(), QSize(2000, 1500));
    QApplication::processEvents();
    // The icon's scroll bar policies are set to always off, so even an oversized picture shows no
    // bars.
    QVERIFY(!icon->horizontalScrollBar()->isVisible());
    QVERIFY(!icon->verticalScrollBar()->isVisible());
    // A photograph's slot offers scroll bars for the same picture.
    doubleClick(o, 1, path("large.jpg"));
    QApplication::processEvents(); // scroll bars come and go once the events are handled
    QVERIFY(pics(o).ImageEnDBView1->horizontalScrollBar()->isVisible());
    QVERIFY(pics(o).ImageEnDBView1->verticalScrollBar()->isVisible());
}

void PictureSlotsTest::unreadableFileKeepsTheStoredPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "gone.jpg" << QByteArray() << "cannot be opened: No such file";
    // The first 150 bytes of a real PCX file make a truncated, damaged one.
    QTest::newRow("damaged") << "house.pcx" << bytes("photo.pcx").left(150)
                             << "is not a readable PCX picture.";
    QTest::newRow("not a picture")
        << "house.png" << QByteArray("Dear seller,") << "is not a readable PNG picture.";
}

void PictureSlotsTest::unreadableFileKeepsTheStoredPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    EditorOffice o(1);
    const QVariant id = o.id();
    // The slot starts with a stored picture, so the failing load has something it must keep.
    doubleClick(o, 1, path("photo.png"));
    const QByteArray picture = stored(o, "Image1", id);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    // A null content leaves the file unwritten, so the "missing" row's path does not exist.
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    doubleClick(o, 1, file);
    QCOMPARE(o.dialogs.errors().size(), 1);
    const QString error = o.dialogs.errors().first();
    // The message must quote the full path and carry the row's reason text.
    QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(file)) && error.contains(reason),
             qPrintable(error));
    // The failed load leaves the row in Edit without posting it.
    QCOMPARE(o.table().state(), DataSetState::Edit);
    QCOMPARE(o.column("Image1").toByteArray(), picture);
    QCOMPARE(stored(o, "Image1", id), picture);
    // No picture is left pending, and the view shows the picture that was stored before.
    QVERIFY(!pics(o).ImageEnDBView1->dataBinding()->pending());
    QVERIFY(mismatch(pics(o).ImageEnDBView1->picture()).isEmpty());
}

void PictureSlotsTest::refusedPostKeepsThePicturePending() {
    EditorOffice o(1);
    const QVariant id = o.id();
    // The database row is changed behind the office's back, and the test expects the following
    // post to be refused with one error.
    o.scalar("UPDATE dbo.Property SET Description = 'Changed elsewhere' WHERE Id = ?", {id});
    doubleClick(o, 2, path("photo.tga"));
    QCOMPARE(o.dialogs.errors().size(), 1);
    QCOMPARE(o.table().state(), DataSetState::Edit);
    QVERIFY(stored(o, "Image2", id).isEmpty());
    // The row carries the picture to the next post.
    QVERIFY(isJpeg(o.column("Image2").toByteArray()));
    QVERIFY(mismatch(pics(o).ImageEnDBView2->picture()).isEmpty());
}

void PictureSlotsTest::columnsOfOtherProgramsAreShown() {
    EditorOffice o(3);
    // Image4 gets the BMP bytes behind this eight-byte prefix, while the other columns get plain
    // BMP, PNG and GIF files and, in Image5, bytes that are no picture.
    QByteArray header("\x01\x00\x00\x01", 4);
    header += QByteArray(4, '\0');
    const QList<QByteArray> values{bytes("photo.bmp"), bytes("photo.png"), bytes("photo.gif"),
                                   header + bytes("photo.bmp"), QByteArray("no picture")};
    o.table().first();
    const QVariant id = o.id();
    for (int i = 0; i < values.size(); ++i)
        o.scalar(QStringLiteral("UPDATE dbo.Property SET %1 = ? WHERE Id = ?").arg(Columns[i]),
                 {values[i], id});
    // Moving away, refreshing and locating the row again makes the views reload from what the
    // database now holds.
    o.table().last();
    o.table().refresh();
    QVERIFY(o.table().locate(QStringLiteral("Id"), {id}));
    for (int i = 0; i < 4; ++i) {
        const QString wrong = mismatch(pics(o).views()[size_t(i)]->picture());
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(Columns[i], wrong)));
    }
    // Bytes that are no picture show as an empty view rather than raising an error.
    QVERIFY(pics(o).ImageEnDBView5->picture().isNull());
    // A new picture in the slot makes its column JPEG; the others stay as they were.
    doubleClick(o, 2, path("photo.jpg"));
    QVERIFY(isJpeg(stored(o, "Image2", id)));
    // Storing into Image2 leaves the raw BMP in Image1 byte for byte.
    QCOMPARE(stored(o, "Image1", id), values[0]);
}

void PictureSlotsTest::viewFollowsTheCurrentRow() {
    EditorOffice o(2);
    o.table().first();
    doubleClick(o, 1, path("photo.png"));
    QVERIFY(!pics(o).ImageEnDBView1->picture().isNull());
    o.table().last();
    // The last row has no picture in Image1, so the view must clear rather than keep the first
    // row's picture.
    QVERIFY(pics(o).ImageEnDBView1->picture().isNull());
    o.table().first();
    QVERIFY(mismatch(pics(o).ImageEnDBView1->picture()).isEmpty());
}

// A picture read but not stored is dropped with the edit, also over an empty column.
void PictureSlotsTest::aCancelledPictureIsNoLongerShown() {
    EditorOffice o(1);
    DBPictureView* view = pics(o).ImageEnDBView2;
    QVERIFY(view->picture().isNull());
    // Edit is started by hand, so setPicture only marks the picture pending instead of posting it.
    o.table().edit();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view->setPicture(picture);
    QVERIFY(view->dataBinding()->pending());
    // Cancelling the edit must also drop the pending picture and clear the view.
    o.table().cancel();
    QVERIFY(!view->dataBinding()->pending());
    QVERIFY(view->picture().isNull());
}

// QTEST_MAIN creates the application object and runs every private slot of PictureSlotsTest.
QTEST_MAIN(PictureSlotsTest)
#include "test_pictureslots.moc"
