/*
 * Implements the T-SQL value type and the operations on it. A Value holds one of NULL, a 64-bit
 * integer, a double or text, built by the factory functions and read back through conversions that
 * throw ValueError on text that is no number. compare and the arithmetic functions return NULL for
 * any NULL operand, work in doubles when either side is real and otherwise in integers with
 * overflow checks. DeclaredType and declaredType map a variable's declared type name onto one of
 * these kinds and convert assigned values to it.
 */
#include "tsqlvalue.h"

#include <cmath>
#include <limits>

namespace hb::osql::tsql {

namespace {

ValueError overflow() {
    return ValueError{8115, QStringLiteral("Arithmetic overflow error converting expression to "
                                           "data type bigint.")};
}

ValueError notANumber(const QString& text) {
    return ValueError{245, QStringLiteral("Syntax error converting the nvarchar value '%1' to a "
                                          "column of data type int.")
                               .arg(text.left(60))};
}

// The double is range-checked before the cast because converting an out-of-range or non-finite
// double to qint64 is undefined; the bound sits just below the limit of about 9.22e18.
qint64 checkedInteger(double v) {
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18)
        throw overflow();
    // The cast truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<qint64>(v);
}

} // namespace

Value Value::integer(qint64 v) {
    Value value;
    value.m_type = Type::Integer;
    value.m_integer = v;
    return value;
}

Value Value::real(double v) {
    Value value;
    value.m_type = Type::Real;
    value.m_real = v;
    return value;
}

Value Value::text(QString v) {
    Value value;
    value.m_type = Type::Text;
    value.m_text = std::move(v);
    return value;
}

Value Value::fromVariant(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // Bool becomes 0 or 1; every type not listed, such as dates, becomes text.
        return integer(v.toLongLong());
    case QMetaType::Double:
        return real(v.toDouble());
    default:
        return text(v.toString());
    }
}

Value Value::parseNumber(const QString& literal) {
    bool ok = false;
    if (literal.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // A bare "0x" is read as 0.
        if (literal.size() == 2)
            return integer(0);
        // Hex that does not fit a qint64, such as 0xFFFFFFFFFFFFFFFF, fails to parse and is
        // reported as overflow.
        const qint64 v = literal.mid(2).toLongLong(&ok, 16);
        if (!ok)
            throw overflow();
        return integer(v);
    }
    if (!literal.contains(QLatin1Char('.')) && !literal.contains(QLatin1Char('e')) &&
        !literal.contains(QLatin1Char('E'))) {
        // A whole number too large for qint64, such as 99999999999999999999, fails here and falls
        // through to become the real 1e20.
        const qint64 v = literal.toLongLong(&ok);
        if (ok)
            return integer(v);
    }
    const double v = literal.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw ValueError{102, QStringLiteral("Incorrect syntax near '%1'.").arg(literal.left(60))};
    return real(v);
}

qint64 Value::toInteger() const {
    switch (m_type) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return m_integer;
    case Type::Real:
        return checkedInteger(m_real);
    case Type::Text: {
        bool ok = false;
        // Surrounding blanks are ignored, so " 12 " gives 12, while "1.5" or "abc" throw error 245
        // with the text cut to 60 characters.
        const qint64 v = m_text.trimmed().toLongLong(&ok);
        if (!ok)
            throw notANumber(m_text);
        return v;
    }
    }
    return 0;
}

double Value::toReal() const {
    switch (m_type) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return static_cast<double>(m_integer);
    case Type::Real:
        return m_real;
    case Type::Text: {
        bool ok = false;
        const double v = m_text.trimmed().toDouble(&ok);
        if (!ok)
            throw notANumber(m_text);
        return v;
    }
    }
    return 0;
}

QString Value::toText() const {
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(m_integer);
    case Type::Real:
        // Fifteen significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
        return QString::number(m_real, 'g', 15);
    case Type::Text:
        return m_text;
    }
    return {};
}

QVariant Value::toVariant() const {
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QVariant(m_integer);
    case Type::Real:
        return QVariant(m_real);
    case Type::Text:
        return QVariant(m_text);
    }
    return {};
}

