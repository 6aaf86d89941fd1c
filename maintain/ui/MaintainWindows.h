#pragma once
// The maintenance tool's windows, in English only: the login, the main window, the pack window
// and the index rebuild window.

#include "TAccDm.h"

#include "db/Notifier.h"

#include <QDialog>
#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orbalt::ui {
class TDeActiveF;
class TLookUpCompF;
class TAboutF;
class HelpWindow;
} // namespace orbalt::ui

namespace orbalt::maintain {

// The login window, the program's main form. One try: a wrong password ends the program in
// either mode; Cancel ends it too, except in "ChangeUser" mode where it only hides.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    TPasswordDlg(TAccDm& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    bool changeUserMode() const { return m_changeUser; }
    void showForChangeUser();
    QLineEdit* passwordBox() const { return m_password; }
    void okClicked();
    void cancelClicked();

signals:
    void loggedIn();
    void userChanged();
    void programEnd();

protected:
    void reject() override { cancelClicked(); }

private:
    void endProgram();

    TAccDm& m_dm;
    db::Notifier& m_notifier;
    QLineEdit* m_password;
    bool m_changeUser = false;
    bool m_ending = false;
};

// Progress over the tables, with the name of the one being worked on.
class WorkDialog : public QDialog {
    Q_OBJECT
public:
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* startButton() const { return m_start; }
    QLabel* statusLabel() const { return m_status; }

protected:
    WorkDialog(TAccDm& dm, db::Notifier& notifier, QString const& caption, QStringList const& texts,
               QString const& startText, QString const& closeText, QWidget* parent);
    Progress progress();
    QLabel* textLabel(int i) const { return m_texts.value(i); }
    // Runs the work; an engine or store refusal is shown and the window stays open.
    bool attempt(std::function<void()> const& work);

    TAccDm& m_dm;
    db::Notifier& m_notifier;

private:
    QList<QLabel*> m_texts;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_start;
};

class TPackF : public WorkDialog {
    Q_OBJECT
public:
    TPackF(TAccDm& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    void packTables();
};

class TReIndexF : public WorkDialog {
    Q_OBJECT
public:
    TReIndexF(TAccDm& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    // Closes with OK only when every table was rebuilt and the check found nothing; otherwise
    // the window stays open and says what is left. Stock counters and totals that differ from
    // their lines are listed, and the user is asked whether to set them to the computed values.
    void regenerate();
    RebuildReport const& lastReport() const { return m_report; }
    QPlainTextEdit* stockList() const { return m_stockList; }

private:
    void offerStockMend();

    RebuildReport m_report;
    QPlainTextEdit* m_stockList;
};

class TMainF : public QMainWindow {
    Q_OBJECT
public:
    TMainF(TAccDm& dm, db::Notifier& notifier, TPasswordDlg& login, QWidget* parent = nullptr);
    ~TMainF() override;

    // Menu commands, as the menu runs them.
    void openSpecificAccount();
    void deactivateClosingYear();   // the button of the "DeActive Closing Year" window
    void packTables();
    void rebuildIndexes();
    void showAbout();
    void showHelp();

    QLabel* yearStateLabel() const { return m_stateText; }
    QLabel* yearStatePicture() const { return m_statePicture; }
    TPackF* packWindow() const { return m_pack; }
    TReIndexF* reIndexWindow() const { return m_reIndex; }
    ui::TDeActiveF* deActiveWindow() const { return m_deActive; }
    ui::TLookUpCompF* companyWindow() const { return m_lookUp; }

signals:
    void programEnd();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showYear();

    TAccDm& m_dm;
    db::Notifier& m_notifier;
    TPasswordDlg& m_login;
    QLabel* m_statePicture;
    QLabel* m_stateText;
    TPackF* m_pack;
    TReIndexF* m_reIndex;
    ui::TDeActiveF* m_deActive;
    ui::TLookUpCompF* m_lookUp;
    ui::TAboutF* m_about;
    ui::HelpWindow* m_help = nullptr;
    bool m_started = false;
};

} // namespace orbalt::maintain
