/*
 * Two read-only browsing dialogs, each built over its own pair of datasets in master–detail form.
 * In TOrdByCustF a client list drives the orders of its current client through CustNo, and one
 * stacked navigator switches to whichever grid has the focus. The client list is reopened by
 * applyQuery on show, on the toggle and after the date dialog, with either the clients in the
 * chosen date range or all clients. In TFastQueryF an item list drives its stock rows through
 * PartNo, a search box moves the item list, and the totals are recomputed whenever the stock rows
 * move or reload. Both dialogs open their datasets when shown and close them in done(), detail
 * before master.
 */
#include "QueryWindows.h"

#include "CardWindows.h"
#include "Lists.h"

#include "db/Notifier.h"
#include "schema/Schema.h"
#include "ui/DatasetModel.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::stock {

namespace {

using Button = ui::DbNavigator::Button;
// Movement and Refresh only, with no edit buttons, since every dataset of these windows is set
// read-only.
constexpr ui::DbNavigator::Buttons browse = ui::DbNavigator::Buttons(Button::First) | Button::Prior | Button::Next | Button::Last | Button::Refresh;

// Clients with a transaction dated in the range, once each.
QString const clientsInRange = QStringLiteral(
    "SELECT DISTINCT C.CustNo, C.Company, C.Phone, C.LastInvoiceDate FROM Customer C, Orders O "
    "WHERE O.SaleDate BETWEEN :FromDate AND :ToDate AND O.CustNo = C.CustNo ORDER BY C.CustNo");
// Gives the same four columns as clientsInRange, so the client model's field list fits whichever
// SQL openClients sets.
QString const allClients = QStringLiteral("SELECT CustNo, Company, Phone, LastInvoiceDate FROM Customer ORDER BY CustNo");

// Wraps the Money value itself in the variant, so the calculated field carries Money rather than a
// plain number.
QVariant money(db::Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

TOrdByCustF::TOrdByCustF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TOrdByCustF"));
    setModal(true);
    // Starts on the all-clients SQL; openClients closes the dataset and swaps the SQL each time
    // the query is applied.
    m_clients = std::make_unique<db::Dataset>(dm.AccDB(), allClients, QStringLiteral("CustQuery"));
    m_clients->setFieldType(QStringLiteral("LastInvoiceDate"), db::FieldType::Date);
    m_clients->setReadOnly(true);
    m_orders = std::make_unique<db::Dataset>(dm.AccDB(), schema::table(u"Orders"), QStringLiteral("OrdByCust"));
    // The orders follow the current client's CustNo, so clients must be open before orders are
    // opened.
    m_orders->setMaster(m_clients.get(), {QStringLiteral("CustNo")}, {QStringLiteral("CustNo")});
    m_orders->setReadOnly(true);
    // Due is computed per order row: ItemsTotal 150.000 with AmountPaid 100.000 gives 50.000.
    m_orders->addCalcField(QStringLiteral("AmountDue"),
                           [](db::Dataset const& o) { return money(o.asMoney(u"ItemsTotal") - o.asMoney(u"AmountPaid")); });

    m_clientModel = new ui::DatasetModel(*m_clients, {QStringLiteral("CustNo"), QStringLiteral("Company"), QStringLiteral("Phone"),
                                                      QStringLiteral("LastInvoiceDate")},
                                         this);
    m_orderModel = new ui::DatasetModel(*m_orders,
                                        {QStringLiteral("OrderNo"), QStringLiteral("Kind"), QStringLiteral("SaleDate"),
                                         QStringLiteral("ShipDate"), QStringLiteral("ItemsTotal"), QStringLiteral("AmountPaid"),
                                         QStringLiteral("AmountDue"), QStringLiteral("EmpNo"), QStringLiteral("ShipToContact"),
                                         QStringLiteral("ShipToAddr1"), QStringLiteral("ShipToCity"), QStringLiteral("ShipToPhone")},
                                        this);
    m_clientGrid = makeListGrid(this, QStringLiteral("ClientGrid"));
    m_clientGrid->setModel(m_clientModel);
    // Moving the selection in the grid moves the dataset's current row, which in turn filters the
    // orders.
    m_clientModel->followSelection(m_clientGrid);
    m_orderGrid = makeListGrid(this, QStringLiteral("OrderGrid"));
    m_orderGrid->setModel(m_orderModel);
    m_orderModel->followSelection(m_orderGrid);
    m_clientNav = new ui::DbNavigator(*m_clients, notifier, browse, this);
    m_orderNav = new ui::DbNavigator(*m_orders, notifier, browse, this);
    // Index 0 holds the client navigator and index 1 the order navigator; navigator() casts
    // whatever is current.
    m_navs = new QStackedWidget(this);
    m_navs->addWidget(m_clientNav);
    m_navs->addWidget(m_orderNav);
    m_navs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The navigator follows the grid that has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving anywhere else, such as onto a button, leaves the navigator as it was, so
        // the buttons stay usable.
        if (now == m_clientGrid || now == m_orderGrid)
            m_navs->setCurrentWidget(now == m_clientGrid ? m_clientNav : m_orderNav);
    });
    // Its from and to dates are read only when the Activate toggle is checked.
    m_range = new TRangeDlg(TRangeDlg::Mode::Clients, notifier, this);
    m_activate = new QPushButton(this);
    m_activate->setObjectName(QStringLiteral("ActivateQuery"));
    m_activate->setCheckable(true);
    // Re-runs the query on every change of the toggle, in either direction.
    connect(m_activate, &QPushButton::toggled, this, [this] { applyQuery(); });
    m_define = new QPushButton(this);
    m_define->setObjectName(QStringLiteral("DefineQuery"));
    connect(m_define, &QPushButton::clicked, this, &TOrdByCustF::defineQuery);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    // Reject ends in done(), which closes both datasets.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_navs);
    buttons->addStretch();
    buttons->addWidget(m_activate);
    buttons->addWidget(m_define);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clientGrid, 1);
    layout->addWidget(m_orderGrid, 1);
    layout->addLayout(buttons);
    resize(820, 560);
}

