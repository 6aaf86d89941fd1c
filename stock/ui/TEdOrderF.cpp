/*
 * Window for editing stock transactions, with one tab page per transaction kind built from
 * pageLayouts. Each page binds its header controls to dm.Orders through the FieldBinder, while
 * every page's grid shares a single OrderLinesModel over dm.Items. Switching pages cancels pending
 * edits and sets the data module's current kind. Events of Orders and Items re-run applyControls,
 * which enables controls from dm.orderControls and refreshes the amounts and lookup combos through
 * showAmounts. Before lines are typed, and before any page action runs, saveHeaderFirst posts a
 * header that is still being edited.
 */
#include "TEdOrderF.h"

#include "Amounts.h"
#include "Lists.h"
#include "OrderLines.h"
#include "TCInvoiceDlg.h"
#include "TLookUpAccPF.h"
#include "TSearchDlg.h"

#include "i18n/Language.h"
#include "ui/FieldBinder.h"
#include "ui/TBrDateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::stock {

using Button = ui::DbNavigator::Button;
using Buttons = ui::DbNavigator::Buttons;
using db::DsState;

namespace {

// The control a header field gets: a plain or read-only edit, a date with a calendar button, a
// fixed word list, or a lookup over a master list.
enum class Ctl { Text, ReadOnly, Date, Terms, ShipVia, Employee, Client, ToStore, Vendor };

struct HeaderField {
    char const* field;
    char const* caption;
    Ctl ctl = Ctl::Text;
};

// An amount row of the totals column: its field, its caption, and an optional third-column note.
struct AmountField {
    char const* field;
    char const* caption;
    char const* note = nullptr;   // the journal side the amount goes to
};

// The number is used in the Acc%1 and AccNA%1 field names and in the AccountsRecord%1 button name;
// for example, 7 binds Acc7 and AccNA7.
struct AccountField {
    int no;
    char const* caption;
};

// Everything that varies between pages. kind refers to a kinds constant, and the vector order
// below is also the tab order.
struct PageLayout {
    QString const& kind;
    std::vector<HeaderField> header;
    QStringList columns;
    std::vector<AmountField> amounts;
    std::vector<AccountField> accounts;
};

// Shared by the Sales and Sales Return pages.
std::vector<HeaderField> const salesHeader{
    {"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Inv. No")},
    {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date},
    {"CustNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "ClientNo"), Ctl::ReadOnly},
    {"BillTo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Bill To"), Ctl::Client},
    {"EmpNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "SoldBy"), Ctl::Employee},
    {"PO", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "PO")},
    {"Terms", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Terms"), Ctl::Terms},
    {"ShipVIA", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Ship VIA"), Ctl::ShipVia},
    {"JobNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "J.No/O.No")},
    {"ShipToContact", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Ship To Contact")},
    {"ShipToAddr1", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Address")},
    {"ShipToCity", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "City")},
    {"ShipToZip", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Zip")},
    {"ShipToCountry", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Country")},
    {"ShipToPhone", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Phone")},
};

// Builds a QStringList from Latin-1 field names.
QStringList cols(std::initializer_list<char const*> names)
{
    QStringList l;
    for (char const* n : names)
        l << QString::fromLatin1(n);
    return l;
}

// Built once on first use. Its order must match kindCaptions, because retranslate takes each tab's
// caption by page index. The Reserved page has no amounts and no accounts, so its bottom row stays
// empty.
std::vector<PageLayout> const& pageLayouts()
{
    static const std::vector<PageLayout> layouts{
        {kinds::Stores,
         {{"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "OrderNo")}, {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date}, {"JobNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Job No")},
          {"StoreN2", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "To Store"), Ctl::ToStore}},
         cols({"PartNo", "Description", "StoreN", "Qty", "CostPrice", "Remarks"}),
         {{"SumCostPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Subtotal")}},
         {{7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}}},
        {kinds::Damaged,
         {{"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "OrderNo")}, {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date}, {"JobNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Job No")}},
         cols({"PartNo", "Description", "StoreN", "Qty", "Remarks"}),
         {{"SumCostPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Subtotal")}},
         {{7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}}},
        {kinds::Sales, salesHeader,
         cols({"PartNo", "Description", "StoreN", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"}),
         {{"SumExtPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CRSubtotal")},
          {"AmountPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB1)Cash")},
          {"Discount", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB2)Discount")},
          {"CheckPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB3)Check")},
          {"VisaPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB4)Visa")},
          {"Tot", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Total")},
          {"AmountDue", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Due"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB5)")}},
         {{1, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CRSaleAcc")}, {2, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc1")}, {3, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc2")}, {4, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc3")},
          {5, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc4")}, {6, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc5")}, {7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}}},
        {kinds::SalesReturn, salesHeader,
         cols({"PartNo", "Description", "StoreN", "VendorNo", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"}),
         {{"SumExtPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Subtotal")},
          {"AmountPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Paid")},
          {"Discount", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Discount")},
          {"AmountDue", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Due")}},
         {{1, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Debit Acc")}, {2, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrAcc1")}, {3, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrAcc2")}, {6, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Credit Acc")},
          {7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}}},
        {kinds::Purchase,
         {{"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "OrderNo")},
          {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date},
          {"EmpNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Recieved By"), Ctl::Employee},
          {"VendorNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor"), Ctl::Vendor},
          {"Terms", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Terms"), Ctl::Terms},
          {"PO", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "PO")},
          {"VListNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor Invoice No")},
          {"VVDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor Invoice Date"), Ctl::Date}},
         cols({"PartNo", "Description", "StoreN", "VendorNo", "EntryPrice", "Qty", "ExtPrice", "Remarks"}),
         {{"SumExtPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB)Subtotal")},
          {"AmountPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(CR1)Paid")},
          {"Discount", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(CR2)Discount")},
          {"Tot", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Total")},
          {"AmountDue", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Due"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(CR3)")}},
         {{1, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Debit Acc")}, {2, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrAcc1")}, {3, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrAcc2")}, {6, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrAcc3")},
          {7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}}},
        {kinds::PurchaseReturn,
         {{"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "OrderNo")},
          {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date},
          {"VendorNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor"), Ctl::Vendor},
          {"VListNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor Invoice No")},
          {"VVDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor Invoice Date"), Ctl::Date},
          {"EmpNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Employee"), Ctl::Employee},
          {"Terms", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Terms"), Ctl::Terms},
          {"PO", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "PO")}},
         cols({"PartNo", "Description", "StoreN", "EntryPrice", "Qty", "Discount", "ExtPrice", "Remarks"}),
         {{"SumExtPrice", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Subtotal")},
          {"AmountPaid", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Paid")},
          {"Discount", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "(DB2)Discount")},
          {"AmountDue", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Due")}},
         {{1, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Credit Acc")}, {2, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc1")}, {3, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DBAcc2")}, {6, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Debit Acc")},
          {7, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "DbCostAcc")}, {8, QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "CrCostAcc")}}},
        {kinds::Reserved,
         {{"OrderNo", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "OrderNo")}, {"SaleDate", QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Date"), Ctl::Date}},
         cols({"PartNo", "Description", "Qty", "StoreN", "VendorNo", "Remarks"}),
         {},
         {}},
    };
    return layouts;
}

