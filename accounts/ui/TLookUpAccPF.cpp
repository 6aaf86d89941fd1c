/*
 * A modal account picker shared by several windows that lists accounts from one of four datasets
 * and either writes the chosen number into the caller's dataset or hands number and name to a
 * callback. The owner set by setOwner and the order radio buttons choose the page; page() indexes
 * both the stacked pages and m_lists. Every showing reopens the four lists with the order reset to
 * account number; every close resets the owner to GeneralVoucher, the flag and the callback and
 * closes the lists again. A caller therefore sets its owner before each exec or gets the
 * GeneralVoucher default.
 */
#include "TLookUpAccPF.h"

#include "ChartWidgets.h"

#include "ui/DatasetModel.h"
#include "ui/DbNavigator.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;

namespace {
// Titles in the same order as columnFields; the first two also name the search choices.
char const* const columnTitles[] = {
    QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Account No"), QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Account Name"),
    QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "D/C"),        QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Kind"),
    QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Acc Up No"),
};
const QStringList columnFields{QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_D_C"),
                               QStringLiteral("Acc_Kind"), QStringLiteral("Acc_Up_No")};
} // namespace

TLookUpAccPF::TLookUpAccPF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TLookUpAccPF"));
    setModal(true);
    // Order matters: the index is page(), so branch by number, branch by name, master by number,
    // master by name.
    m_lists = {&dm.AccBQ2, &dm.AccBQ, &dm.A_MQ, &dm.A_MQ2};
    m_pages = new QStackedWidget(this);
    for (db::Dataset* ds : m_lists) {
        auto* page = new QWidget(m_pages);
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(0, 0, 0, 0);
        auto* grid = new QTableView(page);
        grid->setObjectName(ds->name());
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        // Lets eventFilter turn Enter on any grid into a pick.
        grid->installEventFilter(this);
        connect(grid, &QTableView::doubleClicked, this, &TLookUpAccPF::ok);
        auto* model = new ui::DatasetModel(*ds, columnFields, grid);
        model->followSelection(grid);
        // Navigation and Refresh only; the lists cannot be edited here.
        auto* nav = new ui::DbNavigator(*ds, notifier, Button::First | Button::Prior | Button::Next | Button::Last | Button::Refresh, page);
        col->addWidget(grid, 1);
        col->addWidget(nav);
        m_pages->addWidget(page);
        m_grids << grid;
        m_models << model;
        m_navs << nav;
    }

    m_order = new QButtonGroup(this);
    m_byNo = new QRadioButton(this);
    m_byNo->setObjectName(QStringLiteral("OrderByAccNo"));
    m_byName = new QRadioButton(this);
    m_byName->setObjectName(QStringLiteral("OrderByAccName"));
    // The ids are what the idClicked handler tests: 1 means ordered by name.
    m_order->addButton(m_byNo, 0);
    m_order->addButton(m_byName, 1);
    m_byNo->setChecked(true);
    connect(m_order, &QButtonGroup::idClicked, this, [this](int id) { setOrderByName(id == 1); });
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));

    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(m_byNo);
    orderRow->addWidget(m_byName);
    orderRow->addStretch();
    orderRow->addWidget(m_searchButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(orderRow);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // The search runs on whichever list is current when it opens, through list().
    m_search = new ui::SearchWindow("orbalt::accounts::TLookUpAccPF",
                                    {QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Search"),
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Search By:"),
                                     {columnTitles[0], columnTitles[1]},
                                     QT_TRANSLATE_NOOP("orbalt::accounts::TLookUpAccPF", "Partial Search")},
                                    [this]() -> db::Dataset& { return list(); }, {columnFields[0], columnFields[1]},
                                    db::PartialMatch::IgnoreCase, notifier, this);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    connect(m_ok, &QPushButton::clicked, this, &TLookUpAccPF::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 460);
}

TLookUpAccPF::~TLookUpAccPF() = default;

void TLookUpAccPF::setOwner(PickerOwner owner, bool targetFlag, Deliver deliver)
{
    m_owner = owner;
    m_flag = targetFlag;
    m_deliver = std::move(deliver);
    // The page and caption both depend on masterMode(), so they are recomputed for the new owner.
    m_pages->setCurrentIndex(page());
    updateCaption();
}

