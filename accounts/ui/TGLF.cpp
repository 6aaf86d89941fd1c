/*
 * A modal dialog for general vouchers: the GlT header through bound fields, its GlTrT lines
 * through an editable grid, and the debit and credit totals read from SumQ4. Events on GlT redraw
 * the whole view, events on the lines refresh the totals, and the data module reaches the window
 * through the GlWindow.lockControls callback to make it read-only. Header moves and new records
 * are refused while glVoucherRefusal gives a reason, the lines can only be entered once
 * saveHeaderFirst has saved the header, and closing the window first finishes both datasets and
 * checks the voucher's balance. A closed voucher locks the controls.
 */
#include "TGLF.h"

#include "ChartWidgets.h"
#include "Posting.h"
#include "ui/SearchWindow.h"
#include "TLookUpAccPF.h"
#include "TLookUpCostF.h"
#include "VoucherGrid.h"

#include "ui/FieldBinder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;
using Buttons = ui::DbNavigator::Buttons;
using db::DsState;

namespace {

// Grid columns in display order; AccName is shown but is left out of the second field list passed
// to LinesModel with it.
const QStringList lineFields{QStringLiteral("GlTr_AccNo"), QStringLiteral("AccName"), QStringLiteral("GlTr_D"),
                             QStringLiteral("GlTr_C"), QStringLiteral("GlTr_Rem")};

// The four move buttons; only these are checked in the header navigator's beforeAction.
constexpr Buttons moves = Buttons(Button::First) | Button::Prior | Button::Next | Button::Last;

} // namespace

