/*
 * Names a grid column and stores its caption, signalling only real changes.
 */
#include "widgets/gridcolumn.h"

namespace hb::widgets {

GridColumn::GridColumn(const QString& name, const QString& fieldName, QObject* parent)
    : QObject(parent), m_fieldName(fieldName) {
    setObjectName(name);
}

void GridColumn::setCaption(const QString& caption) {
    // Null and empty captions compare equal as strings yet show differently, so nullness is
    // compared too.
    if (m_caption == caption && m_caption.isNull() == caption.isNull())
        return;
    m_caption = caption;
    emit captionChanged();
}

} // namespace hb::widgets
