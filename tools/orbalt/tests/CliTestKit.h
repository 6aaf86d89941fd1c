#pragma once
// What the command tests share: the real program run as a child, to the end or killed at one of
// its pause points, and a file written for a command to read.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace orbalt::test {

#ifdef ORBALT_CLI_PATH   // the tests that run the real program
// The real program to the end; its output lines into out and err. -1 when it did not end normally.
inline int runCli(QStringList const& args, QStringList& out, QStringList& err)
{
    QProcess p;
    p.start(QStringLiteral(ORBALT_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    err = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The real program, killed (SIGKILL) once it says it paused at `point` (the pause variable names it).
inline void killCliAt(QStringList const& args, QString const& pauseVariable, QString const& point)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(pauseVariable, point);
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);   // the pause is told there, unbuffered
    p.start(QStringLiteral(ORBALT_CLI_PATH), args);
    QByteArray said;
    while (!said.contains("paused at") && p.state() != QProcess::NotRunning && p.waitForReadyRead(120000))
        said += p.readAllStandardError();
    said += p.readAllStandardError();
    ASSERT_TRUE(said.contains("paused at " + point.toUtf8())) << said.toStdString();
    p.kill();
    p.waitForFinished();
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

#endif

inline QString writeText(QString const& path, QString const& text)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
}

} // namespace orbalt::test
