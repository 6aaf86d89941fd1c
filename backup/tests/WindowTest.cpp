// The backup window driven as a user would, offscreen: a backup and a restore through its two
// pages, its messages, and Cancel while idle and while busy.

#include "ArchiveTestKit.h"
#include "TOrbaltBackupF.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace orbalt::backup;
using namespace orbalt::backup::test;

namespace {

// Scripted answers for the window's prompts, and a record of every prompt it showed, kept in
// order.
struct Answers {
    QString archiveName;
    bool confirmYes = true;
    bool diskOk = true;
    QStringList informs, errors, confirms, disks;
    QList<int> helpTopics;
};

// Sends each prompt to Answers by reference. In the fixture, m_answers is declared before
// m_window, so the window and its prompts are destroyed first.
class FakePrompts : public BackupPrompts {
public:
    explicit FakePrompts(Answers& a) : m_a(a) {}
    QString archiveToCreate(QWidget*) override { return m_a.archiveName; }
    void inform(QWidget*, QString const& text) override { m_a.informs << text; }
    void error(QWidget*, QString const& text) override { m_a.errors << text; }
    bool confirm(QWidget*, QString const& text) override
    {
        m_a.confirms << text;
        return m_a.confirmYes;
    }
    bool okCancel(QWidget*, QString const& text) override
    {
        m_a.disks << text;
        return m_a.diskOk;
    }
    void help(QWidget*, int topic) override { m_a.helpTopics << topic; }

private:
    Answers& m_a;
};

// Pumps the Qt event loop so that signals queued by the worker reach the window. It gives up after
// ms (20 s by default) and returns the condition's final value.
bool waitFor(std::function<bool()> const& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class BackupWindow : public ::testing::Test {
protected:
    // The data root holds three files of 30000, 90000 and 5 bytes. Later tests count on these
    // sizes.
    void SetUp() override
    {
        writeFile(m_dir.path() / "root/master.db", textBytes(30000, 1));
        writeFile(m_dir.path() / "root/A1/2023/year.db", textBytes(90000, 2));
        writeFile(m_dir.path() / "root/notes.txt", "notes");
        makeWindow(QString::fromStdString(m_dir / "root"));
    }

    void makeWindow(QString const& root)
    {
        m_window = std::make_unique<TOrbaltBackupF>(root, std::make_unique<FakePrompts>(m_answers));
        m_window->show();
    }

    // Looks up a widget by its object name. A missing widget fails the test and names the widget,
    // but the test goes on.
    template <class T>
    T* child(char const* name)
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void click(char const* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Clicks a button that starts the engine and waits until the window has said how it ended.
    void runAndWait(char const* button)
    {
        // Counting the messages before the click keeps a message from an earlier run from ending
        // the wait too early.
        int const before = int(m_answers.informs.size());
        click(button);
        ASSERT_TRUE(waitFor([&] { return !m_window->isWorking() && m_answers.informs.size() > before; }));
    }

    TempDir m_dir;
    Answers m_answers;
    std::unique_ptr<TOrbaltBackupF> m_window;
};

} // namespace

TEST_F(BackupWindow, BackupThenRestoreThroughBothPages)
{
    std::string const root = m_dir / "root";
    EXPECT_EQ(m_window->windowTitle(), "Orbalt Backup");
    // With a data root given, the window starts with that root and the pattern "*.* /s" as its
    // only source.
    EXPECT_EQ(m_window->backupList(), QStringList{QString::fromStdString(root) + "/*.* /s"});
    EXPECT_EQ(child<QLineEdit>("backupTitle")->text(), "My backup");
    auto* level = child<QComboBox>("compressionLevel");
    ASSERT_EQ(level->count(), 4);
    EXPECT_EQ(level->currentText(), "clFast");
    EXPECT_EQ(level->itemText(3), "clNone");

    child<QLineEdit>("backupTitle")->setText("Nightly");
    level->setCurrentIndex(2);   // clMax
    m_answers.archiveName = QString::fromStdString(m_dir / "nightly.bck");
    runAndWait("createArchive");
    EXPECT_TRUE(m_answers.errors.isEmpty()) << m_answers.errors.join('\n').toStdString();
    // The rate is read back from the engine, so the message must quote the engine's own figure.
    QString const rate = QString::number(m_window->engine().CompressionRate());
    EXPECT_EQ(m_answers.informs.last(), "Backup sucessful. Compression rate = " + rate + " %");
    EXPECT_EQ(m_window->engine().CompressionLevel, TCompressionLevel::clMax);
    EXPECT_FALSE(child<QProgressBar>("progress")->isVisible());

    // The user spoils the data, then picks the archive on the "Restore" page.
    writeFile(m_dir.path() / "root/notes.txt", "spoilt");
    fs::remove(m_dir.path() / "root/A1/2023/year.db");
    // Lists the archives in the temp folder. Only nightly.bck is there, because the source files
    // live under root.
    m_window->showArchivesIn(QString::fromStdString(m_dir.path().string()));
    auto* archives = child<QListWidget>("archives");
    ASSERT_EQ(archives->count(), 1);
    EXPECT_EQ(archives->item(0)->text(), "nightly.bck");
    archives->setCurrentRow(0);

    EXPECT_EQ(child<QLineEdit>("archiveTitle")->text(), "Nightly");
    int64_t const total = m_window->engine().TotalBytes();
    // The size is TotalBytes divided by 1024 and rounded to the nearest whole number. For 120005
    // bytes that is 117.19, shown as 117 KB.
    EXPECT_EQ(child<QLineEdit>("content")->text(), QString("3 files, %1 KB total").arg(std::nearbyint(total / 1024.0)));
    auto* files = child<QListWidget>("archiveFiles");
    ASSERT_EQ(files->count(), 3);
    // The list expects the year.db entry first and the 5-byte notes.txt third. Each line gives the
    // stored path, "from" a date, and the size in bytes.
    EXPECT_TRUE(files->item(0)->text().startsWith(QString::fromStdString(root + "/A1/2023/year.db from ")));
    EXPECT_TRUE(files->item(0)->text().endsWith(", 90000 bytes"));
    EXPECT_TRUE(files->item(2)->text().endsWith(", 5 bytes"));

    runAndWait("restore");
    EXPECT_EQ(m_answers.informs.last(), "Restore successfully finished, 3 files of 3 restored");
    // A restore to the stored paths overwrites the changed file and recreates the deleted one in
    // its rebuilt folders.
    EXPECT_EQ(readFile(m_dir.path() / "root/notes.txt"), "notes");
    EXPECT_EQ(readFile(m_dir.path() / "root/A1/2023/year.db"), textBytes(90000, 2));
}

TEST_F(BackupWindow, ContentOfAnArchiveWithoutFileList)
{
    // This engine keeps its defaults, unlike the window's own backup. The resulting archive has no
    // file list, so the window shows a placeholder line.
    TBackupFile engine;
    engine.BackupTitle = "old";
    ASSERT_TRUE(engine.Backup({m_dir / "root/notes.txt"}, m_dir / "old.bck"));
    m_window->chooseArchive(QString::fromStdString(m_dir / "old.bck"));
    EXPECT_EQ(child<QLineEdit>("archiveTitle")->text(), "old");
    // 5 bytes divided by 1024 rounds to 0 KB.
    EXPECT_EQ(child<QLineEdit>("content")->text(), "1 files, 0 KB total");
    auto* files = child<QListWidget>("archiveFiles");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "No extended file information in this archive");

    writeFile(m_dir.path() / "junk.bck", "not an archive");
    // A file that is not an archive clears the title, the content and the file list.
    m_window->chooseArchive(QString::fromStdString(m_dir / "junk.bck"));
    EXPECT_EQ(child<QLineEdit>("archiveTitle")->text(), "");
    EXPECT_EQ(child<QLineEdit>("content")->text(), "");
    EXPECT_EQ(files->count(), 0);
}

TEST_F(BackupWindow, DamagedArchiveShowsTheEngineErrorThenTheFailure)
{
    ArchiveBytes a;
    // A hand-built archive whose entry data is "XXXX". The engine's error must be shown first,
    // then the window's failure message.
    a.header("bad", 5, 1).entry(m_dir / "root/x.txt", 0x526428C4).raw("XXXX").endMark();
    a.save(m_dir.path() / "bad.bck");
    m_window->chooseArchive(QString::fromStdString(m_dir / "bad.bck"));
    runAndWait("restore");
    EXPECT_EQ(m_answers.errors, QStringList{"Invalid archive type"});
    EXPECT_EQ(m_answers.informs.last(), "Restore failed or user has canceled");
}

TEST_F(BackupWindow, OtherPathChoiceAndItsMessage)
{
    auto* other = child<QRadioButton>("otherPath");
    auto* folder = child<QLineEdit>("otherFolder");
    auto* fullPath = child<QCheckBox>("restoreFullPath");
    // By default restores go to the stored paths, and the folder controls stay disabled until
    // "other path" is chosen.
    EXPECT_FALSE(other->isVisible());   // restores go to the stored paths
    EXPECT_FALSE(folder->isEnabled());
    EXPECT_FALSE(fullPath->isEnabled());
    other->setChecked(true);
    EXPECT_TRUE(folder->isEnabled());
    EXPECT_TRUE(fullPath->isEnabled());

    TBackupFile engine;
    ASSERT_TRUE(engine.Backup({m_dir / "root/notes.txt"}, m_dir / "n.bck"));
    m_window->chooseArchive(QString::fromStdString(m_dir / "n.bck"));
    // A folder of blanks counts as empty, so the window refuses to start. A plain click is enough
    // because no engine run follows.
    folder->setText("   ");
    click("restore");
    EXPECT_EQ(m_answers.informs, QStringList{"Please enter a target path"});

    folder->setText(QString::fromStdString(m_dir / "elsewhere"));
    // With the full path unchecked, the file lands straight in the chosen folder rather than under
    // its stored path.
    fullPath->setChecked(false);
    runAndWait("restore");
    EXPECT_EQ(readFile(m_dir.path() / "elsewhere/notes.txt"), "notes");
}

TEST_F(BackupWindow, NoDataRootMeansNoFilesAdded)
{
    // An empty data root gives the engine no source, and the window reports it.
    makeWindow(QString());
    click("createArchive");
    EXPECT_EQ(m_answers.informs, QStringList{"No files added"});
}

TEST_F(BackupWindow, CancelWhileIdleClosesAndHelpNamesItsTopic)
{
    // Cancel while idle closes the window without asking.
    click("backupCancel");
    EXPECT_TRUE(m_answers.confirms.isEmpty());
    EXPECT_FALSE(m_window->isVisible());
    m_window->show();
    click("help");
    EXPECT_EQ(m_answers.helpTopics, QList<int>{TOrbaltBackupF::kHelpTopic});
}

// A restore over volumes asks for each next disk from the worker; Cancel there ends it.
class VolumeDisks : public BackupWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(VolumeDisks, AskedForEachVolume)
{
    // The parameter answers every disk prompt: true is OK, false is Cancel.
    bool const ok = GetParam();
    std::string const file = m_dir / "root/scan.bin";
    writeFile(file, randomBytes(40000, 5));
    TBackupFile engine;
    // The volume size leaves 200 bytes above the 16484 kept free at the end of a volume. The 40000
    // random bytes must therefore spread over at least three volumes, which the next line checks.
    engine.MaxSize = 16484 + 200;
    ASSERT_TRUE(engine.Backup({file}, m_dir / "v.bck"));
    ASSERT_TRUE(fs::exists(m_dir / "v.003"));
    fs::remove(file);

