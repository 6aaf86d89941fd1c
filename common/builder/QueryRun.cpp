#include "QueryRun.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>
#include <libpq-fe.h>
#include <poll.h>

namespace orbalt::builder {

namespace {

// The clock of the time limit runs while the engine works, not while the reader does.
class Wait {
public:
    explicit Wait(QueryGuard& g) : m_g(g) { m_g.beginWait(); }
    ~Wait() { m_g.endWait(); }
    Wait(Wait const&) = delete;
    Wait& operator=(Wait const&) = delete;

private:
    QueryGuard& m_g;
};

class SqliteRun : public QueryRun {
public:
    SqliteRun(QueryGuard& guard, QSqlDatabase const& conn, QString const& statement) : m_guard(guard), m_query(conn)
    {
        m_query.setForwardOnly(true);
        bool ok;
        {
            Wait w(m_guard);
            ok = m_query.exec(statement);
        }
        if (!ok)
            throw m_guard.failure(m_query.lastError());
        if (m_query.isSelect()) {
            QSqlRecord const rec = m_query.record();
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
            m_more = true;
        } else {
            affected = m_query.numRowsAffected();
        }
    }

    bool fetch(int count, std::vector<QVariantList>& rows) override
    {
        int const n = int(columns.size());
        Wait w(m_guard);
        for (int i = 0; i < count && m_more; ++i) {
            if (!m_query.next()) {
                m_more = false;
                if (m_query.lastError().isValid())
                    throw m_guard.failure(m_query.lastError());
                break;
            }
            QVariantList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c)
                row << m_query.value(c);
            rows.push_back(std::move(row));
        }
        return m_more;
    }

