// The picture readers on fixtures written by another program, on damaged and hostile files,
// the stored JPEG and the recognition of stored values by their content.
#include "metafiles.h"
#include "photos/jpegcodec.h"
#include "photos/pictureformats.h"
#include "picturefixtures.h"
#include "platform/errors.h"

#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>

using namespace hb;
using namespace picturefixtures;

namespace {

// Stops the whole run with qFatal unless every byte is written, since each caller then reads the
// file back; returns the full path that error texts are compared with.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
}

// The error text readPictureFile throws, or the empty text when it reads a picture.
QString readError(const QString& path) {
    // Only Error is caught, so any other exception leaves the test function.
    try {
        photos::readPictureFile(path);
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

// Writes v little-endian over two bytes that must already exist; the array is not grown.
void put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// PNG stores its lengths, sizes and checksums big-endian: be32(13) gives 00 00 00 0D.
QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}

// A PNG whose header claims the given size, its checksum right, with no pixels behind it.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // The five bytes after the width and height complete IHDR's 13 bytes of data (4 + 4 + 5); the
    // CRC covers the type and the data but not the length, so it is computed before the length is
    // put in front.
    QByteArray chunk = "IHDR" + be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size())));
    // No chunk follows IHDR, so a reader that got past the header would find no pixels to decode.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + be32(13) + chunk + be32(crc);
}

} // namespace

class PictureReadersTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachFormatByItsExtension_data();
    void readsEachFormatByItsExtension();
    void firstPageOrFrameOnly_data();
    void firstPageOrFrameOnly();
    void writtenByHand_data();
    void writtenByHand();
    void rawFaxIsReadAtItsLineWidth_data();
    void rawFaxIsReadAtItsLineWidth();
    void unknownExtensionReadsNothing();
    void unreadableFilesAreNamedInTheError_data();
    void unreadableFilesAreNamedInTheError();
    void hugeClaimsAreRefusedBeforeDecoding_data();
    void hugeClaimsAreRefusedBeforeDecoding();
    void storedJpegIsBareAtQuality25();
    void jpegIsEncodedWhileItIsDecoded();
    void transparencyIsLaidOnWhite();
    void storedValuesAreRecognisedByContent_data();
    void storedValuesAreRecognisedByContent();
};

void PictureReadersTest::readsEachFormatByItsExtension_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<int>("tolerance");
    // Only the lossy JPEG rows get a tolerance of 24; every other format must give the fixture's
    // colours exactly, and mono rows are compared only by lightness.
    const struct {
        const char* file;
        bool mono;
        int tolerance;
    } rows[] = {
        {"photo.jpg", false, 24}, {"PHOTO.JPG", false, 24},  {"photo.Jpeg", false, 24},
        {"photo.png", false, 0},  {"photo.bmp", false, 0},   {"photo.dib", false, 0},
        {"photo.rle", false, 0},  {"photo.gif", false, 0},   {"photo.tif", false, 0},
        {"fax.tif", true, 0},     {"fax4.tif", true, 0},     {"photo.pcx", false, 0},
        {"photo8.pcx", false, 0}, {"mono.pcx", true, 0},     {"photo.tga", false, 0},
        {"rle.tga", false, 0},    {"palette.tga", false, 0}, {"photo.ico", false, 0},
        {"photo.cur", false, 0},  {"photo.ppm", false, 0},   {"photo.pxm", false, 0},
        {"photo.pgm", true, 0},   {"photo.pbm", true, 0},    {"photo.wbmp", true, 0},
        {"photo.jp2", false, 0},  {"photo.j2k", false, 0},
    };
    // The file name is also the row's data tag, so the three JPEG spellings show that the
    // extension is matched in any letter case.
    for (const auto& r : rows)
        QTest::newRow(r.file) << QString::fromLatin1(r.file) << r.mono << r.tolerance;
}

