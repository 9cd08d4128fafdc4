#pragma once

#include <QString>
#include <QStringList>

namespace hb::data {

// Ordered name=value lines, names compared without case. Setting a value replaces the first
// line of that name in place (spelt as the setter spells it), appends one when absent, and
// removes the line when the value is empty.
class Params {
public:
    Params() = default;
    explicit Params(const QStringList& lines) : m_lines(lines) {}

    QStringList lines() const { return m_lines; }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    int indexOf(const QString& name) const;

private:
    QStringList m_lines;
};

} // namespace hb::data