TGLF::TGLF(TAccDM& dm, TLookUpAccPF& accounts, TLookUpCostF& costs, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_accounts(accounts), m_costs(costs), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TGLF"));
    setModal(true);
    db::Dataset& gl = dm.GlT;
    // Binds each header editor to a GlT field of the same name, which edit() relies on to find
    // editors by object name.
    m_binder = new ui::FieldBinder(gl, notifier, this);
    auto lineEdit = [this](QString const& field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(field);
        m_binder->bind(e, field);
        return e;
    };
    m_no = lineEdit(QStringLiteral("Gl_No"));
    m_date = makeDateEdit(this);
    m_date->setObjectName(QStringLiteral("Gl_Date"));
    m_binder->bind(m_date, QStringLiteral("Gl_Date"));
    m_rem = lineEdit(QStringLiteral("Gl_Rem"));
    m_costNo = lineEdit(QStringLiteral("Gl_CostNo"));
    m_costNo->setMaximumWidth(90);
    m_costName = new QLabel(this);
    m_costName->setObjectName(QStringLiteral("CostName"));
    m_checkYear = new QCheckBox(this);
    m_checkYear->setObjectName(QStringLiteral("CheckYear"));
    // Kept in GlWindow.checkYear for the data module to read; showEvent forces it back to true.
    connect(m_checkYear, &QCheckBox::toggled, this, [this](bool on) { m_dm.GlWindow.checkYear = on; });
    m_search = new QPushButton(this);
    m_search->setObjectName(QStringLiteral("Search"));
    m_costButton = new QPushButton(this);
    m_costButton->setObjectName(QStringLiteral("CostCenters"));
    // Four header labels now and the "Total" label later; retranslate fills them by position, so
    // this order must match its title list.
    for (int i = 0; i < 4; ++i)
        m_labels << new QLabel(this);

    auto* header = new QGridLayout;
    header->addWidget(m_labels[0], 0, 0);
    header->addWidget(m_no, 0, 1);
    header->addWidget(m_labels[1], 0, 2);
    header->addWidget(m_date, 0, 3);
    header->addWidget(m_checkYear, 0, 4);
    header->addWidget(m_search, 0, 5);
    header->addWidget(m_labels[2], 1, 0);
    header->addWidget(m_rem, 1, 1, 1, 5);
    header->addWidget(m_labels[3], 2, 0);
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(m_costNo);
    costRow->addWidget(m_costName, 1);
    costRow->addWidget(m_costButton);
    header->addLayout(costRow, 2, 1, 1, 5);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    // No Insert button: new headers come only through openNewRecord, which numbers and dates them.
    m_nav = new ui::DbNavigator(gl, notifier, moves | Button::Delete | Button::Post | Button::Cancel | Button::Refresh, this);
    // Non-move buttons pass untouched; a move is refused with a warning while glVoucherRefusal
    // returns a reason, keeping the user on the current voucher.
    m_nav->setBeforeAction([this](Button b) {
        if (!moves.testFlag(b))
            return true;
        if (auto r = glVoucherRefusal(m_dm)) {
            m_notifier.warn(r->text, r->caption);
            return false;
        }
        return true;
    });

    m_model = new LinesModel(dm, dm.GlTrT, lineFields,
                             {QStringLiteral("GlTr_AccNo"), QStringLiteral("GlTr_D"), QStringLiteral("GlTr_C"), QStringLiteral("GlTr_Rem")}, this);
    m_model->check = branchAccountCheck(dm, notifier, QStringLiteral("GlTr_AccNo"), QStringLiteral("Account Number Not Found"),
                                        QStringLiteral("Error"));
    m_grid = new LinesGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("Lines"));
    // Entering the grid first saves the header, so lines are never added under an unsaved voucher.
    m_grid->entering = [this] { return enterLines(); };
    m_linesNav = new ui::DbNavigator(dm.GlTrT, notifier, ui::DbNavigator::allButtons() & ~Buttons(Button::Edit), this);
    m_pick = new QPushButton(QStringLiteral("…"), this);
    m_pick->setObjectName(QStringLiteral("PickAccount"));
    m_pick->setMaximumWidth(36);
    m_sd = new QLineEdit(this);
    m_sd->setObjectName(QStringLiteral("SD"));
    m_sc = new QLineEdit(this);
    m_sc->setObjectName(QStringLiteral("SC"));
    for (auto* e : {m_sd, m_sc}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
        e->setMaximumWidth(150);
    }
    m_labels << new QLabel(this);   // "Total"
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(m_linesNav);
    linesRow->addWidget(m_pick);
    linesRow->addStretch();
    linesRow->addWidget(m_labels[4]);
    linesRow->addWidget(m_sd);
    linesRow->addWidget(m_sc);

    m_closeVoucher = new QPushButton(this);
    m_closeVoucher->setObjectName(QStringLiteral("CloseVoucher"));
    m_newRecord = new QPushButton(this);
    m_newRecord->setObjectName(QStringLiteral("OpenNewRecord"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    m_posted = makePostedMark(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_closeVoucher);
    buttons->addWidget(m_newRecord);
    buttons->addStretch();
    buttons->addWidget(m_posted);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_nav);
    layout->addWidget(m_grid, 1);
    layout->addLayout(linesRow);
    layout->addLayout(buttons);

    // Searches GlT by voucher number or date; the dataset is fetched through the lambda each time
    // the search runs.
    m_searchWindow = new ui::SearchWindow("orbalt::accounts::TGLF",
                                          {QT_TRANSLATE_NOOP("orbalt::accounts::TGLF", "Search"),
                                           QT_TRANSLATE_NOOP("orbalt::accounts::TGLF", "Search By:"),
                                           {QT_TRANSLATE_NOOP("orbalt::accounts::TGLF", "GV No"), QT_TRANSLATE_NOOP("orbalt::accounts::TGLF", "GV Date")},
                                           QT_TRANSLATE_NOOP("orbalt::accounts::TGLF", "Partial Search")},
                                          [this]() -> db::Dataset& { return m_dm.GlT; }, {QStringLiteral("Gl_No"), QStringLiteral("Gl_Date")},
                                          db::PartialMatch::IgnoreCase, notifier, this);
    connect(m_search, &QPushButton::clicked, m_searchWindow, &QDialog::exec);
    connect(m_costButton, &QPushButton::clicked, this, &TGLF::pickCostCentre);
    connect(m_pick, &QPushButton::clicked, this, &TGLF::pickAccount);
    connect(m_closeVoucher, &QPushButton::clicked, this, &TGLF::closeVoucher);
    connect(m_newRecord, &QPushButton::clicked, this, &TGLF::openNewRecord);
    // Close goes through reject to the overridden done, which may keep the window open.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The callback captures this, so the destructor clears it before the window goes away.
    dm.GlWindow.lockControls = [this](bool locked) { applyLock(locked); };
    for (auto* ev : {&gl.events.afterScroll, &gl.events.onStateChange, &gl.events.afterOpen, &gl.events.afterRefresh,
                     &gl.events.afterDelete})
        onEvent(*ev, this, [this] { updateView(); });
    // After a line is posted or deleted the totals query is reread, only if it is already open,
    // and the totals shown again.
    for (auto* ev : {&dm.GlTrT.events.afterPost, &dm.GlTrT.events.afterDelete})
        onEvent(*ev, this, [this] {
            m_dm.attempt([this] {
                if (m_dm.SumQ4.isActive())
                    m_dm.SumQ4.refresh();
            });
            showTotals();
        });
    resize(860, 560);
}

