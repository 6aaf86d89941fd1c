/*
 * Tracks which company and year a running program has open. Free functions read and write the
 * AliasData row holding the last opened company and year, and a company's CompData row.
 * ActiveBooks holds the ActiveContext and two year databases in the data session, bound by alias.
 * openLastUsed at start-up and activate both fill the context from AliasData, then call openYear
 * before openPrevYear, because the previous alias is derived from the alias and company just set.
 * Password changes reopen the open year databases so the new rights apply.
 */
#include "ActiveContext.h"

#include "WriteAccess.h"
#include "db/Dataset.h"
#include "schema/Schema.h"

namespace orbalt::store {

using db::Dataset;

namespace {

db::TableDef const& aliasTable() { return schema::table(u"AliasData"); }

QStringList const& companyYearKey()
{
    static QStringList const key{QStringLiteral("Alias_CN"), QStringLiteral("Alias_Year")};
    return key;
}

// Whether any row records a company and year opened last (activation writes the first row).
bool anyLastOpened(db::Database& master)
{
    // %2 appears twice, so arg fills both with the quoted Alias_LastD; a row counts only when that
    // column is neither NULL nor empty.
    return master.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 <> ''")
                             .arg(master.quote(u"AliasData"), master.quote(u"Alias_LastD")))
               .toInt() > 0;
}

QString companyName(db::Database& master, int compNo)
{
    Dataset comp(master, schema::table(u"CompData"));
    comp.open();
    // An unknown company number gives an empty name.
    return comp.findKey({compNo}) ? comp.asString(u"Comp_AName") : QString();
}

} // namespace

YearState yearState(bool posted, bool closed)
{
    // Closed decides first: posted and closed together give ClosedReadOnly, posted alone
    // ClosedEntryAllowed.
    if (closed)
        return YearState::ClosedReadOnly;
    return posted ? YearState::ClosedEntryAllowed : YearState::Open;
}

QString yearStatePicture(YearState state)
{
    switch (state) {
    case YearState::Open:
        return QStringLiteral("Led1.png");
    case YearState::ClosedEntryAllowed:
        return QStringLiteral("Led2.png");
    case YearState::ClosedReadOnly:
        // ClosedReadOnly, and any value outside the enum, end at Led3.
        break;
    }
    return QStringLiteral("Led3.png");
}

std::optional<LastOpened> readLastOpened(db::Database& master)
{
    Dataset al(master, aliasTable());
    al.open();
    // An empty AliasData has no row to read; otherwise the values come from the row current after
    // open.
    if (al.isEmpty())
        return std::nullopt;
    return LastOpened{int(al.asInt(u"Alias_LastN")), al.asString(u"Alias_LastNa"), al.asString(u"Alias_LastD")};
}

void recordLastOpened(db::Database& master, LastOpened const& last)
{
    Dataset al(master, aliasTable());
    al.open();
    // With no row nothing is written; this function never adds a row.
    if (al.isEmpty())
        return;
    al.edit();
    al.setValue(u"Alias_LastN", last.compNo);
    al.setValue(u"Alias_LastNa", last.compName);
    al.setValue(u"Alias_LastD", last.year);
    al.post();
}

YearFlags lastOpenedYearFlags(db::Database& master)
{
    Dataset al(master, aliasTable());
    al.open();
    YearFlags flags;
    if (al.isEmpty())
        return flags;
    // The current row's last-opened pair becomes the key; locate moves to the row of that company
    // and year, and its Alias_Post and Alias_Close are returned.
    QVariantList const key{al.asInt(u"Alias_LastN"), al.asString(u"Alias_LastD")};
    if (al.locate(companyYearKey(), key)) {
        flags.posted = al.asBool(u"Alias_Post");
        flags.closed = al.asBool(u"Alias_Close");
    }
    return flags;
}

std::optional<CompanyLook> readCompanyLook(db::Database& master, int compNo)
{
    Dataset comp(master, schema::table(u"CompData"));
    comp.open();
    // The company number is the CompData key; no match yields nullopt.
    if (!comp.findKey({compNo}))
        return std::nullopt;
    return CompanyLook{comp.asString(u"Color_Fg"), comp.asString(u"Color_Bg"), comp.asString(u"MainPic")};
}

bool saveCompanyLook(db::Database& master, int compNo, CompanyLook const& look)
{
    Dataset comp(master, schema::table(u"CompData"));
    comp.open();
    // Returns false without writing when the company does not exist.
    if (!comp.findKey({compNo}))
        return false;
    comp.edit();
    comp.setValue(u"Color_Fg", look.colorFg);
    comp.setValue(u"Color_Bg", look.colorBg);
    comp.setValue(u"MainPic", look.mainPic);
    comp.post();
    return true;
}

// Both year databases use the store's alias registry to resolve names and stay unbound until
// openYear or openPrevYear sets an alias.
ActiveBooks::ActiveBooks(Store& store, db::Session& dataSession)
    : m_store(store),
      m_session(dataSession),
      m_accDb(std::make_unique<db::Database>(QStringLiteral("AccDB"), dataSession, &store.aliases())),
      m_accDbP(std::make_unique<db::Database>(QStringLiteral("AccDBP"), dataSession, &store.aliases()))
{
}

ActiveBooks::~ActiveBooks() = default;

void ActiveBooks::openYear(QString const& alias)
{
    // Closed first so the new alias takes effect on open; ActiveAlias is set before open, so
    // hasYear is true from then on.
    m_accDb->close();
    m_accDb->setAlias(alias);
    m_ctx.ActiveAlias = alias;
    m_accDb->open();
    upgradeYear(*m_accDb);
}

