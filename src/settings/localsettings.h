#pragma once

#include "settings/paradox/paradoxtypes.h"

#include <QString>

namespace hb::settings {

// The program-files folder from the registry, or the empty text.
QString ReadProgramFilesDir();
// ReadProgramFilesDir() followed by "\Quorlen\LocalSettings.DB" (a Windows path).
QString settingsPath();

// The six fields of the settings table, in their order, with the widths of the installed file.
ParadoxFields localSettingsFields();

// Writes the settings table at the native `path` (replacing it) with one row: the login for the
// property database and the language; the other fields stay empty. Protected with
// `tablePassword`. Throws DatabaseError when it cannot be written.
void writeLocalSettingsFile(const QString& path, const QString& user, const QString& password,
                            const QString& language, const QString& tablePassword);

} // namespace hb::settings
