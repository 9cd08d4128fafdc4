/*
 * Builds the open dialog's filter list from dialogFormats and runs the dialog through
 * widgets::dialogs(), keeping the chosen path for fileName().
 */
#include "photos/openpicturedialog.h"

#include "photos/pictureformats.h"

namespace hb::photos {

QList<widgets::FileFilter> OpenPictureDialog::filters() {
    QList<widgets::FileFilter> entries;
    QStringList all;
    for (const DialogFormat& format : dialogFormats()) {
        QStringList patterns;
        for (const QString& extension : format.extensions)
            patterns << QStringLiteral("*.") + extension;
        // Each entry shows the description and the upper-cased extensions, e.g. "PaintBrush (PCX)"
        // with the pattern "*.pcx".
        entries << widgets::FileFilter{format.description + QStringLiteral(" (") +
                                           format.extensions.join(QLatin1Char(';')).toUpper() +
                                           QLatin1Char(')'),
                                       patterns.join(QLatin1Char(';'))};
        all << patterns;
    }
    // Added after the loop, so it holds every format's patterns, and put first.
    entries.prepend(
        widgets::FileFilter{QStringLiteral("All graphics"), all.join(QLatin1Char(';'))});
    return entries;
}

bool OpenPictureDialog::execute(QWidget* parent) {
    widgets::FileRequest request;
    request.filters = filters();
    // An unknown extension gives a null image through value_or, and any exception gives one too,
    // so a bad file only leaves the preview empty.
    request.preview = [](const QString& path) {
        try {
            return readPictureFile(path).value_or(QImage());
        } catch (...) {
            return QImage();
        }
    };
    m_fileName = widgets::dialogs().openFileName(parent, request);
    // An empty name stands for a cancelled dialog.
    return !m_fileName.isEmpty();
}

} // namespace hb::photos