    m_answers.diskOk = ok;
    m_window->chooseArchive(QString::fromStdString(m_dir / "v.bck"));
    runAndWait("restore");
    // OK is asked for disks 2 and 3 and restores the file. Cancel at the first prompt ends the
    // restore before anything is written.
    if (ok) {
        EXPECT_EQ(m_answers.disks, (QStringList{"Please insert disk 2 and click OK to continue.",
                                                "Please insert disk 3 and click OK to continue."}));
        EXPECT_EQ(m_answers.informs.last(), "Restore successfully finished, 1 files of 1 restored");
        EXPECT_EQ(readFile(file), randomBytes(40000, 5));
    } else {
        EXPECT_EQ(m_answers.disks, QStringList{"Please insert disk 2 and click OK to continue."});
        EXPECT_EQ(m_answers.informs.last(), "Restore failed or user has canceled");
        EXPECT_FALSE(fs::exists(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Answer, VolumeDisks, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "Ok" : "Cancel"; });

// Cancel while busy asks; Yes stops within a block and the failure is shown, No lets it finish.
class CancelWhileBusy : public BackupWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelWhileBusy, AsksAndStopsOnYes)
{
    bool const yes = GetParam();
    // A 3 MB file keeps the backup busy for many blocks, so Cancel lands while the worker runs.
    writeFile(m_dir.path() / "root/big.bin", textBytes(3 << 20, 9));
    m_answers.confirmYes = yes;
    m_answers.archiveName = QString::fromStdString(m_dir / "c.bck");

