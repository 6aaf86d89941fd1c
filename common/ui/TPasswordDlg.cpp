/*
 * Implements the login dialog and the supervisor-password dialog for deactivating a closing year.
 * TPasswordDlg passes the typed password, its mode and the active books to auth::Login::ok. An
 * accepted login hides the window and emits loggedIn or userChanged by mode. A wrong password, a
 * database or store error, or a first-login cancel goes through endProgram, which emits programEnd
 * once under the m_ending guard. closeEvent shares that guard, so closing and ending never signal
 * twice. TDeActiveF watches its box's key releases and enables its button only for the supervisor
 * password.
 */
#include "TPasswordDlg.h"

#include "Appearance.h"
#include "GuiNotifier.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::ui {

namespace {

QLineEdit* makePasswordBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*" for each character
    box->setMinimumWidth(220);
    return box;
}

} // namespace

TPasswordDlg::TPasswordDlg(auth::Login& login, store::ActiveBooks& books, store::Settings const& settings,
                           QString const& caption, QWidget* parent)
    : LocalizedDialog(parent), m_login(login), m_books(books), m_settings(settings), m_caption(caption)
{
    setObjectName(QStringLiteral("TPasswordDlg"));
    m_prompt = new QLabel(this);
    m_note = new QLabel(this);
    m_password = makePasswordBox(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_ok->setDefault(true);
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_password);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &TPasswordDlg::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TPasswordDlg::cancelClicked);
    Appearance::instance().registerWindow(this);
    retranslate();
}

void TPasswordDlg::retranslate()
{
    // The caption goes through tr in this class's context, so it is translated only when it is the
    // English source text.
    setWindowTitle(tr(m_caption.toUtf8().constData()));
    m_prompt->setText(tr("Please Enter Password:"));
    m_note->setText(tr("For first time use password %1").arg(m_settings.firstUserPassword()));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    // The language of this workstation, as stored at its last switch.
    try {
        // Runs before the base showEvent; a failure is only reported, and the window still shows.
        switchProgramLanguage(m_login.workstationLanguage());
    } catch (db::EngineError const& e) {
        GuiNotifier(this).error(e.message());
    } catch (store::StoreError const& e) {
        GuiNotifier(this).error(e.message());
    }
    LocalizedDialog::showEvent(event);
    // Focus is set after the base show so typing goes straight into the box.
    m_password->setFocus();
}

void TPasswordDlg::showForChangeUser()
{
    m_mode = auth::LoginMode::ChangeUser;
    show();
    raise();
    activateWindow();
}

void TPasswordDlg::okClicked()
{
    QString const typed = m_password->text();
    auth::LoginOutcome outcome = auth::LoginOutcome::Terminate;
    try {
        outcome = m_login.ok(typed, m_mode, m_books);
    } catch (db::EngineError const& e) {
        GuiNotifier(this).error(e.message());
        endProgram(false);
        return;
    } catch (store::StoreError const& e) {
        GuiNotifier(this).error(e.message());
        endProgram(false);
        return;
    }
    // Cleared whatever the outcome, so no typed password stays in the box for the next showing.
    m_password->clear();
    if (outcome == auth::LoginOutcome::Terminate) {
        endProgram(true);
        return;
    }
    // Hidden, not closed, so closeEvent does not end the program and showForChangeUser can show
    // the same window again.
    hide();
    if (m_mode == auth::LoginMode::FirstLogin)
        emit loggedIn();
    else
        emit userChanged();
}

void TPasswordDlg::cancelClicked()
{
    // In ChangeUser mode cancelling only hides the window; in first login it ends the program.
    if (m_mode == auth::LoginMode::ChangeUser) {
        m_password->clear();
        hide();
        return;
    }
    endProgram(false);
}

void TPasswordDlg::reject()
{
    // Escape and every other reject path take the cancel route instead of QDialog's plain
    // rejection.
    cancelClicked();
}

void TPasswordDlg::closeEvent(QCloseEvent* event)
{
    // Closing the main form ends the program; in ChangeUser mode the window only hides.
    if (!m_ending && m_mode == auth::LoginMode::ChangeUser) {
        // Ignoring the event keeps the window alive; cancelClicked then clears and hides it.
        event->ignore();
        cancelClicked();
        return;
    }
    event->accept();
    if (!m_ending) {
        // The flag is set before emitting, so a close that programEnd's handlers cause does not
        // emit again.
        m_ending = true;
        emit programEnd();
    }
}

void TPasswordDlg::endProgram(bool wrongPassword)
{
    // The warning shows even when the program is already ending, because it comes before the
    // guard.
    if (wrongPassword)
        GuiNotifier(this).warn(QStringLiteral("Sorry wrong Password , Program will be terminated"), QStringLiteral("Warning"));
    if (m_ending)
        return;
    m_ending = true;
    // Hidden before the signal, so a later close reaches closeEvent with m_ending already set.
    hide();
    emit programEnd();
}

// ---- TDeActiveF ------------------------------------------------------------------------

TDeActiveF::TDeActiveF(store::Settings const& settings, QWidget* parent) : LocalizedDialog(parent), m_settings(settings)
{
    m_label = new QLabel(this);
    m_password = makePasswordBox(this);
    m_deactivate = new QPushButton(this);
    m_close = new QPushButton(this);
    // Disabled until the box holds the supervisor password.
    m_deactivate->setEnabled(false);
    m_password->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_deactivate);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    connect(m_deactivate, &QPushButton::clicked, this, &TDeActiveF::deactivateRequested);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    Appearance::instance().registerWindow(this);
    retranslate();
}

void TDeActiveF::retranslate()
{
    setWindowTitle(tr("DeActive Closing Year"));
    m_label->setText(tr("Enter Supervisor Password"));
    m_deactivate->setText(tr("DeActive Closing Year"));
    m_close->setText(tr("Close"));
}

void TDeActiveF::showEvent(QShowEvent* event)
{
    // Each showing starts empty and disabled, so nothing from the last opening carries over.
    m_password->clear();
    m_deactivate->setEnabled(false);
    LocalizedDialog::showEvent(event);
}

bool TDeActiveF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_password && event->type() == QEvent::KeyRelease)
        m_deactivate->setEnabled(auth::isSupervisorPassword(m_settings, m_password->text()));
    return LocalizedDialog::eventFilter(watched, event);
}

} // namespace orbalt::ui
