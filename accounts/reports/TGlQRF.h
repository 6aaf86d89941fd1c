#pragma once
// The printed general-voucher listings, A4 landscape: the described report (TGlQRF), each
// voucher with its lines and their totals, a new page per voucher unless printed continuously;
// the total report (TGlQRF2), one line per voucher and kind with the grand total.

#include "ListingLayout.h"
#include "VoucherListings.h"

namespace orbalt::accounts::reports {

class TGlQRF : public RowsReport<GlVoucher> {
public:
    TGlQRF(std::vector<GlVoucher> const& vouchers, bool continuous, LayoutOptions const& options);

protected:
    QVariant groupKey(int) const override { return at(); }
    bool nextSubRecord(bool first) override;

private:
    size_t m_line = 0;
    int m_shown = 0;                        // the voucher whose footer is due
};

class TGlQRF2 : public RowsReport<GlTotalRow> {
public:
    TGlQRF2(GlTotalListing const& listing, LayoutOptions const& options);
};

} // namespace orbalt::accounts::reports