void ActiveBooks::openPrevYear()
{
    m_accDbP->close();
    // Derived from ActiveAlias and ActiveCompNo, so both must be set before this runs.
    QString prev = DataRoot::previousYearAlias(m_ctx.ActiveAlias, m_ctx.ActiveCompNo);
    // Reset first so every early return below leaves hasPrevYear false and AccDBP closed.
    m_ctx.PrevAlias = NoPrevAlias;
    if (!m_bindsPrevYear || !m_store.aliases().isAlias(prev))
        return;
    // An alias without its year row is what an interrupted Delete Year leaves behind.
    auto const rows = m_store.years(m_ctx.ActiveCompNo);
    if (std::none_of(rows.begin(), rows.end(), [&](YearRow const& y) { return y.alias.compare(prev, Qt::CaseInsensitive) == 0; })) {
        qWarning("The alias %s names a deleted year; it is skipped", qPrintable(prev));
        return;
    }
    m_ctx.PrevAlias = prev;
    m_accDbP->setAlias(prev);
    m_accDbP->open();
    upgradeYear(*m_accDbP);
}

void ActiveBooks::openLastUsed(QString const& openingName)
{
    Dataset al(AccMasterDb(), aliasTable());
    al.open();
    // Empty AliasData: both year databases close and the context falls back to company 1, the
    // given opening name, no year and no aliases.
    if (al.isEmpty()) {
        m_accDb->close();
        m_accDbP->close();
        m_ctx.ActiveCompNo = 1;
        m_ctx.ActiveCompName = openingName;
        m_ctx.ActiveYear.clear();
        m_ctx.ActiveAlias.clear();
        m_ctx.PrevAlias.clear();
        m_ctx.YearPosted = m_ctx.YearClosed = false;
        return;
    }
    // Every alias is registered before any year opens, so the alias read below can resolve.
    m_store.registerAllAliases();
    al.first();
    m_ctx.ActiveCompNo = int(al.asInt(u"Alias_LastN"));
    m_ctx.ActiveYear = al.asString(u"Alias_LastD");
    m_ctx.ActiveCompName = al.asString(u"Alias_LastNa");
    // When the pair has no row the first row stays current and its year is opened.
    if (!al.locate(companyYearKey(), {m_ctx.ActiveCompNo, m_ctx.ActiveYear}) && !anyLastOpened(AccMasterDb())) {
        // Years added but none activated yet: the first row's company and year are the ones
        // open, so the caption and the year check name them.
        m_ctx.ActiveCompNo = int(al.asInt(u"Alias_CN"));
        m_ctx.ActiveYear = al.asString(u"Alias_Year");
        m_ctx.ActiveCompName = companyName(AccMasterDb(), m_ctx.ActiveCompNo);
    }
    // Alias and flags come from the row current after locate: the located row, or the first row
    // when locate fails.
    QString const alias = al.asString(u"Alias_Name");
    m_ctx.YearPosted = al.asBool(u"Alias_Post");
    m_ctx.YearClosed = al.asBool(u"Alias_Close");
    al.close();
    openYear(alias);
    openPrevYear();
}

void ActiveBooks::activate(int compNo, QString const& compName, QString const& year)
{
    Dataset al(AccMasterDb(), aliasTable());
    al.open();
    // A missing pair throws before anything is recorded or changed.
    if (!al.locate(companyYearKey(), {compNo, year}))
        throw StoreError(QStringLiteral("Year Does Not Exist!"));
    QString const alias = al.asString(u"Alias_Name");
    bool const posted = al.asBool(u"Alias_Post");
    bool const closed = al.asBool(u"Alias_Close");
    al.close();

    // Recorded before opening, so the choice stays the last opened even when opening the year
    // throws.
    recordLastOpened(AccMasterDb(), {compNo, compName, year});
    m_ctx.ActiveCompNo = compNo;
    m_ctx.ActiveCompName = compName;
    m_ctx.ActiveYear = year;
    m_ctx.YearPosted = posted;
    m_ctx.YearClosed = closed;
    // The read-only password goes in before the year opens: rights are fixed when a database
    // opens, so opening first would leave a closed year writable.
    if (!yearTakesEntries(store::yearState(posted, closed))) {
        m_session.removeAllPasswords();
        m_session.addPassword(m_store.settings().readOnlyPassword());
        // Both copies take the read-only password, so a later restore from SavedPassword keeps the
        // year read-only.
        m_ctx.SessionPassword = m_ctx.SavedPassword = m_store.settings().readOnlyPassword();
    }
    openYear(alias);
    openPrevYear();
}

void ActiveBooks::installSessionPassword(QString const& password)
{
    m_session.removeAllPasswords();
    m_session.addPassword(password);
    m_ctx.SessionPassword = m_ctx.SavedPassword = password;
    // Reopened so the databases take up the new rights.
    reopenYears();
}

void ActiveBooks::reopenYears()
{
    // Only open databases are cycled, so an unbound AccDBP stays closed.
    for (auto* db : {m_accDb.get(), m_accDbP.get()})
        if (db->isOpen()) {
            db->close();
            db->open();
        }
}

void ActiveBooks::forgetPrevYear()
{
    m_accDbP->close();
    m_ctx.PrevAlias = NoPrevAlias;
}

QString ActiveBooks::caption() const
{
    return m_ctx.ActiveCompName + QString(8, u' ') + m_ctx.ActiveAlias;
}

} // namespace orbalt::store