TOrdByCustF::~TOrdByCustF() = default;

// The stack holds nothing but the two navigators, which keeps the static_cast valid.
ui::DbNavigator* TOrdByCustF::navigator() const
{
    return static_cast<ui::DbNavigator*>(m_navs->currentWidget());
}

// Closes first because both the SQL text and its parameters may change. Orders are opened after
// the clients so that they take their CustNo from the client row that is current after opening.
void TOrdByCustF::openClients(bool query)
{
    db::Dataset& c = *m_clients;
    c.close();
    c.setSql(query ? clientsInRange : allClients);
    if (query) {
        // Turns the range dates into the database's stored date form before they are bound as
        // FromDate and ToDate.
        auto const& dialect = m_dm.AccDB().dialect();
        c.setParam(QStringLiteral("FromDate"), dialect.toDb(db::FieldType::Date, m_range->from()));
        c.setParam(QStringLiteral("ToDate"), dialect.toDb(db::FieldType::Date, m_range->to()));
    }
    c.open();
    m_orders->open();
}

// Does nothing while the window is hidden, because showEvent runs it anyway. When the range finds
// no client, the user is told and all clients are loaded, but the toggle stays checked. For
// example, a range with no orders shows the message and then the full client list.
void TOrdByCustF::applyQuery()
{
    if (!isVisible())
        return;
    bool const query = m_activate->isChecked();
    m_dm.attempt([&] {
        openClients(query);
        if (query && m_clients->isEmpty()) {
            m_notifier.inform(tr("No matching records in the specified date range."));
            openClients(false);
        }
    });
}

// A cancelled date dialog changes nothing. An accepted one re-applies the toggle, so with the
// toggle unchecked it only reloads all clients.
void TOrdByCustF::defineQuery()
{
    if (m_range->exec() == QDialog::Accepted)
        applyQuery();
}

// The base call comes first, and the query runs here rather than in the constructor, so it runs on
// every showing.
void TOrdByCustF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    applyQuery();
}

