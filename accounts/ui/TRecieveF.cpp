/*
 * The receipt and payment voucher window. The header fields are bound to RecT4 through a
 * FieldBinder, and the lines to RecTrT through a LinesModel and grid, each with its own navigator.
 * Dataset events in the constructor keep the view current: header changes call updateView, and
 * line posts or deletes first refresh the SumRQ total. State shared with the data module lives in
 * dm.RecWindow, namely checkYear, changed, postingFlag and the lockControls hook. Lines can only
 * be entered once the header is saved, through enterLines. The shared account and cost pickers are
 * given this window as owner before each exec. done finishes edits and can remove a header before
 * closing.
 */
#include "TRecieveF.h"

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

// AccName is shown in the grid but left out of the editable list given to the model below, so only
// the account number is typed.
const QStringList lineFields{QStringLiteral("RecTr_AccNo"), QStringLiteral("AccName"), QStringLiteral("RecTr_Amount"),
                             QStringLiteral("RecTr_ChN"), QStringLiteral("RecTr_CHB"), QStringLiteral("RecTr_ChDate"),
                             QStringLiteral("RecTr_Des")};

// Only these move buttons are checked by the header navigator's before-action.
constexpr Buttons moves = Buttons(Button::First) | Button::Prior | Button::Next | Button::Last;

} // namespace

