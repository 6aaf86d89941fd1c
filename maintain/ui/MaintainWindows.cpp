/*
 * Builds the maintenance tool's windows: a password dialog that gates the program, a main window
 * that shows the open company year's state, and two modal work dialogs that pack tables or rebuild
 * indexes through a shared TAccDm. Every window reports through one Notifier. Engine and store
 * refusals are caught by tell and shown rather than leaving the event handler. A successful login
 * emits loggedIn. The main window's first show opens the last used year and draws its state, and
 * menu commands exec the work dialogs; an accepted dialog is followed by a success message. A
 * rebuild that leaves busy tables or stock differences keeps its dialog open with the leftovers
 * listed, after offering to mend the stock.
 */
#include "MaintainWindows.h"

#include "ui/CompanyWindows.h"
#include "ui/HelpWindow.h"
#include "ui/SharePaths.h"
#include "ui/StartAbout.h"
#include "ui/TPasswordDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::maintain {

namespace {

// Used for the login title (with the version appended) and as the main window's title until a year
// is shown.
QString const Caption = QStringLiteral("Orbalt Data Maintenance");

// Runs a step of a window; a refusal the user can act on is shown, and false returned.
bool tell(db::Notifier& notifier, std::function<void()> const& work)
{
    try {
        work();
        return true;
    } catch (db::EngineError const& e) {
        // Only these two exception types are caught; any other exception leaves tell unchanged.
        notifier.error(e.message());
    } catch (store::StoreError const& e) {
        notifier.error(e.message());
    }
    // Whatever the work did before throwing stays done; false only says it did not finish.
    return false;
}

} // namespace

// ---- TPasswordDlg ----------------------------------------------------------------------------

TPasswordDlg::TPasswordDlg(TAccDm& dm, db::Notifier& notifier, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(Caption + QStringLiteral(" Ver. 1.00"));
    auto* prompt = new QLabel(QStringLiteral("Please Enter Password:"), this);
    QFont bold = prompt->font();
    bold.setBold(true);
    prompt->setFont(bold);
    m_password = new QLineEdit(this);
    // The password is echoed masked.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(220);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Being the default button, OK is pressed by Enter in the password box.
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &TPasswordDlg::okClicked);
    connect(cancel, &QPushButton::clicked, this, &TPasswordDlg::cancelClicked);
}

void TPasswordDlg::showForChangeUser()
{
    // The flag is never cleared, so from here on every OK emits userChanged and Cancel only hides.
    m_changeUser = true;
    show();
    raise();
    activateWindow();
}

void TPasswordDlg::okClicked()
{
    QString const typed = m_password->text();
    // The box is emptied before checking, so the typed text never stays in it, whichever way this
    // ends.
    m_password->clear();
    bool accepted = false;
    // A refusal while checking ends the program even when only changing user.
    if (!tell(m_notifier, [&] { accepted = m_dm.checkPassword(typed); })) {
        endProgram();
        return;
    }
    if (!accepted) {
        // A wrong password ends the program in both modes.
        m_notifier.warn(QStringLiteral("Sorry wrong Password , Program will be terminated"), QStringLiteral("Warning"));
        endProgram();
        return;
    }
    // If acceptPassword is refused at login, the program ends. When changing user, the refusal has
    // already been shown, and the dialog still hides and emits userChanged.
    if (!tell(m_notifier, [&] { m_dm.acceptPassword(typed); }) && !m_changeUser) {
        endProgram();
        return;
    }
    hide();
    if (m_changeUser)
        emit userChanged();
    else
        emit loggedIn();
}

void TPasswordDlg::cancelClicked()
{
    if (m_changeUser) {
        m_password->clear();
        hide();
        return;
    }
    endProgram();
}

void TPasswordDlg::endProgram()
{
    // std::exchange returns the old value, so only the first call hides and emits programEnd. For
    // example, a wrong password followed by Cancel gives one signal.
    if (std::exchange(m_ending, true))
        return;
    hide();
    emit programEnd();
}

// ---- the pack and rebuild windows --------------------------------------------------------