void PictureReadersTest::readsEachFormatByItsExtension() {
    QFETCH(QString, file);
    QFETCH(bool, mono);
    QFETCH(int, tolerance);
    // Picks the reader by the extension; an empty optional means an extension that is not read,
    // while bad content throws Error.
    const std::optional<QImage> image = photos::readPictureFile(path(file));
    QVERIFY(image.has_value());
    const QString wrong = mismatch(*image, mono, tolerance);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureReadersTest::firstPageOrFrameOnly_data() {
    QTest::addColumn<QString>("file");
    // Passing needs the first page or frame to match the fixture picture with the default colour
    // tolerance.
    QTest::newRow("multi-page TIFF") << "multipage.tif";
    QTest::newRow("multi-page PCX") << "multipage.dcx";
    QTest::newRow("animated GIF") << "animated.gif";
}

void PictureReadersTest::firstPageOrFrameOnly() {
    QFETCH(QString, file);
    const std::optional<QImage> image = photos::readPictureFile(path(file));
    QVERIFY(image.has_value());
    const QString wrong = mismatch(*image);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureReadersTest::writtenByHand_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Written to a temporary file because readPictureFile takes a path; the upper-case .EMF again
    // checks that extensions match in any case.
    QTest::newRow("Windows metafile") << "photo.wmf" << wmfPicture();
    QTest::newRow("enhanced metafile") << "photo.EMF" << emfPicture();
    QTest::newRow("AVI, first of two frames") << "photo.avi" << aviPicture();
}

void PictureReadersTest::writtenByHand() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const std::optional<QImage> image = photos::readPictureFile(write(dir, name, content));
    QVERIFY(image.has_value());
    const QString wrong = mismatch(*image);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureReadersTest::rawFaxIsReadAtItsLineWidth_data() {
    QTest::addColumn<QString>("file");
    for (const char* file : {"photo.fax", "photo.g3n", "PHOTO.G3F"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void PictureReadersTest::rawFaxIsReadAtItsLineWidth() {
    QFETCH(QString, file);
    const std::optional<QImage> image = photos::readPictureFile(path(file));
    QVERIFY(image.has_value());
    // Each raw fax file reads at a width of 1728 pixels; the height has only a lower bound.
    QCOMPARE(image->width(), 1728);
    QVERIFY2(image->height() >= 40, qPrintable(QString::number(image->height())));
    QCOMPARE(image->pixelColor(5, 5), QColor(Qt::black));
    QCOMPARE(image->pixelColor(1500, 35), QColor(Qt::white));
}

void PictureReadersTest::unknownExtensionReadsNothing() {
    QTemporaryDir dir;
    // Picture bytes under a name we do not read, and a name that does not even exist.
    const QString renamed = write(dir, "photo.txt", bytes("photo.png"));
    // PNG bytes under .txt give an empty result rather than an Error, and so do missing files
    // whose extension is not read.
    QVERIFY(!photos::readPictureFile(renamed).has_value());
    QVERIFY(!photos::readPictureFile(dir.filePath("missing.doc")).has_value());
    QVERIFY(!photos::readPictureFile(dir.filePath("noextension")).has_value());
}

void PictureReadersTest::unreadableFilesAreNamedInTheError_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // 33 characters repeated 8 times make 264 bytes of plain text.
    const QByteArray garbage = QByteArray("This is a letter, not a picture.\n").repeated(8);
    const struct {
        const char* fixture;
        const char* name;
        const char* kind;
    } kinds[] = {
        {"photo.jpg", "house.jpg", "JPEG picture"},
        {"photo.png", "house.png", "PNG picture"},
        {"photo.tif", "house.tif", "TIFF picture"},
        {"photo.gif", "house.gif", "GIF picture"},
        {"photo.bmp", "house.bmp", "Windows bitmap"},
        {"photo.pcx", "house.pcx", "PCX picture"},
        {"multipage.dcx", "house.dcx", "multi-page PCX file"},
        {"photo.tga", "house.tga", "Targa picture"},
        {"photo.ico", "house.ico", "Windows icon"},
        {"photo.ppm", "house.ppm", "portable pixmap, greymap or bitmap"},
        {"photo.jp2", "house.jp2", "JPEG 2000 picture"},
        {"photo.j2k", "house.j2k", "JPEG 2000 code stream"},
    };
    // Each kind gets three rows, unrelated text, the first third of its real fixture and an empty
    // file, and all three must give the same message for that kind.
    for (const auto& k : kinds) {
        const QByteArray whole = bytes(QString::fromLatin1(k.fixture));
        const QString expected = QStringLiteral("is not a readable %1.").arg(k.kind);
        QTest::addRow("%s garbage", k.name) << k.name << garbage << expected;
        QTest::addRow("%s cut short", k.name) << k.name << whole.left(whole.size() / 3) << expected;
        QTest::addRow("%s empty", k.name) << k.name << QByteArray() << expected;
    }
    const struct {
        const char* name;
        QByteArray content;
        const char* kind;
    } handMade[] = {
        {"house.wmf", wmfPicture(), "Windows metafile"},
        {"house.emf", emfPicture(), "enhanced Windows metafile"},
        {"house.avi", aviPicture(), "video with a readable first picture"},
    };
    // Raw fax data carry no length: a file cut short is a shorter fax, not an error.
    QTest::addRow("house.fax garbage")
        << "house.fax" << garbage << "is not a readable fax picture.";
    for (const auto& k : handMade) {
        const QString expected = QStringLiteral("is not a readable %1.").arg(k.kind);
        QTest::addRow("%s garbage", k.name) << k.name << garbage << expected;
        // The hand-made files are cut to their first 60 bytes, and unlike the fixture kinds they
        // have no empty row.
        QTest::addRow("%s cut short", k.name) << k.name << k.content.left(60) << expected;
    }
}

void PictureReadersTest::unreadableFilesAreNamedInTheError() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = write(dir, name, content);
    const QString error = readError(file);
    // The message opens with the full quoted path and ends with the kind's text; the start and the
    // end are checked separately, so the words between them may vary.
    QVERIFY2(error.startsWith(QStringLiteral("The file \"%1\"").arg(file)), qPrintable(error));
    QVERIFY2(error.endsWith(expected), qPrintable(error));
}

void PictureReadersTest::hugeClaimsAreRefusedBeforeDecoding_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QByteArray pcx(128 + 64, '\0');
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3;
    // The whole file is 192 bytes, less than a single 30000-pixel row needs, so the reader must
    // refuse from the header and not from running out of data.
    put16(pcx, 8, 30000), put16(pcx, 10, 30000), put16(pcx, 66, 30001);
    QTest::newRow("PCX of 30000 x 30000") << "huge.pcx" << pcx;

    QByteArray tga(18 + 64, '\0');
    tga[2] = 10, tga[16] = 24; // run-length true colour
    // 65535 × 65535 is 4294836225 pixels, behind which the file holds only 64 bytes after its
    // 18-byte header.
    put16(tga, 12, 65535), put16(tga, 14, 65535);
    QTest::newRow("Targa of 65535 x 65535") << "huge.tga" << tga;

    // A metafile whose header claims a record of 4 GB (libwmf would allocate it).
    QByteArray wmf = wmfPicture();
    // After the 22-byte placeable header, bytes 34 to 37 are the header's 32-bit field that
    // wmfPicture sets to 8, the longest record in words; all ones makes it 4294967295 words.
    for (int i = 22 + 12; i < 22 + 16; ++i)
        wmf[i] = char(0xFF);
    QTest::newRow("metafile with a 4 GB record") << "huge.wmf" << wmf;

    // Its checksum is right, so the PNG must be refused for its size and not for a damaged header.
    QTest::newRow("PNG of 100000 x 100000") << "huge.png" << pngClaiming(100000, 100000);

    // A baseline JPEG frame header claiming 65000 x 65000 pixels.
    QByteArray jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\xFD\xE8\xFD\xE8\x03"
                    "\x01\x22\x00\x02\x11\x01\x03\x11\x01",
                    21);
    QTest::newRow("JPEG of 65000 x 65000") << "huge.jpg" << jpeg;

    QByteArray bmp = bytes("photo.bmp").left(54);
    // The first 54 bytes keep the fixture's headers but none of its pixels; the two byte pairs set
    // the width and height to 0x7530, which is 30000.
    bmp[18] = char(0x30), bmp[19] = char(0x75), bmp[22] = char(0x30), bmp[23] = char(0x75);
    QTest::newRow("BMP of 30000 x 30000") << "huge.bmp" << bmp;
}

