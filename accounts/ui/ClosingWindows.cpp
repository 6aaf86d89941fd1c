#include "ClosingWindows.h"

#include "TEndPeriodF.h"
#include "TWPF.h"

#include "ui/GuiNotifier.h"
#include "ui/TPasswordDlg.h"

#include <QAction>
#include <QWidget>

namespace orbalt::accounts {

ClosingWindows::ClosingWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TDeActiveF& deActive, QWidget* parent)
    : QObject(parent), m_books(books), m_notifier(notifier), m_deActive(deActive),
      m_dm(std::make_unique<TAccDM>(books, notifier))
{
    m_dm->WP.addLookupField(QStringLiteral("AccName"), m_dm->AccT2, QStringLiteral("Acc_No"), QStringLiteral("Acc_AName"),
                            QStringLiteral("AccN"));
    m_endPeriod = new TEndPeriodF(books, notifier, parent);
    m_wp = new TWPF(*m_dm, notifier, parent);
    connect(&m_deActive, &ui::TDeActiveF::deactivateRequested, this, &ClosingWindows::deactivateClosingYear);
}

ClosingWindows::~ClosingWindows()
{
    // The windows go with their parent; the data module's datasets must outlive them.
    delete m_wp;
    delete m_endPeriod;
}

void ClosingWindows::openClosingPeriod()
{
    if (m_endPeriod->exec() != QDialog::Accepted)
        return;
    m_notifier.inform(YearClosing::restartMessage());
    emit programEnds();
}

void ClosingWindows::openRetainedEarnings()
{
    TAccDM& dm = *m_dm;
    bool const opened = dm.attempt([&] {
        dm.AccT2.open();
        dm.WP.open();
    });
    if (opened)
        m_wp->exec();
    for (auto* ds : {&dm.WP, &dm.AccT2})
        dm.attempt([ds] {
            ds->cancel();
            ds->close();
        });
}

void ClosingWindows::deactivateClosingYear()
{
    auto& ctx = m_books.context();
    try {
        YearClosing closing(m_books.store().settings(), ctx.ActiveCompNo, ctx.ActiveYear);
        store::YearState const state = closing.stepBack();
        // The indicator follows the row; the session keeps its password until the year is
        // opened again or the user logs in again.
        ctx.YearPosted = state != store::YearState::Open;
        ctx.YearClosed = false;
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
    m_deActive.accept();
    emit yearStateChanged();
}

void ClosingWindows::connectCommands(std::function<QAction*(QString const&)> const& command)
{
    struct Entry { char const* caption; void (ClosingWindows::*open)(); };
    for (auto e : {Entry{"Closing Period", &ClosingWindows::openClosingPeriod},
                   Entry{"Retained Earnings", &ClosingWindows::openRetainedEarnings}})
        if (QAction* a = command(QString::fromUtf8(e.caption))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, e.open);
        }
}

} // namespace orbalt::accounts
