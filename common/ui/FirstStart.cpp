/*
 * Runs the first start. It finds the administration tool, picks the desktop's language and makes
 * the demo books by running that tool. It also builds the window whose two book buttons both end
 * in choose(). choose() initialises the data root when needed, runs the demo maker for the demo
 * choice, then opens the books as the first user and writes the current language as this
 * workstation's. Only when all of that succeeds is the choice kept and the dialog accepted. The
 * language button switches the program's language and calls followLanguage, which runs retranslate
 * again for this open window.
 */
#include "FirstStart.h"

#include "Appearance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orbalt::ui {

namespace {

// The administration tool: beside the program when installed, else on the PATH, else the
// build tree's.
QString adminTool()
{
    // Checked first, so a tool beside the program wins over one found on the PATH.
    QString const beside = QCoreApplication::applicationDirPath() + QStringLiteral("/orbalt");
    if (QFileInfo(beside).isExecutable())
        return beside;
    QString const onPath = QStandardPaths::findExecutable(QStringLiteral("orbalt"));
    // findExecutable gives an empty string when nothing is found; the build-tree path is then
    // returned without a check, and a tool that cannot start shows up in makeDemoBooks as a failed
    // start.
    return onPath.isEmpty() ? QStringLiteral(ORBALT_BUILD_ADMIN_TOOL) : onPath;
}

} // namespace

i18n::Language desktopLanguage()
{
    // Only the first of the desktop's UI languages counts, and an empty list gives English; a
    // first language such as "ar-EG" starts with "ar" and gives Arabic.
    return QLocale::system().uiLanguages().value(0).startsWith(QStringLiteral("ar")) ? i18n::Language::Arabic
                                                                                      : i18n::Language::English;
}

void makeDemoBooks(store::Store& store)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The first user's password reaches the tool through its environment, not its command line.
    env.insert(QStringLiteral("ORBALT_PASSWORD"), store.settings().firstUserPassword());
    tool.setProcessEnvironment(env);
    tool.start(adminTool(), {QStringLiteral("--data-root"), store.paths().root(), QStringLiteral("demo")});
    // Waits up to 300000 ms, five minutes, for the tool to end; a tool that cannot start or runs
    // longer leaves ran false.
    bool const ran = tool.waitForStarted() && tool.waitForFinished(300000);
    // Success needs all three: the tool ran to its end, it ended normally rather than crashing,
    // and its exit code is 0.
    if (ran && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return;
    // Only the last line of the trimmed standard error is kept as the one-line reason: section
    // with -1 takes the text after the last newline.
    QString said = QString::fromUtf8(tool.readAllStandardError()).trimmed().section(u'\n', -1);
    // Nothing on standard error, as when the tool never started, falls back to QProcess's own
    // error text.
    if (said.isEmpty())
        said = tool.errorString();
    throw store::StoreError(QStringLiteral("The demo books could not be made: %1").arg(said));
}

TFirstStartF::TFirstStartF(store::Store& store, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_store(store), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TFirstStartF"));
    m_heading = new QLabel(this);
    QFont big = m_heading->font();
    // The heading is 1.4 times the dialog font, e.g. 10 pt becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_heading->setFont(big);
    m_where = new QLabel(this);
    m_root = new QLabel(this);
    m_next = new QLabel(this);
    for (QLabel* l : {m_where, m_next})
        l->setWordWrap(true);
    // The root path is not word-wrapped, so it stays on one line, and it can be selected with the
    // mouse.
    m_root->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_own = new QPushButton(this);
    m_demo = new QPushButton(this);
    m_exit = new QPushButton(this);
    m_language = new QPushButton(this);
    // Start My Own Books is the default button, so Enter picks it.
    m_own->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_language);
    buttons->addStretch();
    buttons->addWidget(m_own);
    buttons->addWidget(m_demo);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_where);
    layout->addWidget(m_root);
    layout->addSpacing(6);
    layout->addWidget(m_next);
    layout->addStretch();
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(600);
    connect(m_own, &QPushButton::clicked, this, [this] { choose(Choice::OwnBooks); });
    connect(m_demo, &QPushButton::clicked, this, [this] { choose(Choice::DemoBooks); });
    // Exit rejects the dialog and leaves m_choice at None, which runProgram takes as the end of
    // the program.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_language, &QPushButton::clicked, this, [this] {
        // Toggles between the two languages; followLanguage then re-translates and mirrors this
        // window at once, though it is already showing.
        switchProgramLanguage(i18n::isArabic() ? i18n::Language::English : i18n::Language::Arabic);
        followLanguage();
    });
    Appearance::instance().registerWindow(this);
    // The first showing runs retranslate again through LocalizedDialog's showEvent, since the
    // window has no language of its own before that.
    retranslate();
}

void TFirstStartF::retranslate()
{
    setWindowTitle(tr("Orbalt: First Start"));
    m_heading->setText(tr("Welcome to Orbalt"));
    m_where->setText(tr("There are no books on this computer yet. They will be kept in:"));
    // A path reads left to right in Arabic too: the marks keep its slashes in place, and it
    // starts where the window's lines start.
    m_root->setText(QChar(0x200E) + QDir::toNativeSeparators(m_store.paths().root()) + QChar(0x200E));
    // AlignAbsolute stops the layout direction from mirroring Left and Right, so the choice made
    // here for each language holds as written.
    m_root->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (i18n::isArabic() ? Qt::AlignRight : Qt::AlignLeft));
    m_next->setText(tr("Start your own books: after the login, \"Company Data\" opens to add your company and, on its "
                       "\"Financial Years\" page, its first fiscal year; \"Open Specific Account\" then opens them. Or "
                       "open the demo books to look around first."));
    m_own->setText(tr("Start My Own Books"));
    m_demo->setText(tr("Open the Demo Books"));
    m_exit->setText(tr("Exit"));
    // The other language, named in itself.
    m_language->setText(i18n::isArabic() ? QStringLiteral("English") : QStringLiteral("العربية"));
}

void TFirstStartF::choose(Choice choice)
{
    // The wait cursor covers init and the demo tool run; the scope guard restores it on every way
    // out, the early returns after an error included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto const restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        // init runs only on an uninitialised root, so trying again after a failed demo run does
        // not make the root a second time.
        if (!m_store.isInitialised())
            m_store.init();
        if (choice == Choice::DemoBooks)
            makeDemoBooks(m_store);
        // The login then speaks the language chosen here.
        db::Session firstUser;
        firstUser.addPassword(m_store.settings().firstUserPassword());
        // A second Store is opened on a session holding only the first user's password, and the
        // workstation's language is written through its master database.
        store::Store books(m_store.settings(), firstUser);
        i18n::storeWorkstationLanguage(books.master(), m_store.settings().computerName(), i18n::currentLanguage());
    } catch (store::StoreError const& e) {
        // Either kind of error is shown through the notifier, and the dialog stays open with
        // m_choice unchanged, so the person can try again or exit.
        m_notifier.error(e.message());
        return;
    } catch (db::EngineError const& e) {
        m_notifier.error(e.message());
        return;
    }
    // The choice is set only after every step succeeded; runProgram reads it once exec returns
    // Accepted.
    m_choice = choice;
    accept();
}

} // namespace orbalt::ui
