#pragma once
// The printed general ledger: every account with lines in the range on pages of its own.

#include "LedgerReport.h"

namespace orbalt::accounts::reports {

class TAccTrQRF : public LedgerReport {
public:
    TAccTrQRF(db::Database& db, LedgerQuery query, LayoutOptions const& options);
};

} // namespace orbalt::accounts::reports
