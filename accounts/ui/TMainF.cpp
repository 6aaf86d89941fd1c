#include "TMainF.h"

#include "ChartWindows.h"
#include "ClosingWindows.h"
#include "FinancialWindows.h"
#include "ListingWindows.h"
#include "ReportWindows.h"
#include "StartAbout.h"
#include "VoucherWindows.h"

#include "db/Dataset.h"
#include "i18n/Language.h"
#include "schema/Schema.h"
#include "ui/Appearance.h"
#include "ui/CompanyWindows.h"
#include "ui/GuiNotifier.h"
#include "ui/HelpWindow.h"
#include "ui/Localized.h"
#include "ui/SharePaths.h"
#include "ui/TBrDateForm.h"
#include "ui/TCalcF.h"
#include "ui/TColorF.h"
#include "ui/TPasswordDlg.h"
#include "ui/UpdateCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

namespace orbalt::accounts {

namespace {

// The client area: the company's background picture, stretched.
class Background : public QWidget {
public:
    explicit Background(QWidget* parent) : QWidget(parent)
    {
        connect(&ui::Appearance::instance(), &ui::Appearance::backgroundChanged, this, [this](QString const& path) {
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

// Tool bar glyph: a coloured disc with a short mark, readable in both directions.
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
    f.setPixelSize(mark.size() > 2 ? 10 : 14);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, mark);
    return QIcon(pm);
}

// Tool bar actions: (command caption, hint, glyph, colour).
struct ToolDef {
    char const* command;
    char const* hint;
    char const* mark;
    QRgb colour;
};

const ToolDef toolDefs[] = {
    {"Company Data", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Company"), "Co", 0x2e86c1},
    {"Accounts", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Accounts"), "Ac", 0x1f618d},
    {"Open Specific Account", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Open Accounts"), "Op", 0x117a65},
    {"Change Active Password", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Change Active Password"), "Pw", 0x7d3c98},
    {"DeActive Closing Year", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "DeActive Closed Year"), "DY", 0x884ea0},
    {"Exit", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Exit"), "Ex", 0xc0392b},
    {"General Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "General Vouchers"), "GV", 0xca6f1e},
    {"Reciept Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Reciept Vouchers"), "RV", 0xd68910},
    {"Payment Vouchers", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Payment Vouchers"), "PV", 0xb9770e},
    {"Trial Balance", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Trial Balance"), "TB", 0x148f77},
    {"General Ledger", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "General Ledger"), "GL", 0x138d75},
    {"TAccounts", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "TAccounts"), "TA", 0x229954},
    {"Profit And Loss", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Profit and Loss"), "PL", 0x28b463},
    {"Balance Sheet", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Balance Sheet"), "BS", 0x239b56},
    {"Color And Background", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Color And BackGround"), "Cl", 0xa93226},
    {"Calculator", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Calculator"), "F10", 0x5d6d7e},
    {"Report Builder", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Report Builder"), "RB", 0x515a5a},
    {"Switch to Arabic", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Arabic"), "ع", 0x1e8449},
    {"Switch to English", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "English"), "En", 0x2874a6},
    {"Contents", QT_TRANSLATE_NOOP("orbalt::accounts::TMainF", "Help"), "?", 0x34495e},
};

constexpr int CustomReportEntries = 20;

} // namespace

TMainF::TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
               ui::TPasswordDlg& login, QWidget* parent)
    : QMainWindow(parent), m_books(books), m_settings(settings), m_notifier(notifier), m_login(login)
{
    setObjectName(QStringLiteral("TMainF"));
    resize(980, 640);
    setCentralWidget(new Background(this));

    // The windows this program opens, made once and reused.
    m_compF = new ui::TCompF2(m_books, m_notifier, this);
    m_dateForm = new ui::TBrDateForm(this);
    m_lookUpComp = new ui::TLookUpCompF(m_books, m_notifier, this);
    m_about = new TAboutF(this);
    m_colorF = new ui::TColorF(m_books, this);
    m_calc = new ui::TCalcF(this);
    m_deActive = new ui::TDeActiveF(m_settings, this);
    m_help = new ui::HelpWindow(QStringLiteral("accounts"), this);
    m_hotkey = new ui::CalculatorHotkey(m_calc, this);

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

    buildMenus();
    // The chart of accounts, cost centres, statement details and balance-sheet groups.
    auto* chartWindows = new ChartWindows(m_books, m_notifier, this);
    chartWindows->connectCommands([this](QString const& caption) { return command(caption); });
    // Trial balance, general ledger and statement of account.
    auto* reportWindows = new ReportWindows(m_books, m_notifier, *m_dateForm, this);
    reportWindows->connectCommands([this](QString const& caption) { return command(caption); });
    // General vouchers, receipts and payments, credit invoices and their printing.
    auto* voucherWindows = new VoucherWindows(m_books, m_notifier, *m_dateForm, this);
    voucherWindows->connectCommands([this](QString const& caption) { return command(caption); });
    // Master data lists and voucher listings.
    (new ListingWindows(m_books, m_notifier, *m_dateForm, this))->connectCommands([this](QString const& caption) { return command(caption); });
    // Closing Period, Retained Earnings and the supervisor's step back.
    auto* closingWindows = new ClosingWindows(m_books, m_notifier, *m_deActive, this);
    closingWindows->connectCommands([this](QString const& caption) { return command(caption); });
    connect(closingWindows, &ClosingWindows::yearStateChanged, this, &TMainF::ShowYearState);
    connect(closingWindows, &ClosingWindows::programEnds, this, &QWidget::close);
    // Profit and loss, trading and balance sheet, with the results they keep for the session.
    (new FinancialWindows(m_books, m_notifier, *m_dateForm, this))->connectCommands([this](QString const& caption) { return command(caption); });
    connect(m_lookUpComp, &ui::TLookUpCompF::activated, this, [this] {
        updateCaption(false);
        ShowYearState();
        showCompanyLook();
    });
    // A new user re-reads the year flags; the login reopened the years with the new password.
    connect(&m_login, &ui::TPasswordDlg::userChanged, this, &TMainF::ShowYearState);
    retranslate();
}

TMainF::~TMainF() = default;

QAction* TMainF::addCommand(QMenu* menu, Caption caption, bool live)
{
    auto* a = menu->addAction(QString());
    a->setEnabled(live);
    m_texts << std::pair{a, caption};
    QString key = QString::fromUtf8(caption.source);
    if (caption.comment)
        key = QString::fromUtf8(caption.comment) + QStringLiteral(": ") + key;
    m_commands.insert(key, a);
    return a;
}

void TMainF::buildMenus()
{
    auto menu = [this](Caption caption) {
        QMenu* m = menuBar()->addMenu(QString());
        m_menus << std::pair{m, caption};
        return m;
    };
    // Commands whose windows are not part of this build yet are shown disabled.
    QMenu* main = menu(QT_TR_NOOP("Main Data"));
    connect(addCommand(main, QT_TR_NOOP("Company Data")), &QAction::triggered, this, &TMainF::openCompanyData);
    addCommand(main, QT_TR_NOOP("Cost Centers"), false);
    addCommand(main, QT_TR_NOOP("Accounts"), false);
    addCommand(main, QT_TR_NOOP("Statement of Account "), false);
    addCommand(main, QT_TR_NOOP("Balance Sheet Groups"), false);
    main->addSeparator();
    connect(addCommand(main, QT_TR_NOOP("Open Specific Account")), &QAction::triggered, this, &TMainF::openSpecificAccount);
    connect(addCommand(main, QT_TR_NOOP("Change Active Password")), &QAction::triggered, this, &TMainF::changeActivePassword);
    connect(addCommand(main, QT_TR_NOOP("DeActive Closing Year")), &QAction::triggered, m_deActive, &QDialog::exec);
    main->addSeparator();
    connect(addCommand(main, QT_TR_NOOP("Exit")), &QAction::triggered, this, &TMainF::exitProgram);

    QMenu* trans = menu(QT_TR_NOOP("Transactions"));
    addCommand(trans, QT_TR_NOOP("General Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Reciept Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Payment Vouchers"), false);
    addCommand(trans, QT_TR_NOOP("Credit Invoices"), false);
    trans->addSeparator();
    addCommand(trans, QT_TR_NOOP("Retained Earnings"), false);
    addCommand(trans, QT_TR_NOOP("Closing Period"), false);

    m_reportsMenu = menu(QT_TR_NOOP("Reports"));
    QMenu* masterReports = m_reportsMenu->addMenu(QString());
    m_menus << std::pair{masterReports, Caption(QT_TR_NOOP("Main Data"))};
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Company Data", "report"), false);
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Cost Centers", "report"), false);
    addCommand(masterReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Accounts", "report"), false);
    QMenu* glReports = m_reportsMenu->addMenu(QString());
    m_menus << std::pair{glReports, Caption(QT_TR_NOOP("General Vouchers"))};
    addCommand(glReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Described Report", "general vouchers"), false);
    addCommand(glReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Total Report", "general vouchers"), false);
    QMenu* recReports = m_reportsMenu->addMenu(QString());
    m_menus << std::pair{recReports, Caption(QT_TR_NOOP("Reciept/Payment V."))};
    addCommand(recReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Described Report", "receipts"), false);
    addCommand(recReports, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Total Report", "receipts"), false);
    m_reportsMenu->addSeparator();
    addCommand(m_reportsMenu, QT_TR_NOOP("Trial Balance"), false);
    addCommand(m_reportsMenu, QT_TR_NOOP("General Ledger"), false);
    addCommand(m_reportsMenu, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Statement of Account ", "report"), false);
    addCommand(m_reportsMenu, QT_TR_NOOP("TAccounts"), false);
    addCommand(m_reportsMenu, QT_TR_NOOP("Profit And Loss"), false);
    addCommand(m_reportsMenu, QT_TR_NOOP("Balance Sheet"), false);
    addCommand(m_reportsMenu, QT_TRANSLATE_NOOP3("orbalt::accounts::TMainF", "Credit Invoices", "report"), false);
    m_reportsMenu->addSeparator();
    // Held for the saved custom reports; the report builder fills them in.
    for (int i = 0; i < CustomReportEntries; ++i) {
        auto* a = new QAction(this);
        a->setEnabled(false);
        m_reportEntries << a;
    }

    QMenu* options = menu(QT_TR_NOOP("Options"));
    connect(addCommand(options, QT_TR_NOOP("Color And Background")), &QAction::triggered, m_colorF, &QDialog::exec);
    connect(addCommand(options, QT_TR_NOOP("Calculator")), &QAction::triggered, m_calc, &QDialog::exec);
    addCommand(options, QT_TR_NOOP("Report Builder"), false);
    options->addSeparator();
    connect(addCommand(options, QT_TR_NOOP("Switch to Arabic")), &QAction::triggered, this,
            [this] { switchLanguage(i18n::Language::Arabic); });
    connect(addCommand(options, QT_TR_NOOP("Switch to English")), &QAction::triggered, this,
            [this] { switchLanguage(i18n::Language::English); });

    QMenu* help = menu(QT_TR_NOOP("Help"));
    connect(addCommand(help, QT_TR_NOOP("Contents")), &QAction::triggered, m_help, &ui::HelpWindow::showContents);
    connect(addCommand(help, QT_TR_NOOP("About")), &QAction::triggered, this, [this] {
        m_about->show();
        m_about->raise();
    });
    connect(addCommand(help, QT_TR_NOOP("Check Update")), &QAction::triggered, this, &TMainF::checkUpdate);

    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("Tools"));
    m_toolBar->setIconSize(QSize(28, 28));
    m_toolBar->setMovable(false);
    for (auto const& t : toolDefs) {
        QAction* command = m_commands.value(QString::fromUtf8(t.command));
        auto* a = m_toolBar->addAction(glyph(QString::fromUtf8(t.mark), QColor(t.colour)), QString());
        a->setEnabled(command->isEnabled());
        connect(a, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::changed, a, [a, command] { a->setEnabled(command->isEnabled()); });
        m_toolTexts << std::pair{a, t.hint};
    }
}

QList<QAction*> TMainF::toolBarActions() const
{
    return m_toolBar->actions();
}

void TMainF::retranslate()
{
    for (auto const& [m, caption] : m_menus)
        m->setTitle(tr(caption.source, caption.comment));
    for (auto const& [a, caption] : m_texts)
        a->setText(tr(caption.source, caption.comment));
    for (auto const& [a, hint] : m_toolTexts) {
        a->setText(tr(hint));
        a->setToolTip(tr(hint));
    }
    m_toolBar->setWindowTitle(tr("Tools"));
}

void TMainF::changeEvent(QEvent* event)
{
    // The main window takes a new language at once; other windows when next shown.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void TMainF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void TMainF::firstShow()
{
    m_version = programVersion();
    // The login has chosen the language from this workstation's row.
    setLayoutDirection(ui::directionOf(i18n::currentLanguage()));
    retranslate();
    try {
        m_books.openLastUsed(tr("Opening Company"));
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    }
    updateCaption(true);
    ShowYearState();
    showCompanyLook();
    loadCustomReports();
    ShowYearState();
}

void TMainF::updateCaption(bool withOwnCaption)
{
    QString caption = m_books.caption();
    if (withOwnCaption)
        caption += QString(12, u' ');   // followed by the window's own caption, which is empty
    setWindowTitle(caption);
    m_openBooks->setText(m_books.caption().simplified());
}

QString TMainF::yearStateText() const
{
    switch (m_books.yearState()) {
    case store::YearState::Open: return tr("New Year Entry");
    case store::YearState::ClosedEntryAllowed: return tr("Closed Alowable Entry Year");
    case store::YearState::ClosedReadOnly: break;
    }
    return tr("Closed Year - Read Only");
}

QPixmap TMainF::yearStatePixmap() const
{
    return m_image1->pixmap();
}

void TMainF::ShowYearState()
{
    m_image1->setPixmap(QPixmap(ui::picturePath(store::yearStatePicture(m_books.yearState()))));
    m_label1->setText(yearStateText());
}

void TMainF::showCompanyLook()
{
    try {
        auto look = store::readCompanyLook(m_books.AccMasterDb(), m_books.context().ActiveCompNo);
        ui::Appearance::instance().apply(look.value_or(store::CompanyLook{}));
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

void TMainF::loadCustomReports()
{
    m_customReports.clear();
    try {
        db::Dataset reports(m_books.AccMasterDb(), *schema::findTable(u"Rprts"));
        reports.open();
        for (bool ok = reports.first(); ok && !reports.eof() && m_customReports.size() < CustomReportEntries; ok = reports.next()) {
            QString name = reports.asString(u"RName");
            QAction* entry = m_reportEntries[m_customReports.size()];
            entry->setText(name);
            m_customReports << name;
            if (!name.trimmed().isEmpty())
                m_reportsMenu->addAction(entry);
        }
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

void TMainF::switchLanguage(i18n::Language lang)
{
    ui::switchProgramLanguage(lang);
    setLayoutDirection(ui::directionOf(lang));
    retranslate();
    m_label1->setText(yearStateText());
    try {
        i18n::storeWorkstationLanguage(m_books.AccMasterDb(), m_settings.computerName(), lang);
    } catch (db::EngineError const& e) {
        ui::reportEngineError(m_notifier, e);
    }
}

void TMainF::openCompanyData()
{
    m_compF->exec();
}

void TMainF::openSpecificAccount()
{
    m_lookUpComp->exec();
}

void TMainF::changeActivePassword()
{
    m_login.showForChangeUser();
}

void TMainF::checkUpdate()
{
    QUrl server(ui::iniValue(QStringLiteral("UpdateServer"), QStringLiteral("https://update.orbalt.example")));
    auto* check = new ui::UpdateCheck(server, QStringLiteral("/version1.txt"), m_version, this);
    connect(check, &ui::UpdateCheck::finished, this, [this, check](ui::UpdateCheck::Result result, QString const& error) {
        check->deleteLater();
        switch (result) {
        case ui::UpdateCheck::Result::NewVersion:
            m_notifier.inform(tr("New Version Released!"));
            break;
        case ui::UpdateCheck::Result::Latest:
            m_notifier.inform(tr("You have the latest version!"));
            break;
        case ui::UpdateCheck::Result::Failed:
            m_notifier.error(error);
            break;
        }
    });
    check->start();
}

void TMainF::exitProgram()
{
    close();
}

void TMainF::closeEvent(QCloseEvent* event)
{
    // The main window and the login window close together: the program ends.
    event->accept();
    if (m_ending)
        return;
    m_ending = true;
    m_help->close();
    m_login.close();
    emit programEnd();
}

} // namespace orbalt::accounts