std::optional<int> compare(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.type() == Value::Type::Text && b.type() == Value::Type::Text) {
        QStringView x = a.toText(), y = b.toText();
        // Trailing blanks are dropped on both sides, so "abc  " equals "ABC".
        while (x.endsWith(QLatin1Char(' ')))
            x.chop(1);
        while (y.endsWith(QLatin1Char(' ')))
            y.chop(1);
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // A real on either side compares both as doubles; otherwise both go through toInteger, so
    // comparing text "x" with an integer throws error 245.
    if (a.type() == Value::Type::Real || b.type() == Value::Type::Real) {
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const qint64 x = a.toInteger(), y = b.toInteger();
    return x < y ? -1 : x > y ? 1 : 0;
}

Value arithmetic(const QString& op, const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return {};
    // "+" concatenates only when both sides are text; text with a number is converted to the
    // number, so '12' + 5 gives 17.
    if (op == QLatin1String("+") && a.type() == Value::Type::Text && b.type() == Value::Type::Text)
        return Value::text(a.toText() + b.toText());
    if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^")) {
        // Bitwise operators always work on integers: reals are truncated first, so 6.9 & 3 gives
        // 2.
        const qint64 x = a.toInteger(), y = b.toInteger();
        return Value::integer(op == QLatin1String("&")   ? (x & y)
                              : op == QLatin1String("|") ? (x | y)
                                                         : (x ^ y));
    }
    const bool real = a.type() == Value::Type::Real || b.type() == Value::Type::Real;
    const ValueError divideByZero{8134, QStringLiteral("Divide by zero error encountered.")};
    if (real) {
        const double x = a.toReal(), y = b.toReal();
        // Zero divisors are checked before dividing, because a double division would give infinity
        // or NaN instead of the server's error 8134.
        if ((op == QLatin1String("/") || op == QLatin1String("%")) && y == 0)
            throw divideByZero;
        const double r = op == QLatin1String("+")   ? x + y
                         : op == QLatin1String("-") ? x - y
                         : op == QLatin1String("*") ? x * y
                         : op == QLatin1String("/") ? x / y
                                                    : std::fmod(x, y);
        if (!std::isfinite(r))
            throw overflow();
        return Value::real(r);
    }
    const qint64 x = a.toInteger(), y = b.toInteger();
    qint64 r = 0;
    if (op == QLatin1String("+")) {
        if (__builtin_add_overflow(x, y, &r))
            throw overflow();
    } else if (op == QLatin1String("-")) {
        if (__builtin_sub_overflow(x, y, &r))
            throw overflow();
    } else if (op == QLatin1String("*")) {
        if (__builtin_mul_overflow(x, y, &r))
            throw overflow();
    } else {
        if (y == 0)
            throw divideByZero;
        // The smallest qint64 divided by -1 has no qint64 result, so it is reported as overflow
        // rather than computed.
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            throw overflow();
        r = op == QLatin1String("/") ? x / y : x % y;
    }
    return Value::integer(r);
}

Value negate(const Value& v) {
    if (v.isNull())
        return {};
    if (v.type() == Value::Type::Real)
        return Value::real(-v.toReal());
    const qint64 x = v.toInteger();
    // The smallest qint64 has no positive counterpart, so negating it is an overflow.
    if (x == std::numeric_limits<qint64>::min())
        throw overflow();
    return Value::integer(-x);
}

Value bitwiseNot(const Value& v) {
    // ~5 gives -6; a NULL stays NULL.
    return v.isNull() ? Value() : Value::integer(~v.toInteger());
}

// The result has the type of the base, as the server's power() has.
Value power(const Value& base, const Value& exponent) {
    if (base.isNull() || exponent.isNull())
        return {};
    const double r = std::pow(base.toReal(), exponent.toReal());
    // A negative base with a fractional exponent, such as power(-8, 0.5), gives NaN and becomes
    // error 3623.
    if (std::isnan(r))
        throw ValueError{3623, QStringLiteral("A domain error occurred.")};
    if (base.type() == Value::Type::Real)
        return Value::real(r);
    // Any base that is not real truncates the result: power(2, 3) gives 8, power(2, 0.5) gives 1.
    return Value::integer(checkedInteger(r));
}

Value DeclaredType::convert(const Value& v) const {
    if (v.isNull())
        return {};
    switch (kind) {
    case Kind::Integer:
        return Value::integer(v.toInteger());
    case Kind::Real:
        return Value::real(v.toReal());
    case Kind::Text: {
        const QString text = v.toText();
        // A limited text keeps its first characters: length 3 turns "abcdef" into "abc".
        return Value::text(length >= 0 ? text.left(length) : text);
    }
    case Kind::Other:
        break;
    }
    // Other kinds, such as datetime, keep the value unchanged.
    return v;
}

std::optional<DeclaredType> declaredType(const QString& name, int length) {
    // Type names match without case.
    const QString n = name.toLower();
    using Kind = DeclaredType::Kind;
    if (n == QLatin1String("int") || n == QLatin1String("bigint") ||
        n == QLatin1String("smallint") || n == QLatin1String("tinyint") ||
        n == QLatin1String("bit"))
        return DeclaredType{Kind::Integer};
    if (n == QLatin1String("float") || n == QLatin1String("real") ||
        n == QLatin1String("decimal") || n == QLatin1String("numeric") ||
        n == QLatin1String("money"))
        return DeclaredType{Kind::Real};
    if (n == QLatin1String("sysname"))
        return DeclaredType{Kind::Text, 128};
    if (n == QLatin1String("varchar") || n == QLatin1String("nvarchar") ||
        n == QLatin1String("char") || n == QLatin1String("nchar"))
        return DeclaredType{Kind::Text, length < 0 ? 1 : length};
    if (n == QLatin1String("text") || n == QLatin1String("ntext"))
        return DeclaredType{Kind::Text};
    if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime") ||
        n == QLatin1String("varbinary") || n == QLatin1String("binary"))
        return DeclaredType{Kind::Other};
    // Any name not listed is no type, which callers see as std::nullopt.
    return std::nullopt;
}

} // namespace hb::osql::tsql
