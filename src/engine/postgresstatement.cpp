#include "engine/postgresstatement.h"

#include "engine/connection.h"

#include <QDateTime>
#include <QSqlError>
#include <charconv>
#include <libpq-fe.h>

namespace hb::engine {

namespace {

// The built-in type numbers the Qt driver tells apart (pg_type.oid).
enum TypeOid : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    XidOid = 28,
    CidOid = 29,
    AbstimeOid = 702,
    ReltimeOid = 703,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
    VoidOid = 2278, // taken by the driver for a column of oids
};

// Reads `count` digits at `at`; -1 when any is not a digit.
int digits(QByteArrayView t, qsizetype at, int count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        value = value * 10 + (t[i] - '0');
    }
    return value;
}

} // namespace

PostgresStatement::PostgresStatement(Connection& connection, const QString& sql)
    : m_connection(connection), m_conn(connection.postgresHandle()) {
    if (!m_conn)
        throw DatabaseError(QStringLiteral("The connection is not a PostgreSQL one."));
    // Results another statement left unread are dropped, as the driver drops them.
    discardResults();
    // Prepared first and then run, as the driver does, so that a statement the server refuses
    // and one that fails while it runs are told apart in the same words.
    const QByteArray utf8 = sql.toUtf8();
    m_result = PQprepare(m_conn, "", utf8.constData(), 0, nullptr);
    if (PQresultStatus(m_result) != PGRES_COMMAND_OK)
        fail("Unable to prepare statement", m_result);
    PQclear(m_result);
    m_result = nullptr;
    if (!PQsendQueryPrepared(m_conn, "", 0, nullptr, nullptr, nullptr, 0))
        fail("Unable to send query", nullptr);
    PQsetSingleRowMode(m_conn);
    m_result = PQgetResult(m_conn);
    switch (PQresultStatus(m_result)) {
    case PGRES_SINGLE_TUPLE:
        m_onFirstRow = true;
        break;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        m_done = true;
        break;
    default:
        fail("Unable to create query", m_result);
    }
    for (int c = 0; c < PQnfields(m_result); ++c) {
        switch (PQftype(m_result, c)) {
        case Int8Oid:
        case Int2Oid:
        case Int4Oid:
        case VoidOid:
        case RegprocOid:
        case XidOid:
        case CidOid:
            m_forms.push_back(Form::Integer);
            break;
        case NumericOid:
        case Float4Oid:
        case Float8Oid:
            m_forms.push_back(Form::Real);
            break;
        case BoolOid:
            m_forms.push_back(Form::Boolean);
            break;
        case ByteaOid:
            m_forms.push_back(Form::Bytes);
            break;
        case TimestampOid:
        case TimestampTzOid:
            m_forms.push_back(Form::DateTime);
            break;
        case AbstimeOid:
        case ReltimeOid:
        case DateOid:
        case TimeOid:
        case TimeTzOid:
            m_forms.push_back(Form::Other);
            break;
        default: // text, citext, varchar and every type the driver does not know
            m_forms.push_back(Form::Text);
            break;
        }
    }
}

PostgresStatement::~PostgresStatement() {
    PQclear(m_result);
    if (!m_done)
        discardResults();
}

void PostgresStatement::discardResults() {
    while (PGresult* result = PQgetResult(m_conn))
        PQclear(result);
}

void PostgresStatement::fail(const char* what, pg_result* result) {
    // The error the driver makes, so that it is told in the same words.
    const QString code =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    QString message = QString::fromUtf8(PQerrorMessage(m_conn));
    if (result)
        message += QStringLiteral("(%1)").arg(code);
    const QSqlError error(QStringLiteral("QPSQL: ") + QString::fromLatin1(what), message,
                          QSqlError::StatementError, code);
    PQclear(m_result);
    m_result = nullptr;
    discardResults();
    m_done = true;
    m_connection.fail(error);
}

QStringList PostgresStatement::columnNames() const {
    QStringList names;
    for (int c = 0; c < PQnfields(m_result); ++c)
        names << QString::fromUtf8(PQfname(m_result, c));
    return names;
}

bool PostgresStatement::next() {
    if (m_onFirstRow) {
        m_onFirstRow = false;
        return true;
    }
    if (m_done)
        return false;
    PQclear(m_result);
    m_result = PQgetResult(m_conn);
    switch (PQresultStatus(m_result)) {
    case PGRES_SINGLE_TUPLE:
        return true;
    case PGRES_TUPLES_OK: // the end of the rows
        discardResults();
        m_done = true;
        return false;
    default:
        // The driver reads a result whole, so it tells a failure on a later row as one on the
        // first.
        fail("Unable to create query", m_result);
    }
}

bool PostgresStatement::isNull(int column) const {
    return PQgetisnull(m_result, 0, column);
}

QByteArrayView PostgresStatement::text(int column) const {
    return {PQgetvalue(m_result, 0, column), PQgetlength(m_result, 0, column)};
}

QByteArrayView PostgresStatement::bytes(int column) const {
    std::size_t size = 0;
    unsigned char* unescaped = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(m_result, 0, column)), &size);
    m_bytes = QByteArray(reinterpret_cast<const char*>(unescaped), qsizetype(size));
    PQfreemem(unescaped);
    return m_bytes;
}

qint64 PostgresStatement::wholeNumber(int column) const {
    const QByteArrayView t = text(column);
    qint64 value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

bool PostgresStatement::realNumber(int column, double& value) const {
    const QByteArrayView t = text(column);
    // Also "NaN", "Infinity" and "-Infinity", as the server writes them.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size();
}

bool PostgresStatement::wallClock(int column, QDate& date, QTime& time) const {
    // "2003-05-17 14:30:05", with up to three digits of seconds' fractions as a timestamp(3)
    // holds them. Anything else (a time zone, BC, more digits) is read the driver's way.
    const QByteArrayView t = text(column);
    if (t.size() != 19 && (t.size() < 21 || t.size() > 23))
        return false;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2),
              hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || t[4] != '-' ||
        t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    int ms = 0;
    if (t.size() > 19) {
        const int figures = int(t.size()) - 20;
        ms = digits(t, 20, figures);
        if (t[19] != '.' || ms < 0)
            return false;
        for (int i = figures; i < 3; ++i)
            ms *= 10;
    }
    date = QDate(year, month, day);
    time = QTime(hour, minute, second, ms);
    return date.isValid() && time.isValid();
}

QVariant PostgresStatement::driverValue(int column) const {
    const QString value = QString::fromLatin1(text(column));
    switch (PQftype(m_result, column)) {
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QDate::fromString(value, Qt::ISODate);
    case TimeOid:
    case TimeTzOid:
        return QTime::fromString(value, Qt::ISODate);
    case TimestampOid:
    case TimestampTzOid: {
        if (value.size() < 10)
            return QDateTime();
        // An offset in whole hours ("+02") is given its minutes, which ISO dates require.
        const QChar sign = value[value.size() - 3];
        const QString iso = sign == QLatin1Char('-') || sign == QLatin1Char('+')
                                ? value + QStringLiteral(":00")
                                : value;
        return QDateTime::fromString(iso, Qt::ISODate).toLocalTime();
    }
    default:
        return QString::fromUtf8(text(column));
    }
}

} // namespace hb::engine
