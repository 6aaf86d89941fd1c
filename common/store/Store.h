#pragma once
// Companies and fiscal years: the master database, the year folders and their aliases.

#include "AliasRegistry.h"
#include "DataRoot.h"
#include "Settings.h"

#include "db/Database.h"

#include <QList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace orbalt::store {

// A refusal the user can act on ("Year Already Exist!"); nothing was changed.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(QString const& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct CompanyRow {
    int no = 0;
    QString name;
    QString address;
};

struct PasswordRow {
    qint64 no = 0;
    QString kind;        // "owner", "user" or "readonly"
    db::Rights rights = db::Rights::None;
};

struct YearRow {
    int company = 0;
    QString year;
    QString alias;
    bool posted = false;
    bool closed = false;
};

class Store {
public:
    // The session carries the passwords the caller presents; every database opened here
    // checks them and grants full or read-only rights.
    Store(Settings const& settings, db::Session& session);
    ~Store();

    Settings const& settings() const { return m_settings; }
    DataRoot const& paths() const { return m_paths; }
    AliasRegistry& aliases() { return m_aliases; }
    static QString aliasRegistryPath();

    // Creates the data root, the master database and the empty year template, with the owner,
    // read-only and first user passwords; registers KoMaster and EmptyData. Refuses an
    // existing master database.
    void init();
    bool isInitialised() const;

    // The master database, opened with the session's passwords on first use.
    db::Database& master();

    void addCompany(int no, QString const& name);
    QList<CompanyRow> companies();
    bool companyExists(int no);

    // Add Year: alias row, company and year folders, alias, tables from the template.
    void addYear(int company, QString const& year);
    // Delete Year: alias row, the year folder's files and folder, the alias.
    void deleteYear(int company, QString const& year);
    QList<YearRow> years(std::optional<int> company = std::nullopt);

    // A year's database, opened with the session's passwords through its alias; refuses a year
    // the company does not have.
    std::unique_ptr<db::Database> openYear(int company, QString const& year);

    // Registers the alias of every year row that has none on this workstation; returns how many.
    int registerAllAliases();

    // Adds a user password with the given rights to the master database, the template and
    // every year database. Refuses what the login could never take (checkNewPassword).
    void addPassword(QString const& password, db::Rights rights);
    // Refuses (StoreError) an empty password, one longer than the login compares and the
    // built-in owner, read-only and supervisor keys.
    void checkNewPassword(QString const& password) const;
    // The password rows of the master database (never their hashes).
    QList<PasswordRow> passwords();
    // Replaces a user password, found by its text, by another one with the given rights (else
    // its own), everywhere; or removes it. The last password with full rights is never removed
    // or made read-only.
    void changePassword(QString const& old, QString const& replacement, std::optional<db::Rights> rights = std::nullopt);
    void removePassword(QString const& password);

    // Adds a password row (hash only) to one open database.
    static void addPasswordRow(db::Database& db, QString const& password, db::Rights rights, QString const& kind);

    // Where each database lives on the configured backend.
    db::DbLocation masterLocation() const;
    db::DbLocation templateLocation() const;
    db::DbLocation yearLocation(int company, QString const& year) const;

private:
    db::Session ownerSession() const;
    void createDatabase(db::DbLocation const& location, QList<db::TableDef> const& tables);
    // One change of password rows: on the master database first, then on the template and
    // every year database, each in one transaction; those it could not change are named.
    void changeEveryDatabase(std::function<void(db::Database&)> const& masterChange,
                             std::function<void(db::Database&)> const& change);
    // The user rows of `password` give way to `replacement` (none: removed).
    void replacePassword(QString const& password, QString const* replacement, std::optional<db::Rights> rights);
    void createYearFromTemplate(db::DbLocation const& target);
    void discardLeftovers(db::DbLocation const& target);

    Settings m_settings;
    db::Session& m_session;
    DataRoot m_paths;
    AliasRegistry m_aliases;
    std::unique_ptr<db::Database> m_master;
};

// Gives a year database opened with full rights the engine-kept tables added since it was made
// (the journal's monthly sums), filled from what it holds. Read-only or current: nothing. A
// failure is only logged: the reports read the journal itself while the table is missing.
void upgradeYear(db::Database& year);

} // namespace orbalt::store