    bool more() const override { return m_more; }

private:
    QueryGuard& m_guard;
    QSqlQuery m_query;
    bool m_more = false;
};

PGconn* pgHandle(QSqlDatabase const& conn)
{
    QVariant v = conn.driver()->handle();
    // Qt names the type after the struct behind libpq's typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("The PostgreSQL driver gives no handle; the builder cannot read from it"));
    return *static_cast<PGconn* const*>(v.constData());
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Type numbers of the server's built-in types.
enum : Oid { BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26, Float4Oid = 700,
             Float8Oid = 701, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700 };

// A value in the server's text form as the SQL drivers give it.
QVariant pgValue(PGresult* r, int tuple, int column)
{
    Oid const type = PQftype(r, column);
    if (PQgetisnull(r, tuple, column)) {
        switch (type) {
        case BoolOid: return QVariant(QMetaType::fromType<bool>());
        case Int2Oid: case Int4Oid: return QVariant(QMetaType::fromType<int>());
        case Int8Oid: return QVariant(QMetaType::fromType<qlonglong>());
        case Float4Oid: case Float8Oid: case NumericOid: return QVariant(QMetaType::fromType<double>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    char const* text = PQgetvalue(r, tuple, column);
    int const length = PQgetlength(r, tuple, column);
    QByteArray const raw = QByteArray::fromRawData(text, length);
    switch (type) {
    case BoolOid: return raw == "t";
    case Int2Oid: case Int4Oid: return raw.toInt();
    case Int8Oid: return raw.toLongLong();
    case OidOid: return raw.toUInt();
    case Float4Oid: case Float8Oid: case NumericOid: return raw.toDouble();
    case DateOid: {
        QDate d = QDate::fromString(QString::fromLatin1(raw), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(raw));
    }
    case TimestampOid: case TimestampTzOid: {
        QString s = QString::fromLatin1(raw).replace(u' ', u'T');
        if (s.size() > 3 && (s[s.size() - 3] == u'+' || s[s.size() - 3] == u'-'))
            s += QStringLiteral(":00");
        QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(raw));
    }
    case ByteaOid: {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<unsigned char const*>(text), &n);
        if (!bytes)
            throw std::bad_alloc();
        QByteArray out(reinterpret_cast<char const*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return out;
    }
    default: return QString::fromUtf8(raw);
    }
}

class PostgresRun : public QueryRun {
public:
    PostgresRun(QueryGuard& guard, QSqlDatabase const& conn) : m_guard(guard), m_conn(pgHandle(conn)) {}

    ~PostgresRun() override
    {
        try {
            abandon();
        } catch (...) {
        }
    }

    void start(QString const& statement, QString const& firstWord, bool keepRows)
    {
        static QStringList const reading{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
                                         QStringLiteral("TABLE"), QStringLiteral("(")};
        if (reading.contains(firstWord)) {
            openCursor(statement, keepRows);
            // The cursor is a portal of the protocol: it tells its columns before any row.
            send(PQsendDescribePortal(m_conn, "orbalt_user_rows"));
            while (Result r = next()) {
                if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                    throw error(r.get());
                takeColumns(r.get());
            }
            return;
        }
        // Anything else runs as it is: its rows, if any, come in the same single-row stream.
        // The extended protocol takes one statement only; the server refuses several.
        send(PQsendQueryParams(m_conn, statement.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0));
        PQsetSingleRowMode(m_conn);
        m_streaming = true;
        m_mode = Mode::Direct;
        readStream(FirstBatch);
        // A window keeps no statement running between its batches: such results are short.
        if (keepRows)
            while (m_streaming)
                readStream(FirstBatch);
    }

    bool fetch(int count, std::vector<QVariantList>& rows) override
    {
        while (int(m_buffer.size()) < count && moreFromEngine()) {
            if (m_mode == Mode::Cursor)
                fetchBatch(count - int(m_buffer.size()));
            else
                readStream(count);
        }
        int const take = std::min<int>(count, int(m_buffer.size()));
        std::move(m_buffer.begin(), m_buffer.begin() + take, std::back_inserter(rows));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + take);
        return more();
    }

    bool more() const override { return !m_buffer.empty() || moreFromEngine(); }

private:
    enum class Mode { None, Cursor, Direct };
    static constexpr int FirstBatch = 200;

    bool moreFromEngine() const { return m_mode == Mode::Cursor ? m_cursorOpen : m_streaming; }

    void send(int ok)
    {
        if (!ok)
            throw db::EngineError(db::ErrorCode::General,
                                  QStringLiteral("The server cannot take the query: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()));
        m_inProgress = true;
    }

    // The next result of the statement in progress; nullptr when it has no more. Keeps the
    // window's events going, and asks the server to cancel on a stop or past the time limit.
    Result next()
    {
        Wait w(m_guard);
        bool cancelled = false;
        while (PQisBusy(m_conn)) {
            if (!cancelled && (m_guard.stopRequested() || m_guard.overTime())) {
                if (PGcancel* c = PQgetCancel(m_conn)) {
                    char message[256];
                    PQcancel(c, message, sizeof message);
                    PQfreeCancel(c);
                }
                cancelled = true;
            }
            pollfd p{PQsocket(m_conn), POLLIN, 0};
            if (p.fd < 0)
                break;
            poll(&p, 1, 50);
            if (!PQconsumeInput(m_conn))
                break;
            m_guard.pumpEvents();
        }
        Result r(PQgetResult(m_conn));
        if (!r)
            m_inProgress = false;
        return r;
    }

    // The error of a failed result, after the statement's remaining results are read.
    db::EngineError error(PGresult* r)
    {
        QString const state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        QString const message = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)
                                                      ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)
                                                      : PQerrorMessage(m_conn))
                                    .trimmed();
        drain();
        if (state == u"57014")
            return m_guard.stopRequested() ? m_guard.stopped() : m_guard.timedOut();
        if (state == u"53200" || message.contains(QStringLiteral("out of memory")))
            return m_guard.tooBig();
        return m_guard.failure(QSqlError(QString(), message, QSqlError::StatementError, state));
    }

    void drain()
    {
        while (m_inProgress)
            next();
    }

    // A statement of the program's own, its results read to the end; throws on a failure.
    void command(char const* sql)
    {
        send(PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0));
        std::optional<db::EngineError> failed;
        while (Result r = next()) {
            ExecStatusType const s = PQresultStatus(r.get());
            if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && !failed)
                failed = error(r.get());
        }
        if (failed)
            throw *failed;
        checkStop();
    }

    void checkStop()
    {
        if (m_guard.stopRequested())
            throw m_guard.stopped();
        if (m_guard.overTime())
            throw m_guard.timedOut();
    }

    // A cursor over the statement in the run's transaction; for a window, one the server
    // keeps after that transaction (the server then reads every row as the run commits).
    void openCursor(QString const& statement, bool keepRows)
    {
        QByteArray const declare = (keepRows ? QByteArrayLiteral("DECLARE orbalt_user_rows NO SCROLL CURSOR WITH HOLD FOR ")
                                             : QByteArrayLiteral("DECLARE orbalt_user_rows NO SCROLL CURSOR FOR "))
                                   + statement.toUtf8();
        command(declare.constData());
        m_mode = Mode::Cursor;
        m_cursorOpen = true;
        // The server reads the rows for a kept cursor as its transaction commits: committed
        // here, that work can be stopped and timed like any other (the Select run changed
        // nothing; the guard's own end of the run then finds no transaction).
        if (keepRows)
            command("COMMIT");
    }

