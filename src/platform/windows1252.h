#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The single-byte Windows code page of Western Europe, in which Paradox tables keep their text
// and other Windows tools write INI files.
namespace hb::platform::windows1252 {

QString decode(QByteArrayView bytes);
// A character the code page lacks becomes '?'. At most `maxBytes` bytes (one per character)
// when maxBytes >= 0.
QByteArray encode(const QString& text, int maxBytes = -1);

} // namespace hb::platform::windows1252
