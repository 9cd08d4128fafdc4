/*
 * Builds the two published HTML pages, the paged list and the page of one property, from catalog
 * data. Each page is assembled as a QString body, wrapped by document() in a full page with the
 * inline style, and encoded to UTF-8 at the end. Text from the database passes through esc()
 * before it enters the markup. Helpers join non-empty parts, format numbers in US English and
 * build the previous/next links that both sides of the list share.
 */
#include "webpages.h"

#include <QLocale>
#include <QTextStream>
#include <cmath>

namespace hb::web {

namespace {

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Readable on a phone: one column, pictures never wider than the screen.
const char* const Style =
    "body{font-family:sans-serif;margin:0 auto;max-width:60em;padding:0 .8em;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.15em;border-bottom:1px solid #ccc;margin-top:1.5em}"
    ".property{display:flex;gap:.8em;padding:.6em 0;border-bottom:1px solid #eee}"
    ".property img{width:120px;height:80px;object-fit:cover;flex:none}"
    ".price{font-weight:bold}.muted{color:#666}"
    ".pictures img{max-width:100%;height:auto;margin:.3em 0;display:block}"
    "table.facts td{padding:.15em .8em .15em 0;vertical-align:top}"
    "nav{margin:1em 0}nav a,nav span{margin-right:1em}";

// Only the title is escaped here; the body is inserted as it is, so callers must already have
// escaped any database text in it.
QString document(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, "
                          "initial-scale=1\"><title>%1</title><style>%2</style></head>"
                          "<body>\n%3</body></html>\n")
        .arg(esc(title), QString::fromLatin1(Style), body);
}

// The URL is relative, so it resolves in the same directory as the pages; the separator is written
// as &amp; because the URL goes into an HTML attribute.
QString pictureUrl(int id, const QString& column) {
    return QStringLiteral("PropertyPicture.aspx?id=%1&amp;picture=%2").arg(id).arg(column);
}

// Drops empty parts so a missing field leaves no stray separator: {"1 Main St", "", "Springfield"}
// gives "1 Main St, Springfield", and all-empty input gives "".
QString joined(const QStringList& parts, const QString& separator = QStringLiteral(", ")) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

// A null value gives "", which lets callers leave the fact out. Whole values get no decimals and
// others two, with US grouping whatever the system locale: 250000 gives "250,000" and 1.5 gives
// "1.50".
QString number(const QVariant& v) {
    if (v.isNull())
        return {};
    const double d = v.toDouble();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(d, 'f', d == std::floor(d) ? 0 : 2);
}

// A single page gets no navigation at all; otherwise Previous appears only after page 1 and Next
// only before the last, so page 2 of 3 shows both.
QString navigation(int page, int pageCount) {
    if (pageCount <= 1)
        return {};
    QString nav = QStringLiteral("<nav>");
    if (page > 1)
        nav += QStringLiteral("<a href=\"ShowPropertyTablePage.aspx?page=%1\" rel=\"prev\">"
                              "&larr; Previous</a>")
                   .arg(page - 1);
    nav += QStringLiteral("<span>Page %1 of %2</span>").arg(page).arg(pageCount);
    if (page < pageCount)
        nav += QStringLiteral("<a href=\"ShowPropertyTablePage.aspx?page=%1\" rel=\"next\">"
                              "Next &rarr;</a>")
                   .arg(page + 1);
    return nav + QStringLiteral("</nav>\n");
}

} // namespace

// A null price gives "" even when a currency is set; a missing currency leaves the bare number.
QString priceText(const QVariant& price, const QString& currency) {
    const QString amount = number(price);
    if (amount.isEmpty() || currency.isEmpty())
        return amount;
    return amount + QLatin1Char(' ') + currency;
}

// Relies on the rows arriving grouped by type, as list() orders them: a heading is written each
// time the type differs from the previous row. A type that runs across a page break therefore gets
// its heading again at the top of the next page. The navigation is written above and below the
// rows.
QByteArray listPage(const ListSlice& slice, int page, int pageCount) {
    QString body = QStringLiteral("<h1>Properties for sale</h1>\n");
    if (slice.rows.isEmpty())
        body += QStringLiteral("<p>No properties are offered at the moment.</p>\n");
    body += navigation(page, pageCount);
    QString group;
    bool first = true;
    for (const ListedProperty& p : slice.rows) {
        // `first` is needed because `group` starts empty, so a first row with an empty type would
        // otherwise get no heading.
        if (first || p.type != group) {
            group = p.type;
            first = false;
            body += QStringLiteral("<h2>%1</h2>\n")
                        .arg(group.isEmpty() ? QStringLiteral("Other properties") : esc(group));
        }
        const QString link = QStringLiteral("ShowPropertyPage.aspx?id=%1").arg(p.id);
        body += QStringLiteral("<div class=\"property\">");
        // The thumbnail uses the SmallImage column and is shown only when the row says it has one.
        body += p.hasIcon ? QStringLiteral("<a href=\"%1\"><img src=\"%2\" alt=\"\"></a>")
                                .arg(link, pictureUrl(p.id, QStringLiteral("SmallImage")))
                          : QString();
        body += QStringLiteral("<div><a href=\"%1\">%2</a><br>")
                    .arg(link, p.description.isEmpty() ? QStringLiteral("Property %1").arg(p.id)
                                                       : esc(p.description));
        body += QStringLiteral("<span class=\"address\">%1</span><br>")
                    .arg(esc(joined({p.addressLine1, p.addressLine2, p.city})));
        body += QStringLiteral("<span class=\"muted\">%1</span> ").arg(esc(p.style));
        body += QStringLiteral("<span class=\"price\">%1</span></div></div>\n")
                    .arg(esc(priceText(p.listPrice, p.currency)));
    }
    body += navigation(page, pageCount);
    return document(QStringLiteral("Properties for sale"), body).toUtf8();
}

