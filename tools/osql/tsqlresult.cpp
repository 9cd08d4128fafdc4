/*
 * Formats a result set as fixed-width text: a header, a line of dashes, one line per row, and a
 * row count. All column widths are measured in one pass over the cells before any line is built,
 * so every line uses the same widths.
 */
#include "tsqlresult.h"

namespace hb::osql {

namespace {

// Longer values are cut in the listing, as the tool's default column width
// does.
constexpr qsizetype MaxWidth = 256;

// NULL prints as the word NULL, and line breaks become spaces so that a row stays on one line.
QString cell(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    QString text = value.toString();
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.left(MaxWidth);
}

} // namespace

QString formatResultSet(const QStringList& columns, const QList<QVariantList>& rows) {
    QList<qsizetype> widths;
    for (const QString& column : columns)
        widths << std::min(column.size(), MaxWidth);
    QList<QStringList> cells;
    for (const QVariantList& row : rows) {
        QStringList line;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            line << cell(row.value(i));
            // Each width is the longest of the header and that column's cells, at most 256 because
            // both are cut there. A value missing from a short row is an invalid QVariant and
            // prints as NULL.
            widths[i] = std::max(widths[i], line.last().size());
        }
        cells << line;
    }
    const auto joinPadded = [&](const QStringList& values) {
        QStringList padded;
        for (qsizetype i = 0; i < values.size(); ++i)
            padded << values[i].leftJustified(widths[i], QLatin1Char(' '), true);
        return QLatin1Char(' ') + padded.join(QLatin1Char(' ')) + QLatin1Char('\n');
    };
    QString text = joinPadded(columns);
    QStringList dashes;
    for (qsizetype width : std::as_const(widths))
        dashes << QString(width, QLatin1Char('-'));
    text += joinPadded(dashes);
    for (const QStringList& line : std::as_const(cells))
        text += joinPadded(line);
    // One row gives '(1 row affected)'; zero or several rows give 'rows'.
    text += QStringLiteral("\n(%1 row%2 affected)\n")
                .arg(rows.size())
                .arg(rows.size() == 1 ? QString() : QStringLiteral("s"));
    return text;
}

} // namespace hb::osql
