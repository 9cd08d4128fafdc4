#include "photos/pictureio.h"

#include "photos/dbpictureview.h"
#include "photos/pictureformats.h"

namespace hb::photos {

bool PictureIO::loadFromFile(const QString& path) {
    const std::optional<QImage> picture = readPictureFile(path);
    if (!picture)
        return false;
    if (m_view)
        m_view->setPicture(*picture);
    return true;
}

} // namespace hb::photos
