/*
 * Registers each of three font files from one fixed folder; a file that is missing, or that the
 * font database refuses, is skipped and not counted.
 */
#include "widgets/windowsfonts.h"

#include <QDir>
#include <QFontDatabase>

namespace hb::widgets {

int loadWindowsFonts() {
    const QDir folder(QStringLiteral("/usr/share/wine/fonts"));
    int added = 0;
    for (const QString& name : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf"),
                                QStringLiteral("ms_sans_serif.ttf")}) {
        if (folder.exists(name) && QFontDatabase::addApplicationFont(folder.filePath(name)) >= 0)
            ++added;
    }
    return added;
}

} // namespace hb::widgets
