#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The single-byte Windows code page of Western Europe, in which Paradox tables keep their text.
namespace hb::settings::windows1252 {

QString decode(QByteArrayView bytes);
// A character the code page lacks becomes '?'. At most `maxBytes` bytes (one per character)
// when maxBytes >= 0.
QByteArray encode(const QString& text, int maxBytes = -1);

} // namespace hb::settings::windows1252
