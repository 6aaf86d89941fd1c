#pragma once
// The statement of account: the general ledger printed as a document for a customer or a
// supplier, with the company's and the account's address, telephone and fax, and signature
// lines under each account.

#include "LedgerReport.h"
#include "Statement.h"

namespace orbalt::accounts::reports {

// The second build of the accounting program also prints the date range in the page header.
enum class StatementVariant { First, Second };

#ifdef ORBALT_ACCOUNTS2
inline constexpr StatementVariant BuildStatementVariant = StatementVariant::Second;
#else
inline constexpr StatementVariant BuildStatementVariant = StatementVariant::First;
#endif

class TStatementRF : public LedgerReport {
public:
    TStatementRF(db::Database& db, LedgerQuery query, LayoutOptions const& options, CompanyInfo const& company,
                 StatementVariant variant);

protected:
    void beforeRender() override;

private:
    db::Database& m_db;
    QHash<QString, AccountAddress> m_addresses;
};

} // namespace orbalt::accounts::reports
