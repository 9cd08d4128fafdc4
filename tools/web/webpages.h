#pragma once

#include "propertycatalog.h"

#include <QByteArray>

namespace hb::web {

// The published pages as UTF-8 HTML. Every text from the database is HTML-escaped.
inline constexpr const char* ListPath = "/HollenbyWeb/Property/ShowPropertyTablePage.aspx";
inline constexpr const char* PropertyPath = "/HollenbyWeb/Property/ShowPropertyPage.aspx";
inline constexpr const char* PicturePath = "/HollenbyWeb/Property/PropertyPicture.aspx";

// One page of the list: `slice` holds the rows of page `page` (1-based) of `pageCount`.
QByteArray listPage(const ListSlice& slice, int page, int pageCount);
QByteArray propertyPage(const PropertyDetails& property);

// "250,000 USD": the price as the office's customers read it, with its currency when given.
QString priceText(const QVariant& price, const QString& currency);

} // namespace hb::web