TRecieveF::TRecieveF(TAccDM& dm, TLookUpAccPF& accounts, TLookUpCostF& costs, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_accounts(accounts), m_costs(costs), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TRecieveF"));
    setModal(true);
    db::Dataset& rec = dm.RecT4;
    m_binder = new ui::FieldBinder(rec, notifier, this);
    auto lineEdit = [this](QString const& field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(field);
        m_binder->bind(e, field);
        return e;
    };
    m_no = lineEdit(QStringLiteral("Rec_No"));
    m_date = makeDateEdit(this);
    m_date->setObjectName(QStringLiteral("Rec_Date"));
    m_binder->bind(m_date, QStringLiteral("Rec_Date"));
    m_costNo = lineEdit(QStringLiteral("Rec_CostNo"));
    m_costNo->setMaximumWidth(90);
    m_name = lineEdit(QStringLiteral("Rec_Name"));
    m_rem = lineEdit(QStringLiteral("Rec_Rem"));
    m_accNo = lineEdit(QStringLiteral("Rec_AccN"));
    m_accNo->setMaximumWidth(120);
    m_costName = new QLabel(this);
    m_costName->setObjectName(QStringLiteral("CostName"));
    m_accName = new QLabel(this);
    m_accName->setObjectName(QStringLiteral("AccName"));
    m_accLabel = new QLabel(this);
    // Stored in English whatever the language shown.
    m_method = new ValueChoice({QStringLiteral("Cash"), QStringLiteral("Check")}, this);
    m_method->setObjectName(QStringLiteral("Rec_Kind"));
    // The choice writes its English value into Rec_Kind; retranslate changes only the displayed
    // texts.
    m_method->bind(rec, QStringLiteral("Rec_Kind"), notifier);
    m_checkYear = new QCheckBox(this);
    m_checkYear->setObjectName(QStringLiteral("CheckYear"));
    m_checkYear->setChecked(true);
    // The data module's flag is set here to match the box, because toggled is connected only
    // afterwards and setChecked(true) above did not reach it.
    dm.RecWindow.checkYear = true;
    connect(m_checkYear, &QCheckBox::toggled, this, [this](bool on) { m_dm.RecWindow.checkYear = on; });
    m_search = new QPushButton(this);
    m_search->setObjectName(QStringLiteral("Search"));
    m_costButton = new QPushButton(this);
    m_costButton->setObjectName(QStringLiteral("CostCenters"));
    m_accButton = new QPushButton(this);
    m_accButton->setObjectName(QStringLiteral("AccountsRecord"));
    // Seven labels, filled by index from the seven-entry array in retranslate; index 6 is the
    // Total caption next to the total box.
    for (int i = 0; i < 7; ++i)
        m_labels << new QLabel(this);

    auto* header = new QGridLayout;
    header->addWidget(m_labels[0], 0, 0);
    header->addWidget(m_no, 0, 1);
    header->addWidget(m_labels[1], 0, 2);
    header->addWidget(m_date, 0, 3);
    header->addWidget(m_checkYear, 0, 4);
    header->addWidget(m_search, 0, 5);
    header->addWidget(m_labels[2], 1, 0);
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(m_costNo);
    costRow->addWidget(m_costName, 1);
    costRow->addWidget(m_costButton);
    header->addLayout(costRow, 1, 1, 1, 5);
    header->addWidget(m_labels[3], 2, 0);
    header->addWidget(m_name, 2, 1, 1, 5);
    header->addWidget(m_labels[4], 3, 0);
    header->addWidget(m_rem, 3, 1, 1, 5);
    header->addWidget(m_accLabel, 4, 0);
    auto* accRow = new QHBoxLayout;
    accRow->addWidget(m_accNo);
    accRow->addWidget(m_accName, 1);
    accRow->addWidget(m_accButton);
    header->addLayout(accRow, 4, 1, 1, 3);
    header->addWidget(m_labels[5], 4, 4);
    header->addWidget(m_method, 4, 5);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);

    // The header navigator has no Insert or Edit buttons, so new headers come only from
    // openNewRecord.
    m_nav = new ui::DbNavigator(rec, notifier, moves | Button::Delete | Button::Post | Button::Cancel | Button::Refresh, this);
    m_nav->setBeforeAction([this](Button b) {
        if (!moves.testFlag(b))
            return true;
        // Leaving the current header is blocked while recVoucherRefusal returns a refusal; its
        // text is shown and returning false cancels the move. Other buttons always pass.
        if (auto r = recVoucherRefusal(m_dm)) {
            m_notifier.warn(r->text, r->caption);
            return false;
        }
        return true;
    });

    m_model = new LinesModel(dm, dm.RecTrT, lineFields,
                             {QStringLiteral("RecTr_AccNo"), QStringLiteral("RecTr_Amount"), QStringLiteral("RecTr_ChN"),
                              QStringLiteral("RecTr_CHB"), QStringLiteral("RecTr_ChDate"), QStringLiteral("RecTr_Des")},
                             this);
    // Account numbers typed into lines are checked against the Branch accounts, with this message
    // on failure.
    m_model->check = branchAccountCheck(dm, notifier, QStringLiteral("RecTr_AccNo"), QStringLiteral("Error !! Account Number Not Found"));
    m_grid = new LinesGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("Lines"));
    // Entering the grid first saves the header; if that fails, line entry is refused.
    m_grid->entering = [this] { return enterLines(); };
    // The lines navigator offers every button except Edit.
    m_linesNav = new ui::DbNavigator(dm.RecTrT, notifier, ui::DbNavigator::allButtons() & ~Buttons(Button::Edit), this);
    m_pick = new QPushButton(QStringLiteral("…"), this);
    m_pick->setObjectName(QStringLiteral("PickAccount"));
    m_pick->setMaximumWidth(36);
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Total"));
    m_total->setReadOnly(true);
    // AlignAbsolute keeps the total right-aligned in a right-to-left layout as well.
    m_total->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
    m_total->setMaximumWidth(150);
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(m_linesNav);
    linesRow->addWidget(m_pick);
    linesRow->addStretch();
    linesRow->addWidget(m_labels[6]);
    linesRow->addWidget(m_total);

    m_create = new QPushButton(this);
    m_create->setObjectName(QStringLiteral("CreateGVoucher"));
    m_newRecord = new QPushButton(this);
    m_newRecord->setObjectName(QStringLiteral("OpenNewRecord"));
    m_exit = new QPushButton(this);
    m_exit->setObjectName(QStringLiteral("Exit"));
    m_glLabel = new QLabel(this);
    m_glLabel->setObjectName(QStringLiteral("GlNo"));
    m_glLabel->setMinimumWidth(140);
    m_posted = makePostedMark(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addWidget(m_newRecord);
    buttons->addStretch();
    buttons->addWidget(m_glLabel);
    buttons->addWidget(m_posted);
    buttons->addStretch();
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_nav);
    layout->addWidget(m_grid, 1);
    layout->addLayout(linesRow);
    layout->addLayout(buttons);

    // The search runs over RecT4 by voucher number or date, with case-insensitive partial
    // matching. The dataset is passed as a getter, so it is read when the search runs.
    m_searchWindow = new ui::SearchWindow("orbalt::accounts::TRecieveF",
                                          {QT_TRANSLATE_NOOP("orbalt::accounts::TRecieveF", "Search"),
                                           QT_TRANSLATE_NOOP("orbalt::accounts::TRecieveF", "Search By:"),
                                           {QT_TRANSLATE_NOOP("orbalt::accounts::TRecieveF", "Voucher No"),
                                            QT_TRANSLATE_NOOP("orbalt::accounts::TRecieveF", "Voucher Date")},
                                           QT_TRANSLATE_NOOP("orbalt::accounts::TRecieveF", "Partial Search")},
                                          [this]() -> db::Dataset& { return m_dm.RecT4; }, {QStringLiteral("Rec_No"), QStringLiteral("Rec_Date")},
                                          db::PartialMatch::IgnoreCase, notifier, this);
    connect(m_search, &QPushButton::clicked, m_searchWindow, &QDialog::exec);
    connect(m_costButton, &QPushButton::clicked, this, &TRecieveF::pickCostCentre);
    connect(m_accButton, &QPushButton::clicked, this, &TRecieveF::pickHeaderAccount);
    connect(m_pick, &QPushButton::clicked, this, &TRecieveF::pickAccount);
    connect(m_create, &QPushButton::clicked, this, &TRecieveF::createGeneralVoucher);
    connect(m_newRecord, &QPushButton::clicked, this, &TRecieveF::openNewRecord);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    // The data module locks or unlocks the controls through this hook; the destructor clears it so
    // the hook cannot outlive the window.
    dm.RecWindow.lockControls = [this](bool locked) { applyLock(locked); };
    // Any scroll, state change, open, refresh, delete or post on the header redraws the names,
    // lock, GL label and total.
    for (auto* ev : {&rec.events.afterScroll, &rec.events.onStateChange, &rec.events.afterOpen, &rec.events.afterRefresh,
                     &rec.events.afterDelete, &rec.events.afterPost})
        onEvent(*ev, this, [this] { updateView(); });
    for (auto* ev : {&dm.RecTrT.events.afterPost, &dm.RecTrT.events.afterDelete})
        onEvent(*ev, this, [this] {
            // After a line is posted or deleted, SumRQ is refreshed only if it is already open, so
            // the total follows the lines without opening the query here.
            m_dm.attempt([this] {
                if (m_dm.SumRQ.isActive())
                    m_dm.SumRQ.refresh();
            });
            updateView();
        });
    resize(900, 600);
}

