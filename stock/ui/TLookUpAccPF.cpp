/*
 * Lets the user pick a Branch account from one of two lists held in a QStackedWidget: page 0 shows
 * a dataset of Branch accounts owned by this dialog and indexed by Acc_No, and page 1 shows the
 * data module's AccBQ. The radio buttons only switch pages. list() and grid() read the current
 * page index, so the search window, chosenAccount() and the Enter key all act on whichever list is
 * visible. Each showing reopens both lists at their first record and returns to the by-name page.
 */
#include "TLookUpAccPF.h"

#include "Lists.h"

#include "schema/Schema.h"
#include "ui/DatasetModel.h"
#include "ui/SearchWindow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::stock {

namespace {
// These are the five columns every grid shows, and the search uses the first two. columnTitles
// must keep the same order, because retranslate pairs titles with columns by position.
const QStringList columnFields{QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"), QStringLiteral("Acc_D_C"),
                               QStringLiteral("Acc_Kind"), QStringLiteral("Acc_Up_No")};
char const* const columnTitles[] = {
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Account No"), QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Account Name"),
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "D/C"),        QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Kind"),
    QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Acc Up No")};
} // namespace

TLookUpAccPF::TLookUpAccPF(TAccDM& dm, QWidget* parent) : LocalizedDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TLookUpAccPF"));
    setModal(true);
    // The by-number list is a separate dataset over AccData owned by this dialog, and only rows
    // whose Acc_Kind is Branch pass its filter.
    m_byNumber = std::make_unique<db::Dataset>(dm.AccDB(), schema::table(u"AccData"), QStringLiteral("AccBQ2"));
    m_byNumber->setFilter(QStringLiteral("Acc_Kind = :kind"), {{QStringLiteral("kind"), QStringLiteral("Branch")}});
    m_byNumber->setIndexFields({QStringLiteral("Acc_No")});
    // This order fixes each list's page index: 0 by number, 1 by name. list() and grid() index
    // m_lists and m_grids with the stacked widget's current index, so pages, grids and models must
    // be added in this same loop order.
    m_lists = {m_byNumber.get(), &dm.AccBQ};
    m_pages = new QStackedWidget(this);
    for (db::Dataset* ds : m_lists) {
        QTableView* grid = makeListGrid(m_pages, ds->name());
        grid->installEventFilter(this);
        // A double click accepts just as OK does; the Enter key gets the same result through
        // eventFilter.
        connect(grid, &QTableView::doubleClicked, this, &QDialog::accept);
        auto* model = new ui::DatasetModel(*ds, columnFields, grid);
        model->followSelection(grid);
        grid->horizontalHeader()->resizeSection(1, 200);
        m_pages->addWidget(grid);
        m_grids << grid;
        m_models << model;
    }

    m_order = new QButtonGroup(this);
    m_byNo = new QRadioButton(this);
    m_byNo->setObjectName(QStringLiteral("OrderByAccNo"));
    m_byName = new QRadioButton(this);
    m_byName->setObjectName(QStringLiteral("OrderByAccName"));
    m_order->addButton(m_byNo, 0);
    m_order->addButton(m_byName, 1);
    // Button id 1 is the by-name button, so a click on either radio button brings up the matching
    // page.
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

    // The lambda picks the list at search time, so a search run after switching the order works on
    // the list now shown. It matches on Acc_No or Acc_AName, partially and ignoring case.
    m_search = new ui::SearchWindow("orbalt::stock::TLookUpAccPF",
                                    {QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Search"),
                                     QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Search By:"),
                                     {columnTitles[0], columnTitles[1]},
                                     QT_TRANSLATE_NOOP("orbalt::stock::TLookUpAccPF", "Partial Search")},
                                    [this]() -> db::Dataset& { return list(); }, {columnFields[0], columnFields[1]},
                                    db::PartialMatch::IgnoreCase, dm.notifier(), this);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_search->exec(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog starts on the by-name page; showEvent does this again on every showing.
    setOrderByName(true);
    resize(700, 440);
}

TLookUpAccPF::~TLookUpAccPF() = default;

void TLookUpAccPF::setOrderByName(bool byName)
{
    (byName ? m_byName : m_byNo)->setChecked(true);
    m_pages->setCurrentIndex(byName ? 1 : 0);
}

bool TLookUpAccPF::orderByName() const
{
    return m_byName->isChecked();
}

db::Dataset& TLookUpAccPF::list() const
{
    return *m_lists[m_pages->currentIndex()];
}

QTableView* TLookUpAccPF::grid() const
{
    return m_grids[m_pages->currentIndex()];
}

void TLookUpAccPF::retranslate()
{
    setWindowTitle(tr("Branch Accounts LookUp Record"));
    QStringList titles;
    for (char const* t : columnTitles)
        titles << tr(t);
    for (auto* model : m_models)
        model->setTitles(titles);
    m_byNo->setText(tr("Order By Acc No"));
    m_byName->setText(tr("Order By Acc Name"));
    m_searchButton->setText(tr("Search"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

void TLookUpAccPF::showEvent(QShowEvent* event)
{
    // Accounts added in the accounting program meanwhile are offered too; the list by name
    // comes first, as the stock program always showed it.
    m_dm.attempt([this] {
        for (db::Dataset* ds : m_lists) {
            openFresh(*ds);
            // first() rewinds each list, so the dialog opens at the top rather than on the account
            // chosen last time.
            ds->first();
        }
    });
    setOrderByName(true);
    LocalizedDialog::showEvent(event);
    // Focus goes to the by-name grid, which setOrderByName has just made current, so Enter works
    // at once.
    grid()->setFocus();
}

QString TLookUpAccPF::chosenAccount() const
{
    db::Dataset& current = list();
    // A closed list counts the same as an empty one: both give an empty string.
    if (!current.isActive() || current.isEmpty())
        return {};
    return current.asString(u"Acc_No");
}

bool TLookUpAccPF::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the two grids are taken. Return and Enter accept the dialog and are
    // consumed; every other event goes on to the base class.
    if (event->type() == QEvent::KeyPress && m_grids.contains(static_cast<QTableView*>(watched))) {
        int const key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return LocalizedDialog::eventFilter(watched, event);
}

} // namespace orbalt::stock
