// Every export and report command over books whose reading fails part-way: on SQLite a page of
// the table it reads is overwritten with garbage; on PostgreSQL the server ends the reading
// connection when it reaches the middle of that table. Each command must end with one line
// naming the cause and leave its --out file as it was (or not create it).
#include "Admin.h"

#include "TestEngines.h"

#include "db/Money.h"
#include "store/Store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace orbalt;

constexpr int Vouchers = 600;    // two journal lines each: GlTrData spans dozens of pages
constexpr int Extra = 300;       // accounts, cost centres, companies and receipts added to the demo

// A fixture per engine that adds enough rows to the demo books for every table read to span many
// pages.
struct DamagedBooks : ::testing::TestWithParam<QString> {
    std::unique_ptr<test::TestPlace> place;
    QStringList out, err;
    QString year = QString::number(QDate::currentDate().year());

    bool sqlite() const { return GetParam() == u"sqlite"; }
    QString root() const { return place->dirPath(QStringLiteral("Data")); }

    void SetUp() override
    {
        place = std::make_unique<test::TestPlace>(GetParam());
        place->useForPrograms();
        ASSERT_EQ(run(QStringLiteral("init")), 0) << err.join(u'\n').toStdString();
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run(QStringLiteral("demo")), 0) << err.join(u'\n').toStdString();
        // Companies numbered 2 to 301 are added to the master database in one transaction.
        withBooks(false, [&](db::Database& master) {
            db::Transaction tx(master);
            for (int i = 2; i < 2 + Extra; ++i)
                master.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                .arg(master.quote(u"CompData"), master.quote(u"Comp_No"), master.quote(u"Comp_AName")),
                            {i, QStringLiteral("Trading company number %1 of the group").arg(i)});
            tx.commit();
        });
        // The year's books get the accounts, cost centres, receipts and vouchers from addBooks.
        withBooks(true, [&](db::Database& books) { addBooks(books); });
    }

    // Vouchers, accounts, cost centres and receipts enough for every table read to span pages.
    void addBooks(db::Database& db)
    {
        auto const& dl = db.dialect();
        // Quotes the table and column names for the engine's dialect and binds one "?" for each
        // value.
        auto insert = [&](QString const& table, QStringList names, QVariantList const& values) {
            for (auto& n : names)
                n = db.quote(n);
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(db.quote(table), names.join(u", "), QStringList(values.size(), QStringLiteral("?")).join(u", ")),
                    values);
        };
        // Turns a whole number of units into the dialect's stored form for money.
        auto money = [&](int units) { return dl.toDb(db::FieldType::Money, QVariant::fromValue(db::Money::fromDouble(units))); };
        db::Transaction tx(db);
        // Purchases, a trading account, so that the trading statement has lines to print.
        insert(QStringLiteral("AccData"), {"Acc_No", "Acc_AName", "Acc_D_C", "Acc_Kind", "Acc_Up_No", "Acc_Bs"},
               {"5", "Purchases", "Debit", "Master", "", "TAccount"});
        insert(QStringLiteral("AccData"), {"Acc_No", "Acc_AName", "Acc_D_C", "Acc_Kind", "Acc_Up_No", "Acc_Bs"},
               {"51", "Goods bought", "Debit", "Branch", "5", "TAccount"});
        // Each pass adds account 11100+i under account 11, cost centre 2+i, and receipt 1+i with
        // one line of 10+i units. For example, i = 0 gives account 11100 and a line of 10.
        for (int i = 0; i < Extra; ++i) {
            insert(QStringLiteral("AccData"), {"Acc_No", "Acc_AName", "Acc_D_C", "Acc_Kind", "Acc_Up_No", "Acc_Bs"},
                   {QString::number(11100 + i), QStringLiteral("Petty cash box of branch %1").arg(i), "Debit", "Branch", "11",
                    "Balance Sheet"});
            insert(QStringLiteral("CostData"), {"Cost_No", "Cost_AName"}, {2 + i, QStringLiteral("Branch office %1 of the northern region's sales network").arg(i)});
            insert(QStringLiteral("RecData"), {"Rec_No", "IsRec", "Rec_Date", "Rec_Name", "Rec_Kind", "Rec_AccN"},
                   {1 + i, "True", dl.toDb(db::FieldType::Date, QDate(year.toInt(), 3, 1)),
                    QStringLiteral("Customer payment %1").arg(i), "Cash", "1101"});
            insert(QStringLiteral("RecTrData"), {"Rec_No", "IsRec", "RecTr_Count", "RecTr_Amount", "RecTr_AccNo", "RecTr_Des"},
                   {1 + i, "True", 1 + i, money(10 + i), "31", QStringLiteral("Settlement of invoice %1").arg(i)});
        }
        // count is pre-incremented, so the journal lines are numbered 101 to 1300, two per
        // voucher.
        int count = 100;
        for (int v = 100; v < 100 + Vouchers; ++v) {
            // Dates spread over the months and days: v = 100 gives month 1 + 4 = 5 and day 1 + 16
            // = 17.
            QVariant date = dl.toDb(db::FieldType::Date, QDate(year.toInt(), 1 + v % 12, 1 + v % 28));
            QString text = QStringLiteral("Cash sales of day %1, counter and card receipts").arg(v);
            insert(QStringLiteral("GlData"), {"Gl_No", "Gl_Date", "Gl_CostNo", "Gl_Rem"}, {v, date, 1, text});
            // Cash of many branches, so that the monthly sums span pages too.
            QString const debit = v % 2 ? QString::number(11100 + v % Extra) : QStringLiteral("51");
            // Each voucher balances: v is debited to the chosen account and credited to 31.
            for (auto [acc, d, c] : {std::tuple{debit, v, 0}, std::tuple{QStringLiteral("31"), 0, v}})
                insert(QStringLiteral("GlTrData"),
                       {"Gl_No", "GL_Count", "GlTr_AccNo", "GlTr_D", "GlTr_C", "GlTr_Rem", "Gltr_Date", "CostNo", "Gltr_KindD"},
                       {v, ++count, acc, money(d), money(c), text, date, 1, "General"});
        }
        tx.commit();
    }

    int run(QString const& line)
    {
        out.clear();
        err.clear();
        admin::Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
                     [](QString const&) { return QString(); }, [] { return QString(); }};
        // SkipEmptyParts drops empty pieces from the split, so doubled spaces in a command line
        // are ignored.
        return admin::run(QStringList{QStringLiteral("--data-root"), root()} + line.split(u' ', Qt::SkipEmptyParts), io);
    }

    // The year's books (or the master database), open as the owner; closed again on return.
    template <typename F>
    void withBooks(bool yearBooks, F&& f)
    {
        // Each call opens its own session with the owner's password, and the books are closed when
        // st is destroyed on return.
        db::Session session;
        session.addPassword(QStringLiteral("7593"));
        store::Store st(store::Settings(root()), session);
        if (yearBooks)
            f(*st.openYear(1, year));
        else
            f(st.master());
    }

    QString databaseFile(bool yearBooks)
    {
        QString path;
        withBooks(yearBooks, [&](db::Database& db) { path = db.location().path; });
        return path;
    }

    // SQLite: garbage over a leaf page in the middle of the table; returns the file as it was.
    QByteArray damagePage(QString const& file, QString const& table)
    {
        // Pages are found through Qt's SQLite driver on a connection named "damage", separate from
        // the program's store.
        int pageSize = 0;
        QList<int> leaves;
        {
            QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            conn.setDatabaseName(file);
            EXPECT_TRUE(conn.open());
            QSqlQuery q(conn);
            // A TRUNCATE checkpoint copies the WAL into the main file and empties the log, so the
            // overwritten page is the one a reader will see.
            EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            pageSize = q.value(0).toInt();
            // The dbstat virtual table lists the table's leaf pages by number.
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' ORDER BY pageno")
                                   .arg(table)))
                << q.lastError().text().toStdString();
            while (q.next())
                leaves << q.value(0).toInt();
            // Releasing the query before closing, and removing the connection only once conn has
            // left scope, lets Qt drop the connection cleanly.
            q = QSqlQuery();
            conn.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        // At least three leaves are needed so that the damaged middle page has good pages on both
        // sides.
        EXPECT_GE(leaves.size(), 3) << table.toStdString() << " is too small to damage in its middle";
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));   // a page there would hide the damage
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray whole = f.readAll();
        // SQLite pages are numbered from 1, so page p starts at (p − 1) × pageSize. With 10
        // leaves, the middle one is the leaf at index 5.
        f.seek(qint64(leaves.value(leaves.size() / 2) - 1) * pageSize);
        f.write(QByteArray(pageSize, char(0xA5)));
        // The caller gets the file's contents from before the overwrite, so it can restore them
        // later.
        return whole;
    }

    // PostgreSQL: the table becomes a view over it that ends the reading connection at its
    // `after`-th row, as an administrator's pg_terminate_backend would.
    void cutReads(bool yearBooks, QString const& table, int after)
    {
        withBooks(yearBooks, [&](db::Database& db) {
            // The row counter lives in a session setting, read as 0 when unset. set_config with
            // false keeps it for the whole session. When the count reaches after, the backend
            // terminates itself, and pg_sleep holds the query until the termination arrives.
            db.exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION cut_read(after integer) RETURNS boolean LANGUAGE plpgsql AS $$ "
                "DECLARE n integer := coalesce(nullif(current_setting('orbalt_test.rows', true), ''), '0')::integer + 1; "
                "BEGIN PERFORM set_config('orbalt_test.rows', n::text, false); "
                "IF n = after THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(30); END IF; "
                "RETURN true; END $$"));
            // The table is renamed aside, and a view with its old name filters every row through
            // cut_read, so the commands read through the counter without any change.
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db.quote(table), db.quote(table + QStringLiteral("_kept"))));
            db.exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2 WHERE cut_read(%3)")
                        .arg(db.quote(table), db.quote(table + QStringLiteral("_kept"))).arg(after));
        });
    }

    // Reverses cutReads by dropping the view and giving the kept table its name back.
    void mendReads(bool yearBooks, QString const& table)
    {
        withBooks(yearBooks, [&](db::Database& db) {
            db.exec(QStringLiteral("DROP VIEW %1").arg(db.quote(table)));
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db.quote(table + QStringLiteral("_kept")), db.quote(table)));
        });
    }
};