    // Hold the worker inside its first block until Cancel was answered.
    std::mutex mutex;
    std::condition_variable cv;
    bool held = false, released = false;
    // Chains the window's own handler so the window still sees progress and still controls cont.
    // The hook only adds the hold.
    auto windowHandler = m_window->engine().OnProgress;
    m_window->engine().OnProgress = [&](TBackupFile& e, std::string const& name, int pct, bool& cont) {
        windowHandler(e, name, pct, cont);
        // Calls with an empty name are passed on without holding the worker.
        if (name.empty())
            return;
        std::unique_lock lock(mutex);
        // Only the first call with a name holds. The worker then blocks until the test sets
        // released, and later calls pass straight through.
        if (!held) {
            held = true;
            cv.notify_all();
            cv.wait(lock, [&] { return released; });
        }
    };
    click("createArchive");
    {
        std::unique_lock lock(mutex);
        // The test thread waits up to 20 s until the worker is held inside its first block.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
    }
    EXPECT_TRUE(m_window->isWorking());
    // The worker is blocked here, so the confirm prompt runs on the GUI thread while the engine is
    // still marked as working.
    click("backupCancel");
    EXPECT_EQ(m_answers.confirms, QStringList{"Do you want to abort the operation"});
    EXPECT_TRUE(m_window->isVisible());
    // On Yes no further bytes may be processed after this point, because the worker stops within
    // the held block.
    int64_t processedAtCancel = m_window->engine().BytesProcessed();
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    // The wait runs after release, so the worker can finish or stop and its queued end message can
    // arrive.
    ASSERT_TRUE(waitFor([&] { return !m_window->isWorking() && !m_answers.informs.isEmpty(); }));
    if (yes) {
        EXPECT_EQ(m_answers.informs.last(), "Backup failed or aborted");
        EXPECT_EQ(m_window->engine().BytesProcessed(), processedAtCancel);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "c.bck"));   // no unfinished archive is left
    } else {
        EXPECT_TRUE(m_answers.informs.last().startsWith("Backup sucessful."));
        EXPECT_TRUE(walkArchive(m_dir / "c.bck").complete);
    }
}

