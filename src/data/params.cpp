/*
 * Reads and rewrites the name=value lines that Params keeps. indexOf finds the first line whose
 * name matches without regard to case; the name is the part before the first '=', trimmed. value
 * and setValue both go through indexOf, so a later line with the same name is never read or
 * changed.
 */
#include "data/params.h"

namespace hb::data {

namespace {

// A line with no '=' is all name, so "Port = 5" and "Port" both give "Port".
QString nameOf(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

} // namespace

int Params::indexOf(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_lines.size(); ++i)
        if (nameOf(m_lines[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Params::value(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const QString& line = m_lines[i];
    const int eq = line.indexOf(QLatin1Char('='));
    // Only the first '=' splits, so "a=b=c" gives "b=c". A line without '=' gives an empty value,
    // as an absent name does.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void Params::setValue(const QString& name, const QString& value) {
    const int i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        m_lines[i] = line;
    else
        m_lines << line;
}

} // namespace hb::data
