#pragma once
// The login window: the first window of a program and its main form — closing it ends the
// program. One try: a wrong password (or the read-only one) ends the program in either mode.

#include "Localized.h"

#include "auth/Login.h"
#include "store/ActiveContext.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {

class TPasswordDlg : public LocalizedDialog {
    Q_OBJECT
public:
    TPasswordDlg(auth::Login& login, store::ActiveBooks& books, store::Settings const& settings,
                 QString const& caption, QWidget* parent = nullptr);

    auth::LoginMode mode() const { return m_mode; }
    void setMode(auth::LoginMode mode) { m_mode = mode; }
    // "Change Active Password": shown again, not modal.
    void showForChangeUser();

    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void okClicked();
    void cancelClicked();

signals:
    void loggedIn();            // first login accepted: the main window shows
    void userChanged();         // ChangeUser accepted
    void programEnd();          // the program ends

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void endProgram(bool wrongPassword);

    auth::Login& m_login;
    store::ActiveBooks& m_books;
    store::Settings m_settings;
    QString m_caption;
    auth::LoginMode m_mode = auth::LoginMode::FirstLogin;
    QLabel* m_prompt;
    QLabel* m_note;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_ending = false;
};

// "DeActive Closing Year": its button is enabled only while the box holds the supervisor
// password (checked on every key release).
class TDeActiveF : public LocalizedDialog {
    Q_OBJECT
public:
    TDeActiveF(store::Settings const& settings, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* deactivateButton() const { return m_deactivate; }

signals:
    void deactivateRequested();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::Settings m_settings;
    QLabel* m_label;
    QLineEdit* m_password;
    QPushButton* m_deactivate;
    QPushButton* m_close;
};

} // namespace orbalt::ui