// Column titles of the lines, in the order of OrderLinesModel::allFields().
char const* const lineTitles[] = {QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "ItemNo"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Description"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Store"),    QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Vendor"),
                                  QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Price"),  QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Qty"),         QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Discount"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Ext. Price"),
                                  QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Price"),  QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Remarks")};

// The kind words as tab captions (the stored words stay English).
char const* const kindCaptions[] = {QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Stores"),   QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Damaged"),         QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Sales"),   QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Sales Return"),
                                    QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Purchase"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Purchase Return"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Reserved")};

// Fields whose amounts are typed; the others are computed.
bool typedAmount(QString const& field)
{
    // Only these four amounts take typing; for example, SumExtPrice, Tot and AmountDue are shown
    // read-only.
    return field == u"AmountPaid" || field == u"Discount" || field == u"CheckPaid" || field == u"VisaPaid";
}

bool hasInvoice(QString const& kind)
{
    // Only these two kinds get the invoice label and the Create Invoice button.
    return kind == kinds::Sales || kind == kinds::Purchase;
}

// A list of a master table's rows whose choice stores the row's key in the transaction.
class LookupCombo : public RowCombo {
public:
    // Filled from a master dataset, showing the shown field while holding the key field as item
    // data; the choice is written to the transaction's field.
    LookupCombo(QString keyField, QString shownField, QWidget* parent)
        : RowCombo(parent), key(std::move(keyField)), shown(std::move(shownField))
    {
    }
    void fill(db::Dataset& list) { fillFrom(list, key, shown); }
    void showPopup() override
    {
        // An unset mayOpen never blocks the popup; a false result keeps the list closed.
        if (mayOpen && !mayOpen())
            return;
        QComboBox::showPopup();
    }

    QString const key, shown;
    QString field;            // the transaction's field it stores into
    // The dataset the list is filled from in fillLists.
    db::Dataset* list = nullptr;
    std::function<bool()> mayOpen;
};

// True for keys that would change a line edit's text or step a combo's choice: deletion, arrow and
// page keys, and any printable character. Enter, Tab and Escape pass.
bool changesText(QKeyEvent const* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return !e->text().isEmpty() && e->text().at(0).isPrint();
    }
}

} // namespace

// Per-page widgets and lists, used by retranslate, applyControls, showAmounts and the event
// filter. Captions hold the untranslated source text so they can be translated again on every
// language change.
struct TEdOrderF::Page {
    PageLayout const* layout;
    QWidget* widget = nullptr;
    QLineEdit* kindBox = nullptr;
    OrderLinesGrid* grid = nullptr;
    QPushButton* pick = nullptr;
    QLabel* posted = nullptr;
    QLabel* invoice = nullptr;
    QPushButton* createInvoice = nullptr;
    QPushButton* post = nullptr;
    QPushButton* recalc = nullptr;
    QPushButton* printInvoice = nullptr;
    std::vector<std::pair<QLabel*, char const*>> captions;
    std::vector<std::pair<QAbstractButton*, char const*>> buttonCaptions;
    std::vector<QWidget*> lockable;                       // disabled while the transaction is posted
    std::vector<std::pair<QLineEdit*, QString>> amounts;  // shown with three decimals
    std::vector<LookupCombo*> combos;
    std::vector<QWidget*> frozen;                         // refuse typing while the transaction has lines
};

