// Every window of the accounting program and the report preview, opened in Arabic as a user
// opens them: no English word may be left on screen, only the data and codes listed here. The
// same walk checks that the company's text colour reaches the windows that take it.
#include "ProgramFixture.h"

#include "report/ui/ReportPreview.h"
#include "ui/Appearance.h"
#include "ui/Localized.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace orbalt;
using namespace orbalt::accounts;

namespace {

// Data and codes, the same in either language: the year's alias, key names and the keys of the
// calculator, names of products.
QStringList allowed{
    QStringLiteral("A12004"), QStringLiteral("F9"), QStringLiteral("F10"), QStringLiteral("Ver 1.11   2004"), QStringLiteral("PostgreSQL"),
    QStringLiteral("SQLite"), QStringLiteral("SQL"), QStringLiteral("Qt"), QStringLiteral("PDF"), QStringLiteral("MS"), QStringLiteral("MR"),
    QStringLiteral("M+"), QStringLiteral("CE"), QStringLiteral("ON/C"), QStringLiteral("OFF"), QStringLiteral("sin"),
    QStringLiteral("cos"), QStringLiteral("tan"), QStringLiteral("x²"),
};

// Windows that exist in English only (the credit invoice, its search and its printing dialog).
bool englishOnly(QWidget const* w)
{
    for (; w; w = w->parentWidget()) {
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (name.endsWith(u"::TVouchersF") || name.endsWith(u"::TCreditInvDlg"))
            return true;
    }
    return false;
}

bool hasLatin(QString const& text)
{
    QString t = text;
    t.remove(u'&');
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>|https?://\\S+")));   // a link's markup and address
    if (allowed.contains(t.trimmed()))
        return false;
    for (QString const& code : allowed)
        t.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(code))), QString());
    return std::any_of(t.begin(), t.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

QString className(QObject const* o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    return name.mid(name.lastIndexOf(u':') + 1);
}

// Every text a user reads on the window: title, labels, buttons, group and tab titles, column
// titles, combo-box entries that are not data, menus and the hints of tool-bar buttons. Edits
// hold data and are left out.
QStringList englishOn(QWidget* window)
{
    QStringList found;
    auto check = [&](QString const& where, QString const& text) {
        if (hasLatin(text))
            found << className(window) + u'/' + where + QStringLiteral(": ") + text;
    };
    check(QStringLiteral("title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        QString const where = w->objectName().isEmpty() ? className(w) : w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->styleSheet().isEmpty())
            check(where, l->text());   // grey labels show a looked-up name
        else if (auto* tb = qobject_cast<QToolButton*>(w); tb && tb->defaultAction())
            check(where, tb->defaultAction()->toolTip());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(where, b->text().isEmpty() ? b->toolTip() : b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            check(where, g->title());
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                check(where, t->tabText(i));
        else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal && h->model())
            for (int i = 0; i < h->model()->columnCount(); ++i)
                check(where, h->model()->headerData(i, Qt::Horizontal).toString());
        else if (auto* m = qobject_cast<QMenu*>(w))
            for (QAction* a : m->actions())
                check(where, a->text());
    }
    if (auto* bar = window->findChild<QMenuBar*>())
        for (QAction* top : bar->actions()) {
            check(QStringLiteral("menu"), top->text());
            if (top->menu())
                for (QAction* a : top->menu()->actions()) {
                    check(top->text(), a->text());
                    if (a->menu())
                        for (QAction* sub : a->menu()->actions())
                            check(a->text(), sub->text());
                }
        }
    return found;
}

class ScreenTextTest : public test::ProgramTest<test::EngineTest> {
protected:
    void SetUp() override
    {
        root().addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("شركة الفا"));
        openLast(QStringLiteral("شركة الفا"));
        startProgram(m_notifier);
    }
    void TearDown() override
    {
        ui::Appearance::instance().setTextColour({});
        ProgramTest::TearDown();
    }

    // Looks at a window as it is on screen, each window once.
    void look(QWidget* window)
    {
        QString const name = className(window);
        if (seen.contains(window) || englishOnly(window))
            return;
        seen << window;
        english << englishOn(window);
        if (ui::Appearance::instance().takesTextColour(window))
            for (QLabel* l : window->findChildren<QLabel*>())
                if (l->window() == window && l->palette().color(QPalette::WindowText) != QColor(Qt::red))
                    uncoloured << name + u'/' + l->text();
        // Texts set as the window shows must not be left cut to the width they had before
        // (a control held narrower on purpose, like a "…" button, is meant to be so).
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->window() == window && w->isVisibleTo(window) && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
                && w->width() < std::min(w->minimumSizeHint().width(), w->maximumWidth()))
                clipped << name + u'/' + (w->objectName().isEmpty() ? className(w) : w->objectName()) + QStringLiteral(" %1<%2").arg(w->width()).arg(w->minimumSizeHint().width());
        if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
            window->grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral("-ar.png"));
    }

    test::RecordingNotifier m_notifier;
    QList<QWidget*> seen;
    QStringList english, uncoloured, clipped;
};

} // namespace