TRecieveF::~TRecieveF()
{
    m_dm.RecWindow.lockControls = {};
}

void TRecieveF::setReceipts(bool receipts)
{
    m_receipts = receipts;
}

QLineEdit* TRecieveF::edit(QString const& field) const
{
    // The search works because lineEdit gives each edit its field name as object name. The date
    // box is not a line edit, so "Rec_Date" yields nullptr.
    for (auto* e : {m_no, m_costNo, m_name, m_rem, m_accNo})
        if (e->objectName() == field)
            return e;
    return nullptr;
}

void TRecieveF::retranslate()
{
    setWindowTitle(m_receipts ? tr("Reciept Vouchers") : tr("Payment Vouchers"));
    // Order must match the m_labels indices used in the constructor's layout.
    char const* const labels[] = {QT_TR_NOOP("No"), QT_TR_NOOP("Date"), QT_TR_NOOP("Cost Center No"), QT_TR_NOOP("Remarks"),
                                  QT_TR_NOOP("Remarks2"), QT_TR_NOOP("Payment Method"), QT_TR_NOOP("Total")};
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(tr(labels[i]));
    m_accLabel->setText(m_receipts ? tr("Debit Account") : tr("Credit Account"));
    m_method->setTexts({tr("Cash"), tr("Check")});
    m_checkYear->setText(tr("Check year"));
    m_search->setText(tr("Search"));
    m_costButton->setText(tr("Cost Centers"));
    m_accButton->setText(tr("Accounts Record"));
    m_model->setTitles({tr("Account No"), tr("Account Name"), tr("Amount"), tr("Check No"), tr("Bank"), tr("Check Date"), tr("Description")});
    m_create->setText(tr("Create G. Voucher"));
    m_newRecord->setText(tr("Open New Record"));
    m_posted->setText(tr("Posted"));
    m_exit->setText(tr("Exit"));
    m_nav->retranslate();
    m_linesNav->retranslate();
    // Name and remarks align to the reading side; AlignAbsolute stops Qt from mirroring the chosen
    // side again in right-to-left.
    Qt::Alignment side = Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (auto* e : {m_name, m_rem})
        e->setAlignment(side);
    updateView();
}

