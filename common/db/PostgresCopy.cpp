/*
 * Streams rows into a PostgreSQL table over the driver's own libpq connection, using COPY's text
 * format. appendValue and appendText turn each value into text. copyRows builds the whole payload
 * first, so an unsupported value makes it return before anything reaches the server; it then sends
 * the payload and collects the outcome. refusal turns a libpq error into a QSqlError that carries
 * the SQLSTATE.
 */
#include "PostgresCopy.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace orbalt::db {

namespace {

// COPY's text format: a backslash, tab, newline or carriage return inside a value is escaped.
void appendText(QByteArray& out, QByteArray const& text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// Returns false for a type it has no text for, which sends the caller back to INSERTs; an invalid
// date or timestamp is written as NULL.
bool appendValue(QByteArray& out, QVariant const& v)
{
    if (v.isNull()) {
        out += "\\N";
        return true;
    }
    switch (v.metaType().id()) {
    case QMetaType::QString: appendText(out, v.toString().toUtf8()); return true;
    case QMetaType::Bool: out += v.toBool() ? 't' : 'f'; return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: out += QByteArray::number(v.toLongLong()); return true;
    // Seventeen significant digits read back as the same double.
    case QMetaType::Double: out += QByteArray::number(v.toDouble(), 'g', 17); return true;
    case QMetaType::QDate: {
        QDate const d = v.toDate();
        out += d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArrayLiteral("\\N");
        return true;
    }
    case QMetaType::QDateTime: {
        QDateTime const t = v.toDateTime();
        out += t.isValid() ? t.toString(Qt::ISODateWithMs).toLatin1() : QByteArrayLiteral("\\N");
        return true;
    }
    default: return false;
    }
}

QSqlError refusal(PGconn* pg, PGresult* result)
{
    // The SQLSTATE is stored as the native code, so mapError can still tell a key violation
    // (23505) from other errors.
    QString const state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    QString const text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg)).trimmed();
    return QSqlError(QStringLiteral("QPSQL: Unable to copy rows"), text, QSqlError::StatementError, state);
}

} // namespace

bool copyRows(QSqlDatabase& connection, QString const& table, QStringList const& columns, QVariantList const& values,
              QSqlError& error)
{
    QVariant const handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || !QByteArray(handle.typeName()).contains("conn"))
        return false;
    PGconn* pg = *static_cast<PGconn* const*>(handle.constData());
    // Idle inside a transaction: no statement of the driver is still being read.
    if (!pg || PQtransactionStatus(pg) != PQTRANS_INTRANS || columns.isEmpty())
        return false;

    QByteArray data;
    data.reserve(values.size() * 12);
    // Values run row by row: a tab follows each value and a newline follows every width-th one, so
    // two columns with values a, b, c, d give `a\tb\nc\td\n`. The check above keeps width from
    // being 0.
    qsizetype const width = columns.size();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!appendValue(data, values[i]))
            return false;
        data += (i + 1) % width == 0 ? '\n' : '\t';
    }

    QByteArray const sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
    PGresult* result = PQexec(pg, sql.constData());
    // From here on true is returned whatever happens, since the server has been asked. The
    // remaining results are read so the connection is free for the next statement.
    if (PQresultStatus(result) != PGRES_COPY_IN) {
        error = refusal(pg, result);
        PQclear(result);
        while ((result = PQgetResult(pg)))
            PQclear(result);
        return true;
    }
    PQclear(result);
    bool const sent = PQputCopyData(pg, data.constData(), int(data.size())) == 1;
    // A failed send ends the COPY with an error message, so the server rejects the partial data
    // instead of keeping it.
    if (PQputCopyEnd(pg, sent ? nullptr : "the rows could not be sent") != 1) {
        error = refusal(pg, nullptr);
        return true;
    }
    // Only the first failing result is kept in `error`.
    while ((result = PQgetResult(pg))) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !error.isValid())
            error = refusal(pg, result);
        PQclear(result);
    }
    if (!sent && !error.isValid())
        error = refusal(pg, nullptr);
    return true;
}

} // namespace orbalt::db