TEST_P(ScreenTextTest, ArabicWindowsShowNoEnglishAndTakeTheTextColour)
{
    m_main->switchLanguage(i18n::Language::Arabic);
    ui::Appearance::instance().setTextColour(Qt::red);
    QApplication::processEvents();   // the open main window takes its new texts' layout
    look(m_main.get());

    // Each command's window as the command shows it, with its data open.
    QStringList const commands{
        QStringLiteral("Company Data"), QStringLiteral("Cost Centers"), QStringLiteral("Accounts"),
        QStringLiteral("Statement of Account "), QStringLiteral("Balance Sheet Groups"), QStringLiteral("Open Specific Account"),
        QStringLiteral("DeActive Closing Year"), QStringLiteral("General Vouchers"), QStringLiteral("Reciept Vouchers"),
        QStringLiteral("Retained Earnings"), QStringLiteral("Closing Period"), QStringLiteral("Trial Balance"),
        QStringLiteral("General Ledger"), QStringLiteral("TAccounts"), QStringLiteral("Balance Sheet"),
        QStringLiteral("Color And Background"), QStringLiteral("Calculator"),
    };
    for (QString const& caption : commands) {
        QAction* command = m_main->command(caption);
        ASSERT_TRUE(command) << caption.toStdString();
        if (!command->isEnabled())
            continue;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            shown = modal != nullptr;
            if (!modal)
                return;
            look(modal);
            // The account buttons of the report dialogs show the chart's picker.
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if ((b->objectName() == u"AccB1" || b->objectName() == u"AccB2") && b->isVisibleTo(modal))
                    EXPECT_TRUE(b->isEnabled()) << caption.toStdString();
            static_cast<QDialog*>(modal)->reject();
        });
        command->trigger();
        EXPECT_TRUE(shown) << caption.toStdString();
    }
    // The windows those open in turn: searches, pickers, the date picker.
    for (QDialog* d : m_main->findChildren<QDialog*>()) {
        if (seen.contains(d) || englishOnly(d))
            continue;
        d->show();
        QApplication::processEvents();
        look(d);
        d->hide();
    }
    report::Document doc;
    for (int i = 0; i < 2; ++i) {
        report::Page page;
        page.size = QSizeF(210, 297);
        doc.addPage(std::move(page));
    }
    report::ReportPreview preview(std::move(doc), QStringLiteral("ميزان المراجعة"), Qt::RightToLeft);
    preview.show();
    QApplication::processEvents();
    look(&preview);

    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
    EXPECT_TRUE(uncoloured.isEmpty()) << uncoloured.join(u'\n').toStdString();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    EXPECT_GE(seen.size(), 30);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScreenTextTest, orbalt::test::engines(), orbalt::test::engineName);
