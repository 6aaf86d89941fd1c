/*
 * Builds the modal credit-invoice dialog: header widgets bound through a FieldBinder to MVQ, a
 * LinesGrid over DVQ with its own navigator, and a read-only total taken from SDVQ. Every scroll,
 * state change, open, refresh, post, delete or data change on MVQ, and every post or delete on
 * DVQ, ends in updateView. updateView recomputes button states, looks up account names and the
 * debit account's address, and locks the lines once the invoice is posted. Lines can be typed only
 * after the header has a number and a date and has been posted through enterLines. Database work
 * runs inside run, which reports engine errors and returns false.
 */
#include "TVouchersF.h"

#include "ChartWidgets.h"
#include "Posting.h"
#include "ui/SearchWindow.h"
#include "TLookUpAccPF.h"
#include "VoucherGrid.h"

#include "ui/FieldBinder.h"
#include "ui/GuiNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

using Button = ui::DbNavigator::Button;
using Buttons = ui::DbNavigator::Buttons;
using db::DsState;

TVouchersF::TVouchersF(TAccDM& dm, TLookUpAccPF& accounts, db::Notifier& notifier, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_accounts(accounts), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TVouchersF"));
    setModal(true);
    setWindowTitle(QStringLiteral("Credit Invoice"));
    setLayoutDirection(Qt::LeftToRight);
    db::Dataset& inv = dm.MVQ;
    // Created before the lineEdit helper is first called, because each header edit binds itself
    // through m_binder as it is made.
    m_binder = new ui::FieldBinder(inv, notifier, this);
    // Each edit's object name is its field name; edit() relies on this to find an edit by field.
    auto lineEdit = [this](QString const& field) {
        auto* e = new QLineEdit(this);
        e->setObjectName(field);
        m_binder->bind(e, field);
        return e;
    };
    m_no = lineEdit(QStringLiteral("VNo"));
    m_date = makeDateEdit(this);
    m_date->setObjectName(QStringLiteral("VDate"));
    m_binder->bind(m_date, QStringLiteral("VDate"));
    m_lpo = lineEdit(QStringLiteral("LPO"));
    m_dbAcc = lineEdit(QStringLiteral("DbAcc"));
    m_crAcc = lineEdit(QStringLiteral("CRAcc"));
    m_amount = lineEdit(QStringLiteral("TAmount"));
    m_amount->setLayoutDirection(Qt::RightToLeft);
    m_amount->setAlignment(Qt::AlignRight);
    for (auto* e : {m_dbAcc, m_crAcc})
        e->setMaximumWidth(110);
    m_dbNames = new QLabel(this);
    m_dbNames->setObjectName(QStringLiteral("DbNames"));
    m_dbAddress = new QLabel(this);
    m_dbAddress->setObjectName(QStringLiteral("DbAddress"));
    m_crNames = new QLabel(this);
    m_crNames->setObjectName(QStringLiteral("CrNames"));
    m_terms = new QComboBox(this);
    m_terms->setObjectName(QStringLiteral("Terms"));
    // The Terms field is edited through this combo, which offers only these four fixed choices.
    m_terms->addItems({QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60")});
    m_binder->bind(m_terms, QStringLiteral("Terms"));
    m_posted = new QCheckBox(QStringLiteral("Posted"), this);
    m_posted->setObjectName(QStringLiteral("Posted"));
    // The box only mirrors the Posted field and cannot be toggled here; updateView reads the
    // posted flag from invoiceControls instead.
    m_posted->setEnabled(false);
    m_binder->bind(m_posted, QStringLiteral("Posted"));
    auto* dbButton = new QPushButton(QStringLiteral("Accounts Record"), this);
    dbButton->setObjectName(QStringLiteral("DebitAccountsRecord"));
    auto* crButton = new QPushButton(QStringLiteral("Accounts Record"), this);
    crButton->setObjectName(QStringLiteral("CreditAccountsRecord"));

    auto* header = new QGridLayout;
    auto label = [this](char const* text) { return new QLabel(QString::fromLatin1(text), this); };
    header->addWidget(label("No"), 0, 0);
    header->addWidget(m_no, 0, 1);
    header->addWidget(label("Date"), 0, 2);
    header->addWidget(m_date, 0, 3);
    header->addWidget(label("L.P.O."), 0, 4);
    header->addWidget(m_lpo, 0, 5);
    header->addWidget(label("MR. M/S"), 1, 0);
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(m_dbAcc);
    dbRow->addWidget(m_dbNames, 1);
    dbRow->addWidget(dbButton);
    header->addLayout(dbRow, 1, 1, 1, 5);
    header->addWidget(m_dbAddress, 2, 1, 1, 5);
    header->addWidget(label("Credit Acc"), 3, 0);
    auto* crRow = new QHBoxLayout;
    crRow->addWidget(m_crAcc);
    crRow->addWidget(m_crNames, 1);
    crRow->addWidget(crButton);
    header->addLayout(crRow, 3, 1, 1, 5);
    header->addWidget(label("Amount"), 4, 0);
    header->addWidget(m_amount, 4, 1, 1, 3);
    header->addWidget(label("Terms"), 4, 4);
    auto* termsRow = new QHBoxLayout;
    termsRow->addWidget(m_terms);
    termsRow->addWidget(m_posted);
    header->addLayout(termsRow, 4, 5);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(5, 1);

    m_nav = new ui::DbNavigator(inv, notifier, ui::DbNavigator::allButtons() & ~Buttons(Button::Edit), this);
    // The shown fields and the editable fields are the same list, so every column can be typed
    // into unless the model is locked.
    m_model = new LinesModel(dm, dm.DVQ,
                             {QStringLiteral("SN"), QStringLiteral("CodeNo"), QStringLiteral("Unit"), QStringLiteral("Remarks"),
                              QStringLiteral("Details"), QStringLiteral("Qty"), QStringLiteral("UnitPrice"), QStringLiteral("Amount")},
                             {QStringLiteral("SN"), QStringLiteral("CodeNo"), QStringLiteral("Unit"), QStringLiteral("Remarks"),
                              QStringLiteral("Details"), QStringLiteral("Qty"), QStringLiteral("UnitPrice"), QStringLiteral("Amount")},
                             this);
    m_model->setTitles({QStringLiteral("SN"), QStringLiteral("Code No"), QStringLiteral("Unit"), QStringLiteral("Remarks"),
                        QStringLiteral("Details"), QStringLiteral("Qty"), QStringLiteral("Unit Price"), QStringLiteral("Amount")});
    // Lines need a saved header with its number and date.
    m_model->canType = [this] {
        // A header that fails headerComplete gets a warning and refuses typing. A complete one
        // still has to post through enterLines, and a failed post refuses typing too.
        if (!headerComplete()) {
            m_notifier.warn(QStringLiteral("Data in master Not Complete"));
            return false;
        }
        return enterLines();
    };
    m_grid = new LinesGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("Lines"));
    // Unlike canType, the grid's entering hook only posts the header and skips the completeness
    // check.
    m_grid->entering = [this] { return enterLines(); };
    m_linesNav = new ui::DbNavigator(dm.DVQ, notifier, ui::DbNavigator::allButtons() & ~Buttons(Button::Edit), this);
    // Insert on the lines navigator goes through the same gate as typing in the grid. Every other
    // button passes straight through.
    m_linesNav->setBeforeAction([this](Button b) { return b != Button::Insert || m_model->canType(); });
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("Sam"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMaximumWidth(150);
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(m_linesNav);
    linesRow->addStretch();
    linesRow->addWidget(label("Total ="));
    linesRow->addWidget(m_total);

    m_search = new QPushButton(QStringLiteral("Search"), this);
    m_search->setObjectName(QStringLiteral("Search"));
    m_create = new QPushButton(QStringLiteral("Create G.Voucher"), this);
    m_create->setObjectName(QStringLiteral("CreateGVoucher"));
    m_glLabel = new QLabel(this);
    m_glLabel->setObjectName(QStringLiteral("GlNo"));
    m_glLabel->setMinimumWidth(140);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_create);
    buttons->addWidget(m_glLabel);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_nav);
    layout->addWidget(m_grid, 1);
    layout->addLayout(linesRow);
    layout->addLayout(buttons);

    // English only: the texts are not translated.
    m_searchWindow = new ui::SearchWindow("orbalt::accounts::TVouchersF", {"Search", "Search By:", {"Invoice No", "Invoice Date"}, "Partial Search"},
                                          [this]() -> db::Dataset& { return m_dm.MVQ; }, {QStringLiteral("VNo"), QStringLiteral("VDate")},
                                          db::PartialMatch::IgnoreCase, notifier, this);
    connect(m_search, &QPushButton::clicked, m_searchWindow, &QDialog::exec);
    connect(dbButton, &QPushButton::clicked, this, [this] { pickAccount(true); });
    connect(crButton, &QPushButton::clicked, this, [this] { pickAccount(false); });
    connect(m_create, &QPushButton::clicked, this, &TVouchersF::createGeneralVoucher);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // All of these header events simply redraw the view, so names, total and button states follow
    // the current invoice.
    for (auto* ev : {&inv.events.afterScroll, &inv.events.onStateChange, &inv.events.afterOpen, &inv.events.afterRefresh,
                     &inv.events.afterPost, &inv.events.afterDelete})
        onEvent(*ev, this, [this] { updateView(); });
    onEvent(inv.events.onDataChange, this, [this] { updateView(); });
    // After a line is saved or removed, SDVQ, which supplies the total, is refreshed if it is
    // open. A refresh error is reported by run, but updateView still runs.
    for (auto* ev : {&dm.DVQ.events.afterPost, &dm.DVQ.events.afterDelete})
        onEvent(*ev, this, [this] {
            run([this] {
                if (m_dm.SDVQ.isActive())
                    m_dm.SDVQ.refresh();
            });
            updateView();
        });
    resize(920, 600);
}

