#pragma once
// The stock period closing windows: "Closing Period" carries the stock master data and the
// counted quantities into the next year ("Transfer Stock Data"); "Closing Stock" shows the
// stock value of a chosen store before closing. Both open what they need when shown.

#include "StockDM.h"

#include "ui/Localized.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace orbalt::stock {

// "Closing Period". exec() returns Accepted only when the transfer went through; the caller
// then shows restartMessage() and ends the program. A failed transfer shows its message and
// the window stays open (it can be run again: a re-run ends as an uninterrupted one).
class TEndPeriodF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TEndPeriodF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TEndPeriodF() override;

    // Shown by the main window after a transfer, in English in both languages.
    static QString restartMessage();

    QPushButton* transferButton() const { return m_transfer; }   // BitBtn2
    QPushButton* cancelButton() const { return m_cancel; }       // BitBtn1
    QProgressBar* progressBar() const { return m_progress; }

signals:
    // The program now works on the new year (AccDB rebound, Alias_LastD switched).
    void yearSwitched();

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;
    void done(int result) override;   // not while the transfer runs; restores the session password

private:
    void replaceSessionPassword();
    void runTransfer();

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    bool m_running = false;
    QString m_loginPassword;   // the session's password before a read-only year replaced it
    QList<QLabel*> m_lines;
    QLabel* m_progressCaption;
    QProgressBar* m_progress;
    QPushButton* m_transfer;
    QPushButton* m_cancel;
};

// "Closing Stock": the stores ("Store") and the read-only "Total Cost" of the chosen one,
// Σ catalogue Cost × OnHand over its stock rows.
class TCloseSTF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TCloseSTF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TCloseSTF() override;

    QListWidget* stores() const { return m_stores; }
    QLineEdit* totalCost() const { return m_total; }

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void showTotal();

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    QLabel* m_storeCaption;
    QLabel* m_totalCaption;
    QListWidget* m_stores;
    QLineEdit* m_total;
};

} // namespace orbalt::stock