INSTANTIATE_TEST_SUITE_P(Answer, CancelWhileBusy, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "Yes" : "No"; });

// Stored paths outside the data root: nothing is written, and the real folder chooser, opened
// in the data root, offers to rebuild the stored tree below another folder.
TEST_F(BackupWindow, StoredPathsOutsideTheDataRootOfferAFolder)
{
    QString const root = QString::fromStdString(m_dir / "root");
    std::string const pwned = m_dir / "victim/pwned.txt";
    std::string const chosen = m_dir / "chosen";
    fs::create_directories(m_dir.path() / "victim");
    fs::create_directories(chosen);
    ArchiveBytes a;
    // One entry lies inside the data root and one in a folder outside it. Both carry content that
    // differs from anything on disk.
    a.header("crafted", 12, 2).file(m_dir / "root/notes.txt", 0x526428C4, "archived").file(pwned, 0x526428C4, "EVIL").endMark();
    a.save(m_dir.path() / "crafted.bck");
    m_window->chooseArchive(QString::fromStdString(m_dir / "crafted.bck"));

    // The first pass rejects the folder chooser and the second picks a folder. Each pass restores
    // the same archive again.
    for (bool pick : {false, true}) {
        QString startedIn;
        QTimer answer;
        answer.setInterval(20);
        // The chooser runs its own modal loop inside the restore, so a timer polls every 20 ms for
        // the active file dialog and answers it.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            // Records where the chooser opened. It must be the data root.
            startedIn = dialog->directory().absolutePath();
            if (!pick)
                return dialog->reject();
            dialog->setDirectory(QString::fromStdString(chosen));   // the user opens the folder
            static_cast<QDialog*>(dialog)->accept();                // and clicks "Choose"
        });
        answer.start();
        m_answers.errors.clear();
        runAndWait("restore");
        // The refusal names the outside path and the data root. It appears on both passes, before
        // the chooser opens.
        EXPECT_EQ(m_answers.errors, QStringList{QString::fromStdString("Refused to restore a file outside the data root: " + pwned
                                                                       + " (not inside ")
                                                + root + ")"});
        EXPECT_EQ(startedIn, root);
        // Nothing reaches the outside folder. Even on the pick pass the live notes.txt is
        // untouched, because both files go below the chosen folder.
        EXPECT_TRUE(fs::is_empty(m_dir.path() / "victim"));
        EXPECT_EQ(readFile(m_dir.path() / "root/notes.txt"), "notes");
        if (pick) {
            EXPECT_EQ(m_answers.informs.last(), "Restore successfully finished, 2 files of 2 restored");
            // The stored path without its root is rebuilt below the chosen folder.
            EXPECT_EQ(readFile(fs::path(chosen) / fs::path(pwned).relative_path()), "EVIL");
        } else {
            EXPECT_EQ(m_answers.informs.last(), "Restore failed or user has canceled");
            EXPECT_TRUE(fs::is_empty(chosen));
        }
    }
}