void PictureReadersTest::hugeClaimsAreRefusedBeforeDecoding() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = write(dir, name, content);
    const QString error = readError(file);
    // Only the phrase that all kinds share is checked; an empty text would mean a picture was
    // read.
    QVERIFY2(error.contains("is not a readable"), qPrintable(error));
}

void PictureReadersTest::storedJpegIsBareAtQuality25() {
    const QImage picture = *photos::readPictureFile(path("photo.png"));
    const QByteArray jpeg = photos::encodeJpeg(picture, 25);
    // One bare JFIF stream: nothing before its start marker, nothing after its end marker.
    QVERIFY(jpeg.startsWith(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)));
    QVERIFY(jpeg.endsWith(QByteArray("\xFF\xD9", 2)));
    QCOMPARE(jpeg.count(QByteArray("\xFF\xD8", 2)), 1);
    // Quality 25 scales the standard luminance table by 200 %: its first entry 16 becomes 32
    // (quality 75 would give 8).
    const qsizetype table = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    QVERIFY(table > 0);
    QCOMPARE(quint8(jpeg[table + 4]), quint8(0)); // 8-bit table 0
    QCOMPARE(int(quint8(jpeg[table + 5])), 32);
    // Decoding the stored bytes back shows that quality 25 still keeps both colours within the
    // default tolerance of 24.
    const QString wrong = mismatch(photos::decodeStoredPicture(jpeg));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PictureReadersTest::jpegIsEncodedWhileItIsDecoded() {
    // The encoder follows the decoder row by row on another thread: what it gives must be what
    // encoding the finished picture gives.
    const std::optional<photos::PictureFile> file = photos::loadPictureFile(path("large.jpg"), 25);
    QVERIFY(file.has_value());
    QCOMPARE(file->picture.size(), QSize(2000, 1500));
    QVERIFY(file->storedJpeg == photos::encodeJpeg(file->picture, 25));
    // Damaged data stop both without a picture.
    QTemporaryDir dir;
    const QByteArray whole = bytes("large.jpg");
    // Half of the file: the read must fail with the plain JPEG message and give no picture.
    const QString cut = write(dir, "cut.jpg", whole.left(whole.size() / 2));
    QVERIFY(readError(cut).endsWith("is not a readable JPEG picture."));
}

