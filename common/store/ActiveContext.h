#pragma once
// The company and year a running program has open: the context every window and report reads,
// the databases bound to it, and the two ways it is chosen (start-up, "Activate Selected Account").

#include "Store.h"

#include "db/Database.h"

#include <QString>
#include <memory>
#include <optional>

namespace orbalt::store {

struct ActiveContext {
    int ActiveCompNo = 1;
    QString ActiveCompName;
    QString ActiveYear;
    QString ActiveAlias;
    QString PrevAlias;            // the previous year's alias, or the text "False"
    bool YearPosted = false;
    bool YearClosed = false;
    QString SessionPassword;      // what the data session presents
    QString SavedPassword;        // its copy, restored after temporary switches
};

inline const QString NoPrevAlias = QStringLiteral("False");

enum class YearState { Open, ClosedEntryAllowed, ClosedReadOnly };
// YearClosed decides over YearPosted.
YearState yearState(bool posted, bool closed);
// File name of the state's picture in the share folder's pictures.
QString yearStatePicture(YearState state);

// The company and year opened last, kept in the first AliasData row (lowest Alias_CN).
struct LastOpened {
    int compNo = 0;
    QString compName;
    QString year;
};
std::optional<LastOpened> readLastOpened(db::Database& master);   // nullopt: no rows
void recordLastOpened(db::Database& master, LastOpened const& last);

// Year flags of the last opened company and year as the login reads them: the first row's
// Alias_LastN/Alias_LastD located among the rows; not found leaves both false.
struct YearFlags {
    bool posted = false;
    bool closed = false;
};
YearFlags lastOpenedYearFlags(db::Database& master);

// A company's look as stored with it (colour name, skin name, picture path).
struct CompanyLook {
    QString colorFg;
    QString colorBg;
    QString mainPic;
};
std::optional<CompanyLook> readCompanyLook(db::Database& master, int compNo);
// Stores the look in the company's row; false when the company does not exist.
bool saveCompanyLook(db::Database& master, int compNo, CompanyLook const& look);

// The open company-year of a program: AccDB (this year), AccDBP (the previous year, when its
// alias exists) and AccMasterDb (the store's master), all in the data session.
class ActiveBooks {
public:
    ActiveBooks(Store& store, db::Session& dataSession);
    ~ActiveBooks();

    ActiveContext& context() { return m_ctx; }
    ActiveContext const& context() const { return m_ctx; }
    Store& store() { return m_store; }
    db::Session& session() { return m_session; }
    db::Database& AccMasterDb() { return m_store.master(); }
    db::Database& AccDB() { return *m_accDb; }
    db::Database& AccDBP() { return *m_accDbP; }
    bool hasYear() const { return !m_ctx.ActiveAlias.isEmpty(); }
    // The stock program binds only the year's database: no AccDBP, PrevAlias stays "False".
    void setBindsPrevYear(bool binds) { m_bindsPrevYear = binds; }
    bool hasPrevYear() const { return m_ctx.PrevAlias != NoPrevAlias && !m_ctx.PrevAlias.isEmpty(); }

    // Start-up: registers every alias, then opens the company and year opened last (or the
    // first row when that pair has no row). An empty AliasData leaves AccDB unbound, company 1
    // and openingName (the language's "Opening Company").
    void openLastUsed(QString const& openingName);

    // "Activate Selected Account": records the choice as the last opened, reads the year's
    // flags and opens it. A read-only year makes the session present the read-only password
    // before the year is opened; any other year keeps the session password as it is.
    void activate(int compNo, QString const& compName, QString const& year);

    // Replaces the data session's passwords by one and keeps it as SessionPassword and
    // SavedPassword; reopens the open year databases so their rights follow.
    void installSessionPassword(QString const& password);
    void reopenYears();
    // Closes AccDBP and sets PrevAlias to "False" (its year is about to be deleted).
    void forgetPrevYear();

    // The main window's caption: name + 8 spaces + alias; at start-up the window appends
    // 12 spaces and its own caption.
    QString caption() const;
    YearState yearState() const { return store::yearState(m_ctx.YearPosted, m_ctx.YearClosed); }

private:
    void openYear(QString const& alias);
    void openPrevYear();

    Store& m_store;
    db::Session& m_session;
    ActiveContext m_ctx;
    std::unique_ptr<db::Database> m_accDb;
    std::unique_ptr<db::Database> m_accDbP;
    bool m_bindsPrevYear = true;
};

} // namespace orbalt::store
