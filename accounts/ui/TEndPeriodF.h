#pragma once
// "Closing Period": what the closing of the open year will do in its state, the closing button
// ("Create New Year" or "Close This Year"; none for a read-only year), "Cancel" and the progress
// of the carried balances. The window closes with OK after a closing.

#include "YearClosing.h"

#include "db/Notifier.h"
#include "store/ActiveContext.h"
#include "ui/Localized.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orbalt::accounts {

class TEndPeriodF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TEndPeriodF(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent = nullptr);

    QLabel* firstLine() const { return m_first; }
    QLabel* secondLine() const { return m_second; }
    QPushButton* closingButton() const { return m_closeYear; }   // BitBtn2
    QPushButton* cancelButton() const { return m_cancel; }       // BitBtn1
    QProgressBar* progressBar() const { return m_progress; }
    store::YearState state() const { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;
    void reject() override;          // not while a closing runs

private:
    void readState();
    void runClosing();

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    store::YearState m_state = store::YearState::Open;
    bool m_running = false;
    bool m_stopAsked = false;
    QLabel* m_first;
    QLabel* m_second;
    QLabel* m_stations;
    QLabel* m_progressCaption;
    QProgressBar* m_progress;
    QPushButton* m_closeYear;
    QPushButton* m_cancel;
};

} // namespace orbalt::accounts