TEST_F(BackupWindow, SingleByteArabicTitleAndNamesShowAsArabic)
{
    // As the other platform stores them: cp1256 bytes, with a file list naming one file.
    std::string const name = "c:\\\xcf\xdd\xca\xd1.db";
    ArchiveBytes a;
    // The file list is itself stored as an entry named "FILE:LIST", made of tab-separated lines
    // ending in CR LF.
    a.header("\xe4\xd3\xce\xc9 \xe1\xed\xe1\xed\xc9", 3, 1)
        .file("FILE:LIST", 0x526428C4, name + "\t1382295748=3\r\n")
        .file(name, 0x526428C4, "abc")
        .endMark();
    a.save(m_dir.path() / "ar.bck");
    m_window->chooseArchive(QString::fromStdString(m_dir / "ar.bck"));
    // The single-byte title must be converted for display and shown as this Unicode text.
    EXPECT_EQ(child<QLineEdit>("archiveTitle")->text(), QString::fromUtf8("نسخة ليلية"));
    auto* files = child<QListWidget>("archiveFiles");
    ASSERT_EQ(files->count(), 1);
    EXPECT_TRUE(files->item(0)->text().startsWith(QString::fromUtf8("c:\\دفتر.db from "))) << files->item(0)->text().toStdString();
}

TEST_F(BackupWindow, RestoreNamesTheFileItSkippedBehindABlockedFolder)
{
    std::string const root = m_dir / "root";
    ArchiveBytes a;
    a.header("t", 7, 2).file(root + "/A1/2023/year.db", 0x526428C4, "year").file(root + "/notes.txt", 0x526428C4, "new").endMark();
    a.save(m_dir.path() / "b.bck");
    fs::remove_all(m_dir.path() / "root/A1");
    // A plain file named A1 stands where the folder year.db needs must be created.
    writeFile(m_dir.path() / "root/A1", "in the way");
    m_window->chooseArchive(QString::fromStdString(m_dir / "b.bck"));
    runAndWait("restore");
    // The skipped file and its reason are reported in one error. The restore still counts as
    // finished, with 1 of 2 files restored.
    EXPECT_EQ(m_answers.errors, QStringList{"These files were skipped:\n" + QString::fromStdString(root)
                                            + "/A1/2023/year.db (a file stands where its folder must be)"});
    EXPECT_EQ(m_answers.informs.last(), "Restore successfully finished, 1 files of 2 restored");
    EXPECT_EQ(readFile(m_dir.path() / "root/notes.txt"), "new");
}