void TRecieveF::showEvent(QShowEvent* event)
{
    // The posting flag is cleared on every showing.
    m_dm.RecWindow.postingFlag = false;
    m_dm.attempt([this] {
        m_dm.RecT4.refresh();
        m_dm.RecT4.first();
    });
    // The lock follows the posted state of the first record reached after the refresh.
    applyLock(m_dm.recControls().posted);
    // Cleared after the refresh and move, so done() sees only changes flagged during this showing.
    m_dm.RecWindow.changed = false;
    LocalizedDialog::showEvent(event);
    retranslate();   // the caption and labels follow the mode even when the language stays
}

void TRecieveF::applyLock(bool locked)
{
    m_no->setEnabled(!locked);
    // The text fields become read-only rather than disabled; only the number field is disabled.
    for (auto* e : {m_costNo, m_name, m_rem, m_accNo})
        e->setReadOnly(locked);
    m_date->setReadOnly(locked);
    m_method->setEnabled(!locked);
    for (auto* b : {m_create, m_accButton, m_costButton, m_pick})
        b->setEnabled(!locked);
    m_model->setLocked(locked);
    // On a posted voucher the editing buttons are hidden, while the move and refresh buttons stay.
    for (Button b : {Button::Delete, Button::Post, Button::Cancel})
        m_nav->button(b)->setVisible(!locked);
    for (Button b : {Button::Insert, Button::Delete, Button::Post, Button::Cancel})
        m_linesNav->button(b)->setVisible(!locked);
    m_posted->setVisible(locked);
}

void TRecieveF::updateView()
{
    VoucherControls c = m_dm.recControls();
    m_checkYear->setEnabled(c.checkYearEnabled);
    m_search->setEnabled(c.searchEnabled);
    // The lock is reapplied only when recControls gives a value; otherwise the current lock stays.
    if (c.locked)
        applyLock(*c.locked);
    // The linked general voucher number is shown only for posted vouchers.
    m_glLabel->setText(c.posted ? tr("G.V No =[%1]").arg(m_dm.RecT4.asString(u"RGl_No")) : QString());
    m_glLabel->setVisible(c.posted);
    showNames();
    db::Dataset& sum = m_dm.SumRQ;
    // The total stays blank while a new header is being inserted, even if SumRQ still holds rows.
    bool const any = sum.isActive() && !sum.isEmpty() && m_dm.RecT4.state() != DsState::Insert;
    m_total->setText(any ? sum.asMoney(u"Total").toString(true) : QString());
}

void TRecieveF::showNames()
{
    db::Dataset& rec = m_dm.RecT4;
    // There is a row unless the dataset is closed, or empty in Browse state. An empty dataset in
    // Insert state counts as a row, so a new header shows its names.
    bool const row = rec.isActive() && !(rec.isEmpty() && rec.state() == DsState::Browse);
    QString cost;
    // The cost name is looked up in CostT only when the header has a cost number and CostT is
    // open; otherwise the label is cleared.
    if (row && !rec.isNull(u"Rec_CostNo") && m_dm.CostT.isActive())
        cost = m_dm.CostT.lookup({QStringLiteral("Cost_No")}, {rec.value(u"Rec_CostNo")}, QStringLiteral("Cost_AName")).toString();
    m_costName->setText(cost);
    // The account name comes from RecT4's own R_accName field, shown only while AccT2 is open.
    m_accName->setText(row && m_dm.AccT2.isActive() ? rec.asString(u"R_accName") : QString());
}

