#pragma once

#include <QString>

namespace hb::settings {

// The program-files folder from the registry, or the empty text.
QString ReadProgramFilesDir();
// ReadProgramFilesDir() followed by "\Quorlen\LocalSettings.DB" (a Windows path).
QString settingsPath();

} // namespace hb::settings