// Returns true only if the action completes. An EngineError is shown through the notifier and an
// Abort is swallowed silently; both give false. Any other exception propagates to the caller.
bool TVouchersF::run(std::function<void()> const& action)
{
    try {
        action();
        return true;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    } catch (db::Abort const&) {
    }
    return false;
}

QLineEdit* TVouchersF::edit(QString const& field) const
{
    // Only these five line edits are searched, so the date, the terms combo and any unknown name
    // give nullptr.
    for (auto* e : {m_no, m_lpo, m_dbAcc, m_crAcc, m_amount})
        if (e->objectName() == field)
            return e;
    return nullptr;
}

QString TVouchersF::totalText() const
{
    return m_total->text();
}

bool TVouchersF::headerComplete() const
{
    db::Dataset& inv = m_dm.MVQ;
    // An open dataset that is empty and in Browse has no row, so the result is false. A row being
    // inserted counts, but it still needs non-null VNo and VDate.
    return inv.isActive() && !(inv.isEmpty() && inv.state() == DsState::Browse) && !inv.isNull(u"VNo") && !inv.isNull(u"VDate");
}

void TVouchersF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updateView();
}

void TVouchersF::updateView()
{
    db::Dataset& inv = m_dm.MVQ;
    VoucherControls c = m_dm.invoiceControls();
    // There is a current row when the dataset is open and either holds records or is inserting
    // one.
    bool const row = inv.isActive() && !(inv.isEmpty() && inv.state() == DsState::Browse);
    // Creating a voucher needs a row and an invoice that is not yet posted.
    m_create->setEnabled(row && !c.posted);
    m_glLabel->setText(c.glLabel);
    m_glLabel->setVisible(c.posted);
    m_search->setEnabled(c.searchEnabled);
    // The accounts' names (both languages), the customer's second address line.
    auto names = [this](QString const& accNo) {
        if (accNo.isEmpty())
            return QString();
        db::Database& db = m_dm.AccDB();
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                  .arg(db.quote(u"Acc_AName"), db.quote(u"Acc_AName2"), db.quote(u"AccData"), db.quote(u"Acc_No")),
                              {accNo}, db::Op::Read);
        if (!db::nextRow(q))
            return QString();
        QStringList both{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        both.removeAll(QString());
        return both.join(QStringLiteral("  /  "));
    };
    // Read once so that the names and the address use the same value. With no row, every label
    // below is cleared.
    QString const dbAcc = row ? inv.asString(u"DbAcc") : QString();
    // If a query throws, run reports it and the labels not yet set keep their old text.
    run([&] {
        m_dbNames->setText(names(dbAcc));
        m_crNames->setText(names(row ? inv.asString(u"CRAcc") : QString()));
        db::Database& db = m_dm.AccDB();
        m_dbAddress->setText(dbAcc.isEmpty() ? QString()
                                             : db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                             .arg(db.quote(u"Desc2"), db.quote(u"ACCState"), db.quote(u"AccountNo")),
                                                         {dbAcc}).toString());
    });
    db::Dataset& sam = m_dm.SDVQ;
    // The total is shown only when SDVQ is open and has a row, and never while the header is being
    // inserted.
    m_total->setText(sam.isActive() && !sam.isEmpty() && inv.state() != DsState::Insert ? sam.asMoney(u"Sam").toString(true) : QString());
    // A posted invoice's lines become read-only and lose the blank typing row.
    m_model->setLocked(c.posted);
}

bool TVouchersF::enterLines()
{
    // In Browse there is nothing to save. Otherwise the header is posted, and a refused or failed
    // post returns false.
    if (m_dm.MVQ.state() == DsState::Browse)
        return true;
    return run([this] { m_dm.MVQ.post(); });
}

void TVouchersF::createGeneralVoucher()
{
    // Any unsaved header is saved first; if that fails, no voucher is created.
    if (!enterLines())
        return;
    postCreditInvoice(m_dm);
    // Redrawn so that the posted state, the GL label and the Create button show the result of
    // posting.
    updateView();
}

void TVouchersF::pickAccount(bool debit)
{
    // Tells the shared account picker that it serves this invoice, with debit true for the debit
    // account and false for the credit account. The names are looked up again after it closes.
    m_accounts.setOwner(PickerOwner::CreditInvoice, debit);
    m_accounts.exec();
    updateView();
}

void TVouchersF::done(int result)
{
    // Lines are finished before the header, and && skips the header if the lines fail. If either
    // step fails, the dialog stays open.
    if (finishEditing(m_dm.DVQ, m_notifier) && finishEditing(m_dm.MVQ, m_notifier))
        QDialog::done(result);
}

} // namespace orbalt::accounts
