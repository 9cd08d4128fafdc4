#include "browse/searchstatement.h"

#include "platform/errors.h"
#include "property/schema.h"

#include <QDate>
#include <cmath>

namespace hb::browse {

namespace {

QString priceLiteral(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double price = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(price))
        throw Error(QStringLiteral("Max Price: \"%1\" is not a number. Type the highest list "
                                   "price to find, for example %2, or leave the box empty.")
                        .arg(text, locale.toString(250000)));
    // Fixed notation with as many digits as the number needs: no exponent, no separators.
    return QString::number(price, 'f', QLocale::FloatingPointShortest);
}

QString dateLiteral(const QString& text, const QLocale& locale, const char* which) {
    const QString typed = text.trimmed();
    // The program's own form first, then the locale's short date with a full year, then with
    // two digits, which are read as 1950 to 2049.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString fullYear = shortFormat;
    if (!fullYear.contains(QLatin1String("yyyy")))
        fullYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QDate date = QDate::fromString(typed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = locale.toDate(typed, fullYear);
    if (!date.isValid() && fullYear != shortFormat) {
        date = locale.toDate(typed, shortFormat);
        if (date.isValid() && date.year() < 1950)
            date = date.addYears(100);
    }
    if (!date.isValid())
        throw Error(QStringLiteral("Date Range: the %1 date \"%2\" is not a date. Type it as "
                                   "yyyy-MM-dd, for example 2003-04-01, or leave the box empty.")
                        .arg(QLatin1String(which), text));
    // Midnight at the start of the day, in the one form both engines read the same way.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000");
}

QString keywordLiteral(const QString& keyword, LikeEscaping escaping) {
    QString text = keyword;
    if (escaping == LikeEscaping::Backslash)
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace

QStringList searchStatement(const SearchCriteria& criteria, const QLocale& locale,
                            LikeEscaping escaping) {
    // Every box is read before any line is built, so a refused box leaves nothing half done.
    const QString price =
        criteria.maxPrice.isEmpty() ? QString() : priceLiteral(criteria.maxPrice, locale);
    const QString first =
        criteria.firstDate.isEmpty() ? QString() : dateLiteral(criteria.firstDate, locale, "first");
    const QString last =
        criteria.lastDate.isEmpty() ? QString() : dateLiteral(criteria.lastDate, locale, "last");

    QStringList lines = property::schema::searchStatementHead();
    if (!price.isEmpty())
        lines << QStringLiteral("AND (Property.ListPrice <=") + price + QLatin1Char(')');
    if (!first.isEmpty())
        lines << QStringLiteral("AND (Property.\"Date\" >= '") + first + QStringLiteral("')");
    if (!last.isEmpty())
        lines << QStringLiteral("AND (Property.\"Date\" <= '") + last + QStringLiteral("')");
    if (!criteria.keyword.isEmpty()) {
        const QString k = keywordLiteral(criteria.keyword, escaping);
        lines << QStringLiteral("AND ( Property.Description like '%") + k + QStringLiteral("%'") +
                     QStringLiteral("OR  Property.LongDescription like '%") + k +
                     QStringLiteral("%'") + QStringLiteral("OR  Property.AgentTitle like '%") + k +
                     QStringLiteral("%'") + QStringLiteral("OR Property.SellerTitle like '%") + k +
                     QStringLiteral("%')");
    }
    return lines;
}

} // namespace hb::browse
