/*
 * Supplies the settings table layout, the shape of its rows and its password, so that seeds and
 * tests build tables the way the installer does, plus whole-file read and write helpers.
 */
#pragma once

#include "settings/localsettings.h"
#include "settings/paradox/paradoxtypes.h"
#include "settings/paradox/paradoxwriter.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Paradox tables for tests, written with the installer's writer.
namespace fixtures {

using hb::settings::ParadoxField;
using hb::settings::ParadoxFields;
using hb::settings::ParadoxRow;
using hb::settings::ParadoxType;

// Encrypted seeds and test tables are written with this value and read back with it, so changing
// it means rewriting the seeds.
inline const QString SettingsPassword = QStringLiteral("07*Fennick*2003");

inline ParadoxFields settingsFields() {
    // Taken from the installer's own field list, so fixtures follow any change to the real layout.
    return hb::settings::localSettingsFields();
}

inline ParadoxRow settingsRow(const QString& user, const QString& password,
                              const QString& language) {
    // The values follow the order of localSettingsFields(); only the first three vary, and the
    // fourth is the integer 1.
    return {user,
            password,
            language,
            1,
            QStringLiteral("http://localhost/"),
            QStringLiteral("C:\\Documents")};
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    // An empty array comes back both for an unreadable file and for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // False when the file cannot be opened or fewer bytes than given were written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
