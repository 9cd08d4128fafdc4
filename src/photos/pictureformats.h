#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace hb::photos {

// One entry of the open-picture dialog's list: what it is called and its extensions in the
// dialog's order (lower case).
struct DialogFormat {
    QString description;
    QStringList extensions;
};
// The formats the dialog offers, in its order.
const QList<DialogFormat>& dialogFormats();

// Reads a picture file, the decoder chosen by the extension without regard to case.
// std::nullopt when the extension is none of ours: nothing is read and that is no error.
// Throws hb::Error, in words for the user naming the file, when the file cannot be opened or
// its contents are not a readable picture of that kind.
std::optional<QImage> readPictureFile(const QString& path);

// A picture file read for a slot: the picture and, where reading gave it on the way (JPEG
// files), the picture already encoded as JPEG at `storeQuality`; else that stays empty.
struct PictureFile {
    QImage picture;
    QByteArray storedJpeg;
};
std::optional<PictureFile> loadPictureFile(const QString& path, int storeQuality);

// A stored column value recognised by its content: JPEG, BMP, GIF, PCX, TIFF, PNG, Targa,
// portable any-map, ICO, JPEG 2000 file and code stream, WBMP, or a Windows bitmap behind the
// 8-byte graphic header. Anything else, or damaged data, gives a null picture.
QImage decodeStoredPicture(const QByteArray& bytes);

} // namespace hb::photos