QByteArray propertyPage(const PropertyDetails& p) {
    // The title is kept unescaped because document() escapes it for <title>; it is escaped
    // separately for the heading.
    const QString title =
        p.description.isEmpty() ? QStringLiteral("Property %1").arg(p.id) : p.description;
    QString body = QStringLiteral("<p><a href=\"ShowPropertyTablePage.aspx\">&larr; All "
                                  "properties</a></p>\n<h1>%1</h1>\n")
                       .arg(esc(title));
    body +=
        QStringLiteral("<p class=\"price\">%1</p>\n").arg(esc(priceText(p.listPrice, p.currency)));
    // State and zip are joined by a space first, then everything by commas, giving e.g. "…,
    // Springfield, IL 62701".
    body += QStringLiteral("<p class=\"address\">%1</p>\n")
                .arg(esc(joined({p.addressLine1, p.addressLine2, p.city,
                                 joined({p.state, p.zip}, QStringLiteral(" "))})));
    body += QStringLiteral("<div class=\"pictures\">");
    // Only columns named Image… form the gallery; SmallImage is left out and AddressImage appears
    // under Map below.
    for (const QString& column : p.pictures)
        if (column.startsWith(QLatin1String("Image")))
            body += QStringLiteral("<img src=\"%1\" alt=\"\">").arg(pictureUrl(p.id, column));
    body += QStringLiteral("</div>\n");
    // Escaping happens before newlines become <br>, so the inserted tags are not escaped
    // themselves.
    if (!p.longDescription.isEmpty())
        body += QStringLiteral("<p>%1</p>\n")
                    .arg(esc(p.longDescription).replace(QLatin1Char('\n'), QStringLiteral("<br>")));

    // Facts whose value comes out empty are skipped below. Year built uses toString rather than
    // number() so that 1985 is not shown as "1,985".
    const QList<QPair<QString, QString>> facts{
        {QStringLiteral("Type"), p.type},
        {QStringLiteral("Style"), p.style},
        {QStringLiteral("Listed"),
         p.date.isValid() ? p.date.toString(QStringLiteral("yyyy-MM-dd")) : QString()},
        {QStringLiteral("Square feet"), number(p.squareFeet)},
        {QStringLiteral("Rooms"), number(p.rooms)},
        {QStringLiteral("Bedrooms"), number(p.bedrooms)},
        {QStringLiteral("Bathrooms"), number(p.bathrooms)},
        {QStringLiteral("Year built"), p.yearBuilt.isNull() ? QString() : p.yearBuilt.toString()},
        {QStringLiteral("Heat"), p.heat},
        {QStringLiteral("Garage"), p.garageType},
        {QStringLiteral("Agent"), joined({p.agent, p.agentTelephone})}};
    body += QStringLiteral("<h2>Facts</h2>\n<table class=\"facts\">");
    // Names are fixed literals and go in unescaped; only the values come from the database.
    for (const auto& [name, value] : facts)
        if (!value.isEmpty())
            body += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(name, esc(value));
    body += QStringLiteral("</table>\n");
    if (!p.amenities.isEmpty()) {
        body += QStringLiteral("<h2>Amenities</h2>\n<ul class=\"amenities\">");
        for (const QString& a : p.amenities)
            body += QStringLiteral("<li>%1</li>").arg(esc(a));
        body += QStringLiteral("</ul>\n");
    }
    if (p.pictures.contains(QStringLiteral("AddressImage")))
        body += QStringLiteral("<h2>Map</h2>\n<div class=\"pictures\"><img src=\"%1\" "
                               "alt=\"\"></div>\n")
                    .arg(pictureUrl(p.id, QStringLiteral("AddressImage")));
    return document(title, body).toUtf8();
}

} // namespace hb::web
