#pragma once
// The accounting data module: every table and query the accounting windows and reports use,
// over the open company-year (ActiveBooks: AccDB, AccDBP, the master database and the active
// context), and the rules that run whatever window causes a change. Components keep the
// names of the data model (AccT, GlT, ACC_D_C, …); windows open the ones they need and close
// them afterwards. Rules speak to a person only through the Notifier.
//
// The chart's rules are the last handlers of AccT's beforePost and the first of its
// onPostError: a window must not add beforePost handlers to AccT that refuse a save.

#include "Balance.h"
#include "Chart.h"

#include "db/Dataset.h"
#include "db/Notifier.h"
#include "store/ActiveContext.h"

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <optional>

namespace orbalt::accounts {

// What a voucher window shares with the rules of its header and lines.
struct VoucherWindowState {
    bool checkYear = false;       // "Check year" is ticked
    bool postingFlag = false;     // one-shot: the window posts a header that has lines
    bool changed = false;         // raised by the rules after a post, and when the last line goes
    std::function<void(bool locked)> lockControls;   // a posted voucher locks the window
};

// How a voucher window shows itself for the current header and state.
struct VoucherControls {
    bool checkYearEnabled = false;    // only while inserting or editing
    bool searchEnabled = false;       // only while browsing
    std::optional<bool> locked;       // decided in browse state only: posted means locked
    bool posted = false;              // also: "Create G.Voucher" only while not posted
    QString glLabel;                  // "G.V No =[n]" of a posted voucher; empty otherwise
};

class TAccDM {
    Q_DECLARE_TR_FUNCTIONS(TAccDM)

public:
    TAccDM(store::ActiveBooks& books, db::Notifier& notifier);
    ~TAccDM();
    TAccDM(TAccDM const&) = delete;
    TAccDM& operator=(TAccDM const&) = delete;

    db::Notifier& notifier() { return m_notifier; }
    store::ActiveBooks& books() { return m_books; }
    // ActiveCompNo, ActiveYear, ActiveAlias, PrevAlias, YearPosted, YearClosed, passwords.
    store::ActiveContext& context() { return m_books.context(); }
    db::Database& AccDB() { return m_books.AccDB(); }
    db::Database& AccDBP() { return m_books.AccDBP(); }
    db::Database& AccMasterDb() { return m_books.AccMasterDb(); }
    db::Database AccDBNY;             // the next year, while a year is created

    // ---- chart (AccData)
    db::Dataset AccT;                 // the chart as edited, with the chart rules
    db::Dataset AccT4;                // chart with the tree parent PF; parent names
    db::Dataset AccBranch;            // Branch accounts: names on voucher lines
    db::Dataset AccT2;                // plain chart: receipt header account name
    db::Dataset AccbalF;              // chart as the opening-balance propagation sees it
    db::Dataset AccUp, AccUpP;        // parent lookups of the reports, this and the previous year
    db::Dataset AccBPrint;            // chart read by the trial-balance printout
    db::Dataset AcctNY;               // next year's chart, detail of AccT on Acc_No
    // ---- cost centres, groups, statement details, retained earnings
    db::Dataset CostT, CostT4;
    db::Dataset BSGroupT;
    db::Dataset AccStat;
    db::Dataset WP;                   // with RT = Profit − Begin + Ending
    // ---- general journal
    db::Dataset GlT, GlTrT;           // headers with the voucher rules; lines (detail on Gl_No)
    db::Dataset Glt2, GlTrT2;         // the journal as postings write it
    db::Dataset GltrT4;               // all lines
    db::Dataset GlTrT3;               // lines of the voucher report, running sums SumD1, SumC1
    // ---- receipts and payments
    db::Dataset RecT4, RecTrT;        // headers of the window's kind; their lines
    db::Dataset Rect2, RecTrT3;
    // ---- credit invoices
    db::Dataset Mvq2;                 // headers in VNo order
    db::Dataset MVQ;                  // headers in a number, date and terms range
    db::Dataset DVQ;                  // lines of the current invoice in SN order
    db::Dataset Dvq2;                 // lines of the current invoice (index voc)