TEST(VolumePreset, RemovableOrTooSmallTargetsGetVolumes)
{
    // The cases cover both sides of each boundary. Free space exactly equal to the estimate still
    // counts as room, giving 0, which means one volume.
    qint64 const mb = 1000 * 1000;
    struct Case {
        char const* what;
        qint64 estimate, freeBytes;
        bool removable;
        int32_t size;
    } const cases[] = {
        {"fixed disk with room", 50 * mb, 80 * mb, false, 0},
        {"fixed disk exactly full", 50 * mb, 50 * mb, false, 0},
        {"fixed disk too small", 500 * mb, 150 * mb, false, 100000000},
        {"fixed disk nearly full", 5 * mb, 1 * mb, false, 1400000},
        {"floppy", 5 * mb, 1457664, true, 1400000},
        {"stick with room", 50 * mb, 30000 * mb, true, 2000000000},
        {"stick smaller than the archive", 5000 * mb, 800 * mb, true, 700000000},
    };
    for (auto const& c : cases)
        EXPECT_EQ(TOrbaltBackupF::presetVolumeSize(c.estimate, c.freeBytes, c.removable), c.size) << c.what;
}

// Three volumes written and restored from the window: no block starts at or after the volume
// size less 16484, each new disk is asked for, and Cancel there aborts the backup.
TEST_F(BackupWindow, WritesAndRestoresThreeVolumes)
{
    // A 3000000-byte random file, plus the three setup files, makes 4 files spread over three
    // volumes of 1400000 bytes.
    writeFile(m_dir.path() / "root/A1/scan.bin", randomBytes(3000000, 7));
    auto* volumes = child<QComboBox>("volumeSize");
    // The preset is 0 here because the target is a fixed disk with room.
    EXPECT_EQ(volumes->currentData().toInt(), 0);   // a fixed disk with room: one volume
    volumes->setCurrentIndex(volumes->findData(1400000));
    m_answers.archiveName = QString::fromStdString(m_dir / "vol.bck");
    runAndWait("createArchive");
    EXPECT_TRUE(m_answers.errors.isEmpty()) << m_answers.errors.join('\n').toStdString();
    EXPECT_TRUE(m_answers.informs.last().startsWith("Backup sucessful.")) << m_answers.informs.last().toStdString();
    EXPECT_EQ(m_window->engine().MaxSize, 1400000);
    EXPECT_EQ(m_answers.disks, (QStringList{"Please insert disk 2 and click OK to continue.",
                                            "Please insert disk 3 and click OK to continue."}));
    ArchiveLayout const layout = walkArchive(m_dir / "vol.bck");
    EXPECT_TRUE(layout.complete);
    ASSERT_EQ(layout.volumeSizes.size(), 3u);
    EXPECT_FALSE(fs::exists(m_dir.path() / "vol.004"));
    for (auto const& block : layout.blocks)
        EXPECT_LT(block.offset, 1400000 - 16484) << "volume " << block.volume;

    fs::remove(m_dir.path() / "root/A1/scan.bin");
    writeFile(m_dir.path() / "root/notes.txt", "spoilt");
    m_answers.disks.clear();
    m_window->chooseArchive(QString::fromStdString(m_dir / "vol.bck"));
    runAndWait("restore");
    EXPECT_EQ(m_answers.informs.last(), "Restore successfully finished, 4 files of 4 restored");
    EXPECT_EQ(m_answers.disks.size(), 2);
    EXPECT_TRUE(readFile(m_dir.path() / "root/A1/scan.bin") == randomBytes(3000000, 7));
    EXPECT_EQ(readFile(m_dir.path() / "root/notes.txt"), "notes");

    // Cancel at the first disk prompt must end the backup as failed.
    m_answers.diskOk = false;
    m_answers.archiveName = QString::fromStdString(m_dir / "cancelled.bck");
    runAndWait("createArchive");
    EXPECT_EQ(m_answers.informs.last(), "Backup failed or aborted");
}
