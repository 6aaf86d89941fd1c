#pragma once
// Data roots on tmpfs, files, and a way to run the datacheck program for the checks' tests.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orbalt::datacheck::test {

// A data root on /dev/shm (tmpfs), closed to others as the programs make it.
inline QString makeTmpfsRoot(QTemporaryDir& dir)
{
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.path();
}

inline QByteArray readFile(QString const& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(QString const& path, QByteArray const& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QTemporaryDir tmpfsDir()
{
    return QTemporaryDir(QStringLiteral("/dev/shm/datacheck-XXXXXX"));
}

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program args` with its own empty settings folder and no overrides from the test's
// environment; `env` adds variables.
inline ProgramRun runProgram(QString const& program, QStringList const& args, QString const& configDir,
                      QProcessEnvironment extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (char const* name : {"ORBALT_DATA_ROOT", "ORBALT_BACKEND", "ORBALT_PG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("ORBALT_CONFIG_DIR"), configDir);
    for (QString const& key : extra.keys())
        env.insert(key, extra.value(key));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline ProgramRun runDatacheck(QStringList const& args, QString const& configDir, QProcessEnvironment extra = {})
{
    return runProgram(QStringLiteral(DATACHECK_PROGRAM), args, configDir, std::move(extra));
}

} // namespace orbalt::datacheck::test
