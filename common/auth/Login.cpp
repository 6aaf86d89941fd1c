/*
 * Checks a typed login password and applies it to the active books. CheckPassWord compares it
 * against every user-kind hash in the master database's passwords table. Login opens that master
 * database lazily through its own session holding the owner password and reuses it. ok updates the
 * year flags, rejects the built-in keys and wrong passwords, and installs either the typed or the
 * read-only password as the session password. MasterPasswordScope temporarily adds the owner
 * password to a read-only session and reopens the years, then restores the session on destruction.
 */
#include "Login.h"

#include "db/PasswordHash.h"
#include "db/SystemTables.h"
#include "store/WriteAccess.h"

#include <QSqlQuery>

namespace orbalt::auth {

bool CheckPassWord(db::Database& db, QString const& typed)
{
    // Empty or too long text is rejected before any query runs.
    if (typed.isEmpty() || typed.size() > MaxPasswordLength)
        return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(db.quote(u"PwHash"), db.quote(db::passwordsTable().name), db.quote(u"PwKind")),
                          {db::PwKind::User}, db::Op::Read);
    // A match in any row is enough. A table with no user rows rejects every password.
    while (db::nextRow(q))
        if (db::verifyPassword(q.value(0).toString(), typed))
            return true;
    return false;
}

Login::Login(store::Settings const& settings) : m_settings(settings), m_passSession(QStringLiteral("PassSession"))
{
}

Login::~Login() = default;

db::Database& Login::masterAsOwner()
{
    // Created on first use only. The owner password is added once, before the store opens with
    // this session.
    if (!m_store) {
        m_passSession.addPassword(m_settings.ownerPassword());
        m_store = std::make_unique<store::Store>(m_settings, m_passSession);
    }
    return m_store->master();
}

i18n::Language Login::workstationLanguage()
{
    return i18n::readWorkstationLanguage(masterAsOwner(), m_settings.computerName()).value_or(i18n::Language::English);
}

bool Login::accepts(QString const& typed)
{
    // The built-in keys open tables, but none of them is a user's login.
    for (QString const& key : {m_settings.readOnlyPassword(), m_settings.ownerPassword(), m_settings.supervisorPassword()})
        if (typed == key)
            return false;
    return CheckPassWord(masterAsOwner(), typed);
}

LoginOutcome Login::ok(QString const& typed, LoginMode mode, store::ActiveBooks& books)
{
    auto& ctx = books.context();
    // The year flags are copied into the context before the password check, so they are updated
    // even when the outcome is Terminate.
    store::YearFlags flags = store::lastOpenedYearFlags(masterAsOwner());
    ctx.YearPosted = flags.posted;
    ctx.YearClosed = flags.closed;

    if (!accepts(typed))
        return LoginOutcome::Terminate;

    // The typed password is kept when keepTypedPassword is set or the year still takes entries.
    // Otherwise the session presents the read-only password.
    QString const sessionPassword = m_keepTyped || store::yearTakesEntries(books.yearState()) ? typed : m_settings.readOnlyPassword();
    if (mode == LoginMode::FirstLogin) {
        // The master tables stay writable for the user (company, language, last year) even
        // when the session itself presents the read-only password.
        db::Session& session = books.session();
        // The order matters: the master database is opened while only the typed password is
        // present, and only then is it swapped for the session password.
        session.removeAllPasswords();
        session.addPassword(typed);
        books.AccMasterDb();
        session.removeAllPasswords();
        session.addPassword(sessionPassword);
        ctx.SessionPassword = ctx.SavedPassword = sessionPassword;
    } else {
        books.installSessionPassword(sessionPassword);
    }
    return LoginOutcome::Accepted;
}

bool isSupervisorPassword(store::Settings const& settings, QString const& typed)
{
    return typed == settings.supervisorPassword();
}

MasterPasswordScope::MasterPasswordScope(store::ActiveBooks& books) : m_books(books)
{
    auto const& settings = books.store().settings();
    // Acts only when the session holds the read-only password, and m_active records whether the
    // destructor must undo the change.
    if (books.context().SessionPassword != settings.readOnlyPassword())
        return;
    books.session().addPassword(settings.ownerPassword());
    m_active = true;
    books.reopenYears();
}

MasterPasswordScope::~MasterPasswordScope()
{
    if (!m_active)
        return;
    auto& session = m_books.session();
    // Clears every password, including the added owner one, and re-adds only the context's session
    // password before reopening the years.
    session.removeAllPasswords();
    session.addPassword(m_books.context().SessionPassword);
    try {
        m_books.reopenYears();
    } catch (...) {
        // The years stay closed; the next command reports why they cannot open.
    }
}

} // namespace orbalt::auth