TEdOrderF::TEdOrderF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TEdOrderF"));
    setModal(true);
    m_binder = new ui::FieldBinder(dm.Orders, notifier, this);
    m_model = new OrderLinesModel(dm, this);
    // Typing into a line first posts a header being edited; if that post fails, the typing is
    // refused.
    m_model->canType = [this] { return saveHeaderFirst(); };
    m_partChooser = new TSearchDlg(dm, notifier, this);
    m_invoiceDlg = new TCInvoiceDlg(this);
    m_accChooser = new TLookUpAccPF(dm, this);
    m_datePicker = new ui::TBrDateForm(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl2"));
    m_tabs->setTabPosition(QTabWidget::West);
    // One page per layout, in order, so tab index, m_pages index and layout order always agree;
    // current() relies on this.
    for (auto const& layout : pageLayouts()) {
        auto p = std::make_unique<Page>();
        p->layout = &layout;
        buildPage(*p);
        m_tabs->addTab(p->widget, layout.kind);
        m_pages.push_back(std::move(p));
    }
    // pageChanged asks before leaving unsaved edits.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TEdOrderF::pageChanged);

    // Navigators: the transaction's while the header has the focus, the lines' in a grid.
    constexpr Buttons moves = Buttons(Button::First) | Button::Prior | Button::Next | Button::Last;
    constexpr Buttons edits = Buttons(Button::Insert) | Button::Delete | Button::Edit | Button::Post | Button::Cancel | Button::Refresh;
    // Each dataset gets an edit navigator and a move navigator; index 0 of both stacks is Orders
    // and index 1 is Items, which is what followFocus selects.
    m_ordEdit = new ui::DbNavigator(dm.Orders, notifier, edits, this);
    m_ordMove = new ui::DbNavigator(dm.Orders, notifier, moves, this);
    m_itemEdit = new ui::DbNavigator(dm.Items, notifier, edits, this);
    m_itemMove = new ui::DbNavigator(dm.Items, notifier, moves, this);
    m_ordEdit->setObjectName(QStringLiteral("OrdNav1"));
    m_itemEdit->setObjectName(QStringLiteral("ItemNav1"));
    // The data module asks before a transaction is deleted; a line goes without a question.
    m_ordEdit->setConfirmDelete(false);
    m_itemEdit->setConfirmDelete(false);
    // Insert resets the data module's nextOrderNo to 0, and Post first raises a non-positive
    // OrderNo to 1. Returning true lets the action go on.
    m_ordEdit->setBeforeAction([this](Button b) {
        if (b == Button::Insert)
            m_dm.nextOrderNo = 0;
        if (b == Button::Post)
            orderNoAtLeastOne();
        return true;
    });
    m_editNavs = new QStackedWidget(this);
    m_editNavs->addWidget(m_ordEdit);
    m_editNavs->addWidget(m_itemEdit);
    m_moveNavs = new QStackedWidget(this);
    m_moveNavs->addWidget(m_ordMove);
    m_moveNavs->addWidget(m_itemMove);
    for (auto* s : {m_editNavs, m_moveNavs})
        s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tracks the focus to swap the navigators between header and lines.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });

    m_checkStock = new QCheckBox(this);
    m_checkStock->setObjectName(QStringLiteral("CheckStock"));
    // The box and dm.checkStock stay in step; showEvent checks it again on every showing.
    connect(m_checkStock, &QCheckBox::toggled, this, [this](bool on) { m_dm.checkStock = on; });
    m_searchLabel = new QLabel(this);
    m_searchNo = new QLineEdit(this);
    m_searchNo->setObjectName(QStringLiteral("SearchNo"));
    m_searchNo->setMaximumWidth(90);
    m_searchDate = new QLineEdit(this);
    m_searchDate->setObjectName(QStringLiteral("SearchDate"));
    m_searchDate->setMaximumWidth(110);
    m_searchDate->setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    connect(m_searchButton, &QPushButton::clicked, this, &TEdOrderF::search);
    m_passwordLabel = new QLabel(this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Pass"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaximumWidth(110);
    m_unlock = new QPushButton(this);
    m_unlock->setObjectName(QStringLiteral("UnLockPost"));
    m_unlock->setEnabled(false);
    // The unlock button is enabled only while the typed password is accepted by unlocksPosting.
    connect(m_password, &QLineEdit::textChanged, this,
            [this](QString const& typed) { m_unlock->setEnabled(m_dm.unlocksPosting(typed)); });
    connect(m_unlock, &QPushButton::clicked, this, &TEdOrderF::unlockPost);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* navRow = new QHBoxLayout;
    navRow->addWidget(m_editNavs);
    navRow->addSpacing(12);
    navRow->addWidget(m_moveNavs);
    navRow->addSpacing(12);
    navRow->addWidget(m_checkStock);
    navRow->addStretch();
    navRow->addWidget(m_searchLabel);
    navRow->addWidget(m_searchNo);
    navRow->addWidget(m_searchDate);
    navRow->addWidget(m_searchButton);
    auto* lowRow = new QHBoxLayout;
    lowRow->addWidget(m_passwordLabel);
    lowRow->addWidget(m_password);
    lowRow->addWidget(m_unlock);
    lowRow->addStretch();
    lowRow->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(navRow);
    layout->addLayout(lowRow);

    db::Dataset& o = dm.Orders;
    // Any move, state change, reload, post, delete or cancel of the transaction refreshes the
    // controls.
    for (auto* ev : {&o.events.afterScroll, &o.events.onStateChange, &o.events.afterOpen, &o.events.afterRefresh,
                     &o.events.afterPost, &o.events.afterDelete, &o.events.afterCancel})
        onEvent(*ev, this, [this] { applyControls(); });
    // The handler does nothing once the window is gone, because QPointer then reads as null.
    QPointer<TEdOrderF> self(this);
    o.events.onDataChange.add([self](db::Dataset&, QString const&) {
        if (self)
            self->showAmounts();
    });
    // Posting, deleting or changing the state of a line can change what the transaction allows,
    // such as posting or header freezing.
    for (auto* ev : {&dm.Items.events.afterPost, &dm.Items.events.afterDelete, &dm.Items.events.onStateChange})
        onEvent(*ev, this, [this] { applyControls(); });
    resize(1180, 720);
}

TEdOrderF::~TEdOrderF() = default;

