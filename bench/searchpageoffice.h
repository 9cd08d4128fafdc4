#pragma once

#include "browse/searchpage.h"
#include "listoffice.h"

#include <QTabWidget>

namespace hb::bench {

// A benchmark office in which every `every`-th property's long description holds `keyword`,
// with the search page shown on its "Query" tab as the main window holds it and the keyword
// typed into its box, ready for a click on "Query".
struct SearchPageOffice {
    SearchPageOffice(const QString& keyword, int every);

    ListOffice office;
    QTabWidget pages;
    browse::TSearchPage* page = nullptr;
};

} // namespace hb::bench
