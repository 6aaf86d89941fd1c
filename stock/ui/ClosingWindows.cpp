/*
 * Builds the two stock closing windows. TEndPeriodF shows StockClosing's warning texts. Its
 * transfer button runs StockClosing on the last opened company and year, drives the progress bar
 * through hooks, then activates the next year, emits yearSwitched and accepts. Showing the window
 * and ending it both call replaceSessionPassword. That method keeps the login password in
 * m_loginPassword and installs either it or the read-only password, depending on whether the year
 * opened last still takes entries. TCloseSTF lists the stores each time it is shown and puts the
 * stock cost of the selected store in a read-only box; store and engine errors from every step
 * reach the notifier through tryStep.
 */
#include "ClosingWindows.h"

#include "StockClosing.h"

#include "store/WriteAccess.h"
#include "ui/GuiNotifier.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::stock {

namespace {

// Shows a failure of the store or the engine; false when there was one.
bool tryStep(db::Notifier& notifier, std::function<void()> const& action)
{
    // Only store and engine errors are caught here; any other exception passes through to the
    // caller.
    try {
        action();
        return true;
    } catch (store::StoreError const& e) {
        notifier.error(e.message());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(notifier, e);
    }
    return false;
}

} // namespace

// ---- TEndPeriodF

TEndPeriodF::TEndPeriodF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TEndPeriodF"));
    setModal(true);
    // No close box: the window ends through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    // One label is made per warning text, and the count is taken once here. retranslate fills
    // exactly these labels, and value() gives an empty text for any index the list lacks.
    for (int i = 0; i < int(StockClosing::warnings().size()); ++i) {
        auto* line = new QLabel(this);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        // The first warning is the headline: bold, and a fifth larger than the dialog font.
        if (i == 0)
            line->setFont(big);
        m_lines << line;
        layout->addWidget(line);
    }
    // Every label after the first gets the same recoloured palette, copied from a label so that
    // the other palette roles stay as they were.
    QPalette warn = m_lines.last()->palette();
    warn.setColor(QPalette::WindowText, QColor(0xa9, 0x32, 0x26));
    for (int i = 1; i < m_lines.size(); ++i)
        m_lines[i]->setPalette(warn);
    m_progressCaption = new QLabel(this);
    m_progressCaption->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_transfer = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_transfer->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_transfer);
    buttons->addSpacing(24);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addSpacing(12);
    layout->addWidget(m_progressCaption);
    layout->addWidget(m_progress);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(m_transfer, &QPushButton::clicked, this, &TEndPeriodF::runTransfer);
    // Cancel goes through reject() and so through done(), which refuses to close while a transfer
    // runs.
    connect(m_cancel, &QPushButton::clicked, this, &TEndPeriodF::reject);
    resize(600, 300);
}

TEndPeriodF::~TEndPeriodF() = default;

QString TEndPeriodF::restartMessage()
{
    return StockClosing::restartMessage();
}

void TEndPeriodF::showEvent(QShowEvent* event)
{
    // Each showing starts from an empty bar with both buttons enabled, because a failed or
    // finished run may have left them disabled or part-way.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_transfer->setEnabled(true);
    m_cancel->setEnabled(true);
    replaceSessionPassword();
    LocalizedDialog::showEvent(event);
}

void TEndPeriodF::retranslate()
{
    setWindowTitle(tr("Closing Period"));
    QStringList const texts = StockClosing::warnings();
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines[i]->setText(texts.value(i));
    m_progressCaption->setText(StockClosing::progressCaption());
    m_transfer->setText(tr("Transfer Stock Data"));
    m_cancel->setText(tr("Cancel"));
}

void TEndPeriodF::done(int result)
{
    // runTransfer keeps the event loop turning through its hooks, so any request to end the dialog
    // during the transfer is ignored.
    if (m_running)
        return;
    // The password is chosen again on every close; after a transfer the year opened last has
    // changed, so the choice may differ.
    replaceSessionPassword();
    LocalizedDialog::done(result);
}

void TEndPeriodF::replaceSessionPassword()
{
    // The session presents one password: the read-only one while the year opened last is
    // closed read-only, else the one the user logged in with.
    auto& books = m_dm.books();
    auto& ctx = books.context();
    QString const readOnly = books.store().settings().readOnlyPassword();
    // The user's own password is remembered only while the session is not showing the read-only
    // one. An empty saved password leaves the earlier remembered value in place.
    if (ctx.SavedPassword != readOnly && !ctx.SavedPassword.isEmpty())
        m_loginPassword = ctx.SavedPassword;
    tryStep(m_notifier, [&] {
        auto const [company, year] = StockClosing::lastOpened(books.store());
        bool closed = false;
        // Only the entry for the matching year sets closed. If that year is not in the list,
        // closed stays false and the login password is used.
        for (auto const& y : books.store().years(company))
            if (y.year == year)
                closed = !store::yearTakesEntries(store::yearState(y.posted, y.closed));
        // With no remembered login password, the read-only one is used even for an open year.
        QString const password = closed || m_loginPassword.isEmpty() ? readOnly : m_loginPassword;
        // Installing is skipped when the session already presents the chosen password.
        if (password != ctx.SessionPassword)
            books.installSessionPassword(password);
    });
}

