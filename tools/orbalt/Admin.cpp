/*
 * Parses the orbalt command line, runs the one subcommand given, and turns refusals and engine
 * errors into a message on io.err and an exit code. The set-up steps are checked in a fixed order.
 * server report-role needs only a superuser connection, and init needs no password. Every other
 * command needs an initialised data root and a password the login window accepts, checked against
 * the master database before any work. Command sets from the other command files are dispatched in
 * the same chain as the built-in commands. Passwords and secrets come from the environment,
 * standard input or a prompt without echo, never from the arguments.
 */
#include "Admin.h"

#include "AccountCommands.h"
#include "ClosingCommands.h"
#include "CustomReportCommands.h"
#include "DemoData.h"
#include "FinancialReportCommands.h"
#include "JournalCommands.h"
#include "ListingCommands.h"
#include "MaintainCommands.h"
#include "ReportCommands.h"
#include "StockCommands.h"
#include "StockReportCommands.h"

#include "auth/Login.h"
#include "builder/ServerSetup.h"
#include "store/Migration.h"
#include "store/Store.h"
#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <chrono>
#include <thread>

namespace orbalt::admin {

namespace {

using store::Store;
using store::StoreError;

// Thrown for a request refused before or beside the store's own checks; run prints its message and
// returns 2.
struct Refusal {
    QString message;
};

// ORBALT_PASSWORD takes precedence over the prompt. With neither, or an empty answer, the command
// is refused rather than tried without a password.
QString presentedPassword(Io const& io)
{
    QString pw = qEnvironmentVariable("ORBALT_PASSWORD");
    if (pw.isEmpty() && io.askPassword)
        pw = io.askPassword(QStringLiteral("Password: "));
    if (pw.isEmpty())
        throw Refusal{QStringLiteral("no password given (set ORBALT_PASSWORD or type it at the prompt)")};
    return pw;
}

// A secret for a password command: a line of standard input, or asked without echo when that
// input is the terminal (a new password twice); never from the command line.
QString readSecret(Io const& io, QString const& prompt, bool isNew)
{
    // Without a way to tell whether input is a terminal, without a prompt, or with piped input,
    // one line is read from standard input. When even that reader is missing, the result is an
    // empty string. In this path a new password is taken only once.
    if (!io.stdinIsTerminal || !io.stdinIsTerminal() || !io.askPassword)
        return io.readStdinLine ? io.readStdinLine() : QString();
    QString const typed = io.askPassword(prompt);
    // A new password typed at the terminal is asked again and must match exactly.
    if (isNew && io.askPassword(QStringLiteral("Again: ")) != typed)
        throw Refusal{QStringLiteral("the two entries differ; nothing was changed")};
    return typed;
}

QString rightsText(db::Rights rights)
{
    // Every rights value other than Full is shown as readonly.
    return rights == db::Rights::Full ? QStringLiteral("full") : QStringLiteral("readonly");
}

QString locationText(db::DbLocation const& loc)
{
    // PostgreSQL aliases show their schema; all others show the file path.
    return loc.backend == db::Backend::Postgres ? QStringLiteral("postgresql schema ") + loc.schema : loc.path;
}

} // namespace

int run(QStringList const& args, Io const& io)
{
    CLI::App app{"Orbalt administration: data root, companies, fiscal years, aliases, passwords", "orbalt"};
    // Exactly one top-level subcommand is required. Groups such as company, year and password each
    // require one of their own.
    app.require_subcommand(1);
    app.set_version_flag("-v,--version", "orbalt (Orbalt) " ORBALT_VERSION);
    std::string dataRoot;
    app.add_option("--data-root", dataRoot, "Data root folder (overrides the setting)");

    auto* init = app.add_subcommand("init", "Create the data root, master database, empty year template and first user password");
    auto* demo = app.add_subcommand("demo", "Create a demo company with a year of books (on an initialised data root)");

    auto* company = app.add_subcommand("company", "Companies");
    company->require_subcommand(1);
    int compNo = 0;
    std::string compName;
    auto* companyAdd = company->add_subcommand("add", "Add a company");
    companyAdd->add_option("--no", compNo, "Company number (1 to 99999)")->required();
    companyAdd->add_option("--name", compName, "Company name")->required();
    auto* companyList = company->add_subcommand("list", "List the companies");

    auto* year = app.add_subcommand("year", "Fiscal years");
    year->require_subcommand(1);
    int yearComp = 0;
    std::string yearText;
    auto* yearAdd = year->add_subcommand("add", "Add a fiscal year: folder, alias and tables from the template");
    auto* yearDelete = year->add_subcommand("delete", "Delete a fiscal year with its folder and alias");
    for (auto* sub : {yearAdd, yearDelete}) {
        sub->add_option("--company", yearComp, "Company number")->required();
        sub->add_option("--year", yearText, "Year, four digits")->required();
    }
    auto* yearList = year->add_subcommand("list", "List fiscal years");
    std::optional<int> listComp;
    yearList->add_option("--company", listComp, "Only this company");

    auto* alias = app.add_subcommand("alias", "Aliases of this workstation");
    alias->require_subcommand(1);
    auto* aliasList = alias->add_subcommand("list", "List the aliases");

    auto* password = app.add_subcommand("password", "Passwords");
    password->require_subcommand(1);
    std::string rights;
    auto* passwordAdd = password->add_subcommand("add", "Add a user password read from standard input (asked twice without echo on a terminal)");
    // rights is shared by add and change. change leaves it empty when --rights is not given.
    passwordAdd->add_option("--rights", rights, "full or readonly")->required()->check(CLI::IsMember({"full", "readonly"}));
    auto* passwordList = password->add_subcommand("list", "List the passwords: number, kind and rights (never the passwords)");
    auto* passwordChange = password->add_subcommand("change", "Replace a user password: the old one, then the new one, "
                                                              "read from standard input (asked without echo on a terminal)");
    passwordChange->add_option("--rights", rights, "full or readonly (default: as before)")->check(CLI::IsMember({"full", "readonly"}));
    auto* passwordRemove = password->add_subcommand("remove", "Remove a user password read from standard input (asked without "
                                                              "echo on a terminal); the last one with full rights stays");

    auto* migrateCmd = app.add_subcommand("migrate", "Move every database of the data tree to the other backend");
    std::string migrateTo;
    migrateCmd->add_option("--to", migrateTo, "postgresql or sqlite")->required()->check(CLI::IsMember({"postgresql", "sqlite"}));

    auto* server = app.add_subcommand("server", "PostgreSQL server set-up by its administrator");
    server->require_subcommand(1);
    auto* reportRole = server->add_subcommand("report-role", "Once per books database, as the server's superuser: make the role the "
                                                               "report builder logs in as (orbalt_report) and withhold from other roles "
                                                               "what users' SQL must not reach");
    std::string adminConn, roleLogin;
    bool rolePassword = false;
    reportRole->add_option("--admin", adminConn, "libpq connection string of a superuser to the books' database "
                                                 "(e.g. \"host=books-server dbname=orbalt user=postgres\")")->required();
    reportRole->add_option("--login", roleLogin, "The programs' login (default: the owner of the database)");
    reportRole->add_flag("--password", rolePassword, "Set the role's password, read from standard input (asked twice without echo on a terminal)");

    CommandSet accountCommands = addAccountCommands(app);
    // addListingCommands and addCustomReportCommands are each given the set returned before them,
    // and only the last set is kept here.
    CommandSet reportCommands = addCustomReportCommands(app, addListingCommands(app, addReportCommands(app)));
    CommandSet journalCommands = addJournalCommands(app);
    CommandSet closingCommands = addClosingCommands(app);
    CommandSet financialCommands = addFinancialReportCommands(app);
    CommandSet stockCommands = addStockCommands(app);
    CommandSet maintainCommands = addMaintainCommands(app);
    CommandSet stockReportCommands = addStockReportCommands(app);

    std::vector<std::string> argv;
    // CLI11's vector form of parse takes the arguments in reverse order. args is used as the
    // arguments alone, without a program name.
    for (auto it = args.crbegin(); it != args.crend(); ++it)
        argv.push_back(it->toStdString());
    try {
        app.parse(argv);
    } catch (CLI::CallForHelp const&) {
        io.out(QString::fromStdString(app.help()));
        return 0;
    } catch (CLI::CallForVersion const& e) {
        io.out(QString::fromStdString(e.what()));
        return 0;
    } catch (CLI::ParseError const& e) {
        // Help of a subcommand comes the same way.
        if (e.get_exit_code() == 0) {
            // A subcommand's --help also prints the top-level help, not the subcommand's own.
            io.out(QString::fromStdString(app.help()));
            return 0;
        }
        // Any other parse error, such as an unknown option or a missing required one, ends with 2
        // before any setting is read.
        io.err(QString::fromStdString(e.what()));
        return 2;
    }

    try {
        store::Settings settings(QString::fromStdString(dataRoot));
        QFileInfo rootInfo(settings.dataRoot());
        // A data root that does not exist passes here, so init can create it. One that exists but
        // is not a folder, or cannot be read, is refused.
        if (rootInfo.exists() && (!rootInfo.isDir() || !rootInfo.isReadable()))
            throw Refusal{QStringLiteral("cannot read the data root %1").arg(settings.dataRoot())};
        db::Session session;

        // Runs before the data root and password checks, since it needs only the superuser's
        // connection string.
        if (*reportRole) {
            auto dialect = db::makeDialect(db::Backend::Postgres);
            QString const name = QStringLiteral("ServerAdmin");
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase(dialect->driverName(), name);
                dialect->setConnectionParameters(admin, {db::Backend::Postgres, {}, QString::fromStdString(adminConn), {}});
                if (!admin.open())
                    throw Refusal{QStringLiteral("cannot connect as the administrator: %1").arg(admin.lastError().databaseText().simplified())};
                // The role's password is read only with --password; otherwise an empty string is
                // passed on.
                QString const password = rolePassword ? readSecret(io, QStringLiteral("Password of orbalt_report: "), true) : QString();
                for (QString const& line : builder::setUpReportRole(admin, QString::fromStdString(roleLogin), password))
                    io.out(line);
                admin.close();
            }
            QSqlDatabase::removeDatabase(name);
            return 0;
        }

        // init runs before any password check; it is the step that creates the first password.
        if (*init) {
            Store st(settings, session);
            st.init();
            io.out(QStringLiteral("Initialised %1").arg(settings.dataRoot()));
            return 0;
        }

        // Every command past this point needs an initialised data root and a user's password.
        if (!Store(settings, session).isInitialised())
            throw Refusal{QStringLiteral("no data root at %1 (run 'orbalt init')").arg(settings.dataRoot())};
        // The same passwords as the login window: a user's, never a built-in key.
        QString const typed = presentedPassword(io);
        if (!auth::Login(settings).accepts(typed))
            throw db::EngineError(db::ErrorCode::InvalidPassword, QStringLiteral("Invalid password"));
        // The accepted password goes into the session before any Store is built from it.
        session.addPassword(typed);
        Store st(settings, session);
        st.master();   // checks the password now, before any work
        // Commands that change the master database; those that change a year's books refuse a
        // closed year through store::writableYear.
        if (*demo || *companyAdd || *yearAdd || *password || *migrateCmd)
            store::requireFullRights(st);

        // A migration ends here and never reaches the dispatch chain below.
        if (*migrateCmd) {
            bool toServer = migrateTo == "postgresql";
            // A move to the server needs a connection string before anything is copied.
            if (toServer && settings.pgConnection().isEmpty())
                throw Refusal{QStringLiteral("set PgConnection in orbalt.ini or ORBALT_PG to the server's connection string")};
            // Tests stop a migration at a named step (ORBALT_MIGRATE_PAUSE_AT) to kill the process there.
            QString const pauseAt = qEnvironmentVariable("ORBALT_MIGRATE_PAUSE_AT");
            // Called by the migration at each named step. On a matching step the hook prints it
            // and never returns, leaving the process to be killed at that point.
            auto const reached = [&](QString const& step) {
                if (step != pauseAt)
                    return;
                io.err(QStringLiteral("paused at ") + step);
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            };
            // The target is the same settings moved to the other backend, with the configured
            // PostgreSQL connection.
            auto result = store::migrate(settings, settings.onBackend(toServer ? db::Backend::Postgres : db::Backend::Sqlite,
                                                                      settings.pgConnection()),
                                         reached, progressOf(io));
            if (result.restarted)
                io.out(QStringLiteral("The target held an interrupted migration; it was removed and copied again."));
            for (auto const& line : result.checked)
                io.out(line);
            io.out(QStringLiteral("Migrated %1 databases, %2 rows; counts and money sums agree. "
                                  "Set Backend=%3 in orbalt.ini (or ORBALT_BACKEND) on every workstation.")
                       .arg(result.databases).arg(result.rows).arg(QString::fromStdString(migrateTo)));
            return 0;
        }

        // Only one branch runs: the first one whose subcommand was parsed.
        if (*demo) {
            io.out(createDemoData(st));
        } else if (*companyAdd) {
            st.addCompany(compNo, QString::fromStdString(compName));
            io.out(QStringLiteral("Added company %1").arg(compNo));
        } else if (*companyList) {
            for (auto const& c : st.companies())
                io.out(QStringLiteral("%1\t%2").arg(c.no).arg(c.name));
        } else if (*yearAdd) {
            st.addYear(yearComp, QString::fromStdString(yearText));
            io.out(QStringLiteral("Added year %1 of company %2 (alias %3)")
                       .arg(QString::fromStdString(yearText)).arg(yearComp)
                       .arg(store::DataRoot::aliasName(yearComp, QString::fromStdString(yearText))));
        } else if (*yearDelete) {
            st.deleteYear(yearComp, QString::fromStdString(yearText));
            io.out(QStringLiteral("Deleted year %1 of company %2").arg(QString::fromStdString(yearText)).arg(yearComp));
        } else if (*yearList) {
            for (auto const& y : st.years(listComp)) {
                // closed is tested before posted, so a year marked both ways shows as read-only.
                QString state = y.closed ? QStringLiteral("closed, read-only")
                                : y.posted ? QStringLiteral("closed, entry allowed")
                                           : QStringLiteral("open");
                io.out(QStringLiteral("%1\t%2\t%3\t%4").arg(y.company).arg(y.year, y.alias, state));
            }
        } else if (*aliasList) {
            // The aliases are registered before they are listed.
            st.registerAllAliases();
            auto all = st.aliases().aliases();
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                io.out(QStringLiteral("%1\t%2").arg(it.key(), locationText(it.value())));
        } else if (accountCommands.selected()) {
            accountCommands.run(st, io);
        } else if (reportCommands.selected()) {
            reportCommands.run(st, io);
        } else if (journalCommands.selected()) {
            journalCommands.run(st, io);
        } else if (closingCommands.selected()) {
            closingCommands.run(st, io);
        } else if (financialCommands.selected()) {
            financialCommands.run(st, io);
        } else if (stockCommands.selected()) {
            stockCommands.run(st, io);
        } else if (maintainCommands.selected()) {
            maintainCommands.run(st, io);
        } else if (stockReportCommands.selected()) {
            stockReportCommands.run(st, io);
        } else if (*passwordAdd) {
            // --rights is required for add and checked against the two names, so only full or
            // readonly can arrive here.
            st.addPassword(readSecret(io, QStringLiteral("New password: "), true), rights == "full" ? db::Rights::Full : db::Rights::ReadOnly);
            io.out(QStringLiteral("Password added"));
        } else if (*passwordList) {
            for (auto const& p : st.passwords())
                io.out(QStringLiteral("%1\t%2\t%3").arg(p.no).arg(p.kind, rightsText(p.rights)));
        } else if (*passwordChange) {
            // The old password comes first, then the new one, asked twice on a terminal. Piped
            // input gives one line for each.
            QString const old = readSecret(io, QStringLiteral("Old password: "), false);
            QString const replacement = readSecret(io, QStringLiteral("New password: "), true);
            // Without --rights, newRights stays empty and the password keeps its rights, as the
            // option's help says.
            std::optional<db::Rights> newRights;
            if (!rights.empty())
                newRights = rights == "full" ? db::Rights::Full : db::Rights::ReadOnly;
            st.changePassword(old, replacement, newRights);
            io.out(QStringLiteral("Password changed"));
        } else if (*passwordRemove) {
            st.removePassword(readSecret(io, QStringLiteral("Password to remove: "), false));
            io.out(QStringLiteral("Password removed"));
        }
        return 0;
    } catch (Refusal const& r) {
        io.err(r.message);
        return 2;
    } catch (StoreError const& e) {
        io.err(e.message());
        return 2;
    } catch (db::Cancelled const&) {   // Ctrl+C on a terminal: the work undid itself
        io.err(QStringLiteral("stopped; nothing was changed"));
        return 2;
    } catch (db::EngineError const& e) {
        // A wrong password, read-only rights, and the data errors listed below end with 2. Any
        // other engine error ends with 1.
        switch (e.code()) {
        case db::ErrorCode::InvalidPassword:
            io.err(QStringLiteral("wrong password"));
            return 2;
        case db::ErrorCode::ReadOnly:
            io.err(QStringLiteral("this password has read-only rights: nothing was changed"));
            return 2;
        case db::ErrorCode::KeyViolation:
        case db::ErrorCode::RequiredMissing:
        case db::ErrorCode::AmountOutOfRange:
        case db::ErrorCode::TableBusy:
            io.err(e.message());
            return 2;
        default:
            io.err(e.message());
            return 1;
        }
    }
}

} // namespace orbalt::admin
