#pragma once
// The login: the typed password is checked against the user passwords of the master database,
// read through a session of its own that holds the owner password. An accepted password
// becomes the data session's password — or the read-only one while the last year is closed.

#include "i18n/Language.h"
#include "store/ActiveContext.h"
#include "store/Settings.h"

#include "db/Database.h"
#include "db/PasswordHash.h"

#include <QString>
#include <memory>

namespace orbalt::auth {

// Longer typed texts never match.
using db::MaxPasswordLength;

// True when the typed text, exactly and case-sensitively, is one of the user passwords kept in
// the database's Passwords rows (kind "user").
bool CheckPassWord(db::Database& db, QString const& typed);

enum class LoginMode { FirstLogin, ChangeUser };
enum class LoginOutcome { Accepted, Terminate };

class Login {
public:
    explicit Login(store::Settings const& settings);
    ~Login();

    // The stock program keeps the typed password as the session's even while the last year is
    // closed (only its period closing presents the closed-year password).
    void keepTypedPassword(bool keep) { m_keepTyped = keep; }

    // True when the typed text is a user's password, as OK takes it: never one of the built-in
    // owner, read-only or supervisor keys.
    bool accepts(QString const& typed);

    // The language stored for this workstation; English when it has no row.
    i18n::Language workstationLanguage();

    // OK of the login window. Terminate: the read-only password or a wrong one was typed (one
    // try). Accepted: the context's flags and passwords are set and the data session holds
    // SessionPassword; in the first login the master database is opened with the typed
    // password, in ChangeUser mode the open years are reopened with the new one.
    LoginOutcome ok(QString const& typed, LoginMode mode, store::ActiveBooks& books);

private:
    db::Database& masterAsOwner();

    store::Settings m_settings;
    bool m_keepTyped = false;
    db::Session m_passSession;
    std::unique_ptr<store::Store> m_store;   // the master database as its owner
};

// "DeActive Closing Year" is allowed only for the supervisor password, typed exactly.
bool isSupervisorPassword(store::Settings const& settings, QString const& typed);

// While a read-only year is open a command may read with full rights for a moment: the owner
// password is added and the years reopened; leaving the scope puts the read-only session back.
// Does nothing when the session password is not the read-only one.
class MasterPasswordScope {
public:
    explicit MasterPasswordScope(store::ActiveBooks& books);
    ~MasterPasswordScope();
    MasterPasswordScope(MasterPasswordScope const&) = delete;
    MasterPasswordScope& operator=(MasterPasswordScope const&) = delete;
    bool isActive() const { return m_active; }

private:
    store::ActiveBooks& m_books;
    bool m_active = false;
};

} // namespace orbalt::auth
