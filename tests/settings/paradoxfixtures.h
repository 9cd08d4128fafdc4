/*
 * Gives the Paradox and local settings tests a shared table password, the settings table's six
 * fields with a row builder that matches them by position, and whole-file read and write helpers.
 */
#pragma once

#include "settings/paradoxtypes.h"
#include "settings/paradoxwriter.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Paradox tables for tests, written with the installer's writer.
namespace fixtures {

using hb::settings::ParadoxField;
using hb::settings::ParadoxFields;
using hb::settings::ParadoxRow;
using hb::settings::ParadoxType;

// The password the tests encrypt settings tables with and open them with again.
inline const QString SettingsPassword = QStringLiteral("07*Fennick*2003");

// The six fields of the local settings table, as installed.
inline ParadoxFields settingsFields() {
    return {{QStringLiteral("SQLUser"), ParadoxType::Alpha, 30},
            {QStringLiteral("SQLPassword"), ParadoxType::Alpha, 20},
            {QStringLiteral("Language"), ParadoxType::Alpha, 50},
            {QStringLiteral("StatupCategory"), ParadoxType::Short, 2},
            {QStringLiteral("DefaultWebPage"), ParadoxType::Alpha, 255},
            {QStringLiteral("DefaultFileFolder"), ParadoxType::Alpha, 255}};
}

// Values follow settingsFields by position; only user, password and language vary, while category
// 1 and a fixed web page and folder fill the rest.
inline ParadoxRow settingsRow(const QString& user, const QString& password,
                              const QString& language) {
    return {user,
            password,
            language,
            1,
            QStringLiteral("http://localhost/"),
            QStringLiteral("C:\\Documents")};
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array, so it cannot be told from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the open succeeds and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