TGLF::~TGLF()
{
    m_dm.GlWindow.lockControls = {};
}

// Only the three line editors are searched; for "Gl_Date" or any unknown name the result is
// nullptr.
QLineEdit* TGLF::edit(QString const& field) const
{
    for (auto* e : {m_no, m_rem, m_costNo})
        if (e->objectName() == field)
            return e;
    return nullptr;
}

void TGLF::retranslate()
{
    setWindowTitle(tr("General Vouchers"));
    char const* const labels[] = {QT_TR_NOOP("No"), QT_TR_NOOP("Date"), QT_TR_NOOP("Description"), QT_TR_NOOP("Cost Center No"),
                                  QT_TR_NOOP("Total")};
    // Loops over m_labels, which holds five labels after construction, matching the five titles
    // above.
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(tr(labels[i]));
    m_checkYear->setText(tr("Check year"));
    m_search->setText(tr("Search"));
    m_costButton->setText(tr("Cost Centers"));
    m_model->setTitles({tr("Account No"), tr("Account Name"), tr("Debit"), tr("Credit"), tr("Remarks")});
    m_closeVoucher->setText(tr("Close Current Voucher"));
    m_newRecord->setText(tr("Open New Record"));
    m_posted->setText(tr("Posted"));
    m_close->setText(tr("Close"));
    m_nav->retranslate();
    m_linesNav->retranslate();
    // Arabic: the header fields but the number read from the right.
    Qt::Alignment side = Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // The voucher number stays left-aligned in both directions, while the other header fields
    // follow the layout direction.
    m_no->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft);
    m_rem->setAlignment(side);
    m_costNo->setAlignment(side);
    m_date->setAlignment(side);
}

void TGLF::showEvent(QShowEvent* event)
{
    // setChecked emits toggled only when the state changes, so the flag is also written directly
    // on the next line.
    m_checkYear->setChecked(true);
    m_dm.GlWindow.checkYear = true;
    m_dm.GlWindow.postingFlag = false;
    m_dm.attempt([this] { m_dm.GlT.first(); });
    applyLock(m_dm.glControls().posted);
    // Reset so that done deletes a line-less header only when something has set changed after this
    // showing.
    m_dm.GlWindow.changed = false;
    LocalizedDialog::showEvent(event);
    // Runs after the base showEvent so the view reflects the record moved to by first().
    updateView();
}

void TGLF::applyLock(bool locked)
{
    for (auto* e : {m_no, m_rem, m_costNo})
        e->setReadOnly(locked);
    m_date->setReadOnly(locked);
    m_closeVoucher->setEnabled(!locked);
    m_costButton->setEnabled(!locked);
    m_pick->setEnabled(!locked);
    m_model->setLocked(locked);
    // Moves and Refresh stay visible on both navigators so a locked voucher can still be browsed.
    for (Button b : {Button::Delete, Button::Cancel})
        m_nav->button(b)->setVisible(!locked);
    for (Button b : {Button::Insert, Button::Delete, Button::Post, Button::Cancel})
        m_linesNav->button(b)->setVisible(!locked);
    m_posted->setVisible(locked);
}

// c.locked is optional; the lock is applied only when glControls provides a value.
void TGLF::updateView()
{
    VoucherControls c = m_dm.glControls();
    m_checkYear->setEnabled(c.checkYearEnabled);
    m_search->setEnabled(c.searchEnabled);
    if (c.locked)
        applyLock(*c.locked);
    showCostName();
    showTotals();
}

void TGLF::showCostName()
{
    db::Dataset& gl = m_dm.GlT;
    QString name;
    // A name is looked up only when GlT has a current record (an empty dataset counts while
    // inserting), a cost number is set and CostT is open; otherwise the label is cleared.
    if (gl.isActive() && !(gl.isEmpty() && gl.state() == DsState::Browse) && !gl.isNull(u"Gl_CostNo") && m_dm.CostT.isActive())
        name = m_dm.CostT.lookup({QStringLiteral("Cost_No")}, {gl.value(u"Gl_CostNo")}, QStringLiteral("Cost_AName")).toString();
    m_costName->setText(name);
}

