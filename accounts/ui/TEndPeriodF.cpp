/*
 * A modal dialog that reads the closing state of the active company's active year, shows the texts
 * for that state and runs the year closing with its own progress bar. Each showing resets the bar
 * and buttons and rereads the state through a YearClosing built from the store settings, company
 * number and year. The state decides the labels and whether the closing button appears. While
 * runClosing works, m_running turns Cancel into a stop request in m_stopAsked, which the bar's
 * advance callback hands back to the run; a finished run accepts the dialog, any other outcome
 * rereads the state.
 */
#include "TEndPeriodF.h"

#include "ui/GuiNotifier.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

// Only the widgets and layout are built here; their texts come from retranslate, which readState
// calls once the state is known.
TEndPeriodF::TEndPeriodF(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_books(books), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TEndPeriodF"));
    setModal(true);
    // No close box: the window ends through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_first = new QLabel(this);
    m_second = new QLabel(this);
    m_stations = new QLabel(this);
    m_progressCaption = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_closeYear = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_first->setObjectName(QStringLiteral("FirstLine"));
    m_second->setObjectName(QStringLiteral("SecondLine"));
    m_closeYear->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_progressCaption->setWordWrap(true);
    QFont big = m_first->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    for (QLabel* l : {m_first, m_second}) {
        l->setFont(big);
        l->setAlignment(Qt::AlignCenter);
    }
    m_stations->setAlignment(Qt::AlignCenter);
    QPalette warn = m_stations->palette();
    warn.setColor(QPalette::WindowText, QColor(0xa9, 0x32, 0x26));
    m_stations->setPalette(warn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeYear);
    buttons->addSpacing(24);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    layout->addSpacing(12);
    layout->addWidget(m_stations);
    layout->addSpacing(12);
    layout->addWidget(m_progressCaption);
    layout->addWidget(m_progress);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(m_closeYear, &QPushButton::clicked, this, &TEndPeriodF::runClosing);
    // Cancel goes through the overridden reject, so during a run it only asks the carry to stop
    // instead of closing the window.
    connect(m_cancel, &QPushButton::clicked, this, &TEndPeriodF::reject);
    resize(560, 260);
}

// A successful run leaves the closing button disabled and the bar full, so both are reset on every
// showing before the state is read again.
void TEndPeriodF::showEvent(QShowEvent* event)
{
    m_progress->setValue(0);
    m_closeYear->setEnabled(true);
    m_cancel->setEnabled(true);
    readState();
    LocalizedDialog::showEvent(event);
}

void TEndPeriodF::readState()
{
    auto& ctx = m_books.context();
    try {
        YearClosing closing(m_books.store().settings(), ctx.ActiveCompNo, ctx.ActiveYear);
        m_state = closing.state();
        // YearPosted is true for every state but Open, YearClosed only for ClosedReadOnly; a
        // posted but not read-only year gives true and false.
        ctx.YearPosted = m_state != store::YearState::Open;
        ctx.YearClosed = m_state == store::YearState::ClosedReadOnly;
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
        // On a failure the context flags keep their earlier values; only the dialog's own state
        // changes.
        m_state = store::YearState::ClosedReadOnly;   // offers nothing
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
        m_state = store::YearState::ClosedReadOnly;
    }
    retranslate();
}

void TEndPeriodF::retranslate()
{
    setWindowTitle(tr("Closing Period"));
    ClosingTexts const texts = YearClosing::texts(m_state);
    m_first->setText(texts.firstLine);
    m_second->setText(texts.secondLine);
    m_closeYear->setText(texts.button);
    // A state whose texts carry an empty button string hides the closing button entirely.
    m_closeYear->setVisible(!texts.button.isEmpty());
    m_stations->setText(YearClosing::closeOtherStations());
    m_progressCaption->setText(YearClosing::progressCaption());
    m_cancel->setText(tr("Cancel"));
}

void TEndPeriodF::reject()
{
    // Both Cancel and the Esc key reach this method, so neither can close the window in the middle
    // of a carry.
    if (!m_running)
        LocalizedDialog::reject();
    else
        m_stopAsked = true;   // the carry stops at its next account and undoes itself
}

void TEndPeriodF::runClosing()
{
    // The window's own bar shows the carry; Cancel stops it.
    class BarProgress : public db::Progress {
    public:
        BarProgress(QProgressBar* bar, bool const& stop) : m_bar(bar), m_stop(stop) {}
        void begin(QString const&, qint64 total) override
        {
            // A total of 0 would make both ends of the bar 0, which QProgressBar draws as a busy
            // indicator; the floor of 1 keeps it an ordinary bar.
            m_bar->setMaximum(int(std::max<qint64>(total, 1)));
            m_bar->setValue(0);
        }
        bool advance(qint64 done) override
        {
            m_bar->setValue(int(done));
            QCoreApplication::processEvents();   // drawn, and the Cancel button heard
            return !m_stop;
        }

    private:
        QProgressBar* m_bar;
        // A reference to the dialog's m_stopAsked, so a Cancel handled during processEvents is
        // seen by the very next advance.
        bool const& m_stop;
    };

    auto const& ctx = m_books.context();
    // Set before the run starts so a Cancel arriving through processEvents is turned into a stop
    // request and not a close.
    m_running = true;
    m_stopAsked = false;
    // Disabled because processEvents inside advance would otherwise let a second click start a
    // nested run.
    m_closeYear->setEnabled(false);
    bool done = false;
    try {
        YearClosing closing(m_books.store().settings(), ctx.ActiveCompNo, ctx.ActiveYear);
        BarProgress bar(m_progress, m_stopAsked);
        ClosingHooks hooks;
        hooks.work = &bar;
        closing.run(hooks);
        done = true;
    } catch (db::Cancelled const&) {
        m_progress->setValue(0);   // stopped: the year is as it was
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
    // Cleared before accept or readState so a later Cancel closes the window normally.
    m_running = false;
    if (done) {
        accept();
        return;
    }
    // Nothing was marked: the closing can be run again from where the year stands.
    readState();
    // readState leaves the enabled state alone, so the button disabled at the start is re-enabled
    // here.
    m_closeYear->setEnabled(true);
}

} // namespace orbalt::accounts
