#pragma once
// Vouchers reaching the general journal: closing a general voucher, and turning a receipt, a
// payment or a credit invoice into a general voucher. Each posting is one transaction of the
// year's database: the journal header, its lines and the source's posted mark are written
// together or not at all. A refusal or failure is told through the data module's notifier,
// and the data module's datasets then show the source as it is stored (unposted).

#include "AccDM.h"

#include "store/Journal.h"

#include <QVariant>
#include <optional>

namespace orbalt::accounts {

// What the lines of one general voucher add up to; blank amounts count as 0.
struct VoucherTotals {
    int lines = 0;
    Money debit, credit;
    bool balanced() const { return debit == credit; }
};
VoucherTotals voucherTotals(db::Database& db, QVariant const& glNo);

// Why the current general voucher of GlT may not be left, closed or followed by a new one:
// it has no lines, or its debits and credits differ. Nothing when there is no voucher.
std::optional<Refusal> glVoucherRefusal(TAccDM& dm);
// Why the current receipt or payment of RecT4 may not be left: it has no lines.
std::optional<Refusal> recVoucherRefusal(TAccDM& dm);

// The number a new voucher takes: the highest of the table (of the kind, for receipts and
// payments) plus one; 1 in an empty table.
using store::nextGlNo;
qint64 nextRecNo(db::Database& db, QString const& isRec);

// The Branch account numbered `typed` (letters in any case), as the chart spells it.
std::optional<QString> findBranchAccount(db::Database& db, QString const& typed);

// "Close Current Voucher": the current general voucher, with lines and balanced, becomes
// posted (Gl_Post) and can no longer change. Returns whether it was posted.
bool closeCurrentVoucher(TAccDM& dm);

// "Create G. Voucher" for the current receipt or payment of RecT4: a posted general voucher
// (header with Gl_TD = Gl_TC = the total, one line per voucher line and one for the cash or
// bank account) and the receipt marked posted with its number. Returns the journal number.
std::optional<qint64> postReceipt(TAccDM& dm);

// "Create G.Voucher" for the current invoice of MVQ: an unposted general voucher debiting
// DbAcc and crediting CRAcc with the invoice total, and the invoice marked posted with its
// number. Returns the journal number.
std::optional<qint64> postCreditInvoice(TAccDM& dm);

// Description of an invoice's journal lines: "CN: " then "-" + CodeNo of each line, then
// "-" + Remarks of each line (lines in SN order), at most 100 characters.
QString creditInvoiceLineText(QList<std::pair<QString, QString>> const& codesAndRemarks);

} // namespace orbalt::accounts
