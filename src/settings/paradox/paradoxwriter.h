#pragma once

#include "settings/paradox/paradoxtypes.h"

#include <QString>

namespace hb::settings {

// Writes a new Paradox data table with pxlib, replacing any file at `path` only once the new
// one is complete. Field types: Alpha (length 1..255), Short, Long, Logical and Number (their
// lengths follow from the type). Texts are encoded as Windows-1252 and cut to their field's
// width; a null value leaves the field empty. With a password the table is encrypted with it.
// The file is readable and writable by its owner only (0600), new or rewritten.
// Throws DatabaseError on a field list pxlib cannot write, a value that does not fit its field
// or a failed write.
void writeParadoxTable(const QString& path, const ParadoxFields& fields,
                       const QVector<ParadoxRow>& rows, const QString& password = {});

} // namespace hb::settings
