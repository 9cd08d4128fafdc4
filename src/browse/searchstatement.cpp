#include "browse/searchstatement.h"

#include "data/datetext.h"
#include "data/valuetext.h"
#include "engine/storeddatetime.h"
#include "platform/errors.h"
#include "property/schema.h"

#include <QDate>

namespace hb::browse {

namespace {

QString priceLiteral(const QString& text, const QLocale& locale) {
    const std::optional<double> price = data::readNumber(text, locale);
    if (!price)
        throw Error(QStringLiteral("Max Price: \"%1\" is not a number. Type the highest list "
                                   "price to find, for example %2, or leave the box empty.")
                        .arg(text, locale.toString(250000)));
    // Fixed notation with as many digits as the number needs: no exponent, no separators.
    return QString::number(*price, 'f', QLocale::FloatingPointShortest);
}

QString dateLiteral(const QString& text, const QLocale& locale, const char* which) {
    // Read as the property editor reads a typed date; the bound is the day, from midnight.
    const QDate date = data::readDateTime(text, locale).date();
    if (!date.isValid())
        throw Error(
            QStringLiteral("Date Range: the %1 date \"%2\" is not a date. Type it as "
                           "dates are shown, for example %3, or leave the box empty.")
                .arg(QLatin1String(which), text, data::dateText(QDate(2003, 4, 1), locale)));
    // In the one form both engines compare with the stored date and time.
    return engine::storedDateTimeText(date.startOfDay());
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