void PictureReadersTest::transparencyIsLaidOnWhite() {
    const QImage picture = *photos::readPictureFile(path("transparent.png"));
    // The picture keeps its alpha channel after reading, with pixel (5, 5) fully transparent, so
    // the white seen after storing comes from encoding.
    QVERIFY(picture.hasAlphaChannel());
    QCOMPARE(qAlpha(picture.pixel(5, 5)), 0);
    const QImage stored = photos::decodeStoredPicture(photos::encodeJpeg(picture, 25));
    QVERIFY(!stored.hasAlphaChannel());
    QVERIFY(near(stored.pixelColor(5, 5), Qt::white, 12)); // was transparent
    QVERIFY(near(stored.pixelColor(32, 24), Blue, 24));    // was opaque
}

void PictureReadersTest::storedValuesAreRecognisedByContent_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("shown");
    // decodeStoredPicture gets no file name, so each format must be found from its bytes alone.
    for (const char* file :
         {"photo.jpg", "photo.bmp", "photo.gif", "photo.pcx", "photo.tif", "photo.png", "photo.tga",
          "rle.tga", "photo.ppm", "photo.ico", "photo.jp2", "photo.j2k", "photo.wbmp"})
        QTest::newRow(file) << bytes(QString::fromLatin1(file)) << true;
    // The graphic header of another program's picture columns, before a bitmap file and
    // before a bare bitmap without its file header.
    const QByteArray bmp = bytes("photo.bmp");
    QByteArray header("\x01\x00\x00\x01", 4);
    header += QByteArray(4, '\0');
    QTest::newRow("graphic header, bitmap file") << header + bmp << true;
    // mid(14) drops the 14-byte bitmap file header and keeps the info header and the pixels.
    QTest::newRow("graphic header, bare bitmap") << header + bmp.mid(14) << true;
    // Found by the fuzzer: a width that overflowed the check of the rows' length.
    QTest::newRow("graphic header, absurd bitmap")
        << QByteArray::fromBase64("AQAAAVhYWFhYWFhYWFhYWFhYWFhYWFgBAAAAAAAAAFhYWFhYWFhYWFhYWFhYWFhY"
                                  "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWAAAAAAAAAAAAAAA"
                                  "AAAAAAAAAGljbwAAAAAAAAAAAAAAAAAAAAAAAQAAANj/")
        << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("Not a picture at all, only words.") << false;
    // The first 40 bytes keep the JPEG's start but must still give no picture, so a matching start
    // is not enough to be shown.
    QTest::newRow("JPEG cut short") << bytes("photo.jpg").left(40) << false;
}

void PictureReadersTest::storedValuesAreRecognisedByContent() {
    QFETCH(QByteArray, value);
    QFETCH(bool, shown);
    const QImage image = photos::decodeStoredPicture(value);
    // Values that cannot be shown must come back as a null QImage rather than throw, unlike
    // readPictureFile.
    if (!shown) {
        QVERIFY(image.isNull());
        return;
    }
    // Only photo.wbmp among these rows is black and white, so it alone is compared by lightness.
    const bool mono = QTest::currentDataTag() == QLatin1String("photo.wbmp");
    const QString wrong = mismatch(image, mono);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_GUILESS_MAIN(PictureReadersTest)
#include "test_picturereaders.moc"
