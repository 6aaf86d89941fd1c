#include "CardWindows.h"

#include "CardOutput.h"
#include "StockReportWindows.h"

#include "db/Notifier.h"
#include "i18n/Language.h"
#include "ui/TBrDateForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>

namespace orbalt::stock {

namespace {

using Mode = TRangeDlg::Mode;

char const* const cardKinds[] = {"Sales", "Purchase", "Damaged", "Sales Return", "Purchase Return", "Reserved", "All"};
char const* const orderKinds[] = {"Stores", "Sales", "Purchase", "Damaged", "Sales Return", "Purchase Return", "Reserved", "All"};

// The report names as the report choices show them.
QString reportTitle(char const* name)
{
    return QCoreApplication::translate("orbalt::stock::TMainPickRpt", name);
}

} // namespace

TRangeDlg::TRangeDlg(Mode mode, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_mode(mode), m_notifier(notifier)
{
    static char const* const names[] = {"ItemCards", "StoreCards", "StoresTransaction", "VendorCards", "OrdersDlg", "ClientsQuery"};
    setObjectName(QString::fromLatin1(names[int(mode)]));
    setModal(true);
    m_datePicker = new ui::TBrDateForm(this);
    auto edit = [this](char const* name, QString const& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    bool const stores = mode == Mode::StoreCard, vendors = mode == Mode::VendorCard, orders = mode == Mode::Orders;
    m_fromDate = edit("FromDate", {});
    m_toDate = edit("ToDate", {});
    m_fromNo = edit("FromNo", stores || vendors || orders ? QStringLiteral("1") : QString());
    m_toNo = edit("ToNo", stores || orders ? QStringLiteral("9999999")
                          : vendors     ? QStringLiteral("999999999")
                                        : QStringLiteral("zzzzzzzzzzzzzzzzz"));
    m_fromOrder = edit("FromOrder", QStringLiteral("1"));
    m_toOrder = edit("ToOrder", QStringLiteral("9999999"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("Kind"));
    for (char const* k : orders ? std::span<char const* const>(orderKinds) : std::span<char const* const>(cardKinds))
        m_kind->addItem(QString::fromLatin1(k), QString::fromLatin1(k));
    m_kind->setCurrentIndex(m_kind->count() - 1);   // "All"
    m_invoice = new QComboBox(this);
    m_invoice->setObjectName(QStringLiteral("Invoice"));
    m_invoice->addItem(QString(), QStringLiteral("With Invoice"));
    if (!orders)
        m_invoice->addItem(QString(), QStringLiteral("Without Invoice"));
    m_invoice->addItem(QString(), QStringLiteral("All"));
    m_invoice->setCurrentIndex(m_invoice->count() - 1);

    auto* grid = new QGridLayout;
    int row = 0;
    auto pair = [&](QLabel*& caption, QLineEdit* a, QLineEdit* b, bool calendar) {
        caption = new QLabel(this);
        grid->addWidget(caption, row++, 0, 1, 6);
        auto* from = new QLabel(this);
        auto* to = new QLabel(this);
        from->setBuddy(a);
        to->setBuddy(b);
        m_fromLabels << from;
        m_toLabels << to;
        grid->addWidget(from, row, 0);
        grid->addWidget(a, row, 1);
        grid->addWidget(to, row, 3);
        grid->addWidget(b, row, 4);
        if (calendar)
            for (auto [field, col] : {std::pair{a, 2}, std::pair{b, 5}}) {
                auto* pick = new QToolButton(this);
                pick->setText(QStringLiteral("…"));
                connect(pick, &QToolButton::clicked, this, [this, field] { ui::browseCalendar(*m_datePicker, field); });
                grid->addWidget(pick, row, col);
            }
        ++row;
    };
    pair(m_dateLabel, m_fromDate, m_toDate, true);
    if (mode != Mode::Clients)
        pair(m_rangeLabel, m_fromNo, m_toNo, false);
    else
        m_rangeLabel = nullptr;
    if (mode == Mode::ItemCard || mode == Mode::StoreCard || mode == Mode::Transfers)
        pair(m_orderLabel, m_fromOrder, m_toOrder, false);
    else
        m_orderLabel = nullptr;
    if (hasKind()) {
        m_kindLabel = new QLabel(this);
        m_invoiceLabel = new QLabel(this);
        grid->addWidget(m_kindLabel, row, 0, 1, 2);
        grid->addWidget(m_kind, row++, 2, 1, 4);
        grid->addWidget(m_invoiceLabel, row, 0, 1, 2);
        grid->addWidget(m_invoice, row++, 2, 1, 4);
    }
    // Boxes a mode does not show keep their defaults and are never read.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fromNo, m_toNo, m_fromOrder, m_toOrder, m_kind, m_invoice})
        w->setVisible(grid->indexOf(w) >= 0);

    m_ok = new QPushButton(this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    connect(m_ok, &QPushButton::clicked, this, &TRangeDlg::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

QDate TRangeDlg::defaultFrom() const
{
    switch (m_mode) {
    case Mode::VendorCard: return {2000, 1, 1};
    case Mode::Clients: return {1995, 1, 1};
    default: return {1988, 1, 1};
    }
}

void TRangeDlg::showEvent(QShowEvent* event)
{
    // The dates are kept between uses; an emptied one takes its default again.
    if (m_fromDate->text().trimmed().isEmpty())
        m_fromDate->setText(defaultFrom().toString(i18n::shortDateFormat()));
    if (m_toDate->text().trimmed().isEmpty())
        m_toDate->setText(QDate::currentDate().toString(i18n::shortDateFormat()));
    LocalizedDialog::showEvent(event);
}

void TRangeDlg::ok()
{
    auto date = [](QLineEdit* edit, QDate fallback) -> std::optional<QDate> {
        QString const text = edit->text().trimmed();
        if (text.isEmpty())
            return fallback;
        QDate d = QDate::fromString(text, i18n::shortDateFormat());
        return d.isValid() ? std::optional(d) : std::nullopt;
    };
    auto from = date(m_fromDate, defaultFrom());
    auto to = date(m_toDate, QDate::currentDate());
    if (!from || !to) {
        m_notifier.error(tr("  Invalid date specified"));
        return;
    }
    if (*to < *from) {
        m_notifier.error(tr("\"TO\" date cannot be less than \"FROM\" date"));
        return;
    }
    // Numbers of a numeric range: an empty box takes its default, other text is refused.
    std::optional<QString> bad;
    auto number = [&bad](QLineEdit* edit, double fallback) {
        QString const text = edit->text().trimmed();
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        double v = text.toDouble(&ok);
        if (!ok && !bad)
            bad = text;
        return v;
    };
    reports::CardQuery card;
    card.fromDate = *from;
    card.toDate = *to;
    card.fromOrder = number(m_fromOrder, 1);
    card.toOrder = number(m_toOrder, 9999999);
    QString const kind = m_kind->currentData().toString();
    card.kind = kind == u"All" ? QString() : kind;
    QString const invoice = m_invoice->currentData().toString();
    card.invoice = invoice == u"With Invoice"      ? reports::InvoiceFilter::With
                   : invoice == u"Without Invoice" ? reports::InvoiceFilter::Without
                                                   : reports::InvoiceFilter::All;
    reports::OrdersQuery orders;
    if (m_mode == Mode::Orders) {
        orders = {number(m_fromNo, 1), number(m_toNo, 9999999), *from, *to, card.kind, invoice == u"With Invoice"};
    } else if (m_mode == Mode::StoreCard) {
        card.fromStore = number(m_fromNo, 1);
        card.toStore = number(m_toNo, 9999999);
    } else if (m_mode != Mode::Orders) {
        card.fromNo = m_fromNo->text().trimmed();
        card.toNo = m_toNo->text().trimmed();
    }
    if (bad) {
        m_notifier.error(tr("'%1' is not a valid floating point value").arg(*bad));
        return;
    }
    m_card = card;
    m_orders = orders;
    m_vendor = {card.fromNo, card.toNo, *from, *to};
    accept();
}

void TRangeDlg::retranslate()
{
    static char const* const titles[] = {QT_TR_NOOP("Item Card"), QT_TR_NOOP("Store Card"), QT_TR_NOOP("Stores Transaction"),
                                         QT_TR_NOOP("Vendor Card"), QT_TR_NOOP("Orders Report"), QT_TR_NOOP("Define Query")};
    static char const* const dates[] = {QT_TR_NOOP("Items with Date ranging:"), QT_TR_NOOP("Items with Date ranging:"),
                                        QT_TR_NOOP("Items with Date ranging:"), QT_TR_NOOP("Vendors with Date ranging:"),
                                        QT_TR_NOOP("Print all orders ranging:"),
                                        QT_TR_NOOP("Customers with LastInvoiceDate ranging:")};
    static char const* const ranges[] = {QT_TR_NOOP("Items with Number ranging:"), QT_TR_NOOP("Stores with Number ranging:"),
                                         QT_TR_NOOP("Items with Number ranging:"), QT_TR_NOOP("Vendors with Number ranging:"),
                                         QT_TR_NOOP("Orders with Number ranging:"), ""};
    setWindowTitle(tr(titles[int(m_mode)]));
    m_dateLabel->setText(tr(dates[int(m_mode)]));
    if (m_rangeLabel)
        m_rangeLabel->setText(tr(ranges[int(m_mode)]));
    if (m_orderLabel)
        m_orderLabel->setText(tr("Orders with Number ranging:"));
    for (QLabel* l : m_fromLabels)
        l->setText(tr("&From"));
    for (QLabel* l : m_toLabels)
        l->setText(tr("&To"));
    if (m_kindLabel) {
        m_kindLabel->setText(tr("Transaction Type"));
        m_invoiceLabel->setText(tr("Invoice Type"));
    }
    for (QComboBox* box : {m_kind, m_invoice})
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, tr(box->itemData(i).toString().toUtf8().constData()));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

namespace {

// Asks the dialog, computes the rows and shows their pages; engine errors are reported.
template <class Compute, class Layout>
ReportRunner cardRunner(TRangeDlg* dlg, char const* name, TAccDM& dm, ReportOutput& output, Compute compute, Layout layout)
{
    return [=, &dm, &output](ReportAction action) {
        if (dlg->exec() != QDialog::Accepted)
            return;
        dm.attempt([&] {
            auto rows = compute(dm.AccDB(), *dlg);
            auto pages = layout(rows, currentLayout(dm));
            output.show(*pages, reportTitle(name), action);
        });
    };
}

} // namespace

void addDocumentAndCardReports(ReportRunners& runners, TAccDM& dm, db::Notifier& notifier, ReportOutput& output, QWidget* parent)
{
    using namespace reports;
    auto dialog = [&](Mode mode) { return new TRangeDlg(mode, notifier, parent); };
    runners.insert(QStringLiteral("Item Card"),
                   cardRunner(dialog(Mode::ItemCard), "Item Card", dm, output,
                              [](db::Database& db, TRangeDlg const& d) { return computeItemCards(db, d.cardQuery()); },
                              [](auto const& cards, LayoutOptions const& o) { return itemCardReport(cards, o); }));
    runners.insert(QStringLiteral("Store Card"),
                   cardRunner(dialog(Mode::StoreCard), "Store Card", dm, output,
                              [](db::Database& db, TRangeDlg const& d) { return computeStoreCards(db, d.cardQuery()); },
                              storeCardReport));
    runners.insert(QStringLiteral("Stores Transaction"),
                   cardRunner(dialog(Mode::Transfers), "Stores Transaction", dm, output,
                              [](db::Database& db, TRangeDlg const& d) { return computeStoresTransactions(db, d.cardQuery()); },
                              transfersReport));
    runners.insert(QStringLiteral("Vendor Card"),
                   cardRunner(dialog(Mode::VendorCard), "Vendor Card", dm, output,
                              [](db::Database& db, TRangeDlg const& d) { return computeVendorCards(db, d.vendorQuery()); },
                              vendorCardReport));
    runners.insert(QStringLiteral("Orders Report"),
                   cardRunner(dialog(Mode::Orders), "Orders Report", dm, output,
                              [](db::Database& db, TRangeDlg const& d) { return computeOrders(db, d.ordersQuery()); },
                              ordersReport));
    // The transaction window's "Print Invoice": the current transaction itself, whatever its dates.
    runners.insert(QStringLiteral("Print Invoice"), [&dm, &output](ReportAction action) {
        db::Dataset& o = dm.Orders;
        if (!o.isActive() || o.isEmpty())
            return;
        dm.attempt([&] {
            auto doc = computeInvoice(dm.AccDB(), o.asInt(u"OrderNo"), o.asString(u"Kind"));
            if (!doc)
                return;
            std::vector<OrderDocument> docs{std::move(*doc)};
            auto pages = invoiceReport(docs, readCompanyHeading(dm.AccMasterDb(), dm.context().ActiveCompNo), currentLayout(dm));
            output.show(*pages, QCoreApplication::translate("orbalt::stock::TRangeDlg", "Invoice"), action);
        });
    });
}

} // namespace orbalt::stock
