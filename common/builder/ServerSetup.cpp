/*
 * Prepares a PostgreSQL server for user reports and records the schema each report connection may
 * use. setUpReportRole runs as a superuser and works in one transaction. It creates or updates the
 * report role, withholds temporary objects, the public schema and the Withheld functions from
 * PUBLIC (granting temporary objects and those functions to the programs' login), and drops
 * leftover roles, returning a line for each step. ensureScopeTable creates the scope table if it
 * is missing. scopeConnection and unscopeConnection then set or delete a backend pid's row, each
 * in its own read-write transaction.
 */
#include "ServerSetup.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

namespace orbalt::builder {

namespace {

// Doubles any embedded double quote, so a"b becomes "a""b".
QString quoted(QString const& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Without parameters the statement runs directly; with them it is prepared, bound by position and
// executed. Any failure throws EngineError with the server's text and the first 80 characters of
// the SQL.
QSqlQuery run(QSqlDatabase& conn, QString const& sql, QVariantList const& params = {})
{
    QSqlQuery q(conn);
    bool ok = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!ok || (!params.isEmpty() && !q.exec()))
        throw db::EngineError(db::ErrorCode::General, q.lastError().databaseText().simplified() + QStringLiteral(" (") + sql.left(80)
                                                          + QStringLiteral(")"));
    return q;
}

// The first column of every row, as text.
QStringList column(QSqlDatabase& conn, QString const& sql, QVariantList const& params = {})
{
    QSqlQuery q = run(conn, sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Functions no report needs that PUBLIC may call: the advisory locks the programs hold to
// coordinate, and those that make or write large objects. The programs' login keeps them.
char const* const Withheld[] = {"pg_advisory_lock", "pg_advisory_lock_shared", "pg_try_advisory_lock", "pg_try_advisory_lock_shared",
                                "pg_advisory_xact_lock", "pg_advisory_xact_lock_shared", "pg_try_advisory_xact_lock",
                                "pg_try_advisory_xact_lock_shared", "lo_create", "lo_creat", "lo_from_bytea", "lo_import", "lo_put",
                                "lo_open", "lowrite", "lo_truncate", "lo_truncate64", "lo_unlink"};

} // namespace

QStringList setUpReportRole(QSqlDatabase& admin, QString const& programsLogin, QString const& password)
{
    QStringList done;
    // An empty login means the current database's owner, read from pg_database.datdba.
    QString const login = !programsLogin.isEmpty() ? programsLogin
                                                   : column(admin, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database "
                                                                                  "WHERE datname = current_database()")).value(0);
    QString const role = QString::fromLatin1(ReportRole);
    // rolsuper is read as text, and a value starting with "t" counts as superuser.
    if (!column(admin, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).value(0).startsWith(u't'))
        throw db::EngineError(db::ErrorCode::General,
                              QStringLiteral("Run this as the server's superuser (e.g. user=postgres): it changes who may call "
                                             "functions of pg_catalog"));
    // The count comes back as text and must read exactly "1".
    if (column(admin, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {login}).value(0) != u"1")
        throw db::EngineError(db::ErrorCode::General, QStringLiteral("The server has no role %1 (the programs' login)").arg(login));
    QString verifier;
    if (!password.isEmpty()) {
        QVariant h = admin.driver()->handle();
        // The driver handle's type name is checked before the cast; any other type leaves pg null,
        // and the verifier then cannot be made.
        PGconn* pg = qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0 ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
        // With a null algorithm libpq uses the server's password_encryption setting. Only the
        // resulting verifier goes into the role statement, never the password itself.
        char* v = pg ? PQencryptPasswordConn(pg, password.toUtf8().constData(), role.toUtf8().constData(), nullptr) : nullptr;
        if (!v)
            throw db::EngineError(db::ErrorCode::General, QStringLiteral("Cannot make the password verifier: %1")
                                                              .arg(pg ? QString::fromUtf8(PQerrorMessage(pg)).simplified() : QString()));
        verifier = QString::fromUtf8(v);
        // The verifier was allocated by libpq, so libpq's own free releases it after the copy.
        PQfreemem(v);
    }
    QString const database = column(admin, QStringLiteral("SELECT current_database()")).value(0);
    // BEGIN and COMMIT are sent as plain statements. The catch below rolls back and rethrows, so a
    // failed step leaves none of these changes.
    run(admin, QStringLiteral("BEGIN"));
    try {
        bool const exists = column(admin, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {role}).value(0) == u"1";
        // Applied on ALTER as well as CREATE, so an existing role is brought to exactly these
        // attributes.
        QString const attributes = QStringLiteral("LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS");
        run(admin, QStringLiteral("%1 ROLE %2 %3%4")
                       .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), quoted(role), attributes,
                            verifier.isEmpty() ? QString() : QStringLiteral(" PASSWORD '%1'").arg(verifier)));
        done << (exists ? QStringLiteral("Role %1 kept, its attributes set") : QStringLiteral("Role %1 made")).arg(role);
        if (!verifier.isEmpty())
            done << QStringLiteral("Password of %1 set").arg(role);
        // Runs set their own limit; a connection left idle in a transaction is closed.
        run(admin, QStringLiteral("ALTER ROLE %1 SET statement_timeout = '60s'").arg(quoted(role)));
        run(admin, QStringLiteral("ALTER ROLE %1 SET idle_in_transaction_session_timeout = '60s'").arg(quoted(role)));
        run(admin, QStringLiteral("REVOKE TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(quoted(database)));
        // Only the programs' login gets TEMPORARY back; the report role is not granted it.
        run(admin, QStringLiteral("GRANT TEMPORARY ON DATABASE %1 TO %2").arg(quoted(database), quoted(login)));
        run(admin, QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        done << QStringLiteral("Temporary objects and the public schema withheld from PUBLIC in %1").arg(database);
        QStringList names;
        for (char const* f : Withheld)
            names << QString::fromLatin1(f);
        // Finds every pg_catalog function bearing a listed name. Its regprocedure text includes
        // the argument types, so each REVOKE names one exact overload. The names are passed as one
        // array literal {a,b,...}.
        QStringList const functions = column(admin, QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p WHERE "
                                                                   "p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = ANY(?::text[]) "
                                                                   "ORDER BY 1"),
                                             {u'{' + names.join(u',') + u'}'});
        for (QString const& f : functions) {
            run(admin, QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC").arg(f));
            run(admin, QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(f, quoted(login)));
        }
        done << QStringLiteral("Advisory locks and large objects withheld from PUBLIC (%1 functions), kept by %2").arg(functions.size()).arg(login);
        // Roles an earlier version made per connection; their names exactly, nothing alike.
        for (QString const& old : column(admin, QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname ~ '^orbalt_q_[0-9a-f]{16}$'"))) {
            // A role that still owns objects or holds privileges cannot be dropped, so DROP OWNED
            // runs first.
            run(admin, QStringLiteral("DROP OWNED BY %1").arg(quoted(old)));
            run(admin, QStringLiteral("DROP ROLE %1").arg(quoted(old)));
            done << QStringLiteral("Old role %1 dropped").arg(old);
        }
        run(admin, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(admin).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return done;
}

void ensureScopeTable(db::Database& owner)
{
    // to_regclass gives null for a missing table. An existing table therefore returns at once,
    // without a transaction.
    if (owner.scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {QString::fromLatin1(ScopeTable)}).toBool())
        return;
    db::Transaction tx(owner);
    // Set explicitly so this transaction can write even where the session defaults to read-only.
    owner.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
    // A transaction-scoped advisory lock makes two callers creating the table at once take turns;
    // it is released at commit.
    owner.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended('orbalt:sqlscope', 0))"));
    owner.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS orbalt_builder"));
    owner.exec(QStringLiteral("REVOKE ALL ON SCHEMA orbalt_builder FROM PUBLIC"));
    owner.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (pid integer PRIMARY KEY, schema_name text NOT NULL, "
                              "writable boolean NOT NULL)").arg(QString::fromLatin1(ScopeTable)));
    tx.commit();
}

void scopeConnection(db::Database& owner, int pid, QString const& schema, bool writable)
{
    db::Transaction tx(owner);
    owner.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
    // Drops the rows of backends that have ended, so the table keeps only live pids.
    owner.exec(QStringLiteral("DELETE FROM %1 WHERE pid NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL)")
                   .arg(QString::fromLatin1(ScopeTable)));
    // A second call for the same pid replaces its schema and writable flag. The schema is stored
    // in lower case.
    owner.exec(QStringLiteral("INSERT INTO %1 (pid, schema_name, writable) VALUES (?, ?, ?) ON CONFLICT (pid) DO UPDATE "
                              "SET schema_name = EXCLUDED.schema_name, writable = EXCLUDED.writable")
                   .arg(QString::fromLatin1(ScopeTable)),
               {pid, schema.toLower(), writable});
    tx.commit();
}

void unscopeConnection(db::Database& owner, int pid)
{
    db::Transaction tx(owner);
    owner.exec(QStringLiteral("SET TRANSACTION READ WRITE"));
    // Deleting a pid that has no row is not an error.
    owner.exec(QStringLiteral("DELETE FROM %1 WHERE pid = ?").arg(QString::fromLatin1(ScopeTable)), {pid});
    tx.commit();
}

} // namespace orbalt::builder