    // One FETCH, its rows taken one at a time.
    void fetchBatch(int count)
    {
        QByteArray const sql = "FETCH FORWARD " + QByteArray::number(count) + " FROM orbalt_user_rows";
        send(PQsendQueryParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0));
        PQsetSingleRowMode(m_conn);
        m_streaming = true;
        int got = 0;
        while (m_streaming)
            got += readStream(count);
        if (got < count)
            closeCursor();
    }

    // Reads up to `count` rows of the statement in progress into the buffer; returns how many.
    int readStream(int count)
    {
        int got = 0;
        while (got < count) {
            Result r = next();
            if (!r) {
                m_streaming = false;
                break;
            }
            switch (PQresultStatus(r.get())) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:   // the end of the rows: none of its own in single-row mode
                takeColumns(r.get());
                for (int i = 0; i < PQntuples(r.get()); ++i, ++got)
                    m_buffer.push_back(row(r.get(), i));
                break;
            case PGRES_COMMAND_OK:
                if (m_mode == Mode::Direct)
                    affected = QByteArray(PQcmdTuples(r.get())).toInt();
                break;
            default:
                m_streaming = false;
                throw error(r.get());
            }
        }
        checkStop();
        return got;
    }

    void takeColumns(PGresult* r)
    {
        if (m_haveColumns)
            return;
        for (int c = 0; c < PQnfields(r); ++c)
            columns << QString::fromUtf8(PQfname(r, c));
        m_haveColumns = true;
        if (m_mode == Mode::Direct)
            affected = -1;
    }

    QVariantList row(PGresult* r, int tuple)
    {
        QVariantList out;
        int const n = PQnfields(r);
        out.reserve(n);
        for (int c = 0; c < n; ++c) {
            if (PQgetlength(r, tuple, c) > m_guard.valueLimit()) {
                m_streaming = false;
                abandon();
                throw m_guard.tooBig();
            }
            out << pgValue(r, tuple, c);
        }
        return out;
    }

    void closeCursor()
    {
        if (!std::exchange(m_cursorOpen, false))
            return;
        command("CLOSE orbalt_user_rows");
    }

    // Leaves the connection idle after a failure or when the reader stops early.
    void abandon()
    {
        if (m_inProgress) {
            if (PGcancel* c = PQgetCancel(m_conn)) {
                char message[256];
                PQcancel(c, message, sizeof message);
                PQfreeCancel(c);
            }
            while (m_inProgress) {
                Result r(PQgetResult(m_conn));
                if (!r)
                    m_inProgress = false;
            }
        }
        m_streaming = false;
        m_buffer.clear();
        // No stop or time limit keeps the cursor open; in a failed transaction the guard's
        // rollback closes it.
        if (std::exchange(m_cursorOpen, false))
            Result(PQexec(m_conn, "CLOSE orbalt_user_rows"));
    }

    QueryGuard& m_guard;
    PGconn* m_conn;
    Mode m_mode = Mode::None;
    bool m_inProgress = false;
    bool m_streaming = false;
    bool m_cursorOpen = false;
    bool m_haveColumns = false;
    std::deque<QVariantList> m_buffer;
};

// A result read whole already (a change's).
class HeldRun : public QueryRun {
public:
    explicit HeldRun(QueryResult result) : m_rows(std::move(result.rows))
    {
        columns = std::move(result.columns);
        affected = result.affected;
    }
    bool fetch(int count, std::vector<QVariantList>& rows) override
    {
        for (; count > 0 && m_next < m_rows.size(); --count)
            rows.push_back(std::move(m_rows[m_next++]));
        return more();
    }
    bool more() const override { return m_next < m_rows.size(); }

private:
    std::vector<QVariantList> m_rows;
    size_t m_next = 0;
};

} // namespace

std::unique_ptr<QueryRun> heldRun(QueryResult result)
{
    return std::make_unique<HeldRun>(std::move(result));
}

std::unique_ptr<QueryRun> startSqliteRun(QueryGuard& guard, QSqlDatabase const& conn, QString const& statement)
{
    return std::make_unique<SqliteRun>(guard, conn, statement);
}

std::unique_ptr<QueryRun> startPostgresRun(QueryGuard& guard, QSqlDatabase const& conn, QString const& statement,
                                           QString const& firstWord, bool keepRows)
{
    auto run = std::make_unique<PostgresRun>(guard, conn);
    run->start(statement, firstWord, keepRows);
    return run;
}

} // namespace orbalt::builder
