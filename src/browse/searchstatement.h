#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace hb::browse {

// What the search page's four boxes hold, exactly as typed.
struct SearchCriteria {
    QString keyword;
    QString firstDate;
    QString lastDate;
    QString maxPrice;
};

// How the server reads a LIKE pattern: PostgreSQL takes a backslash as its escape, the
// office's server took it literally.
enum class LikeEscaping { None, Backslash };

// The search statement: the fixed head, then one "AND" line for each box that is not empty, in
// the order price, first date, last date, keyword. No box can change the statement: the
// keyword's single quotes are doubled, the price must be a number (data::readNumber in
// `locale`) and is written as a plain decimal, a date must read as a date typed in the editor
// does (data::readDateTime) and is written as the stored text of its midnight. Throws hb::Error
// naming the box ("Max Price", "Date Range") when a price or date does not read.
QStringList searchStatement(const SearchCriteria& criteria, const QLocale& locale,
                            LikeEscaping escaping);

} // namespace hb::browse