void TEndPeriodF::runTransfer()
{
    auto& books = m_dm.books();
    // Repaints between steps without delivering clicks or keys, so the buttons cannot be pressed
    // while the loop is busy.
    auto keepDrawn = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    StockClosingHooks hooks;
    // For each carried table the bar's range becomes the table count; for example, done 3 of total
    // 8 shows the bar three-eighths full.
    hooks.tableCarried = [&](QString const&, int done, int total) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        keepDrawn();
    };
    hooks.openingSet = [&](int done, int total) {
        // The buttons are disabled only when the opening phase begins (done == 0). They are
        // enabled again on failure below, or by the next showEvent.
        if (done == 0) {
            m_transfer->setEnabled(false);
            m_cancel->setEnabled(false);
        }
        // A total of zero would give an empty range, so the maximum is at least 1; for example, 0
        // of 0 shows as 0 of 1.
        m_progress->setRange(0, std::max(total, 1));
        m_progress->setValue(done);
        keepDrawn();
    };
    // Set before the step so that done() refuses to end the dialog while run() is processing
    // events.
    m_running = true;
    std::optional<std::pair<int, QString>> next;
    bool const transferred = tryStep(m_notifier, [&] {
        auto const [company, year] = StockClosing::lastOpened(books.store());
        StockClosing closing(books.store(), company, year);
        closing.run(hooks);
        // next is set only after run() has returned without throwing, so it holds a value whenever
        // transferred is true.
        next.emplace(company, closing.nextYear());
    });
    m_running = false;
    if (!transferred) {
        // Nothing of the new year was changed by the failed step; the transfer can be run again.
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_transfer->setEnabled(true);
        m_cancel->setEnabled(true);
        return;
    }
    // The program works on the new year from now on.
    tryStep(m_notifier, [&] { books.activate(next->first, books.context().ActiveCompName, next->second); });
    emit yearSwitched();
    // accept() goes through done() with m_running already false, so the session password is chosen
    // for the new year.
    accept();
}

// ---- TCloseSTF

TCloseSTF::TCloseSTF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TCloseSTF"));
    m_storeCaption = new QLabel(this);
    m_totalCaption = new QLabel(this);
    m_stores = new QListWidget(this);
    m_stores->setObjectName(QStringLiteral("Store"));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("TotalCost"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_storeCaption->setBuddy(m_stores);
    m_totalCaption->setBuddy(m_total);
    auto* total = new QHBoxLayout;
    total->addWidget(m_totalCaption);
    total->addWidget(m_total, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_storeCaption);
    layout->addWidget(m_stores, 1);
    layout->addLayout(total);
    connect(m_stores, &QListWidget::currentRowChanged, this, &TCloseSTF::showTotal);
    resize(360, 380);
}

TCloseSTF::~TCloseSTF() = default;

void TCloseSTF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    // Signals stay blocked while the list is rebuilt, so clearing and adding rows do not call
    // showTotal for each passing current row; it runs once at the end.
    m_stores->blockSignals(true);
    m_stores->clear();
    tryStep(m_notifier, [&] {
        // Each row shows the store name and carries its number under UserRole, in store-number
        // order. A failing query leaves whatever rows were already added.
        QSqlQuery q = m_dm.AccDB().exec(QStringLiteral("SELECT Store_No, Store_Name FROM StoreData ORDER BY Store_No"));
        while (db::nextRow(q)) {
            auto* row = new QListWidgetItem(q.value(1).toString(), m_stores);
            row->setData(Qt::UserRole, q.value(0));
        }
    });
    // Selects the first store, or none when the list is empty; in that case showTotal leaves the
    // box blank.
    m_stores->setCurrentRow(m_stores->count() ? 0 : -1);
    m_stores->blockSignals(false);
    showTotal();
}

void TCloseSTF::retranslate()
{
    setWindowTitle(tr("Closing Stock"));
    m_storeCaption->setText(tr("Store"));
    m_totalCaption->setText(tr("Total Cost"));
}

void TCloseSTF::showTotal()
{
    m_total->clear();
    QListWidgetItem* chosen = m_stores->currentItem();
    if (!chosen)
        return;
    // The store number read from UserRole is passed as a double. On failure the box stays cleared
    // and the error is shown.
    tryStep(m_notifier, [&] { m_total->setText(storeStockCost(m_dm.AccDB(), chosen->data(Qt::UserRole).toDouble()).toString()); });
}

} // namespace orbalt::stock