// Closes the detail before its master, then lets the base class end the dialog.
void TOrdByCustF::done(int result)
{
    m_orders->close();
    m_clients->close();
    LocalizedDialog::done(result);
}

void TOrdByCustF::retranslate()
{
    setWindowTitle(tr("Orders By Clients"));
    // Titles are given in the same order as the field list passed to each model in the
    // constructor.
    m_clientModel->setTitles({tr("ClientNo"), tr("Company"), tr("Phone"), tr("LastInvoiceDate")});
    m_orderModel->setTitles({tr("OrderNo"), tr("Kind"), tr("SaleDate"), tr("ShipDate"), tr("ItemsTotal"), tr("AmountPaid"),
                             tr("AmountDue"), tr("EmpNo"), tr("ShipToContact"), tr("ShipToAddr1"), tr("ShipToCity"),
                             tr("ShipToPhone")});
    m_activate->setText(tr("Activate Query"));
    m_define->setText(tr("&Define Query"));
    m_close->setText(tr("&Close"));
    m_clientNav->retranslate();
    m_orderNav->retranslate();
}

// The stock query joins each Parts row to its item's list price. The left join on StoreData keeps
// a row whose store number has no StoreData row, with an empty Store_Name.
TFastQueryF::TFastQueryF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFastQueryF"));
    setModal(true);
    m_items = std::make_unique<db::Dataset>(dm.AccDB(), schema::table(u"MItems"), QStringLiteral("FastQM"));
    m_items->setReadOnly(true);
    m_stock = std::make_unique<db::Dataset>(
        dm.AccDB(),
        QStringLiteral("SELECT P.PartNo, P.StoreN, S.Store_Name, P.VendorNo, P.OnHand, M.ListPrice AS Price "
                       "FROM Parts P JOIN MItems M ON M.PartNo = P.PartNo LEFT JOIN StoreData S ON S.Store_No = P.StoreN"),
        QStringLiteral("FasTQD"));
    // Gives number types to the three numeric columns of this joined query.
    for (auto [field, type] : {std::pair{"StoreN", db::FieldType::Number}, std::pair{"OnHand", db::FieldType::Number},
                               std::pair{"Price", db::FieldType::Number}})
        m_stock->setFieldType(QString::fromLatin1(field), type);
    // Stock rows are limited to the current item's PartNo.
    m_stock->setMaster(m_items.get(), {QStringLiteral("PartNo")}, {QStringLiteral("PartNo")});
    m_stock->setReadOnly(true);
    // Every move, open and refresh of the stock rows recomputes the two total labels.
    m_stock->events.afterScroll.add([this](db::Dataset&) { showTotals(); });
    m_stock->events.afterOpen.add([this](db::Dataset&) { showTotals(); });
    m_stock->events.afterRefresh.add([this](db::Dataset&) { showTotals(); });

    m_itemModel = new ui::DatasetModel(*m_items, {QStringLiteral("PartNo"), QStringLiteral("Description")}, this);
    m_stockModel = new ui::DatasetModel(*m_stock, {QStringLiteral("StoreN"), QStringLiteral("Store_Name"), QStringLiteral("VendorNo"),
                                                   QStringLiteral("OnHand"), QStringLiteral("Price")},
                                        this);
    m_itemGrid = makeListGrid(this, QStringLiteral("ItemGrid"));
    m_itemGrid->setModel(m_itemModel);
    m_itemModel->followSelection(m_itemGrid);
    m_stockGrid = makeListGrid(this, QStringLiteral("StockGrid"));
    m_stockGrid->setModel(m_stockModel);
    m_stockModel->followSelection(m_stockGrid);
    m_nav = new ui::DbNavigator(*m_items, notifier, browse, this);
    m_searchLabel = new QLabel(this);
    m_searchBy = new QComboBox(this);
    m_searchBy->setObjectName(QStringLiteral("SearchBy"));
    // The item data holds the field name that locate searches; the texts are filled in
    // retranslate, index 0 then 1.
    m_searchBy->addItem(QString(), QStringLiteral("PartNo"));
    m_searchBy->addItem(QString(), QStringLiteral("Description"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Search"));
    // Typing moves to the first item that begins with the text.
    connect(m_search, &QLineEdit::textChanged, this, [this](QString const& text) {
        // Empty text leaves the position unchanged, and before the window shows the items are not
        // open, so typing then does nothing.
        if (text.isEmpty() || !m_items->isActive())
            return;
        // Searches the field named by the combo's current data for the typed text.
        m_dm.attempt([&] { m_items->locate({m_searchBy->currentData().toString()}, {text}, {true, true}); });
    });
    m_totalQtyLabel = new QLabel(this);
    m_totalPriceLabel = new QLabel(this);
    m_totalQty = new QLabel(this);
    m_totalQty->setObjectName(QStringLiteral("SH"));
    m_totalPrice = new QLabel(this);
    m_totalPrice->setObjectName(QStringLiteral("SP"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* search = new QHBoxLayout;
    search->addWidget(m_searchLabel);
    search->addWidget(m_searchBy);
    search->addWidget(m_search, 1);
    auto* totals = new QGridLayout;
    totals->addWidget(m_totalQtyLabel, 0, 0);
    totals->addWidget(m_totalQty, 0, 1);
    totals->addWidget(m_totalPriceLabel, 1, 0);
    totals->addWidget(m_totalPrice, 1, 1);
    // The empty third column takes the spare width, keeping labels and values packed to the start.
    totals->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_itemGrid, 1);
    layout->addWidget(m_stockGrid, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    resize(640, 560);
}

TFastQueryF::~TFastQueryF() = default;

// Sums every Parts row of the current stock row's PartNo, not only the visible one. With stock
// closed or empty, both labels are blanked.
void TFastQueryF::showTotals()
{
    // The totals of the current stock row's item: all its stock rows.
    QString qty, price;
    if (m_stock->isActive() && !m_stock->isEmpty()) {
        m_dm.attempt([&] {
            db::Database& db = m_dm.AccDB();
            QSqlQuery q = db.exec(QStringLiteral("SELECT SUM(P.OnHand), SUM(M.ListPrice) FROM Parts P, MItems M "
                                                 "WHERE P.PartNo = ? AND P.PartNo = M.PartNo"),
                                  {m_stock->value(u"PartNo")});
            if (q.next()) {
                // Quantity is shown with no decimals in the C locale: stock rows of 12 and 3 give
                // "15".
                qty = QLocale::c().toString(q.value(0).toDouble(), 'f', 0);
                price = db::Money::fromDouble(q.value(1).toDouble()).toString();
            }
        });
    }
    // Both labels are set on every call, so a failed or empty query leaves them blank rather than
    // stale.
    m_totalQty->setText(qty);
    m_totalPrice->setText(price);
}

// Clearing the search raises textChanged with empty text, which returns early and does not move
// the items.
void TFastQueryF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    m_search->clear();   // the window opens on the first item
    m_dm.attempt([this] {
        // Items are opened before stock because stock takes its PartNo from the current item.
        m_items->open();
        m_stock->open();
    });
}

// Stock, the detail, is closed before items, its master.
void TFastQueryF::done(int result)
{
    m_stock->close();
    m_items->close();
    LocalizedDialog::done(result);
}

void TFastQueryF::retranslate()
{
    setWindowTitle(tr("Fast Items Query"));
    m_itemModel->setTitles({tr("PartNo"), tr("Description")});
    m_stockModel->setTitles({tr("StoreN"), tr("Store Name"), tr("VendorNo"), tr("OnHand"), tr("Price")});
    m_searchLabel->setText(tr("Search by"));
    m_searchBy->setItemText(0, tr("PartNo"));
    m_searchBy->setItemText(1, tr("Description"));
    m_totalQtyLabel->setText(tr("Total Quantity"));
    m_totalPriceLabel->setText(tr("Total Price"));
    m_close->setText(tr("&Close"));
    m_nav->retranslate();
}

} // namespace orbalt::stock