void TGLF::showTotals()
{
    db::Dataset& sums = m_dm.SumQ4;
    // While a header is being inserted the totals are blanked, as SumQ4 still holds the previous
    // voucher's sums.
    bool const any = sums.isActive() && !sums.isEmpty() && m_dm.GlT.state() != DsState::Insert;
    m_sd->setText(any ? sums.asMoney(u"SD").toString(true) : QString());
    m_sc->setText(any ? sums.asMoney(u"SC").toString(true) : QString());
}

QString TGLF::totalsText() const
{
    return m_sd->text() + QStringLiteral(" / ") + m_sc->text();
}

bool TGLF::enterLines()
{
    return saveHeaderFirst(m_dm, m_dm.GlT, m_no);
}

void TGLF::openNewRecord()
{
    if (auto r = glVoucherRefusal(m_dm)) {
        m_notifier.warn(r->text, r->caption);
        return;
    }
    db::Dataset& gl = m_dm.GlT;
    m_dm.attempt([&] {
        // Pending header edits are dropped before the refresh and the move to the last voucher.
        gl.cancel();
        gl.refresh();   // the numbers other workstations took meanwhile
        gl.last();
        // The last voucher's date, or a null date when there are none, is what newVoucherDate
        // receives.
        QDate const previous = gl.isEmpty() ? QDate() : gl.asDate(u"Gl_Date");
        // The last voucher may be posted and locked; the controls are unlocked before inserting so
        // the new header can be typed into.
        applyLock(false);
        gl.insert();
        gl.proposeNumber();
        gl.setValue(u"Gl_Date", newVoucherDate(m_dm, previous));
    });
    m_no->setFocus();
}

void TGLF::closeVoucher()
{
    // The header must be saved before the voucher can be closed; a failed save leaves everything
    // as it was.
    if (!enterLines())
        return;
    if (closeCurrentVoucher(m_dm)) {
        // A closed voucher is locked at once and its lines moved to the first row.
        applyLock(true);
        m_dm.attempt([this] { m_dm.GlTrT.first(); });
    }
}

void TGLF::pickAccount()
{
    // The picker opens only from the account column, or from any column when the voucher has no
    // lines yet.
    if (m_model->field(m_grid->currentIndex().column()) != u"GlTr_AccNo" && !m_dm.GlTrT.isEmpty())
        return;
    if (!enterLines() || !editCurrentLine(m_dm, m_dm.GlTrT))
        return;
    // This owner makes the picker write the chosen number into GlTr_AccNo of the current line.
    m_accounts.setOwner(PickerOwner::GeneralVoucher);
    m_accounts.exec();
}

void TGLF::pickCostCentre()
{
    m_costs.setOwner(CostPickerOwner::GeneralVoucher, [this](QString const& name) { m_costName->setText(name); });
    m_costs.exec();
}

void TGLF::done(int result)
{
    db::Dataset& gl = m_dm.GlT;
    // Lines are finished before the header; a line that cannot be saved keeps the window open.
    if (!finishEditing(m_dm.GlTrT, m_notifier))
        return;
    // A header never saved is dropped; a changed one is saved or the window stays.
    if (gl.state() == DsState::Insert)
        gl.cancel();
    else if (!finishEditing(gl, m_notifier))
        return;
    if (gl.isActive() && !gl.isEmpty()) {
        VoucherTotals t = voucherTotals(m_dm.AccDB(), gl.value(u"Gl_No"));
        // An unbalanced voucher keeps the window open until debit and credit agree.
        if (!t.balanced()) {
            m_notifier.warn(QStringLiteral("Total Not Equals"), QStringLiteral("Warning!"));
            return;
        }
        // A changed voucher with no lines is removed after the warning, and the window still
        // closes.
        if (t.lines == 0 && m_dm.GlWindow.changed) {
            m_notifier.warn(QStringLiteral("Record Will be Deleted"), QStringLiteral("Warning! No Details"));
            m_dm.attempt([&] { gl.remove(); });
        }
    }
    LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
