#pragma once
// The windows of the period closing, made once, and the main-window commands that open them:
// "Closing Period" (after a closing the program ends), "Retained Earnings", and the
// supervisor's "DeActive Closing Year", which steps the open year back once per use.

#include "AccDM.h"

#include "store/ActiveContext.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace orbalt::ui {
class TDeActiveF;
}

namespace orbalt::accounts {

class TEndPeriodF;
class TWPF;

class ClosingWindows : public QObject {
    Q_OBJECT
public:
    ClosingWindows(store::ActiveBooks& books, db::Notifier& notifier, ui::TDeActiveF& deActive, QWidget* parent);
    ~ClosingWindows() override;

    TAccDM& dm() { return *m_dm; }
    TEndPeriodF* endPeriod() const { return m_endPeriod; }
    TWPF* retainedEarnings() const { return m_wp; }

    // "Closing Period": after a closing, the restart message and then programEnds().
    void openClosingPeriod();
    void openRetainedEarnings();
    // The button of TDeActiveF (the supervisor password enabled it).
    void deactivateClosingYear();

    void connectCommands(std::function<QAction*(QString const&)> const& command);

signals:
    void yearStateChanged(store::YearState shown);   // the year's row now; the session's flags may differ
    void programEnds();

private:
    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    ui::TDeActiveF& m_deActive;
    std::unique_ptr<TAccDM> m_dm;
    TEndPeriodF* m_endPeriod;
    TWPF* m_wp;
};

} // namespace orbalt::accounts
