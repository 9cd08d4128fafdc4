/*
 * Turns picture files and stored picture bytes into QImages. loadPictureFile picks a reader by the
 * file's extension from extensionReaders, reads the whole file and turns any decode failure into
 * an Error that names the file and the expected kind. For JPEG with a store quality above zero it
 * also returns a re-encoded copy made in the same pass. decodeStoredPicture picks a reader from
 * the leading bytes and returns a null image on failure, and dialogFormats lists what the open
 * dialog offers.
 */
#include "photos/pictureformats.h"

#include "photos/avireader.h"
#include "photos/bytereader.h"
#include "photos/emfreader.h"
#include "photos/faxreader.h"
#include "photos/jpeg2000reader.h"
#include "photos/jpegcodec.h"
#include "photos/pcxreader.h"
#include "photos/picturedecoding.h"
#include "photos/pngreader.h"
#include "photos/qtreader.h"
#include "photos/tgareader.h"
#include "photos/wmfreader.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace hb::photos {
namespace {

using Reader = std::function<QImage(const QByteArray&)>;

// A file of more than this is not read into memory at all.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

// One row of the extension table: any of its lower-case extensions selects read, and noun fills
// the "not a readable" message.
struct ExtensionReader {
    QStringList extensions;
    const char* noun; // what the file should have been, for the error text
    Reader read;
};

// A Windows bitmap; Qt's reader fills a file cut short with black, so an uncompressed one must
// hold all its rows.
QImage readBmp(const QByteArray& bytes) {
    // Only data with a full 54-byte header are checked here; shorter data go straight to Qt.
    if (bytes.size() >= 54 && bytes.startsWith("BM")) {
        // From offset 10 come the offset of the pixel data and the info header size, then, for
        // headers of 40 bytes or more, width, height, the skipped planes field, bits a pixel and
        // compression.
        ByteReader in(bytes, 10);
        const quint32 offset = in.u32();
        const quint32 infoSize = in.u32();
        if (infoSize >= 40) {
            // The height may be negative for top-down rows, hence abs; the width stays signed, so
            // a negative one fails checkPictureSize.
            const qint64 width = in.i32(), height = std::abs(qint64(in.i32()));
            checkPictureSize(width, height);
            in.skip(2);
            const qint64 bits = in.u16();
            const quint32 compression = in.u32();
            // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 · 4 = 12 bytes.
            const qint64 stride = (width * bits + 31) / 32 * 4;
            // Only uncompressed (0) and bitfield (3) rows have a fixed length; compressed bitmaps
            // are left to Qt.
            if ((compression == 0 || compression == 3) && width > 0 &&
                qint64(offset) + stride * height > bytes.size())
                ByteReader::truncated();
        }
    }
    return readWithQt(bytes, "bmp");
}

// Wraps a Qt format name as a Reader; the pointer is captured, so it must stay valid, as the
// literals used here do.
Reader qt(const char* format) {
    return [format](const QByteArray& bytes) { return readWithQt(bytes, format); };
}

// Built once on first use. No extension appears in two rows, so readerFor's first match is the
// only one.
const QList<ExtensionReader>& extensionReaders() {
    static const QList<ExtensionReader> readers{
        {{u"jpg"_s, u"jpeg"_s, u"jpe"_s}, "JPEG picture", decodeJpeg},
        {{u"jp2"_s}, "JPEG 2000 picture", readJpeg2000},
        {{u"j2k"_s, u"jpc"_s, u"j2c"_s}, "JPEG 2000 code stream", readJpeg2000},
        {{u"png"_s}, "PNG picture", readPng},
        {{u"tif"_s, u"tiff"_s}, "TIFF picture", qt("tiff")},
        {{u"fax"_s, u"g3n"_s, u"g3f"_s}, "fax picture", readFax},
        {{u"pcx"_s}, "PCX picture", readPcx},
        {{u"dcx"_s}, "multi-page PCX file", readDcx},
        {{u"gif"_s}, "GIF picture", qt("gif")},
        {{u"wmf"_s}, "Windows metafile", readWmf},
        {{u"emf"_s}, "enhanced Windows metafile", readEmf},
        {{u"bmp"_s, u"dib"_s, u"rle"_s}, "Windows bitmap", readBmp},
        {{u"cur"_s}, "Windows cursor", qt("cur")},
        {{u"ico"_s}, "Windows icon", qt("ico")},
        {{u"tga"_s, u"targa"_s, u"vda"_s, u"icb"_s, u"vst"_s, u"win"_s, u"pix"_s},
         "Targa picture",
         readTga},
        {{u"pxm"_s, u"ppm"_s, u"pgm"_s, u"pbm"_s}, "portable pixmap, greymap or bitmap", qt("ppm")},
        {{u"wbmp"_s}, "wireless bitmap", qt("wbmp")},
        {{u"avi"_s}, "video with a readable first picture", readAviFirstFrame},
    };
    return readers;
}

const ExtensionReader* readerFor(const QString& path) {
    // The suffix is lowered so matching ignores case, and it is what follows the last dot:
    // "a.tar.TIF" gives "tif", and a name without a dot finds no reader.
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const ExtensionReader& r : extensionReaders())
        if (r.extensions.contains(extension))
            return &r;
    return nullptr;
}

