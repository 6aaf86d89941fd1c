// The administrator's command line, driven as a person would, on a temporary data root.
#include "Admin.h"

#include "TestEngines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using orbalt::admin::Io;

namespace {

// Unlike the other fixtures, SetUp does not run init. Tests call initWithCompany() themselves, and
// UnusableDataRootIsRefused depends on there being no data root.
struct Cli : ::testing::TestWithParam<QString> {
    std::unique_ptr<orbalt::test::TestPlace> place;
    QStringList out, err;
    // typedPassword answers every prompt and stdinLine every stdin read. The same text is given
    // each time, not consumed.
    QString typedPassword;     // what the prompt answers
    QString stdinLine;

    QString root() const { return place->dirPath(QStringLiteral("Data")); }
    bool sqlite() const { return GetParam() == u"sqlite"; }

    void SetUp() override
    {
        place = std::make_unique<orbalt::test::TestPlace>(GetParam());
        place->useForPrograms();
    }

    // Where an alias points, as `alias list` shows it.
    QString shown(QString const& file, QString const& schema) const
    {
        // The file engine shows the path under the root. The server engine shows the schema, named
        // as the lower-case alias.
        return sqlite() ? root() + file : QStringLiteral("postgresql schema ") + schema;
    }

    int run(QStringList args)
    {
        out.clear();
        err.clear();
        Io io{[this](QString const& l) { out << l; }, [this](QString const& l) { err << l; },
              [this](QString const&) { return typedPassword; }, [this] { return stdinLine; }};
        // The arguments go through as given, so initWithCompany() can pass a company name that
        // contains a space.
        return orbalt::admin::run(QStringList{QStringLiteral("--data-root"), root()} + args, io);
    }

    void initWithCompany()
    {
        ASSERT_EQ(run({QStringLiteral("init")}), 0) << err.join(u'\n').toStdString();
        // The login is set only after init.
        qputenv("ORBALT_PASSWORD", "7593");
        ASSERT_EQ(run({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("--no"), QStringLiteral("1"),
                       QStringLiteral("--name"), QStringLiteral("شركة الأمل")}), 0)
            << err.join(u'\n').toStdString();
    }
};

QStringList split(const char* words)
{
    // Words are read as UTF-8 and split on spaces, so an argument from split() cannot hold a
    // space.
    return QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST_P(Cli, CompanyYearAndAliasRoundTrip)
{
    initWithCompany();
    EXPECT_EQ(run(split("year add --company 1 --year 2004")), 0) << err.join(u'\n').toStdString();
    EXPECT_EQ(run(split("year add --company 1 --year 2005")), 0);
    if (sqlite())
        EXPECT_TRUE(QFile::exists(root() + QStringLiteral("/1/2005/year.db")));

    ASSERT_EQ(run(split("company list")), 0);
    EXPECT_EQ(out, QStringList{QStringLiteral("1\tشركة الأمل")});
    ASSERT_EQ(run(split("year list --company 1")), 0);
    // Each line holds company, year, alias and state.
    EXPECT_EQ(out, (QStringList{QStringLiteral("1\t2004\tA12004\topen"), QStringLiteral("1\t2005\tA12005\topen")}));
    ASSERT_EQ(run(split("alias list")), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("A12004\t") + shown(QStringLiteral("/1/2004/year.db"), QStringLiteral("a12004"))));
    EXPECT_TRUE(out.contains(QStringLiteral("KoMaster\t") + shown(QStringLiteral("/master.db"), QStringLiteral("komaster"))));

    EXPECT_EQ(run(split("year delete --company 1 --year 2004")), 0);
    ASSERT_EQ(run(split("year list")), 0);
    // After deleting 2004, only 2005 is left.
    EXPECT_EQ(out.size(), 1);
}

TEST_P(Cli, BadInputGetsOneLineAndStatusTwo)
{
    initWithCompany();
    ASSERT_EQ(run(split("year add --company 1 --year 2004")), 0);
    struct Case { const char* args; const char* password; const char* message; };
    const Case cases[] = {
        {"year add --company 9 --year 2004", "7593", "Company 9 does not exist"},
        {"year add --company 1 --year 2004", "7593", "Year Already Exist!"},
        {"year delete --company 1 --year 1999", "7593", "Year Does Not Exist!"},
        {"year add --company 1 --year 20x4", "7593", "A year has four digits, e.g. 2004"},
        {"company list", "wrong", "wrong password"},
        {"company add --no 2 --name Beta", "quirk", "wrong password"},   // a key, not a user's login
        {"company add --no 1 --name Again", "7593", "Company 1 already exists"},
        {"company add --name NoNumber", "7593", nullptr},
        {"year frobnicate", "7593", nullptr},
    };
    for (auto const& c : cases) {
        qputenv("ORBALT_PASSWORD", c.password);
        // A case with a null message only checks the status and that there is a single error line.
        EXPECT_EQ(run(split(c.args)), 2) << c.args;
        ASSERT_EQ(err.size(), 1) << c.args;
        if (c.message)
            EXPECT_EQ(err[0], QString::fromUtf8(c.message)) << c.args;
    }
    qputenv("ORBALT_PASSWORD", "7593");
    ASSERT_EQ(run(split("year list")), 0);
    // One line means none of the refused commands added a year.
    EXPECT_EQ(out.size(), 1);   // nothing was added by the refused commands
}

TEST_P(Cli, PasswordComesFromThePromptAndAddedPasswordsWork)
{
    initWithCompany();
    // Unset so that the login comes from the prompt callback.
    qunsetenv("ORBALT_PASSWORD");
    typedPassword = QStringLiteral("7593");
    // password add reads the new password from stdin, while the login comes from typedPassword.
    stdinLine = QStringLiteral("s3cret-clerk");
    ASSERT_EQ(run(split("password add --rights full")), 0) << err.join(u'\n').toStdString();

    typedPassword = QStringLiteral("s3cret-clerk");
    EXPECT_EQ(run(split("company add --no 2 --name Beta")), 0) << err.join(u'\n').toStdString();
    // An empty prompt answer is refused with a single error line.
    typedPassword.clear();
    EXPECT_EQ(run(split("company list")), 2);
    EXPECT_EQ(err.size(), 1);
}

TEST_P(Cli, UnusableDataRootIsRefused)
{
    // Nothing initialised yet.
    qputenv("ORBALT_PASSWORD", "7593");
    EXPECT_EQ(run(split("company list")), 2);
    ASSERT_EQ(err.size(), 1);
    // Without init, there is no data root to use.
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("no data root at")));
    // A file where the folder should be.
    QFile f(root());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(run(split("init")), 2);
    ASSERT_EQ(err.size(), 1);
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("cannot read the data root")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Cli, orbalt::test::engines(), orbalt::test::engineName);
