// The "Orbalt WS" window on the offscreen platform, with a registry file.

#include "RecordingNotifier.h"
#include "TForm1.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::datacheck;

namespace {

// Saves a PNG of the widget only when ORBALT_GRAB_DIR is set; otherwise it does nothing.
void grab(QWidget& w, QString const& name)
{
    if (!qEnvironmentVariableIsEmpty("ORBALT_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("ORBALT_GRAB_DIR") + u'/' + name + QStringLiteral(".png"));
}

// The fields are built in declaration order. files must come before registry, whose path it gives,
// and every captured field must come before form. family is read only when the options lambda
// runs, so setting it after construction and before start() takes effect.
struct Window {
    QTemporaryDir root{QStringLiteral("/dev/shm/datacheck-XXXXXX")};
    QTemporaryDir files;
    FileRegistry registry{files.filePath(QStringLiteral("machine.reg"))};
    Family family = Family::WinNT;
    test::RecordingNotifier notifier;
    int restartOffers = 0;
    TForm1 form{notifier,
                [this] {
                    SetupOptions o;
                    o.family = family;
                    o.registry = &registry;
                    // The system folder holds no VXD files, so on 9x both versions read as 0.0.0.
                    o.systemDir = files.path();
                    o.workstation = describeWorkstation(root.path(), db::Backend::Sqlite, {});
                    return o;
                },
                [this](QWidget*) { ++restartOffers; }};

    void start() { QTest::mouseClick(form.startButton(), Qt::LeftButton); }
};

} // namespace

// The first Start writes the NT values into the empty registry file and offers one restart. The
// second Start writes nothing, so the count stays at 1.
TEST(TForm1, RestartOfferedOnlyWhenSomethingWasWritten)
{
    Window w;
    // Mode 0700 gives others no access to the root, so the verdict is not unsafe.
    QFile::setPermissions(w.root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    w.form.show();
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Orbalt WS"));
    EXPECT_EQ(w.form.startButton()->text(), QStringLiteral("Start"));

    w.start();
    EXPECT_EQ(w.restartOffers, 1);
    QString first = w.form.reportView()->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral("UseOpportunisticLocking = missing: set to dword:00000000"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("[ok]      File locks")));
    EXPECT_TRUE(w.form.verdict()->text().startsWith(QStringLiteral("Nothing makes shared books unsafe here")))
        << w.form.verdict()->text().toStdString();
    // On NT no system files are checked, so the notifier gets no message.
    EXPECT_TRUE(w.notifier.log().isEmpty());
    grab(w.form, QStringLiteral("datacheck-first-run"));

    w.start();
    EXPECT_EQ(w.restartOffers, 1);
    EXPECT_TRUE(w.form.reportView()->toPlainText().contains(QStringLiteral("No setting needed a change.")));
}

TEST(TForm1, OldSystemFilesAreShownAndTheDataRootJudged)
{
    Window w;
    w.family = Family::Win9x;
    // Mode 0705 lets others read the root, so its access is judged unsafe.
    QFile::setPermissions(w.root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    w.form.show();
    w.start();
    // There is one warning per system file, VREDIR before VNETSUP.
    ASSERT_EQ(w.notifier.log().size(), 2);
    EXPECT_EQ(w.notifier.log()[0].kind, QStringLiteral("warn"));
    EXPECT_TRUE(w.notifier.log()[0].text.startsWith(QStringLiteral("You need a newer system file. %1/VREDIR.VXD is version 0.0.0.")
                                                        .arg(w.files.path())));
    EXPECT_TRUE(w.notifier.log()[1].text.contains(QStringLiteral("VNETSUP.VXD is version 0.0.0. It should be version 4.0.1112.")));
    // The registry was still written, so a restart is offered even though the verdict is unsafe.
    EXPECT_EQ(w.restartOffers, 1);
    EXPECT_EQ(w.form.verdict()->text(), QStringLiteral("Not safe for shared books: change what is marked above."));
    EXPECT_TRUE(w.form.reportView()->toPlainText().contains(QStringLiteral("[UNSAFE]  Data root access")));
    grab(w.form, QStringLiteral("datacheck-unsafe"));
}