QByteArray readWholeFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("The file \"%1\" cannot be opened: it is a folder.").arg(shown));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("The file \"%1\" cannot be opened: %2.").arg(shown, file.errorString()));
    // The size is checked before readAll, so a file over 1 GiB is never loaded.
    if (file.size() > MaxFileBytes)
        throw Error(
            QStringLiteral("The file \"%1\" is too large to be read as a picture.").arg(shown));
    QByteArray bytes = file.readAll();
    // readAll can stop short on a failed read, so the device error is checked as well.
    if (file.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("The file \"%1\" cannot be read: %2.").arg(shown, file.errorString()));
    return bytes;
}

// The 8-byte header that some programs put before a Windows bitmap in a picture column:
// count 1, type 0x0100, then the size of what follows.
bool hasGraphicHeader(const QByteArray& bytes) {
    // More than 8 bytes are required, so something follows the header.
    return bytes.size() > 8 && bytes.startsWith(QByteArray("\x01\x00\x00\x01", 4));
}

// A bitmap with its file header, or a bare device-independent bitmap given one.
QImage readBitmapBehindHeader(const QByteArray& bytes) {
    QByteArray bitmap = bytes.mid(8);
    // A bare device-independent bitmap is given a 14-byte file header in front, so readBmp and Qt
    // see a whole bitmap file.
    if (!bitmap.startsWith("BM")) {
        if (bitmap.size() < 40)
            return {};
        QByteArray fileHeader("BM", 2);
        const auto put32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i)
                fileHeader.append(char((v >> (8 * i)) & 0xFF));
        };
        // The info header size, the bits a pixel (offset 14) and the colours used (offset 32) are
        // read little-endian, low 16 bits only.
        const quint32 infoSize = quint8(bitmap[0]) | quint8(bitmap[1]) << 8;
        const quint32 bits = quint8(bitmap[14]) | quint8(bitmap[15]) << 8;
        quint32 colours = quint8(bitmap[32]) | quint8(bitmap[33]) << 8;
        // No colour count with 8 bits or fewer means a full palette: 8 bits give 256 entries.
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        // The file size, two zero reserved words and the pixel offset follow "BM": a 40-byte info
        // header at 8 bits gives 14 + 40 + 4 · 256 = 1078.
        put32(quint32(14 + bitmap.size()));
        put32(0);
        put32(14 + infoSize + 4 * colours);
        bitmap.prepend(fileHeader);
    }
    return readBmp(bitmap);
}

// The length is given explicitly, so magic bytes with zeros inside are compared in full.
bool startsWith(const QByteArray& bytes, const char* magic, qsizetype length) {
    return bytes.startsWith(QByteArray::fromRawData(magic, length));
}

} // namespace