WorkDialog::WorkDialog(TAccDm& dm, db::Notifier& notifier, QString const& caption, QStringList const& texts,
                       QString const& startText, QString const& closeText, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_notifier(notifier)
{
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    for (auto const& text : texts) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
        // The labels are kept so subclasses can restyle them by index.
        m_texts << label;
    }
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_start = new QPushButton(startText, this);
    auto* close = new QPushButton(closeText, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Close rejects the dialog; each subclass connects the start button to its own work.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

Progress WorkDialog::progress()
{
    // On each call the maximum is set before the value. For example, (3, 12, "Parts") shows 3 of
    // 12 with "Parts" as the status.
    return [this](int done, int total, QString const& table) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        m_status->setText(table);
        // The window stays responsive between tables.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

bool WorkDialog::attempt(std::function<void()> const& work)
{
    // The start button is disabled and the wait cursor shown only for the length of the work. Both
    // are restored whether tell returns true or false.
    m_start->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool const done = tell(m_notifier, work);
    QApplication::restoreOverrideCursor();
    m_start->setEnabled(true);
    return done;
}

TPackF::TPackF(TAccDm& dm, db::Notifier& notifier, QWidget* parent)
    : WorkDialog(dm, notifier, QStringLiteral("PackF"), {QStringLiteral("Please ShutDown all other WorkStations")},
                 QStringLiteral("Pack Tables"), QStringLiteral("Close"), parent)
{
    // The shutdown warning is shown in bold red.
    textLabel(0)->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    connect(startButton(), &QPushButton::clicked, this, &TPackF::packTables);
}

void TPackF::packTables()
{
    // Cleared so a previous run's message does not stay.
    statusLabel()->clear();
    // Accepts only on success. On a refusal the message has been shown and the window stays open,
    // so exec() keeps running.
    if (attempt([&] { m_dm.pack(progress()); }))
        accept();
}

TReIndexF::TReIndexF(TAccDm& dm, db::Notifier& notifier, QWidget* parent)
    : WorkDialog(dm, notifier, QStringLiteral("ReIndexF"),
                 {QStringLiteral("This Will Regenerate All Data Indexes "),
                  QStringLiteral("Please Close All Active Orbalt applications on other work stations")},
                 QStringLiteral("Regenerate Data Indexes"), QStringLiteral("Cancel"), parent)
{
    // Stays hidden until a rebuild reports stock differences.
    m_stockList = new QPlainTextEdit(this);
    m_stockList->setReadOnly(true);
    m_stockList->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_stockList->setMinimumSize(640, 160);
    m_stockList->hide();
    // Above the status and the buttons.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->count() - 2, m_stockList);
    connect(startButton(), &QPushButton::clicked, this, &TReIndexF::regenerate);
}

void TReIndexF::offerStockMend()
{
    // The list is shown before asking, so the user can see the rows the question counts.
    auto const& found = m_report.stock;
    m_stockList->setPlainText((found.lines() << found.summary()).join(u'\n'));
    m_stockList->show();
    QString const question = QStringLiteral("%1 stock rows and %2 transaction totals differ from their lines (listed in the "
                                            "window). Set them to the computed values?")
                                 .arg(found.counters.size())
                                 .arg(found.totals.size());
    // If the user declines, the report stays unclean, and regenerate adds the "see the list"
    // status.
    if (!m_notifier.ask(question, QStringLiteral("Stock Check")))
        return;
    stock::StockCheck::Mended mended;
    if (!attempt([&] { mended = m_dm.mendStock(); }))
        return;
    // After mending, the report holds only the counters that could not be set, with no totals.
    // clean() then depends only on what was left.
    m_report.stock = {};
    m_report.stock.counters = mended.left;
    QStringList shown{QStringLiteral("Set %1 stock rows and %2 transaction totals to the values their lines give.")
                          .arg(mended.found.counters.size() - mended.left.size())
                          .arg(mended.found.totals.size())};
    for (auto const& line : m_report.stock.lines())
        shown << QStringLiteral("Not mended (no vendor, or an item the catalogue lacks): ") + line;
    m_stockList->setPlainText(shown.join(u'\n'));
}

void TReIndexF::regenerate()
{
    statusLabel()->clear();
    // The report is reset first, so a refused rebuild leaves an empty report behind.
    m_report = {};
    m_stockList->hide();
    // On refusal the message is already shown; the window stays with an empty status.
    if (!attempt([&] { m_report = m_dm.rebuild(m_notifier, progress()); }))
        return;
    // The mend is offered before whole() is checked, so accepting it can complete the report and
    // close the window.
    if (!m_report.stock.clean())
        offerStockMend();
    // Accepting makes TMainF::rebuildIndexes inform "Data Repaired!".
    if (m_report.whole()) {
        accept();
        return;
    }
    // Busy and failed tables were named as they came; what is left stays on the window.
    QStringList left;
    if (!m_report.busy.isEmpty())
        left << QStringLiteral("Busy, not rebuilt: ") + m_report.busy.join(QStringLiteral(", "));
    for (auto const& f : m_report.failed)
        left << QStringLiteral("Not rebuilt: ") + f;
    if (!m_report.problems.isEmpty())
        left << QStringLiteral("Still wrong: ") + m_report.problems.join(QStringLiteral("; "));
    if (!m_report.stock.clean())
        left << QStringLiteral("Stock counters or totals differ from their lines: see the list");
    // Gives one line per kind of leftover, for example "Busy, not rebuilt: Parts".
    statusLabel()->setText(left.join(u'\n'));
}

// ---- TMainF ----------------------------------------------------------------------------------

TMainF::TMainF(TAccDm& dm, db::Notifier& notifier, TPasswordDlg& login, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_notifier(notifier), m_login(login)
{
    setObjectName(QStringLiteral("TMainF"));
    setWindowTitle(Caption);
    // The main window has no minimize or maximize buttons.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainBackground"));
    // The object-name selector colours only the background widget, not its children.
    central->setStyleSheet(QStringLiteral("#MainBackground { background: #c0c0c0; }"));
    m_statePicture = new QLabel(central);
    m_stateText = new QLabel(central);
    m_stateText->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(central);
    layout->addStretch();
    layout->addWidget(m_statePicture, 0, Qt::AlignHCenter);
    layout->addWidget(m_stateText, 0, Qt::AlignHCenter);
    layout->addStretch();
    setCentralWidget(central);

    // The child windows are made once, parented to the main window and reused on every command, so
    // a rebuild's report and list remain readable after exec() returns.
    m_pack = new TPackF(dm, notifier, this);
    m_reIndex = new TReIndexF(dm, notifier, this);
    m_deActive = new ui::TDeActiveF(dm.settings(), this);
    m_lookUp = new ui::TLookUpCompF(dm.books(), notifier, this);
    m_about = new ui::TAboutF("Orbalt Data Maintenance", QStringLiteral("Ver. 1.00"), this);
    connect(m_deActive, &ui::TDeActiveF::deactivateRequested, this, &TMainF::deactivateClosingYear);
    connect(m_lookUp, &ui::TLookUpCompF::activated, this, &TMainF::showYear);
    // A successful change of user redraws the year state.
    connect(&m_login, &TPasswordDlg::userChanged, this, &TMainF::showYear);

    auto* mainData = menuBar()->addMenu(QStringLiteral("Main Data"));
    mainData->addAction(QStringLiteral("Open Specific Account"), this, &TMainF::openSpecificAccount);
    mainData->addAction(QStringLiteral("Change Active Password"), &m_login, &TPasswordDlg::showForChangeUser);
    mainData->addAction(QStringLiteral("DeActive Closing Year"), m_deActive, &QDialog::exec);
    mainData->addSeparator();
    // Exit goes through closeEvent, which emits programEnd.
    mainData->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    auto* work = menuBar()->addMenu(QStringLiteral("Options"))->addMenu(QStringLiteral("Data Mainenance"));
    work->addAction(QStringLiteral("Pack Tables"), this, &TMainF::packTables);
    work->addAction(QStringLiteral("ReBuild Data Indexes"), this, &TMainF::rebuildIndexes);
    auto* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Contents"), this, &TMainF::showHelp);
    help->addAction(QStringLiteral("About"), this, &TMainF::showAbout);
}

TMainF::~TMainF() = default;

void TMainF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show opens the last used year. If that open is refused, the message is shown
    // and showYear still draws whatever dm reports.
    if (std::exchange(m_started, true))
        return;
    tell(m_notifier, [&] { m_dm.openLastUsed(); });
    showYear();
}

void TMainF::showYear()
{
    setWindowTitle(m_dm.title());
    store::YearState const state = m_dm.books().yearState();
    // The picture follows the same state as the text.
    m_statePicture->setPixmap(QPixmap(ui::picturePath(store::yearStatePicture(state))));
    // Each of the three states sets its own text; any other value leaves the previous text.
    switch (state) {
    case store::YearState::Open:
        m_stateText->setText(QStringLiteral("New Year Entry"));
        break;
    case store::YearState::ClosedEntryAllowed:
        m_stateText->setText(QStringLiteral("Closed Alowable Entry Year"));
        break;
    case store::YearState::ClosedReadOnly:
        m_stateText->setText(QStringLiteral("Closed Year - Read Only"));
        break;
    }
}

void TMainF::openSpecificAccount()
{
    m_lookUp->exec();
}

void TMainF::deactivateClosingYear()
{
    bool reopened = false;
    // On a refusal the message is shown and the state is not redrawn.
    if (!tell(m_notifier, [&] { reopened = m_dm.deactivateClosingYear(); }))
        return;
    // False means the year was not in final close; the user is warned and the state is still
    // redrawn.
    if (!reopened)
        m_notifier.warn(QStringLiteral("The Year is not in a final close yet"));
    showYear();
}

void TMainF::packTables()
{
    // Success is announced only when the pack window accepted itself.
    if (m_pack->exec() == QDialog::Accepted)
        m_notifier.inform(QStringLiteral("Data Packed"));
}

void TMainF::rebuildIndexes()
{
    if (m_reIndex->exec() == QDialog::Accepted)
        m_notifier.inform(QStringLiteral("Data Repaired!"));
}

void TMainF::showAbout()
{
    m_about->exec();
}

void TMainF::showHelp()
{
    // The help window is created on first use and kept for later calls.
    if (!m_help)
        m_help = new ui::HelpWindow(QStringLiteral("maintain"), this);
    m_help->showContents();   // says itself when the pages are missing
}

void TMainF::closeEvent(QCloseEvent* event)
{
    // Closing is always allowed; programEnd leaves ending the program to whoever is connected.
    event->accept();
    emit programEnd();
}

} // namespace orbalt::maintain
