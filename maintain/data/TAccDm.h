#pragma once
// The maintenance tool's data module: the company and year it works on, its login rule, and
// the repair work on that year (pack, rebuild of keys, indexes, links, checks and passwords).

#include "StockCheck.h"

#include "db/Database.h"
#include "db/Notifier.h"
#include "store/ActiveContext.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <functional>
#include <memory>

namespace orbalt::maintain {

// Called before each table is worked on: how many are done, of how many, and which is next.
using Progress = std::function<void(int done, int total, QString const& table)>;

// Every table of a year in the order of the rebuild: the accounting set, then the stock set
// (a table of both once), then whatever else the year schema defines, then the system tables.
QList<db::TableDef> rebuildOrder();

struct RebuildReport {
    QStringList rebuilt;    // re-created from their definitions (or created where missing)
    QStringList busy;       // edited or written by another program: left as they were
    QStringList failed;     // "Table: the engine's reason": left as they were
    int passwordsAdded = 0;  // master rows the year did not carry as they are
    QStringList problems;   // what the check found afterwards
    stock::StockCheckResult stock;   // stock counters and totals against their lines, afterwards
    bool whole() const { return busy.isEmpty() && failed.isEmpty() && problems.isEmpty() && stock.clean(); }
};

// Each table in a transaction of its own, so a failure leaves that table as it was; a busy
// table is named to the notifier ("Tabela X is Busy!") and the others are still rebuilt. Then
// the user passwords are re-applied and the whole year checked.
RebuildReport rebuildYear(db::Database& year, db::Database& master, db::Notifier& notifier, Progress const& progress = {});

// Packs the year and re-applies the user passwords.
void packYear(db::Database& year, db::Database& master, Progress const& progress = {});

// The year's user passwords become exactly the master's (the place where they are kept), with
// the master's rights; the owner and read-only rows stay. One transaction. Returns how many
// passwords the year did not carry before.
int applyUserPasswords(db::Database& year, db::Database& master);

// Integrity, links, and every table, key, index, link, default and check against the schema.
QStringList checkYear(db::Database& year);
// The stock check of a year; a year whose stock tables cannot be read adds that as a problem.
stock::StockCheckResult checkStock(db::Database& year, QStringList& problems);

// A year's database opened for repair with the owner password: exclusively when no other
// program has it open, else shared (the rebuild then skips the tables others are using).
std::unique_ptr<db::Database> openForRepair(store::Store& store, db::Session& owner, int company, QString const& year,
                                            bool requireExclusive);

class TAccDm {
public:
    explicit TAccDm(store::Settings const& settings);
    ~TAccDm();

    store::Settings const& settings() const { return m_settings; }
    store::Store& store() { return *m_store; }
    store::ActiveBooks& books() { return *m_books; }
    store::ActiveContext& context() { return m_books->context(); }

    // The login: the typed text must be a user password with full rights on the year opened
    // last (the master's when no year exists yet); the built-in keys are never a login.
    bool checkPassword(QString const& typed);
    // After an accepted login: the session presents the typed password, or the read-only one
    // while the year is closed read-only.
    void acceptPassword(QString const& typed);

    // The main window's start: the company and year opened last, or company 1 "Opening Company".
    void openLastUsed();
    // Company name, eight spaces, alias, twelve spaces, "Orbalt Data Maintenance".
    QString title() const;

    // "DeActive Closing Year": clears Alias_Close of the current year. False (nothing changed)
    // when the year is not closed.
    bool deactivateClosingYear();

    // Pack and rebuild of the current year; its own database is closed meanwhile and opened
    // again afterwards, whatever happened.
    void pack(Progress const& progress = {});
    RebuildReport rebuild(db::Notifier& notifier, Progress const& progress = {});
    // Sets the stock counters and totals of the current year to what their lines give, in one
    // transaction.
    stock::StockCheck::Mended mendStock();

private:
    // The company-year the tool opens at its start; none when AliasData is empty.
    std::optional<store::YearRow> lastUsedYear();
    template <typename F>
    auto withYearClosed(bool exclusive, F work);

    store::Settings m_settings;
    db::Session m_owner;     // the master database and the repair work
    db::Session m_data;      // the year, with SessionPassword
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
};

} // namespace orbalt::maintain