// Kept apart from extensionReaders; an extension listed here without a reader makes
// loadPictureFile return nullopt for it.
const QList<DialogFormat>& dialogFormats() {
    static const QList<DialogFormat> formats{
        {u"TIFF Bitmap"_s, {u"tif"_s, u"tiff"_s, u"fax"_s, u"g3n"_s, u"g3f"_s}},
        {u"CompuServe Bitmap"_s, {u"gif"_s}},
        {u"JPEG Bitmap"_s, {u"jpg"_s, u"jpeg"_s, u"jpe"_s}},
        {u"PaintBrush"_s, {u"pcx"_s}},
        {u"Windows Bitmap"_s, {u"bmp"_s, u"dib"_s, u"rle"_s}},
        {u"Windows Icon"_s, {u"ico"_s}},
        {u"Windows Cursor"_s, {u"cur"_s}},
        {u"Portable Network Graphics"_s, {u"png"_s}},
        {u"Windows Metafile"_s, {u"wmf"_s}},
        {u"Enhanced Windows Metafile"_s, {u"emf"_s}},
        {u"Targa Bitmap"_s, {u"tga"_s, u"targa"_s, u"vda"_s, u"icb"_s, u"vst"_s, u"pix"_s}},
        {u"Portable Pixmap, GrayMap, BitMap"_s, {u"pxm"_s, u"ppm"_s, u"pgm"_s, u"pbm"_s}},
        {u"Wireless Bitmap"_s, {u"wbmp"_s}},
        {u"JPEG2000"_s, {u"jp2"_s}},
        {u"JPEG2000 Code Stream"_s, {u"j2k"_s, u"jpc"_s, u"j2c"_s}},
        {u"Multipage PCX"_s, {u"dcx"_s}},
        {u"Video for Windows"_s, {u"avi"_s}},
    };
    return formats;
}

std::optional<QImage> readPictureFile(const QString& path) {
    // Quality 0 skips the re-encoding, so only the picture is decoded.
    std::optional<PictureFile> file = loadPictureFile(path, 0);
    if (!file)
        return std::nullopt;
    return file->picture;
}

std::optional<PictureFile> loadPictureFile(const QString& path, int storeQuality) {
    const ExtensionReader* reader = readerFor(path);
    // An unknown extension gives nullopt before the file is opened, not an error.
    if (!reader)
        return std::nullopt;
    // readWholeFile's Error is thrown on to the caller, outside the try below.
    const QByteArray bytes = readWholeFile(path);
    try {
        PictureFile file;
        // target gives a pointer only when the stored callable is exactly a plain function of this
        // type; the lambdas made by qt() give null, so only the JPEG row can reach
        // decodeJpegAndEncode.
        if (storeQuality > 0 && reader->read.target<QImage (*)(const QByteArray&)>() &&
            *reader->read.target<QImage (*)(const QByteArray&)>() == &decodeJpeg) {
            DecodedJpeg decoded = decodeJpegAndEncode(bytes, storeQuality);
            file = {decoded.picture, decoded.encoded};
        } else {
            file.picture = reader->read(bytes);
        }
        // A reader that returns a null picture counts as a failure too and ends in the Error
        // below.
        if (!file.picture.isNull())
            return file;
    } catch (const UnreadablePicture&) {
    } catch (const std::bad_alloc&) {
    }
    throw Error(QStringLiteral("The file \"%1\" is not a readable %2.")
                    .arg(QDir::toNativeSeparators(path), QString::fromLatin1(reader->noun)));
}

QImage decodeStoredPicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    try {
        // Signatures are tried in order, and the first match decides: if its reader fails, the
        // result is a null image, without trying the others.
        if (startsWith(bytes, "\xFF\xD8\xFF", 3))
            return decodeJpeg(bytes);
        if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
            return readPng(bytes);
        if (isJp2File(bytes) || isJpeg2000CodeStream(bytes))
            return readJpeg2000(bytes);
        if (bytes.startsWith("BM"))
            return readBmp(bytes);
        if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
            return readWithQt(bytes, "gif");
        if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4))
            return readWithQt(bytes, "tiff");
        if (startsWith(bytes, "\x00\x00\x01\x00", 4))
            return readWithQt(bytes, "ico");
        // A 'P' followed by a digit from 1 to 6 is taken as a portable pixmap, greymap or bitmap
        // header.
        if (bytes.size() > 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6')
            return readWithQt(bytes, "ppm");
        // bytes[0] exists because empty data returned earlier; PCX data must hold at least the
        // 128-byte header.
        if (bytes[0] == '\x0A' && bytes.size() >= 128)
            return readPcx(bytes);
        if (hasGraphicHeader(bytes))
            return readBitmapBehindHeader(bytes);
        // Targa and WBMP carry no signature: they are what reads as them.
        try {
            // A Targa failure falls through to WBMP, and a WBMP failure ends in the null image
            // below.
            return readTga(bytes);
        } catch (const UnreadablePicture&) {
        }
        return readWithQt(bytes, "wbmp");
    } catch (const UnreadablePicture&) {
    } catch (const std::bad_alloc&) {
    }
    // A null image means the bytes held no readable picture.
    return {};
}

} // namespace hb::photos