    // ---- queries
    db::Dataset ACC_D_C;              // the current account's movement sd, sc, gd and CBal
    db::Dataset A_MQ, A_MQ2;          // Master accounts by number, by name
    db::Dataset AccBQ, AccBQ2;        // Branch accounts of cost centre :CN (−1: all), by name, by number
    db::Dataset SumQ4;                // SD, SC of the current general voucher
    db::Dataset SumRQ;                // Total of the current receipt or payment
    db::Dataset SDVQ;                 // Sam, total of the current credit invoice

    // ---- master database (made on first use, which opens the master database)
    db::Dataset& CompT();
    db::Dataset& AlT();
    db::Dataset& OpAlt();
    db::Dataset& Alt2();
    db::Dataset& RTable();
    db::Dataset& LngT();

    // ---- what windows share with the rules
    VoucherWindowState GlWindow;      // general vouchers
    VoucherWindowState RecWindow;     // receipts and payments
    // The receipt window shows receipts ("True"), the payment window payments ("False").
    void setReceiptKind(bool receipts);
    QString receiptKind() const { return m_recKind; }
    // MVQ's ranges; terms "-1" means every term.
    void setInvoiceRange(int fromNo, int toNo, QDate fromDate, QDate toDate,
                         QString const& termsFrom = QStringLiteral("-1"), QString const& termsTo = {});

    VoucherControls glControls();
    VoucherControls recControls();
    VoucherControls invoiceControls();

    // Whether ACC_D_C shows journal lines for the current account (sd or sc not blank).
    bool accountHasMovement();
    // The chart in one of the window's orders: "No", "Name", "Kind", "Type"; then its first row.
    void sortChart(QString const& by);
    // Puts an account under another Master (the chart tree's drag), with AccT browsing. Refused,
    // with the reason shown, for a top-level account, a place under itself or one of its own
    // accounts, a parent that is not a Master or whose number does not begin the account's, and
    // an account with journal lines. The row is saved through AccT: its opening balance leaves
    // the old parents and reaches the new ones in the row's own transaction. True when it moved.
    bool moveAccount(QString const& accNo, QString const& upNo);

    // Runs a window's action: a refusal (Abort) is silent, an engine error shows its message.
    // Returns whether the action went through.
    bool attempt(std::function<void()> const& action);

private:
    void attachEngineErrorRules(db::Dataset& ds);
    void attachChartRules();
    void attachVoucherRules();
    void attachReceiptRules();
    void attachInvoiceRules();
    void attachCalculatedFields();
    bool hasLines(QString const& table, QStringList const& fields, QVariantList const& key);
    bool wrongYear(QDate date) const;
    void refuse(QString const& text, QString const& caption = {});
    db::Dataset& masterDataset(std::unique_ptr<db::Dataset>& slot, QStringView table, QString const& name);

    // An opening-balance propagation runs in the transaction of the row's own write.
    void beginChartWrite(BalanceChanges const& changes);
    void endChartWrite(bool commit);
    void settleChartWrite();

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    QString m_recKind = QStringLiteral("True");
    db::PendingWrite m_chartWrite;
    std::unique_ptr<db::Dataset> m_compT, m_alT, m_opAlt, m_alt2, m_rTable, m_lngT;
};

// A journal line carries a debit or a credit: refused when both are blank, both zero, either
// below zero, or both greater than zero once rounded to whole units (100 and 0.4 passes: 0.4
// rounds to 0).
bool journalLineAmountsAccepted(QVariant const& debit, QVariant const& credit);

// "Check year": a voucher's date lies in the open year (ActiveYear, four digits).
bool inActiveYear(QDate date, QString const& activeYear);

// The tree parent of a chart row: "0" for a Master without parent, otherwise Acc_Up_No.
QString treeParent(QString const& kind, QString const& upNo);

// Runs a query's statement built for the engine of its database when it opens.
void setSqlOnOpen(db::Dataset& query, std::function<QString(db::Database&)> build);

} // namespace orbalt::accounts
