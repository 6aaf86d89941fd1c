#pragma once
// The stock data module: every table and query the stock windows, reports and commands use,
// over the open company-year, the program-wide state of the stock program, and the rules that
// run whatever window or command causes a change. Components keep the names of the data model
// (Orders, Items, Parts, MItemsT, …). Rules speak to a person only through the Notifier.
//
// Every step that changes stored data is one transaction of the year's database: a line post
// or delete writes the line, its stock rows and the transaction's totals together or not at
// all; an invoice moves every line or none; a posting writes both vouchers and the marks or
// nothing. Stock counters change in place in the engine (OnHand = OnHand - :q).

#include "StockRules.h"

#include "db/Dataset.h"
#include "db/Notifier.h"
#include "store/ActiveContext.h"

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <optional>

namespace orbalt::stock {

// How the page of the current transaction shows itself (the transaction window binds these).
struct OrderControls {
    bool posted = false;              // Post: every control of the page but the first is disabled
    bool linesReadOnly = false;       // posted, or invoiced (ShipDate set)
    bool postedLabelVisible = false;
    QString postedLabel;              // "Posted To G.V.No=" + GlNo (GlNo2 when GlNo is 0; always GlNo2 on Stores/Damaged)
    bool invoiceLabelVisible = false; // Sales, Purchase: ShipDate set
    QString invoiceLabel;             // "Invoice With Date=" + ShipDate
    bool createInvoiceEnabled = false;
    bool postEnabled = false;         // "Post to Accounts"
    bool printInvoiceEnabled = false; // Sales: as "Post to Accounts"; Sales Return: while not posted
};

// The vouchers one "Post to Accounts" wrote; 0 where a voucher was not made.
struct PostedVouchers {
    qint64 glNo = 0;    // amount voucher
    qint64 glNo2 = 0;   // cost voucher
};

class TAccDM {
    Q_DECLARE_TR_FUNCTIONS(StockDM)

public:
    TAccDM(store::ActiveBooks& books, db::Notifier& notifier);
    ~TAccDM();
    TAccDM(TAccDM const&) = delete;
    TAccDM& operator=(TAccDM const&) = delete;

    db::Notifier& notifier() { return m_notifier; }
    store::ActiveBooks& books() { return m_books; }
    store::ActiveContext& context() { return m_books.context(); }
    db::Database& AccDB() { return m_books.AccDB(); }
    db::Database& AccMasterDb() { return m_books.AccMasterDb(); }

    // ---- transactions and their lines
    db::Dataset Orders;        // rows of the current kind, in OrderNo;Kind order; master of Items
    db::Dataset Items;         // lines of the current transaction (detail on OrderNo;Kind)
    db::Dataset Items2;        // unlinked lines, read when an invoice is created
    // ---- stock rows and masters
    db::Dataset Parts;         // stock rows, with BackOrd, Tot, Cost, Vkind
    db::Dataset PartsNY;       // detail of Parts on StoreN;PartNo;VendorNo (period closing)
    db::Dataset MItemsT;       // catalogue
    db::Dataset StoreT, Vendors, Cust, Cust2, CustByComp, Emp2T;
    // ---- accounts and journal
    db::Dataset AccT;          // chart: account names
    db::Dataset AccBQ;         // Branch accounts ordered by Acc_AName (account choice)
    db::Dataset Glt2, GlTrT2;  // the journal as postings write it
    // ---- queries
    db::Dataset LastItemQuery; // max(ItemNo) of :OrderNo over every kind
    db::Dataset STotal;        // STot of the current transaction (follows Orders)
    db::Dataset SpartsT;       // stock rows joined with the catalogue, by PartNo
    db::Dataset SrchMItems;    // catalogue for the part chooser

    // ---- master database (made on first use)
    db::Dataset& CompT();
    db::Dataset& ALT();
    db::Dataset& Alt2();
    db::Dataset& OpAlt();

    // ---- program-wide state
    // One of the seven kind words; Orders and Items show that kind only. Reopens them.
    void setCurrentKind(QString const& kind);
    QString currentKind() const { return m_kind; }
    bool checkStock = true;            // the transaction window's "Check Stock"
    qint64 nextItemNo = 1;             // next line number of the open transaction
    // Number a new transaction takes (set before an insert); 0: the highest of its kind + 1,
    // taken again when it is saved, as the window does.
    qint64 nextOrderNo = 1;
    QString oldPartNo;                 // the line's PartNo and Qty when its edit began
    qint64 oldQty = 0;
    QString rememberedVendor;          // vendor of the stock row chosen for the line (≤ 10 chars)
    qint64 availableQty = 0;           // OnHand of that row, rounded half to even
    bool deletingLines = false;        // set while every line of a transaction is deleted
    QString languageName() const;      // "English" or "Arabic"

    // ---- operations of the transaction window and the commands
    // The highest OrderNo of the current kind + 1 (1 when the kind has none).
    qint64 nextOrderNumber();
    // "ReCalculate Total": SumExtPrice, SumCostPrice, ItemsTotal and AmountPaid from the lines.
    void recalculateTotals();
    // Choosing a line's item in the part chooser (step 4): `row` is a row of SrchMItems
    // (Purchase, Sales Return) or of SpartsT (the other kinds), positioned on the choice.
    void choosePart(db::Dataset const& row);
    // A part number typed into the line and left (step 5): the first stock row whose PartNo
    // begins with the text, ignoring case, fills the remembered values and the line; the
    // line keeps the typed text. False (and "No matching record found") on a miss.
    bool takeTypedPart(QString const& typed);
    // "Create Invoice" of the current Sales or Purchase with the invoice date. One transaction.
    bool createInvoice(QDate const& shipDate);
    // "Post to Accounts" of the current transaction. One transaction.
    std::optional<PostedVouchers> postToAccounts();
    // The supervisor password that enables "UnLock Post" (a setting; default the built-in one).
    bool unlocksPosting(QString const& typed) const;
    // "UnLock Post": clears Post of the current transaction.
    bool unlockPost();
    // Why the transaction's number, date, client or destination store may not change: it has lines.
    bool headerFrozen();
    OrderControls orderControls();

    // Runs an action of a window or command: a refusal (Abort) is silent, an engine error
    // shows its message. Returns whether the action went through.
    bool attempt(std::function<void()> const& action);

private:
    void attachOrderRules();
    void attachLineRules();
    void attachMasterRules();
    // What the master data windows show of a stock row's item.
    void attachStockRowFields();
    // A write of several rows opened in a before-event and ended when the dataset has written
    // its row (commit) or failed or was refused (rollback).
    void settleWrites();
    void showStored();
    LineMove lineMove(db::Dataset const& line, bool asStored) const;
    LineTotals lineAmounts(db::Dataset const& line);
    static StoredLine storedLine(db::Dataset const& line);
    // The amount, or a refusal naming the field when the books cannot hold it.
    Money requireAmount(QString const& field, std::function<Money()> const& amount);
    // Totals just written, refused when the books cannot hold them.
    void requireTotals(LineTotals const& t);
    // A catalogue item about to be written or deleted carries its cost change into the open
    // transactions that have lines of it.
    void recostItem(db::Dataset const& item, bool deleting);
    static QString refusalText(VoucherRefusal const& r);
    qint64 postVoucher(QDate date, QString const& remark, bool mainDebit,
                       QList<std::pair<QString, Money>> const& accounts);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    QString m_kind = kinds::Stores;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace orbalt::stock
