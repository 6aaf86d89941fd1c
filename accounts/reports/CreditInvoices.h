#pragma once
// The credit invoices of a number, date and terms range with their lines, as the printed
// invoice shows them, and the split of an amount into its whole part and its decimals.

#include "db/Database.h"
#include "db/Money.h"

#include <QDate>
#include <optional>
#include <vector>

namespace orbalt::accounts::reports {

using db::Money;

struct CreditInvoiceQuery {
    qint64 fromNo = 1, toNo = 9999999;
    QDate fromDate = QDate(1900, 1, 1), toDate = QDate(2100, 1, 1);
    // Terms compared as text; none: every invoice whatever its terms.
    std::optional<std::pair<QString, QString>> terms = std::pair{QStringLiteral("15"), QStringLiteral("60")};
    bool arabicNames = false;   // the customer's second name and address
};

struct CreditInvoiceLine {
    qint64 sn = 0;
    QString code, unit, text;   // text: Remarks/Details, or Details alone
    QVariant qty;
    Money unitPrice, amount;
};

struct CreditInvoice {
    qint64 no = 0;
    QDate date;
    QString lpo, terms, amountText;
    QString customerNo, customerName, customerAddress;
    std::vector<CreditInvoiceLine> lines;
    Money total;
};

std::vector<CreditInvoice> readCreditInvoices(db::Database& year, CreditInvoiceQuery const& query);

// An amount in two printed columns: the whole part (truncated, no separators; blank when 0)
// and the three decimals ("000" after a non-zero whole part, blanks otherwise).
struct SplitAmount {
    QString whole, decimals;
};
SplitAmount splitAmount(Money m);

} // namespace orbalt::accounts::reports
