/*
 * Enforces the write rule shared by windows and command line: requireFullRights checks the
 * session's rights on the master database, and writableYear adds finding the company's year row
 * and refusing one closed read-only.
 */
#include "WriteAccess.h"

namespace orbalt::store {

bool yearTakesEntries(YearState state)
{
    return state != YearState::ClosedReadOnly;
}

void requireFullRights(Store& st)
{
    if (st.master().rights() != db::Rights::Full)
        throw db::EngineError(db::ErrorCode::ReadOnly, QStringLiteral("read-only"));
}

YearRow writableYear(Store& st, int company, QString const& year)
{
    // Rights are checked first, so a read-only session gets EngineError ReadOnly even for a year
    // that does not exist.
    requireFullRights(st);
    auto const rows = st.years(company);
    auto row = std::find_if(rows.begin(), rows.end(), [&](YearRow const& y) { return y.year == year; });
    if (row == rows.end())
        throw StoreError(QStringLiteral("company %1 has no year %2").arg(company).arg(year));
    if (!yearTakesEntries(yearState(row->posted, row->closed)))
        throw StoreError(QStringLiteral("year %1 of company %2 is closed read-only: nothing was changed").arg(year).arg(company));
    return *row;
}

} // namespace orbalt::store
