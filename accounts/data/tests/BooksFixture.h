/*
 * Sets up company 1 with year 2004, opened on each engine through the password "7593". openBooks
 * builds a chain: the session first, then ActiveBooks over it, then TAccDM over those books. It
 * tears any old chain down first, so a test can reopen the same year under another password.
 * TearDown releases the module before the books, and both before the engine fixture's own
 * teardown.
 */
#pragma once
// A company with one open year (A12004) and the accounting data module over it, on each
// engine; helpers that write chart and journal rows directly, without the module's rules.

#include "AccDM.h"

#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <memory>

namespace orbalt::db {
// gtest finds PrintTo by argument-dependent lookup, so placing it in Money's namespace makes
// failed comparisons print the amount as text.
inline void PrintTo(Money m, std::ostream* os) { *os << m.toString().toStdString(); }
}

namespace orbalt::test {

class BooksTest : public EngineTest {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"));
        openBooks(QStringLiteral("7593"));
    }

    void TearDown() override
    {
        // dm is built over *books, so it goes first.
        dm.reset();
        books.reset();
        EngineTest::TearDown();
    }

    // The year as a user with this password sees it.
    void openBooks(QString const& password)
    {
        // The old module and books go before the session they were built with is replaced.
        dm.reset();
        books.reset();
        session = std::make_unique<db::Session>();
        // The store is reached as "7593" here whatever password is given. The session's password
        // decides the rights: ChartTest reopens with "quirk" to get a read-only year.
        session->addPassword(password);
        books = std::make_unique<store::ActiveBooks>(root().storeAs(QStringLiteral("7593")), *session);
        books->activate(1, QStringLiteral("Test Company"), QStringLiteral("2004"));
        dm = std::make_unique<accounts::TAccDM>(*books, notifier);
    }

    db::Database& year() { return books->AccDB(); }
    // How the lock_holder program reaches this year's row of a table.
    QStringList holderArgs(QString const& table, QString const& key)
    {
        // lock_holder gets the year's location, the password, the table and the key, and holds
        // that row from a separate process.
        return lockHolderArgs(year().location(), QStringLiteral("7593"), table, key);
    }

    // A chart row written as it stands (no propagation).
    void account(QString const& no, QString const& kind, QString const& up, double fbal = 0,
                 QString const& nature = QStringLiteral("Debit"), QString const& name = {})
    {
        db::Dataset acc(year(), schema::table(u"AccData"));
        // A filter that no row meets opens the table empty, so the insert reads nothing already
        // stored.
        acc.setFilter(QStringLiteral("1 = 0"));
        acc.open();
        acc.insert();
        acc.setValue(u"Acc_No", no);
        acc.setValue(u"Acc_AName", name.isEmpty() ? QStringLiteral("Account ") + no : name);
        acc.setValue(u"Acc_Kind", kind);
        acc.setValue(u"Acc_Up_No", up);
        acc.setValue(u"Acc_D_C", nature);
        // The balance is stored as given and parents are not adjusted, so callers set Master
        // totals themselves.
        acc.setValue(u"Acc_FBal", db::Money::fromDouble(fbal));
        acc.post();
    }

    // A journal line (and its voucher header when missing).
    void line(int glNo, QString const& accNo, QVariant debit, QVariant credit, QDate date = QDate(2004, 3, 1))
    {
        auto& db = year();
        // The header is added only for a voucher's first line, so later lines keep that line's
        // date in GlData. Gl_Post is written as false through the dialect's Logical encoding.
        if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM GlData WHERE Gl_No = ?"), {glNo}).toInt())
            db.exec(QStringLiteral("INSERT INTO GlData (Gl_No, Gl_Date, Gl_Post) VALUES (?, ?, ?)"),
                    {glNo, date.toString(Qt::ISODate), db.dialect().toDb(db::FieldType::Logical, false)});
        db::Dataset lines(db, schema::table(u"GlTrData"));
        lines.setFilter(QStringLiteral("1 = 0"));
        lines.open();
        lines.insert();
        lines.setValue(u"Gl_No", glNo);
        lines.setValue(u"GlTr_AccNo", accNo);
        // An invalid QVariant leaves that side null.
        if (debit.isValid())
            lines.setValue(u"GlTr_D", db::Money::fromDouble(debit.toDouble()));
        if (credit.isValid())
            lines.setValue(u"GlTr_C", db::Money::fromDouble(credit.toDouble()));
        lines.setValue(u"Gltr_Date", date);
        lines.post();
    }

    // Reads the stored row apart from the module's own datasets, so tests see what a save wrote.
    db::Money openingBalance(QString const& no)
    {
        db::Dataset acc(year(), schema::table(u"AccData"));
        acc.setFilter(QStringLiteral("Acc_No = :no"), {{QStringLiteral("no"), no}});
        acc.open();
        return acc.asMoney(u"Acc_FBal");
    }

    static db::Money money(double units) { return db::Money::fromDouble(units); }

    std::unique_ptr<db::Session> session;
    std::unique_ptr<store::ActiveBooks> books;
    RecordingNotifier notifier;
    std::unique_ptr<accounts::TAccDM> dm;

private:
    // root() is not const, hence the cast.
    QString root_path() const { return const_cast<BooksTest*>(this)->root().path(); }
};

} // namespace orbalt::test
