#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace hb::osql {

// A result set as the query tool prints it: a header of column names, a line of
// dashes, one line per row with the columns padded to their widths, then "(n
// rows affected)".
QString formatResultSet(const QStringList& columns, const QList<QVariantList>& rows);

} // namespace hb::osql