QStringList entries(QString const& dir)
{
    // Hidden files are listed too, so a leftover temporary output would show up.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST_P(DamagedBooks, EveryExportAndReportFailsWithOneLineAndWritesNothing)
{
    struct Case {
        const char* command;   // %Y the year, %O the output file
        const char* table;     // the table whose reading fails; cases of one table follow each other
    };
    const Case cases[] = {
        {"journal export --company 1 --year %Y --format csv --out %O.csv", "GlTrData"},
        {"journal export --company 1 --year %Y --format ledger --out %O.journal", "GlTrData"},
        {"report vouchers --company 1 --year %Y --out %O.pdf", "GlTrData"},
        {"report vouchers --company 1 --year %Y --total --format csv --out %O.csv", "GlTrData"},
        {"report ledger --company 1 --year %Y --out %O.pdf", "GlTrData"},
        {"report ledger --company 1 --year %Y --format csv --out %O.csv", "GlTrData"},
        {"report statement --company 1 --year %Y --out %O.pdf", "GlTrData"},
        // The statements read whole months from the journal's monthly sums.
        {"report trial-balance --company 1 --year %Y --out %O.pdf", "GlTrMonth"},
        {"report trial-balance --company 1 --year %Y --format xlsx --out %O.xlsx", "GlTrMonth"},
        {"report profit-loss --company 1 --year %Y --format csv --out %O.csv", "GlTrMonth"},
        {"report trading --company 1 --year %Y --out %O.pdf", "GlTrMonth"},
        {"report balance-sheet --company 1 --year %Y --format xlsx --out %O.xlsx", "GlTrMonth"},
        {"report receipts --company 1 --year %Y --format xlsx --out %O.xlsx", "RecTrData"},
        {"report receipts --company 1 --year %Y --total --format csv --out %O.csv", "RecTrData"},
        // The chart listing takes its movements from the monthly sums, not the journal.
        {"report accounts --company 1 --year %Y --format csv --out %O.csv", "AccData"},
        {"report accounts --company 1 --year %Y --out %O.pdf", "AccData"},
        {"account export --company 1 --year %Y --out %O.csv", "AccData"},
        {"report cost-centres --company 1 --year %Y --out %O.pdf", "CostData"},
        {"costcentre export --company 1 --year %Y --out %O.csv", "CostData"},
        {"report companies --company 1 --format xlsx --out %O.xlsx", "CompData"},
    };
    auto command = [&](Case const& c, QString const& out) {
        return QString::fromLatin1(c.command).replace(QStringLiteral("%Y"), year).replace(QStringLiteral("%O"), out);
    };
    // Each case gets its own output folder, numbered by its position in cases.
    auto dir = [&](Case const& c) { return place->dirPath(QStringLiteral("out%1").arg(&c - cases)); };
    // Whole books read well: what follows is about the damage alone.
    for (auto const& c : cases)
        EXPECT_EQ(run(command(c, place->dirPath(QStringLiteral("whole%1").arg(&c - cases)))), 0)
            << c.command << ": " << err.join(u'\n').toStdString();

    QString const cause = sqlite() ? QStringLiteral("database disk image is malformed")
                                   : QStringLiteral("terminating connection due to administrator command");
    QByteArray const earlier = "earlier contents\n";
    // Cases that read the same table are consecutive, so each group damages its table once, runs
    // its cases, and then restores it.
    for (auto group = std::begin(cases); group != std::end(cases);) {
        QString const table = QString::fromLatin1(group->table);
        auto const end = std::find_if(group, std::end(cases), [&](Case const& c) { return table != QLatin1String(c.table); });
        // Companies are kept in the master database; every other table is in the year's books.
        bool const yearBooks = table != u"CompData";
        QByteArray pristine;
        QString file;
        if (sqlite()) {
            file = databaseFile(yearBooks);
            pristine = damagePage(file, table);
        } else {
            // The connection is cut after the table's 600th row for GlTrData, the 10th for
            // GlTrMonth, and the 150th otherwise.
            cutReads(yearBooks, table, table == u"GlTrData" ? Vouchers : table == u"GlTrMonth" ? 10 : Extra / 2);
        }
        for (auto c = group; c != end; ++c) {
            ASSERT_TRUE(QDir().mkpath(dir(*c)));
            // The last word of the command is its --out path, which is filled with earlier
            // contents before the run.
            QString const kept = command(*c, dir(*c) + QStringLiteral("/kept")).section(u' ', -1);
            {
                QFile f(kept);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(earlier);
            }
            // The failure must look the same whether --out names an existing file or a new one:
            // exit 1, and a single error line naming the cause.
            for (QString target : {QStringLiteral("/kept"), QStringLiteral("/new")}) {
                QString line = command(*c, dir(*c) + target);
                EXPECT_EQ(run(line), 1) << line.toStdString() << "\n" << out.join(u'\n').left(300).toStdString();
                EXPECT_EQ(err.size(), 1) << c->command << ": " << err.join(u'\n').toStdString();
                EXPECT_TRUE(err.value(0).contains(cause)) << c->command << ": " << err.value(0).toStdString();
                EXPECT_FALSE(err.value(0).contains(u'\n')) << c->command;
            }
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The existing file must keep its earlier contents.
            EXPECT_EQ(f.readAll(), earlier) << c->command;
            // The only file left in the folder is kept: the new target was never created, and no
            // partial file remains.
            EXPECT_EQ(entries(dir(*c)), QStringList{QFileInfo(kept).fileName()}) << c->command;
        }
        if (sqlite()) {
            // Writing back the copy made before the damage restores the database file for the next
            // group.
            QFile books(file);
            ASSERT_TRUE(books.open(QIODevice::WriteOnly));
            books.write(pristine);
        } else {
            mendReads(yearBooks, table);
        }
        group = end;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DamagedBooks, orbalt::test::engines(), orbalt::test::engineName);
