#pragma once
// The listings of entered vouchers as figures: general vouchers one row per voucher and kind
// (total report) or with their lines (described report), receipts and payments with their
// lines (described) or one row per line (total). Each reads whole sets: one query for the
// headers and one for the lines of every selected voucher. Nothing is written.

#include "TrialBalance.h"   // CostRange, Money

#include <QDate>
#include <optional>
#include <vector>

namespace orbalt::accounts::reports {

// The selection every voucher listing dialog makes.
struct ListingRange {
    qint64 fromNo = 1, toNo = 20000;
    QDate fromDate = QDate(1988, 1, 1);
    QDate toDate = QDate(2100, 1, 1);
    std::optional<CostRange> costRange;     // the voucher's cost centre; nullopt: not filtered
};

// ---- general vouchers -----------------------------------------------------------------------

struct GlVoucherHeader {
    qint64 glNo = 0;
    QDate date;
    QString remark;                         // Gl_Rem
    QVariant costNo;                        // Gl_CostNo, null when none
    QString costName;                       // from the cost centres; empty when not found
    bool posted = false;
};

// One row of the total report: a voucher and one kind of its lines. Only lines whose account is
// in the chart count, so a voucher without such lines is not listed.
struct GlTotalRow : GlVoucherHeader {
    QString kind;                           // Gltr_KindD
    Money debit, credit;                    // sums of the voucher's lines of that kind
};

struct GlTotalListing {
    std::vector<GlTotalRow> rows;           // by voucher number, then kind
    Money total;                            // of the debit sums
};

// `kind`: "General", "Reciept", "Payment", "CrInv", compared exactly; empty: every kind.
GlTotalListing computeGlTotals(db::Database& db, ListingRange const& range, QString const& kind = {});

struct GlLine {
    QString accNo, accName;                 // name empty when the account is not in the chart
    Money debit, credit;
    QString remark;
};

struct GlVoucher : GlVoucherHeader {
    std::vector<GlLine> lines;              // every line, in entry order
    Money totalDebit, totalCredit;          // of those lines
};

// The described report: each selected voucher once, with all its lines. Selected are the
// vouchers in the range that have a line whose account is in the chart.
std::vector<GlVoucher> computeGlDescribed(db::Database& db, ListingRange const& range);

// ---- receipts and payments ------------------------------------------------------------------

// Stored values of IsRec; "Tpe" prints them as "Reciept" and "Payment".
inline const QString ReceiptFlag = QStringLiteral("True");
inline const QString PaymentFlag = QStringLiteral("False");
QString voucherTypeText(bool isReceipt);

struct RecSelection : ListingRange {
    // IsRec compared exactly: ReceiptFlag, PaymentFlag; empty: both.
    QString isRec;
    // Rec_Kind compared exactly ("Cash", "Check"); empty: any, a blank one too.
    QString method;
};

struct RecLine {
    QString accNo, accName;                 // name only for a Branch account of the chart
    Money amount;
    QVariant checkNo;                       // RecTr_ChN, null when none
    QString bank;
    QDate checkDate;
    QString description;
};

struct RecVoucher {
    qint64 recNo = 0;
    bool isReceipt = true;
    QDate date;
    QVariant costNo;
    QString costName;
    bool posted = false;
    QString method;                         // Rec_Kind
    QString accNo, accName;                 // Rec_AccN and its name in the chart
    QString name;                           // Rec_Name ("Description" on the report)
    QString remarks;                        // Rec_Rem
    std::vector<RecLine> lines;             // lines whose account is in the chart, in entry order
    Money total;                            // of those lines
};

// The described report: vouchers whose own account is in the chart, each with the lines
// whose account is in the chart.
std::vector<RecVoucher> computeRecDescribed(db::Database& db, RecSelection const& selection);

// One row of the total report: a voucher line, whatever its account.
struct RecTotalRow {
    qint64 recNo = 0;
    bool isReceipt = true;
    QDate date;
    Money amount;
    QString method, name;                   // Rec_Kind, Rec_Name
    bool posted = false;
    QString accName;                        // of RecTr_AccNo among the Branch accounts
};

struct RecTotalListing {
    std::vector<RecTotalRow> rows;          // by voucher number, date, type, line
    Money total;
};

// The payment method is not a choice of the total report: selection.method is ignored.
RecTotalListing computeRecTotals(db::Database& db, RecSelection const& selection);

} // namespace orbalt::accounts::reports