QString TRecieveF::totalText() const
{
    return m_total->text();
}

bool TRecieveF::enterLines()
{
    // Returns false if the header cannot be saved. The grid, the line picker and the posting all
    // stop on that.
    return saveHeaderFirst(m_dm, m_dm.RecT4, m_no);
}

void TRecieveF::openNewRecord()
{
    // The GL label is hidden first, even when the new record is then refused.
    m_glLabel->hide();
    if (auto r = recVoucherRefusal(m_dm)) {
        m_notifier.warn(r->text, r->caption);
        return;
    }
    db::Dataset& rec = m_dm.RecT4;
    m_dm.attempt([&] {
        // Any pending edit is dropped before the refresh, and last() gives the newest voucher's
        // date. With no vouchers the previous date is a null QDate, which newVoucherDate receives
        // as is.
        rec.cancel();
        rec.refresh();   // the numbers other workstations took meanwhile
        rec.last();
        QDate const previous = rec.isEmpty() ? QDate() : rec.asDate(u"Rec_Date");
        // Unlocked before inserting, because the last voucher may be posted and so locked.
        applyLock(false);
        rec.insert();
        rec.proposeNumber();
        rec.setValue(u"Rec_Date", newVoucherDate(m_dm, previous));
        // Stored as "Cash", matching the English value the choice writes.
        rec.setValue(u"Rec_Kind", QStringLiteral("Cash"));
    });
    m_no->setFocus();
}

void TRecieveF::createGeneralVoucher()
{
    // The header must be saved before posting. After postReceipt, updateView shows the GL number
    // and lock that posting may set.
    if (!enterLines())
        return;
    postReceipt(m_dm);
    updateView();
}

void TRecieveF::pickAccount()
{
    // The picker opens only when the current column is the account number, unless there are no
    // lines yet; with no lines it opens from any column.
    if (m_model->field(m_grid->currentIndex().column()) != u"RecTr_AccNo" && !m_dm.RecTrT.isEmpty())
        return;
    // The header is saved first and the current line put into edit, so the picker has a line to
    // write into.
    if (!enterLines() || !editCurrentLine(m_dm, m_dm.RecTrT))
        return;
    // Flag clear: the picker writes RecTr_AccNo of the current line.
    m_accounts.setOwner(PickerOwner::ReceiptPayment, false);
    m_accounts.exec();
}

void TRecieveF::pickHeaderAccount()
{
    // Flag set: the picker writes the header's Rec_AccN. Since exec is modal, showNames runs after
    // the picker closes and shows the new name.
    m_accounts.setOwner(PickerOwner::ReceiptPayment, true);
    m_accounts.exec();
    showNames();
}

void TRecieveF::pickCostCentre()
{
    // The callback sets the cost-name label straight from the chosen centre's name.
    m_costs.setOwner(CostPickerOwner::ReceiptPayment, [this](QString const& name) { m_costName->setText(name); });
    m_costs.exec();
}

void TRecieveF::done(int result)
{
    db::Dataset& rec = m_dm.RecT4;
    // If the current line cannot be finished, the close is refused and the window stays open.
    if (!finishEditing(m_dm.RecTrT, m_notifier))
        return;
    // An unsaved new header is discarded rather than saved when the window closes.
    if (rec.state() == DsState::Insert)
        rec.cancel();
    else if (!finishEditing(rec, m_notifier))
        return;
    // An existing header that was changed and that recVoucherRefusal now refuses is removed after
    // the warning.
    if (rec.isActive() && !rec.isEmpty() && m_dm.RecWindow.changed && recVoucherRefusal(m_dm)) {
        m_notifier.warn(QStringLiteral("The Record Will Be Deleted"), QStringLiteral("Warning! No Details"));
        m_dm.attempt([&] { rec.remove(); });
    }
    // The base done runs only after both datasets have left their editing states.
    LocalizedDialog::done(result);
}

} // namespace orbalt::accounts