int TLookUpAccPF::page() const
{
    // Master mode ordered by name gives 2 + 1 = 3, the A_MQ2 list; branch mode ordered by number
    // gives 0, AccBQ2.
    return (masterMode() ? 2 : 0) + (m_byName->isChecked() ? 1 : 0);
}

void TLookUpAccPF::setOrderByName(bool byName)
{
    (byName ? m_byName : m_byNo)->setChecked(true);
    // Checking a radio button from code emits no idClicked, so the page is set here directly.
    m_pages->setCurrentIndex(page());
}

bool TLookUpAccPF::orderByName() const
{
    return m_byName->isChecked();
}

db::Dataset& TLookUpAccPF::list()
{
    return *m_lists[page()];
}

QTableView* TLookUpAccPF::grid() const
{
    return m_grids[page()];
}

void TLookUpAccPF::retranslate()
{
    updateCaption();
    // Each of the four models gets the same translated titles.
    for (auto* model : m_models) {
        QStringList titles;
        for (auto t : columnTitles)
            titles << tr(t);
        model->setTitles(titles);
    }
    m_byNo->setText(tr("Order By Acc No"));
    m_byName->setText(tr("Order By Acc Name"));
    m_searchButton->setText(tr("Search"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    for (auto* nav : m_navs)
        nav->retranslate();
}

void TLookUpAccPF::updateCaption()
{
    setWindowTitle(masterMode() ? tr("Master Accounts LookUp Record") : tr("Branch Accounts LookUp Record"));
}

void TLookUpAccPF::showEvent(QShowEvent* event)
{
    // The lists are read fresh: every cost centre's Branch accounts, every Master account.
    m_dm.attempt([this] {
        for (db::Dataset* ds : m_lists) {
            ds->close();
            // Queries get CN set to -1 before opening; plain tables open as they are.
            if (ds->isQuery())
                ds->setParam(QStringLiteral("CN"), -1);
            ds->open();
        }
    });
    setOrderByName(false);
    LocalizedDialog::showEvent(event);
    // The grid of the current page gets focus after the base showEvent has shown it, so Enter
    // picks at once.
    grid()->setFocus();
}

void TLookUpAccPF::done(int result)
{
    // The base close runs first; the resets after it prepare the dialog for the next caller.
    LocalizedDialog::done(result);
    // Back to its own list and caption for the next caller.
    m_owner = PickerOwner::GeneralVoucher;
    m_flag = false;
    m_deliver = {};
    setOrderByName(false);
    updateCaption();
    for (db::Dataset* ds : m_lists)
        ds->close();
}

bool TLookUpAccPF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_grids.contains(static_cast<QTableView*>(watched))) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            // Returning true keeps the key from reaching the grid or the dialog's default button.
            return true;
        }
    }
    return LocalizedDialog::eventFilter(watched, event);
}

void TLookUpAccPF::ok()
{
    db::Dataset& ds = list();
    // With nothing to pick the dialog simply stays open.
    if (!ds.isActive() || ds.isEmpty())
        return;
    QString const no = ds.asString(u"Acc_No");
    QString const name = ds.asString(u"Acc_AName");
    auto write = [&](db::Dataset& target, QString const& field) { return writeField(target, field, no, m_notifier); };
    switch (m_owner) {
    case PickerOwner::GeneralVoucher:
        write(m_dm.GlTrT, QStringLiteral("GlTr_AccNo"));
        break;
    case PickerOwner::ReceiptPayment:
        // The flag chooses between the receipt header account and the account of the current
        // receipt line.
        m_flag ? write(m_dm.RecT4, QStringLiteral("Rec_AccN")) : write(m_dm.RecTrT, QStringLiteral("RecTr_AccNo"));
        break;
    case PickerOwner::Chart:
        write(m_dm.AccT, QStringLiteral("Acc_Up_No"));
        break;
    case PickerOwner::Ledger:
    case PickerOwner::TrialBalance:
        // Ledger and trial balance write nothing; number and name reach the caller only through
        // the callback, when one is set.
        if (m_deliver)
            m_deliver(m_flag, no, name);
        break;
    case PickerOwner::CreditInvoice:
        // The flag chooses which of the two invoice account fields receives the number.
        write(m_dm.MVQ, m_flag ? QStringLiteral("DbAcc") : QStringLiteral("CRAcc"));
        break;
    }
    // Every owner branch ends in accept.
    accept();
}

} // namespace orbalt::accounts
