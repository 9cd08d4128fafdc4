#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Values of T-SQL expressions: NULL, whole numbers, real numbers and Unicode
// text, with the server's rules for comparing and combining them.
namespace hb::osql::tsql {

// A value that breaks a rule of arithmetic or conversion; the interpreter adds
// the line.
struct ValueError {
    int number;
    QString text;
};

class Value {
public:
    enum class Type { Null, Integer, Real, Text };

    Value() = default;
    static Value integer(qint64 v);
    static Value real(double v);
    static Value text(QString v);
    static Value fromVariant(const QVariant& v);
    // A literal as written: 42, 0xffff, 1.5, 2e3.
    static Value parseNumber(const QString& literal);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real; }
    qint64 toInteger() const; // throws ValueError when text is no number
    double toReal() const;
    QString toText() const; // NULL gives an empty text
    QVariant toVariant() const;

private:
    Type m_type = Type::Null;
    qint64 m_integer = 0;
    double m_real = 0;
    QString m_text;
};

// Comparison with SQL's three-valued logic: std::nullopt when either side is
// NULL. Text compares without regard to case or trailing blanks, as the
// server's default collation does.
std::optional<int> compare(const Value& a, const Value& b);

// "+", "-", "*", "/", "%", "&", "|", "^". NULL in, NULL out.
Value arithmetic(const QString& op, const Value& a, const Value& b);
Value negate(const Value& v);
Value bitwiseNot(const Value& v);
Value power(const Value& base, const Value& exponent);

// A declared variable's type: the value converted to it, text cut to its
// length.
struct DeclaredType {
    enum class Kind { Integer, Real, Text, Other } kind = Kind::Other;
    int length = -1; // text; -1 without limit
    Value convert(const Value& v) const;
};

// nvarchar(132), int, sysname ...; std::nullopt for a name that is no type.
std::optional<DeclaredType> declaredType(const QString& name, int length);

} // namespace hb::osql::tsql
