// The maintenance tool's windows on the offscreen platform, over a real data root: login, the
// year indicator and "DeActive Closing Year", and the pack and rebuild windows from the menu.
#include "MaintainWindows.h"

#include "RecordingNotifier.h"
#include "TestDataRoot.h"

#include "db/Dataset.h"
#include "schema/Schema.h"
#include "ui/TPasswordDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;

namespace {

// Builds a fresh data root holding company 1 with year "2004" before every test, then the windows
// over it. The root is kept for the whole test, because make() may rebuild the windows over the
// same data.
class MaintainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<test::TestDataRoot>();
        root->addCompanyYear(1, QStringLiteral("2004"), QStringLiteral("First Co"));
        make();
    }
    // Objects are released in the reverse order of building: main and login hold references to dm,
    // so they go first, and the root goes last.
    void TearDown() override
    {
        main.reset();
        login.reset();
        dm.reset();
        root.reset();
    }
    // Rebuilds the three objects in dependency order. Main and login are reset before dm is
    // replaced because both keep references to it. Connecting loggedIn to show means a successful
    // login shows the main window, and its first showEvent opens the last used year.
    void make()
    {
        main.reset();
        login.reset();
        dm = std::make_unique<maintain::TAccDm>(store::Settings(root->path()));
        login = std::make_unique<maintain::TPasswordDlg>(*dm, notifier);
        main = std::make_unique<maintain::TMainF>(*dm, notifier, *login);
        QObject::connect(login.get(), &maintain::TPasswordDlg::loggedIn, main.get(), &QWidget::show);
    }
    // Presses OK directly, without an event loop. The spy exists before okClicked, so it sees the
    // signal emitted inside that call. The result is true only when loggedIn fired exactly once.
    bool logIn(QString const& typed)
    {
        login->show();
        login->passwordBox()->setText(typed);
        QSignalSpy in(login.get(), &maintain::TPasswordDlg::loggedIn);
        login->okClicked();
        return in.count() == 1;
    }
    // Changes the posted and closed flags on the AliasData row the dataset opens on, through the
    // master store. It is called before logIn so that the first showYear reads the new state.
    void setClosed(bool posted, bool closed)
    {
        db::Dataset al(dm->store().master(), schema::table(u"AliasData"));
        al.open();
        al.edit();
        al.setValue(u"Alias_Post", posted);
        al.setValue(u"Alias_Close", closed);
        al.post();
    }
    void grab(QWidget* w, QString const& name)
    {
        // Pictures are saved only when ORBALT_GRAB_DIR is set; otherwise this does nothing.
        if (!qEnvironmentVariableIsSet("ORBALT_GRAB_DIR"))
            return;   // to be looked at
        // Pending events are handled first so the widget is laid out and painted before the grab;
        // the file is named maintain-<name>.png.
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + QStringLiteral("/maintain-%1.png").arg(name));
    }
    // Runs a menu command whose window is modal: `inside` works the window while it is shown.
    template <typename Command, typename Inside>
    void whileModal(Command command, Inside inside)
    {
        // The zero-delay timer can only fire inside the nested event loop that the command's
        // exec() starts, so `inside` runs while the dialog is shown. `inside` must accept or
        // reject the dialog, or exec() never returns.
        QTimer::singleShot(0, main.get(), inside);
        command();
    }

    std::unique_ptr<test::TestDataRoot> root;
    // Records every message the windows show and gives the answer set by answer() to each
    // question.
    test::RecordingNotifier notifier;
    std::unique_ptr<maintain::TAccDm> dm;
    std::unique_ptr<maintain::TPasswordDlg> login;
    std::unique_ptr<maintain::TMainF> main;
};

TEST_F(MaintainWindow, OneTryAtTheLogin)
{
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Orbalt Data Maintenance Ver. 1.00"));
    // A wrong password must emit programEnd once and show exactly one warning.
    QSignalSpy end(login.get(), &maintain::TPasswordDlg::programEnd);
    EXPECT_FALSE(logIn(QStringLiteral("quirk")));
    EXPECT_EQ(end.count(), 1);
    ASSERT_EQ(notifier.log().size(), 1);
    EXPECT_EQ(notifier.log()[0].text, QStringLiteral("Sorry wrong Password , Program will be terminated"));
    EXPECT_EQ(notifier.log()[0].caption, QStringLiteral("Warning"));

    // A fresh dialog is needed: the old one has latched its ending flag, so it would never emit
    // programEnd again.
    make();
    notifier.clear();
    // The test relies on "7593" being accepted for this data root.
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("First Co        A12004            Orbalt Data Maintenance"));
    EXPECT_EQ(main->yearStateLabel()->text(), QStringLiteral("New Year Entry"));
    EXPECT_FALSE(main->yearStatePicture()->pixmap().isNull());
    EXPECT_TRUE(notifier.log().isEmpty());
    grab(main.get(), QStringLiteral("main"));

    // "Change Active Password": Cancel only hides; the program goes on.
    QSignalSpy ended(login.get(), &maintain::TPasswordDlg::programEnd);
    login->showForChangeUser();
    login->cancelClicked();
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(ended.count(), 0);
}

// With the only company year deleted, no year opens and the title falls back to "Opening Company"
// followed by twenty spaces.
TEST_F(MaintainWindow, EmptyAliasDataOpensTheOpeningCompany)
{
    dm->store().deleteYear(1, QStringLiteral("2004"));
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Opening Company") + QString(20, u' ') + QStringLiteral("Orbalt Data Maintenance"));
    EXPECT_EQ(main->yearStateLabel()->text(), QStringLiteral("New Year Entry"));
    // Nothing to pack: said, and the window stays.
    main->packWindow()->packTables();
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("No company year is open")});
}

