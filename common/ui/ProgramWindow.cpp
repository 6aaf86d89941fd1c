/*
 * The main window shared by the accounting and stock programs. Menus and commands made through
 * addMenu and addCommand keep their untranslated captions, so retranslate can set every text again
 * when the language changes. Tool buttons mirror registered commands by key and follow their
 * enabled state, and report entries are a fixed pool of actions filled from the reports table. On
 * the first showing the window takes the login's language, opens the last used books, shows the
 * caption and year state and loads the reports. Closing it closes the help and login windows and
 * emits programEnd once.
 */
#include "ProgramWindow.h"

#include "Appearance.h"
#include "CompanyWindows.h"
#include "GuiNotifier.h"
#include "HelpWindow.h"
#include "Localized.h"
#include "SharePaths.h"
#include "StartAbout.h"
#include "TCalcF.h"
#include "TPasswordDlg.h"
#include "ThemeIcons.h"
#include "UpdateCheck.h"

#include "db/Dataset.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace orbalt::ui {

namespace {

// The client area: the company's background picture, stretched.
class Background : public QWidget {
public:
    // Follows Appearance for the background picture; an empty path clears it.
    explicit Background(QWidget* parent) : QWidget(parent)
    {
        connect(&Appearance::instance(), &Appearance::backgroundChanged, this, [this](QString const& path) {
            // A path that fails to load also gives a null pixmap, which paints the plain fill.
            m_picture = path.isEmpty() ? QPixmap() : QPixmap(path);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_picture.isNull())
            p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
        else
            p.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// Tool bar glyph where the icon theme is missing: a coloured square with a short mark,
// readable in both directions.
QIcon glyph(QString const& mark, QColor colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    // Marks of three or more characters get 10 px text to fit the 28 px square; one or two
    // characters get 14 px.
    f.setPixelSize(mark.size() > 2 ? 10 : 14);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pm);
}

// Mnemonic marks ("&Items R.") are not part of a tooltip.
QString withoutMnemonic(QString text)
{
    // Removes each & that is not followed by another &: "&Items R." becomes "Items R.", and in
    // "A&&B" only the second & goes, leaving "A&B".
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// The translation context of captions that all programs share, set apart from the program class's
// own context.
constexpr char SharedContext[] = "orbalt::ui::ProgramWindow";

} // namespace

ProgramWindow::Caption ProgramWindow::shared(char const* source)
{
    return Caption(source, nullptr, SharedContext);
}

ProgramWindow::ProgramWindow(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
                             TPasswordDlg& login, ProgramInfo info, QWidget* parent)
    : QMainWindow(parent), m_books(books), m_settings(settings), m_notifier(notifier), m_login(login),
      m_info(std::move(info))
{
    setObjectName(QStringLiteral("TMainF"));
    resize(980, 640);
    useIconTheme();
    setCentralWidget(new Background(this));

    // The company, lookup, about, calculator and help windows are children of this window, made
    // once and reused by their commands.
    m_compF = new TCompF2(m_books, m_notifier, this);
    m_lookUpComp = new TLookUpCompF(m_books, m_notifier, this);
    m_about = new TAboutF(m_info.title, m_info.aboutVersion, this);
    m_calc = new TCalcF(this);
    m_help = new HelpWindow(m_info.helpFolder, this);
    m_hotkey = new CalculatorHotkey(m_calc, this);

    m_image1 = new QLabel(this);
    m_label1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_label1->font();
    bold.setBold(true);
    m_label1->setFont(bold);
    auto* indicator = new QWidget(this);
    auto* row = new QHBoxLayout(indicator);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(m_image1);
    row->addWidget(m_label1);
    statusBar()->addWidget(indicator);
    m_openBooks = new QLabel(this);
    m_openBooks->setObjectName(QStringLiteral("OpenBooks"));
    statusBar()->addPermanentWidget(m_openBooks);

    // The tool bar's title is set in retranslate.
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("Tools"));
    m_toolBar->setIconSize(QSize(28, 28));
    m_toolBar->setMovable(false);

    // Opening other books through the lookup refreshes the caption without the padding, then the
    // year state and the company look.
    connect(m_lookUpComp, &TLookUpCompF::activated, this, [this] {
        updateCaption(false);
        ShowYearState();
        showCompanyLook();
    });
    // A new user re-reads the year flags; the login reopened the years with the new password.
    connect(&m_login, &TPasswordDlg::userChanged, this, &ProgramWindow::ShowYearState);
}

ProgramWindow::~ProgramWindow() = default;

QString ProgramWindow::translated(Caption caption) const
{
    // The program's own window class is the context, so each program keeps its own texts.
    return QCoreApplication::translate(caption.context ? caption.context : metaObject()->className(), caption.source,
                                       caption.comment);
}

QMenu* ProgramWindow::addMenu(Caption caption, QMenu* parent)
{
    // The title stays empty until retranslate sets it from the kept caption.
    QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
    m->setToolTipsVisible(true);
    m_menus << std::pair{m, caption};
    return m;
}

QAction* ProgramWindow::addCommand(QMenu* menu, Caption caption, bool live)
{
    auto* a = menu->addAction(QString());
    a->setEnabled(live);
    m_texts << std::pair{a, caption};
    // A command's key is its English source text, written as "comment: source" when it has a
    // comment, so equal texts with different comments get different keys.
    QString key = QString::fromUtf8(caption.source);
    if (caption.comment)
        key = QString::fromUtf8(caption.comment) + QStringLiteral(": ") + key;
    m_commands.insert(key, a);
    // Only commands with a theme icon name get an entry in m_icons; their fallback is an empty
    // icon, so they stay bare when the theme lacks it.
    if (QString icon = commandIconName(QString::fromUtf8(caption.source)); !icon.isEmpty())
        m_icons << Icon{a, icon, {}};
    // A command enabled later (its window arrived) loses the "not available" hint.
    connect(a, &QAction::changed, this, [this, a] { setCommandTip(a); });
    return a;
}

void ProgramWindow::addOpenSpecificAccount(QMenu* menu)
{
    // exec opens the lookup as a modal dialog.
    connect(addCommand(menu, shared(QT_TR_NOOP("Open Specific Account"))),
            &QAction::triggered, m_lookUpComp, &QDialog::exec);
}

void ProgramWindow::addChangeActivePassword(QMenu* menu)
{
    connect(addCommand(menu, shared(QT_TR_NOOP("Change Active Password"))),
            &QAction::triggered, &m_login, &TPasswordDlg::showForChangeUser);
}

void ProgramWindow::addExit(QMenu* menu)
{
    connect(addCommand(menu, shared(QT_TR_NOOP("Exit"))), &QAction::triggered, this,
            &ProgramWindow::exitProgram);
}

void ProgramWindow::addCalculator(QMenu* menu)
{
    connect(addCommand(menu, shared(QT_TR_NOOP("Calculator"))), &QAction::triggered,
            m_calc, &QDialog::exec);
}

void ProgramWindow::addLanguageSwitch(QMenu* menu, Caption arabic, Caption english)
{
    connect(addCommand(menu, arabic), &QAction::triggered, this, [this] { switchLanguage(i18n::Language::Arabic); });
    connect(addCommand(menu, english), &QAction::triggered, this, [this] { switchLanguage(i18n::Language::English); });
}

void ProgramWindow::addHelpMenu()
{
    QMenu* help = addMenu(shared(QT_TR_NOOP("Help")));
    connect(addCommand(help, shared(QT_TR_NOOP("Contents"))), &QAction::triggered, m_help,
            &HelpWindow::showContents);
    connect(addCommand(help, shared(QT_TR_NOOP("About"))), &QAction::triggered, this, [this] {
        m_about->show();
        m_about->raise();
    });
    connect(addCommand(help, shared(QT_TR_NOOP("Check Update"))), &QAction::triggered, this,
            &ProgramWindow::checkUpdate);
}

void ProgramWindow::addToolButtons(std::span<ToolButton const> buttons)
{
    for (auto const& t : buttons) {
        // The button finds its command by the key addCommand stored, and value gives null when
        // there is none; an empty command string falls back to the hint for the icon name.
        QAction* command = m_commands.value(QString::fromUtf8(t.command));
        auto* a = m_toolBar->addAction(QString());
        m_icons << Icon{a, commandIconName(QString::fromUtf8(*t.command ? t.command : t.hint)),
                        glyph(QString::fromUtf8(t.mark), QColor(t.colour))};
        m_toolTexts << std::pair{a, t.hint};
        if (!command) {   // a button whose window is not part of this build yet
            a->setEnabled(false);
            continue;
        }
        a->setEnabled(command->isEnabled());
        // Triggering the button triggers its command, so both run the same connected slots.
        connect(a, &QAction::triggered, command, &QAction::trigger);
        // The button follows its command's enabled state and sets its text and tooltip again with
        // it.
        connect(command, &QAction::changed, a, [this, a, command, hint = t.hint] {
            a->setEnabled(command->isEnabled());
            setToolTexts(a, hint);
        });
    }
}

void ProgramWindow::holdReportEntries(QMenu* menu, std::function<void(QString const&)> runner)
{
    m_reportsMenu = menu;
    m_runReport = std::move(runner);
    // All UserReportEntries actions are made at once and filled in by loadCustomReports; without a
    // runner they stay disabled.
    for (int i = 0; i < UserReportEntries; ++i) {
        auto* a = new QAction(this);
        a->setEnabled(bool(m_runReport));
        if (m_runReport)
            connect(a, &QAction::triggered, this, [this, a] { m_runReport(a->text()); });
        m_reportEntries << a;
    }
}

QList<QAction*> ProgramWindow::toolBarActions() const
{
    return m_toolBar->actions();
}

void ProgramWindow::retranslate()
{
    // Each caption is translated anew from its kept source, not from the text it shows now.
    for (auto const& [m, caption] : m_menus)
        m->setTitle(translated(caption));
    for (auto const& [a, caption] : m_texts) {
        a->setText(translated(caption));
        // The tip is set after the text, so an enabled command's tip matches its new name.
        setCommandTip(a);
    }
    for (auto const& [a, hint] : m_toolTexts)
        setToolTexts(a, hint);
    m_toolBar->setWindowTitle(tr("Tools"));
    applyIcons();
}

void ProgramWindow::applyIcons()
{
    // Called with each language: some icons point one way and turn round right to left.
    Qt::LayoutDirection const direction = directionOf(i18n::currentLanguage());
    for (auto const& [action, name, fallback] : m_icons) {
        QIcon icon = themeIcon(name, direction);
        action->setIcon(icon.isNull() ? fallback : icon);
    }
}

void ProgramWindow::setCommandTip(QAction* command)
{
    // A disabled command shows "Not available yet" in place of its name.
    QString const tip = command->isEnabled() ? withoutMnemonic(command->text()) : tr("Not available yet");
    if (command->toolTip() != tip)   // setting it signals a change again
        command->setToolTip(tip);
}

void ProgramWindow::setToolTexts(QAction* button, char const* hint)
{
    QString const text = translated(hint);
    button->setText(text);
    // A disabled button keeps its name and adds "Not available yet" on a second line.
    button->setToolTip(button->isEnabled() ? withoutMnemonic(text) : withoutMnemonic(text) + u'\n' + tr("Not available yet"));
}

void ProgramWindow::changeEvent(QEvent* event)
{
    // The main window takes a new language at once; other windows when next shown.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void ProgramWindow::showEvent(QShowEvent* event)
{
    // The base showEvent runs first; firstShow then runs once, guarded by m_shown, however often
    // the window is hidden and shown again.
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void ProgramWindow::firstShow()
{
    // m_version, set here from the program info, is what UpdateCheck is given.
    m_version = m_info.version;
    // The login has chosen the language from this workstation's row.
    setLayoutDirection(directionOf(i18n::currentLanguage()));
    retranslate();
    try {
        // An error opening the last books is reported, and the window goes on: the caption, year
        // state and reports below are shown either way.
        m_books.openLastUsed(tr("Opening Company"));
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    }
    updateCaption(true);
    ShowYearState();
    showCompanyLook();
    loadCustomReports();
    ShowYearState();
    // std::exchange reads and clears the flag, so the lead to the first company runs only once.
    if (std::exchange(m_leadToFirstCompany, false))
        QTimer::singleShot(0, this, [this] {
            m_compF->exec();
            try {
                if (!m_books.store().years().isEmpty())
                    m_lookUpComp->exec();
            } catch (db::EngineError const& e) {
                reportEngineError(m_notifier, e);
            }
        });
}

void ProgramWindow::updateCaption(bool withOwnCaption)
{
    QString caption = m_books.caption();
    if (withOwnCaption)
        caption += QString(12, u' ');   // followed by the window's own caption, which is empty
    setWindowTitle(caption);
    // The status bar label gets the caption with its runs of spaces collapsed by simplified.
    m_openBooks->setText(m_books.caption().simplified());
}

QString ProgramWindow::yearStateText() const
{
    switch (m_shownYearState) {
    case store::YearState::Open: return tr("New Year Entry");
    case store::YearState::ClosedEntryAllowed: return tr("Closed Alowable Entry Year");
    case store::YearState::ClosedReadOnly: break;
    }
    // ClosedReadOnly, and any value outside the three cases, gives the read-only text.
    return tr("Closed Year - Read Only");
}

QPixmap ProgramWindow::yearStatePixmap() const
{
    return m_image1->pixmap();
}

void ProgramWindow::ShowYearState()
{
    showYearStateAs(m_books.yearState());
}

void ProgramWindow::showYearStateAs(store::YearState state)
{
    m_shownYearState = state;
    // The picture file comes from the state through yearStatePicture and picturePath; a file that
    // cannot be read gives an empty pixmap.
    m_image1->setPixmap(QPixmap(picturePath(store::yearStatePicture(state))));
    showYearStateText();
}

void ProgramWindow::showYearStateText()
{
    // The status bar gives its left part what the permanent part leaves: the year's state is
    // never cut, the open books' label gives way instead.
    m_label1->setText(yearStateText());
    m_label1->setMinimumWidth(m_label1->sizeHint().width());
}

void ProgramWindow::loadCustomReports()
{
    // The names are cleared first, so a failed read leaves the list empty or partly filled.
    m_customReports.clear();
    // Without a reports menu from holdReportEntries there is nothing to fill.
    if (!m_reportsMenu)
        return;
    try {
        db::Dataset reports(m_books.AccMasterDb(), schema::table(m_info.reportsTable));
        reports.open();
        // Reads at most UserReportEntries rows in table order, and each row takes the next pooled
        // entry, so entry i holds row i's name.
        for (bool ok = reports.first(); ok && !reports.eof() && m_customReports.size() < UserReportEntries; ok = reports.next()) {
            QString name = reports.asString(u"RName");
            QAction* entry = m_reportEntries[m_customReports.size()];
            entry->setText(name);
            m_customReports << name;
            // A blank name still takes its entry and a place in m_customReports, but it is not put
            // in the menu.
            if (!name.trimmed().isEmpty())
                m_reportsMenu->addAction(entry);
        }
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
}

void ProgramWindow::reloadCustomReports()
{
    if (!m_reportsMenu)
        return;
    for (QAction* entry : m_reportEntries) {
        // Each entry is taken off the menu and emptied before loading, so none is added twice.
        m_reportsMenu->removeAction(entry);
        entry->setText(QString());
    }
    loadCustomReports();
}

void ProgramWindow::switchLanguage(i18n::Language lang)
{
    // The program's language changes, and this window's direction and texts change with it at
    // once; other windows follow when they are next shown.
    switchProgramLanguage(lang);
    setLayoutDirection(directionOf(lang));
    retranslate();
    // The state label is set again, since both its text and its minimum width depend on the
    // language.
    showYearStateText();
    try {
        // The choice is written as this workstation's language in the master database; a failure
        // is reported, but the switch stands.
        i18n::storeWorkstationLanguage(m_books.AccMasterDb(), m_settings.computerName(), lang);
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
}

void ProgramWindow::checkUpdate()
{
    // The server comes from the UpdateServer ini value, with a built-in default.
    QUrl server(iniValue(QStringLiteral("UpdateServer"), QStringLiteral("https://update.orbalt.example")));
    auto* check = new UpdateCheck(server, m_info.versionFile, m_version, this);
    connect(check, &UpdateCheck::finished, this, [this, check](UpdateCheck::Result result, QString const& error) {
        // The check is deleted later, after it reports, whatever the result.
        check->deleteLater();
        switch (result) {
        case UpdateCheck::Result::NewVersion:
            m_notifier.inform(tr("New Version Released!"));
            break;
        case UpdateCheck::Result::Latest:
            m_notifier.inform(tr("You have the latest version!"));
            break;
        case UpdateCheck::Result::Failed:
            m_notifier.error(error);
            break;
        }
    });
    check->start();
}

void ProgramWindow::exitProgram()
{
    close();
}

void ProgramWindow::closeEvent(QCloseEvent* event)
{
    // The main window and the login window close together: the program ends.
    event->accept();
    // m_ending makes the closing steps run once, even when close is called again while the program
    // ends.
    if (m_ending)
        return;
    m_ending = true;
    m_help->close();
    m_login.close();
    // runProgram connects programEnd to quit through a queued connection, so the program ends only
    // after this event has been handled.
    emit programEnd();
}

} // namespace orbalt::ui