// Builds one page from top to bottom: kind and status labels, header grid, lines with the chooser
// button, accounts and totals, then action buttons. Each control is also recorded in the Page
// lists that later code reads.
void TEdOrderF::buildPage(Page& p)
{
    PageLayout const& page = *p.layout;
    QString const& kind = page.kind;
    auto* w = new QWidget;
    w->setObjectName(kind);
    p.widget = w;
    // Records the label with its source text so retranslate can set it.
    auto label = [&](char const* caption) {
        auto* l = new QLabel(w);
        p.captions.emplace_back(l, caption);
        return l;
    };
    auto button = [&](QString const& name, char const* caption) {
        auto* b = new QPushButton(w);
        b->setObjectName(name);
        p.buttonCaptions.emplace_back(b, caption);
        return b;
    };

    p.kindBox = new QLineEdit(w);
    p.kindBox->setObjectName(QStringLiteral("Kind"));
    p.kindBox->setReadOnly(true);
    p.kindBox->setMaximumWidth(170);
    QFont bold = p.kindBox->font();
    bold.setBold(true);
    p.kindBox->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(p.kindBox);
    top->addStretch();
    // The Reserved page has no posted label; applyControls checks for null before using it.
    if (kind != kinds::Reserved) {
        p.posted = new QLabel(w);
        p.posted->setObjectName(QStringLiteral("PostedLabel"));
        p.posted->setStyleSheet(QStringLiteral("QLabel { color: #b03a2e; font-weight: bold; }"));
        p.posted->hide();
        top->addWidget(p.posted);
    }
    if (hasInvoice(kind)) {
        p.invoice = new QLabel(w);
        p.invoice->setObjectName(QStringLiteral("InvoiceLabel"));
        p.invoice->setStyleSheet(QStringLiteral("QLabel { color: #1f5f8b; font-weight: bold; }"));
        p.invoice->hide();
        top->addSpacing(16);
        top->addWidget(p.invoice);
    }

    // Header fields, three to a row.
    auto* header = new QGridLayout;
    // at numbers the header fields. Field at goes to row at/3, label column (at%3)*2 and control
    // in the next column; the fifth field (at 4) lands in row 1, columns 2 and 3.
    int at = 0;
    for (HeaderField const& h : page.header) {
        QString const field = QString::fromLatin1(h.field);
        QWidget* control = nullptr;
        switch (h.ctl) {
        case Ctl::Text:
        case Ctl::ReadOnly: {
            auto* e = new QLineEdit(w);
            e->setReadOnly(h.ctl == Ctl::ReadOnly);
            m_binder->bind(e, field);
            control = e;
            // The number is frozen while lines exist, and a value of zero or less becomes 1 when
            // editing ends.
            if (field == u"OrderNo") {
                e->setMaximumWidth(110);
                p.frozen.push_back(e);
                connect(e, &QLineEdit::editingFinished, this, &TEdOrderF::orderNoAtLeastOne);
            }
            break;
        }
        case Ctl::Date: {
            auto* box = new QWidget(w);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            auto* d = new QDateEdit(box);
            d->setObjectName(field);
            d->setDisplayFormat(i18n::shortDateFormat());
            d->setMinimumDate(QDate(1900, 1, 1));
            // A value at the minimum date shows as blank rather than as 1900.
            d->setSpecialValueText(QStringLiteral(" "));
            d->setButtonSymbols(QAbstractSpinBox::NoButtons);   // the calendar button chooses
            m_binder->bind(d, field);
            auto* browse = new QToolButton(box);
            browse->setObjectName(QStringLiteral("Browse") + field);
            browse->setText(QStringLiteral("…"));
            connect(browse, &QToolButton::clicked, this, [this, field] { browseCalendar(field); });
            row->addWidget(d, 1);
            row->addWidget(browse);
            // Only the sale date is frozen. The editor and its button are both lockable, which is
            // why the box itself is not added below.
            if (field == u"SaleDate")
                p.frozen.push_back(d);
            p.lockable.push_back(browse);
            p.lockable.push_back(d);
            control = box;
            break;
        }
        case Ctl::Terms:
        case Ctl::ShipVia: {
            auto* c = new QComboBox(w);
            c->addItems(h.ctl == Ctl::Terms ? QStringList{QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("FOB"),
                                                          QStringLiteral("C&F"), QStringLiteral("XWORK")}
                                            : QStringList{QStringLiteral("UPS"), QStringLiteral("US Mail"), QStringLiteral("Fed Ex"),
                                                          QStringLiteral("DHL"), QStringLiteral("Emery")});
            m_binder->bind(c, field);
            control = c;
            break;
        }
        case Ctl::Employee:
        case Ctl::Client:
        case Ctl::ToStore:
        case Ctl::Vendor: {
            LookupCombo* c = nullptr;
            // Chosen by mouse only; the event filter swallows every other key.
            if (h.ctl == Ctl::Employee) {
                c = new LookupCombo(QStringLiteral("EmpNo"), QStringLiteral("FullName"), w);
                c->list = &m_dm.Emp2T;
                c->field = field;
                // Chosen by mouse; the keyboard only confirms or leaves.
                c->installEventFilter(this);
            } else if (h.ctl == Ctl::Client) {
                c = new LookupCombo(QStringLiteral("CustNo"), QStringLiteral("Company"), w);
                c->list = &m_dm.CustByComp;
                c->field = QStringLiteral("CustNo");
            } else if (h.ctl == Ctl::Vendor) {
                // The vendor whose card lists the purchase; it may change while lines exist.
                c = new LookupCombo(QStringLiteral("VendorNo"), QStringLiteral("VendorName"), w);
                c->list = &m_dm.Vendors;
                c->field = field;
            } else {
                c = new LookupCombo(QStringLiteral("Store_No"), QStringLiteral("Store_Name"), w);
                c->list = &m_dm.StoreT;
                c->field = field;
            }
            // Client and To Store are frozen while the transaction has lines. The popup asks
            // refusedFrozen, and keys are filtered through p.frozen.
            if (h.ctl != Ctl::Employee && h.ctl != Ctl::Vendor) {
                c->mayOpen = [this] { return !refusedFrozen(false); };
                p.frozen.push_back(c);
            }
            // Enters edit from browse, writes the chosen key, then shows the dataset's value
            // again, so a refused write leaves the combo showing what is stored.
            connect(c, &QComboBox::activated, this, [this, c](int i) {
                QVariant const v = c->itemData(i);
                m_dm.attempt([&] {
                    db::Dataset& o = m_dm.Orders;
                    if (o.state() == DsState::Browse)
                        o.edit();
                    o.setValue(c->field, v);
                });
                c->showValue(m_dm.Orders.value(c->field));
            });
            p.combos.push_back(c);
            control = c;
            break;
        }
        }
        // Named after the header field, so the Client combo is named BillTo while it stores
        // CustNo.
        control->setObjectName(field);
        // Date boxes were already added as their editor and button.
        if (h.ctl != Ctl::Date)
            p.lockable.push_back(control);
        QLabel* l = label(h.caption);
        l->setBuddy(control);
        header->addWidget(l, at / 3, (at % 3) * 2);
        header->addWidget(control, at / 3, (at % 3) * 2 + 1);
        ++at;
    }
    // The control columns 1, 3 and 5 take the spare width.
    for (int c = 1; c < 6; c += 2)
        header->setColumnStretch(c, 1);
    // Lets eventFilter refuse keys that would change frozen fields.
    for (QWidget* f : p.frozen)
        f->installEventFilter(this);

    // Lines, with the item chooser beside them.
    bool const chooses = kind == kinds::SalesReturn || kind == kinds::Purchase;
    p.grid = new OrderLinesGrid(m_model, page.columns, chooses, w);
    p.grid->setObjectName(QStringLiteral("Lines"));
    // Entering the grid first posts a header being edited.
    p.grid->entering = [this] { return saveHeaderFirst(); };
    connect(p.grid, &OrderLinesGrid::pickRequested, this, &TEdOrderF::pickPartNo);
    p.pick = new QPushButton(QStringLiteral("…"), w);
    p.pick->setObjectName(QStringLiteral("PickPartNo"));
    p.pick->setMaximumWidth(36);
    // The button never takes the focus, so clicking it keeps the grid's current cell and the lines
    // navigators.
    p.pick->setFocusPolicy(Qt::NoFocus);
    connect(p.pick, &QPushButton::clicked, this, &TEdOrderF::pickPartNo);
    auto* lines = new QHBoxLayout;
    lines->addWidget(p.grid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(p.pick);
    side->addStretch();
    lines->addLayout(side);

    // Accounts, two to a row; totals beside them.
    auto* bottom = new QHBoxLayout;
    if (!page.accounts.empty()) {
        auto* accounts = new QGridLayout;
        int n = 0;
        for (AccountField const& a : page.accounts) {
            auto* no = new QLineEdit(w);
            no->setObjectName(QStringLiteral("Acc%1").arg(a.no));
            no->setReadOnly(true);
            no->setMaximumWidth(90);
            m_binder->bind(no, no->objectName());
            auto* name = new QLineEdit(w);
            name->setObjectName(QStringLiteral("AccNA%1").arg(a.no));
            name->setReadOnly(true);
            name->setMinimumWidth(130);
            m_binder->bind(name, name->objectName());
            QPushButton* choose = button(QStringLiteral("AccountsRecord%1").arg(a.no), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Accounts Record"));
            choose->setAutoDefault(false);
            int const accountNo = a.no;
            connect(choose, &QPushButton::clicked, this, [this, accountNo] { chooseAccount(accountNo); });
            p.lockable.push_back(choose);
            // Two accounts per row, four columns each: the fourth account (n 3) is row 1, starting
            // at column 4.
            int const row = n / 2, col = (n % 2) * 4;
            accounts->addWidget(label(a.caption), row, col);
            accounts->addWidget(no, row, col + 1);
            accounts->addWidget(name, row, col + 2);
            accounts->addWidget(choose, row, col + 3);
            ++n;
        }
        // The two name columns take the spare width.
        accounts->setColumnStretch(2, 1);
        accounts->setColumnStretch(6, 1);
        bottom->addLayout(accounts, 3);
    }
    if (!page.amounts.empty()) {
        auto* totals = new QGridLayout;
        int row = 0;
        for (AmountField const& a : page.amounts) {
            QString const field = QString::fromLatin1(a.field);
            auto* e = new QLineEdit(w);
            e->setObjectName(field);
            e->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
            e->setMaximumWidth(140);
            // Typed text is parsed in the C locale on each edit. Empty text stores null, and text
            // that does not parse stores nothing: "12.5" stores 12.5, while "12,5" leaves the
            // previous value.
            if (typedAmount(field)) {
                p.lockable.push_back(e);
                connect(e, &QLineEdit::textEdited, this, [this, e, field](QString const& text) {
                    bool ok = text.trimmed().isEmpty();
                    double const v = ok ? 0 : QLocale::c().toDouble(text.trimmed(), &ok);
                    if (!ok)
                        return;
                    m_dm.attempt([&] {
                        db::Dataset& o = m_dm.Orders;
                        if (o.state() == DsState::Browse)
                            o.edit();
                        o.setValue(field, text.trimmed().isEmpty() ? QVariant() : QVariant(v));
                    });
                });
                // When editing ends, the stored value is shown again in the usual amount format.
                connect(e, &QLineEdit::editingFinished, this, [this] { showAmounts(); });
            } else {
                e->setReadOnly(true);
            }
            p.amounts.emplace_back(e, field);
            totals->addWidget(label(a.caption), row, 0);
            totals->addWidget(e, row, 1);
            if (a.note)
                totals->addWidget(label(a.note), row, 2);
            ++row;
        }
        // A stretch row below the last amount keeps the rows at the top.
        totals->setRowStretch(row, 1);
        bottom->addLayout(totals, 1);
    }

    auto* buttons = new QHBoxLayout;
    if (hasInvoice(kind)) {
        p.createInvoice = button(QStringLiteral("CreateInvoice"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Create Invoice"));
        connect(p.createInvoice, &QPushButton::clicked, this, &TEdOrderF::createInvoice);
        buttons->addWidget(p.createInvoice);
    }
    if (kind == kinds::Sales || kind == kinds::SalesReturn) {
        p.printInvoice = button(QStringLiteral("PrintInvoice"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Print Invoice"));
        connect(p.printInvoice, &QPushButton::clicked, this, &TEdOrderF::printCurrentInvoice);
        buttons->addWidget(p.printInvoice);
    }
    // Reserved gets neither button. Post is not lockable, because applyControls sets its state
    // from postEnabled.
    if (kind != kinds::Reserved) {
        p.recalc = button(QStringLiteral("ReCalculateTotal"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "ReCalculate Total"));
        connect(p.recalc, &QPushButton::clicked, this, &TEdOrderF::recalculateTotal);
        p.post = button(QStringLiteral("PostToAccounts"), QT_TRANSLATE_NOOP("orbalt::stock::TEdOrderF", "Post to Accounts"));
        connect(p.post, &QPushButton::clicked, this, &TEdOrderF::postToAccounts);
        p.lockable.push_back(p.recalc);
        buttons->addWidget(p.recalc);
        buttons->addWidget(p.post);
    }
    buttons->addStretch();
    // With auto-default off, Enter in a field never clicks a page button.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(w);
    layout->addLayout(top);
    layout->addLayout(header);
    layout->addLayout(lines, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
}

QWidget* TEdOrderF::page(QString const& kind) const
{
    for (auto const& p : m_pages)
        if (p->layout->kind == kind)
            return p->widget;
    return nullptr;
}

OrderLinesGrid* TEdOrderF::grid(QString const& kind) const
{
    // Returns null for a kind without a page.
    return page(kind) ? page(kind)->findChild<OrderLinesGrid*>(QStringLiteral("Lines")) : nullptr;
}

QLineEdit* TEdOrderF::kindBox(QString const& kind) const
{
    return control<QLineEdit>(kind, QStringLiteral("Kind"));
}

QLabel* TEdOrderF::postedLabel(QString const& kind) const
{
    return control<QLabel>(kind, QStringLiteral("PostedLabel"));
}

QLabel* TEdOrderF::invoiceLabel(QString const& kind) const
{
    return control<QLabel>(kind, QStringLiteral("InvoiceLabel"));
}

ui::DbNavigator* TEdOrderF::editNavigator() const
{
    return static_cast<ui::DbNavigator*>(m_editNavs->currentWidget());
}

ui::DbNavigator* TEdOrderF::moveNavigator() const
{
    return static_cast<ui::DbNavigator*>(m_moveNavs->currentWidget());
}

// m_pageIndex follows the tab only while the window is visible; showEvent reads it from the tabs
// again.
TEdOrderF::Page& TEdOrderF::current() const
{
    return *m_pages[m_pageIndex];
}

// When execDialog is set it replaces the modal exec of every child dialog this window runs.
int TEdOrderF::runDialog(QDialog& d)
{
    return execDialog ? execDialog(d) : d.exec();
}

void TEdOrderF::retranslate()
{
    setWindowTitle(tr("Stock Transactions"));
    bool const rtl = layoutDirection() == Qt::RightToLeft;
    // The tabs stand at the reading start: left in English, right in Arabic.
    m_tabs->setTabPosition(rtl ? QTabWidget::East : QTabWidget::West);
    for (int i = 0; i < int(m_pages.size()); ++i) {
        Page& p = *m_pages[i];
        // Caption by page index, which relies on kindCaptions matching the page order.
        QString const caption = tr(kindCaptions[i]);
        m_tabs->setTabText(i, caption);
        p.kindBox->setText(caption);
        for (auto const& [l, text] : p.captions)
            l->setText(tr(text));
        for (auto const& [b, text] : p.buttonCaptions)
            b->setText(tr(text));
        p.pick->setToolTip(tr("Select a Part"));
    }
    QStringList titles;
    for (char const* t : lineTitles)
        titles << tr(t);
    m_model->setTitles(titles);
    m_checkStock->setText(tr("Check Stock"));
    m_searchLabel->setText(tr("Search"));
    m_searchButton->setText(tr("Search"));
    m_searchNo->setPlaceholderText(tr("No"));
    m_passwordLabel->setText(tr("Password"));
    m_unlock->setText(tr("UnLock Post"));
    m_close->setText(tr("Close"));
    for (auto* nav : {m_ordEdit, m_ordMove, m_itemEdit, m_itemMove})
        nav->retranslate();
    // Captions may change widths and texts, so the states and amounts are refreshed too.
    applyControls();
}

// Reopens every master list, then refills all pages' combos from them, so new clients, stores,
// vendors or employees appear on each showing.
void TEdOrderF::fillLists()
{
    m_dm.attempt([this] {
        for (db::Dataset* ds : {&m_dm.StoreT, &m_dm.Vendors, &m_dm.CustByComp, &m_dm.Emp2T, &m_dm.MItemsT, &m_dm.AccT})
            openFresh(*ds);
    });
    for (auto const& p : m_pages)
        for (LookupCombo* c : p->combos)
            c->fill(*c->list);
}

// Lists are filled before the kind is chosen. The page index is read from the tabs because
// pageChanged only records it while hidden. The kind is set on the model and the data module
// before the datasets open, and the last transaction becomes current.
void TEdOrderF::showEvent(QShowEvent* event)
{
    fillLists();
    m_checkStock->setChecked(true);
    m_dm.checkStock = true;
    m_password->clear();
    m_unlock->setEnabled(false);
    m_pageIndex = m_tabs->currentIndex();
    m_model->setKind(current().layout->kind);
    m_dm.attempt([this] {
        m_dm.setCurrentKind(current().layout->kind);
        if (!m_dm.Orders.isActive())
            m_dm.Orders.open();
        if (!m_dm.Items.isActive())
            m_dm.Items.open();
        m_dm.Orders.last();
    });
    // The data is ready before the base show, so the first paint shows the transaction.
    LocalizedDialog::showEvent(event);
    m_editNavs->setCurrentIndex(0);
    m_moveNavs->setCurrentIndex(0);
    applyControls();
}

// m_switching ignores the change caused when the old tab is restored. While hidden, only the index
// is recorded. Pending edits need confirmation; after it, the line is cancelled before the header,
// then the new kind is set and its last transaction becomes current.
void TEdOrderF::pageChanged(int index)
{
    if (m_switching || index == m_pageIndex)
        return;
    if (!isVisible()) {   // the kind is taken from the page when the window is shown
        m_pageIndex = index;
        return;
    }
    db::Dataset& o = m_dm.Orders;
    db::Dataset& lines = m_dm.Items;
    bool const pending = (o.isActive() && o.state() != DsState::Browse) || (lines.isActive() && lines.state() != DsState::Browse);
    if (pending && !m_notifier.ask(tr("The Data Will be Cancel !!  Proceed "), tr("Warning"))) {
        // The kind stays; so does its page.
        m_switching = true;
        m_tabs->setCurrentIndex(m_pageIndex);
        m_switching = false;
        return;
    }
    m_pageIndex = index;
    m_model->setKind(current().layout->kind);
    m_dm.attempt([&] {
        if (lines.isActive() && lines.state() != DsState::Browse)
            lines.cancel();
        if (o.isActive() && o.state() != DsState::Browse)
            o.cancel();
        m_dm.setCurrentKind(current().layout->kind);
        o.last();
    });
    m_editNavs->setCurrentIndex(0);
    m_moveNavs->setCurrentIndex(0);
    applyControls();
}

// Focus outside the tabs, such as on a navigator button, changes nothing, so clicking a navigator
// does not swap it away. Focus inside the current grid selects the lines navigators (index 1);
// anywhere else on the page selects the header's (index 0).
void TEdOrderF::followFocus(QWidget* now)
{
    if (!now || !isAncestorOf(now) || m_tabs->currentWidget() == nullptr || !m_tabs->isAncestorOf(now))
        return;
    OrderLinesGrid* g = current().grid;
    int const which = (now == g || g->isAncestorOf(now)) ? 1 : 0;
    m_editNavs->setCurrentIndex(which);
    m_moveNavs->setCurrentIndex(which);
}

// Writes the amounts and combos of every page, not only the current one. With no transaction,
// everything is blanked; a field the user is typing into, focused and modified, is left alone.
void TEdOrderF::showAmounts()
{
    db::Dataset& o = m_dm.Orders;
    bool const row = o.isActive() && !(o.isEmpty() && o.state() == DsState::Browse);
    for (auto const& p : m_pages) {
        for (auto const& [e, field] : p->amounts)
            if (!e->hasFocus() || !e->isModified())
                e->setText(row ? amountText(o.value(field)) : QString());
        for (LookupCombo* c : p->combos)
            c->showValue(row ? o.value(c->field) : QVariant());
    }
}

// Without a transaction, orderControls is not asked and c keeps its default values. Lockable
// controls follow c.posted, and the lines stay locked while there is no transaction or the lines
// are read-only.
void TEdOrderF::applyControls()
{
    if (m_pages.empty())
        return;
    Page& p = current();
    db::Dataset& o = m_dm.Orders;
    OrderControls c;
    bool const row = o.isActive() && !(o.isEmpty() && o.state() == DsState::Browse);
    if (row)
        m_dm.attempt([&] { c = m_dm.orderControls(); });
    for (QWidget* w : p.lockable)
        w->setEnabled(!c.posted);
    m_model->setLocked(!row || c.linesReadOnly);
    // Every page with a posted label also has a Post button, and every page with an invoice label
    // has Create Invoice, so these are never null here.
    if (p.posted) {
        p.posted->setVisible(row && c.postedLabelVisible);
        p.posted->setText(c.postedLabel);
        p.post->setEnabled(row && c.postEnabled);
    }
    if (p.printInvoice)
        p.printInvoice->setEnabled(row && c.printInvoiceEnabled);
    if (p.invoice) {
        p.invoice->setVisible(row && c.invoiceLabelVisible);
        p.invoice->setText(c.invoiceLabel);
        p.createInvoice->setEnabled(row && c.createInvoiceEnabled);
    }
    showAmounts();
}

// Prints only when a print function is set and the header has been saved.
void TEdOrderF::printCurrentInvoice()
{
    // What prints is the transaction as stored.
    if (printInvoice && saveHeaderFirst())
        printInvoice();
}

// True when there is nothing to save. Otherwise the OrderNo is corrected and the post's success is
// returned, so a refused post stops the caller.
bool TEdOrderF::saveHeaderFirst()
{
    db::Dataset& o = m_dm.Orders;
    if (!o.isActive() || o.state() == DsState::Browse)
        return true;
    orderNoAtLeastOne();
    return m_dm.attempt([&] { o.post(); });
}

// Applies only while editing: an OrderNo of 0 or −3 becomes 1, and a null number stays null.
void TEdOrderF::orderNoAtLeastOne()
{
    db::Dataset& o = m_dm.Orders;
    if (o.isActive() && o.state() != DsState::Browse && !o.isNull(u"OrderNo") && o.asDouble(u"OrderNo") <= 0)
        m_dm.attempt([&] { o.setValue(u"OrderNo", 1); });
}

// Never refuses when there is no transaction. Otherwise the data module decides, and a refusal
// warns the user. The calendar passes true to get its own translation of the same text.
bool TEdOrderF::refusedFrozen(bool fromCalendar)
{
    db::Dataset& o = m_dm.Orders;
    if (!o.isActive() || (o.isEmpty() && o.state() == DsState::Browse))
        return false;
    bool frozen = false;
    m_dm.attempt([&] { frozen = m_dm.headerFrozen(); });
    if (!frozen)
        return false;
    // The calendar button has always said it in other Arabic words.
    m_notifier.warn(fromCalendar ? tr("Warning! You Have to Delete The Details First", "calendar")
                                 : tr("Warning! You Have to Delete The Details First"),
                    tr("Warning"));
    return true;
}

// Keys sent to the Employee combo pass only for Enter, Return, Escape, Tab and Backtab. A key that
// would change a frozen field of the current page is swallowed when refusedFrozen refuses.
bool TEdOrderF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_pages.empty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        Page& p = current();
        auto* combo = dynamic_cast<LookupCombo*>(watched);
        if (combo && combo->key == u"EmpNo") {
            int const k = key->key();
            bool const allowed = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
                                 k == Qt::Key_Backtab;
            return !allowed;
        }
        if (std::find(p.frozen.begin(), p.frozen.end(), watched) != p.frozen.end() && changesText(key) && refusedFrozen(false))
            return true;
    }
    return LocalizedDialog::eventFilter(watched, event);
}

// Needs a transaction with an OrderNo, and saves the header first. It acts only from the PartNo
// column or with no current cell, and never on locked lines. Purchase and Sales Return choose from
// the catalogue.
void TEdOrderF::pickPartNo()
{
    db::Dataset& o = m_dm.Orders;
    db::Dataset& lines = m_dm.Items;
    Page& p = current();
    if (!o.isActive() || (o.isEmpty() && o.state() == DsState::Browse) || o.isNull(u"OrderNo")) {
        m_notifier.warn(tr("Data Not Complete !"));
        return;
    }
    if (!saveHeaderFirst())
        return;
    QModelIndex const at = p.grid->currentIndex();
    if (at.isValid() && p.grid->currentField() != u"PartNo")
        return;
    if (m_model->isLocked())
        return;
    QString const kind = p.layout->kind;
    m_partChooser->setCatalogue(kind == kinds::Purchase || kind == kinds::SalesReturn);
    if (runDialog(*m_partChooser) != QDialog::Accepted || m_partChooser->list().isEmpty())
        return;
    // The current cell's row, or else the last model row. With three lines and the blank row,
    // rowCount is 4, so row 3 ≥ recordCount 3 appends.
    int const row = at.isValid() ? at.row() : m_model->rowCount() - 1;
    m_dm.attempt([&] {
        // Another line being typed is saved first; then the chosen row, or a new line on the blank row.
        if (lines.state() != DsState::Browse && row != m_model->currentRow())
            lines.post();
        if (lines.state() == DsState::Browse) {
            if (lines.isEmpty() || row >= lines.recordCount()) {
                lines.append();
            } else {
                lines.setRecNo(row);
                lines.edit();
            }
        }
        m_dm.choosePart(m_partChooser->list());
    });
    // Focus goes back to the lines, which also brings back their navigators.
    p.grid->setFocus();
}

// The dialog is filled with the transaction's SaleDate, or today when that is null; cancelling it
// creates nothing.
void TEdOrderF::createInvoice()
{
    db::Dataset& o = m_dm.Orders;
    if (!saveHeaderFirst() || !o.isActive() || o.isEmpty())
        return;
    m_invoiceDlg->setDate(o.asDate(u"SaleDate"));
    if (runDialog(*m_invoiceDlg) != QDialog::Accepted)
        return;
    m_dm.attempt([&] { m_dm.createInvoice(m_invoiceDlg->date()); });
    applyControls();
}

// Posts the header first and needs a stored transaction; the controls are refreshed after the
// attempt either way.
void TEdOrderF::postToAccounts()
{
    if (!saveHeaderFirst() || !m_dm.Orders.isActive() || m_dm.Orders.isEmpty())
        return;
    m_dm.attempt([this] { m_dm.postToAccounts(); });
    applyControls();
}

// Same preconditions as posting; the recomputed totals appear through applyControls.
void TEdOrderF::recalculateTotal()
{
    if (!saveHeaderFirst() || !m_dm.Orders.isActive() || m_dm.Orders.isEmpty())
        return;
    m_dm.attempt([this] { m_dm.recalculateTotals(); });
    applyControls();
}

// The number is parsed in the C locale and the date in the short date format; text that does not
// parse counts as not found. Both boxes are cleared whatever the result.
void TEdOrderF::search()
{
    QString const no = m_searchNo->text().trimmed();
    QString const date = m_searchDate->text().trimmed();
    db::Dataset& o = m_dm.Orders;
    bool found = true;
    if ((!no.isEmpty() || !date.isEmpty()) && o.isActive()) {
        m_dm.attempt([&] {
            if (!no.isEmpty()) {
                bool ok = false;
                double const n = QLocale::c().toDouble(no, &ok);
                found = ok && o.locate({QStringLiteral("OrderNo")}, {n});
            }
            if (!date.isEmpty()) {
                QDate d = QDate::fromString(date, i18n::shortDateFormat());
                found = d.isValid() && o.locate({QStringLiteral("SaleDate")}, {d});
            }
        });
        if (!found)
            m_notifier.warn(tr("Record Not Found"));
    }
    m_searchNo->clear();
    m_searchDate->clear();
}

// The password is checked again before unlocking. It is cleared only when unlocking succeeded, so
// the user can retry otherwise.
void TEdOrderF::unlockPost()
{
    if (!m_dm.unlocksPosting(m_password->text()))
        return;
    bool unlocked = false;
    m_dm.attempt([&] { unlocked = m_dm.unlockPost(); });
    if (unlocked) {
        m_password->clear();
        m_unlock->setEnabled(false);
    }
    applyControls();
}

// An empty choice changes nothing. Account 3, for example, writes the chosen account into Acc3.
void TEdOrderF::chooseAccount(int accountNo)
{
    db::Dataset& o = m_dm.Orders;
    if (!o.isActive() || (o.isEmpty() && o.state() == DsState::Browse))
        return;
    if (runDialog(*m_accChooser) != QDialog::Accepted)
        return;
    QString const acc = m_accChooser->chosenAccount();
    if (acc.isEmpty())
        return;
    m_dm.attempt([&] {
        if (o.state() == DsState::Browse)
            o.edit();
        o.setValue(QStringLiteral("Acc%1").arg(accountNo), acc);
    });
}

// Only the sale date is frozen while lines exist; other dates open the picker directly. A null
// date opens the picker on today.
void TEdOrderF::browseCalendar(QString const& dateField)
{
    db::Dataset& o = m_dm.Orders;
    if (!o.isActive() || (o.isEmpty() && o.state() == DsState::Browse))
        return;
    if (dateField == u"SaleDate" && refusedFrozen(true))
        return;
    QDate const shown = o.asDate(dateField);
    m_datePicker->setDate(shown.isValid() ? shown : QDate::currentDate());
    if (runDialog(*m_datePicker) != QDialog::Accepted)
        return;
    m_dm.attempt([&] {
        if (o.state() == DsState::Browse)
            o.edit();
        o.setValue(dateField, m_datePicker->date());
    });
}

// The line is posted before the header.
void TEdOrderF::done(int result)
{
    // A line or header being typed is saved; when the rules refuse it the window stays.
    for (db::Dataset* ds : {&m_dm.Items, &m_dm.Orders})
        if (ds->isActive() && ds->state() != DsState::Browse && !m_dm.attempt([ds] { ds->post(); }))
            return;
    LocalizedDialog::done(result);
}

} // namespace orbalt::stock
