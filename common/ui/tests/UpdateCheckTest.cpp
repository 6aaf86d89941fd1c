// The update check against a small HTTP server on this machine.
#include "ui/UpdateCheck.h"

#include "QtPrinters.h"
#include "VersionServer.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

using orbalt::ui::UpdateCheck;

namespace {

using orbalt::test::VersionServer;

// Runs one check inside a local event loop and returns what `finished` reported. When no signal
// arrives within ten seconds, the timer quits the loop and the preset pair Failed/"timeout" comes
// back; the failed-request test uses it to tell a real error from no answer.
std::pair<UpdateCheck::Result, QString> runCheck(QUrl const& server, QString const& current)
{
    UpdateCheck check(server, QStringLiteral("/version1.txt"), current);
    std::pair<UpdateCheck::Result, QString> out{UpdateCheck::Result::Failed, QStringLiteral("timeout")};
    QEventLoop loop;
    QObject::connect(&check, &UpdateCheck::finished, &loop, [&](UpdateCheck::Result r, QString const& e) {
        out = {r, e};
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return out;
}

TEST(UpdateCheckTest, FirstLineIsComparedAsPlainText)
{
    struct Case { QByteArray body; QString current; UpdateCheck::Result result; };
    const Case cases[] = {
        {"1.10.0.0\r\n\r\nNotes\r\n3\r\n", "1.9.0.0", UpdateCheck::Result::Latest},   // text order, not numeric
        {"1.2.0.0\n", "1.1.0.0", UpdateCheck::Result::NewVersion},
        {"\n\r\n1.1.0.1", "1.1.0.0", UpdateCheck::Result::NewVersion},               // empty lines skipped
        {"1.1.0.0", "1.1.0.0", UpdateCheck::Result::Latest},
        {"", "1.1.0.0", UpdateCheck::Result::Latest},                                  // empty: not newer
    };
    for (auto const& c : cases) {
        VersionServer server(c.body);
        auto [result, error] = runCheck(server.url(), c.current);
        EXPECT_EQ(result, c.result) << c.body.toStdString() << " " << error.toStdString();
        // Exactly one request, for the path given to UpdateCheck, reaches the server per check.
        EXPECT_EQ(server.paths, QStringList{"/version1.txt"});
    }
}

TEST(UpdateCheckTest, FailedRequestReportsTheCommunicationError)
{
    // Listening and then closing gives a local port that nothing serves, so the connection is
    // refused at once instead of running into the ten-second timeout.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();   // nothing listens there now
    auto [result, error] = runCheck(url, "1.1.0.0");
    EXPECT_EQ(result, UpdateCheck::Result::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, "timeout");
}

TEST(UpdateCheckTest, VersionFileLines)
{
    // Both \r and \n end a line and empty lines are dropped, so "a\r\rb\n\nc" gives a, b, c.
    EXPECT_EQ(orbalt::ui::versionFileLines("a\r\rb\n\nc"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(orbalt::ui::versionFileLines(""), QStringList{});
}

} // namespace
