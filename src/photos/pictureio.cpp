/*
 * Reads a picture file by its extension and hands the attached view the picture and any JPEG bytes
 * made while reading.
 */
#include "photos/pictureio.h"

#include "photos/dbpictureview.h"
#include "photos/pictureformats.h"

namespace hb::photos {

bool PictureIO::loadFromFile(const QString& path) {
    const std::optional<PictureFile> file = loadPictureFile(path, DBPictureView::JpegQuality);
    if (!file)
        return false;
    if (m_view)
        m_view->setPicture(file->picture, file->storedJpeg);
    return true;
}

} // namespace hb::photos
