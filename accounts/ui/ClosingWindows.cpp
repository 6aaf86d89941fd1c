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
    auto const& ctx = m_books.context();
    try {
        // The session's flags stay as they are: it keeps its password until the year is opened
        // again or the user logs in again, and a read-only session must go on treating the year
        // as read-only (the indicator alone shows the year's new state).
        YearClosing closing(m_books.store().settings(), ctx.ActiveCompNo, ctx.ActiveYear);
        emit yearStateChanged(closing.stepBack());
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
    m_deActive.accept();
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
