#pragma once
// The printed receipt and payment listings, A4 landscape: the described report (TRecQrF), one
// voucher a page with its lines, total, remarks and signature lines; the total report
// (TRecQrF2), one line per voucher line with the grand total.

#include "ListingLayout.h"
#include "VoucherListings.h"

namespace orbalt::accounts::reports {

class TRecQrF : public RowsReport<RecVoucher> {
public:
    TRecQrF(std::vector<RecVoucher> const& vouchers, LayoutOptions const& options);

protected:
    QVariant groupKey(int) const override { return at(); }
    bool nextSubRecord(bool first) override;

private:
    size_t m_line = 0;
    int m_shown = 0;                        // the voucher whose footer is due
};

class TRecQrF2 : public RowsReport<RecTotalRow> {
public:
    TRecQrF2(RecTotalListing const& listing, LayoutOptions const& options);
};

} // namespace orbalt::accounts::reports