// A year that is both posted and closed shows as read only. One deactivation clears only the
// closed flag; a second is refused because the year is no longer in final close.
TEST_F(MaintainWindow, DeActiveStepsBackOnlyFromTheFinalClose)
{
    setClosed(true, true);
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    EXPECT_EQ(main->yearStateLabel()->text(), QStringLiteral("Closed Year - Read Only"));

    main->deactivateClosingYear();
    EXPECT_EQ(main->yearStateLabel()->text(), QStringLiteral("Closed Alowable Entry Year"));
    EXPECT_TRUE(notifier.log().isEmpty());
    main->deactivateClosingYear();
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("The Year is not in a final close yet")});
    // value(0) takes the first year row, or a default row if there is none.
    auto const row = dm->store().years(1).value(0);
    EXPECT_TRUE(row.posted);
    EXPECT_FALSE(row.closed);
}

TEST_F(MaintainWindow, PackAndRebuildFromTheMenu)
{
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    // Each window accepts itself on success, and only then does the main window inform the user.
    whileModal([&] { main->packTables(); }, [&] { main->packWindow()->packTables(); });
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Data Packed")});

    notifier.clear();
    whileModal([&] { main->rebuildIndexes(); }, [&] {
        grab(main->reIndexWindow(), QStringLiteral("reindex"));
        main->reIndexWindow()->regenerate();
    });
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Data Repaired!")});
    auto* bar = main->reIndexWindow()->progressBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->maximum(), maintain::rebuildOrder().size() + 1);   // every table of the year, and the passwords
}

TEST_F(MaintainWindow, RebuildListsStockCountersAndSetsThemWhenAsked)
{
    {
        // The inner block closes this year handle before login opens the year again. The seeded
        // row stores OnHand 8, but the expected list line reports 5 as computed.
        auto year = dm->store().openYear(1, QStringLiteral("2004"));
        year->exec(QStringLiteral("INSERT INTO MItems (PartNo, Description) VALUES ('P1', 'Item')"));
        year->exec(QStringLiteral("INSERT INTO Parts (StoreN, PartNo, VendorNo, InitQ, OnHand) VALUES (1, 'P1', 'V1', 5, 8)"));
    }
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    QString const line = QStringLiteral("Stock row store 1, item P1, vendor V1: OnHand stored 8, computed 5");
    QString const question = QStringLiteral("1 stock rows and 0 transaction totals differ from their lines (listed in the window). "
                                            "Set them to the computed values?");
    bool stayedOpen = false;
    QString listed, status;
    // The first regenerate is answered "no": the window stays open with the list and status. The
    // second is answered "yes": the rows are mended, the report becomes whole and the window
    // accepts. That is why the question appears twice before "Data Repaired!".
    whileModal([&] { main->rebuildIndexes(); }, [&] {
        auto* w = main->reIndexWindow();
        notifier.answer(false);
        w->regenerate();
        stayedOpen = w->isVisible();
        listed = w->stockList()->toPlainText();
        status = w->statusLabel()->text();
        grab(w, QStringLiteral("reindex-stock"));
        notifier.answer(true);
        w->regenerate();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(listed.startsWith(line + u'\n')) << listed.toStdString();
    EXPECT_EQ(status, QStringLiteral("Stock counters or totals differ from their lines: see the list"));
    EXPECT_EQ(notifier.texts(), (QStringList{question, question, QStringLiteral("Data Repaired!")}));
    // After mending, the list shows only the summary of what was set, since nothing was left
    // unmended.
    EXPECT_EQ(main->reIndexWindow()->stockList()->toPlainText(),
              QStringLiteral("Set 1 stock rows and 0 transaction totals to the values their lines give."));
    auto year = dm->store().openYear(1, QStringLiteral("2004"));
    EXPECT_EQ(year->scalar(QStringLiteral("SELECT OnHand FROM Parts")).toDouble(), 5);
}

TEST_F(MaintainWindow, BusyTableKeepsTheRebuildWindowOpenWithWhatIsLeft)
{
    ASSERT_TRUE(logIn(QStringLiteral("7593")));
    // A separate process holds a lock on Parts in the open year. The test waits until it prints
    // "locked", so the rebuild is sure to find the table busy.
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), test::lockHolderArgs(dm->store().yearLocation(1, QStringLiteral("2004")),
                                                                        QStringLiteral("7593"), QStringLiteral("Parts"),
                                                                        QStringLiteral("1")));
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");

    bool stayedOpen = false;
    // A busy table leaves the report incomplete, so regenerate does not accept. reject() is needed
    // so that exec() returns.
    whileModal([&] { main->rebuildIndexes(); }, [&] {
        main->reIndexWindow()->regenerate();
        stayedOpen = main->reIndexWindow()->isVisible();
        grab(main->reIndexWindow(), QStringLiteral("reindex-busy"));
        main->reIndexWindow()->reject();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Tabela Parts is Busy!")});
    EXPECT_EQ(main->reIndexWindow()->statusLabel()->text(), QStringLiteral("Busy, not rebuilt: Parts"));
    // Closes the holder's input and waits up to ten seconds for it to finish before TearDown runs.
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
}

} // namespace
