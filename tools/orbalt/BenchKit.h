#pragma once
// What the command-line benchmarks share: output that shows as it comes, the process's CPU
// time, the machine's load, and the real command line run in-process.

#include "Admin.h"

#include <QFile>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace orbalt::bench {

inline void say(char const* format, auto... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

inline double processCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// `orbalt --data-root root …` in this process; its last error line is kept.
struct Cli {
    QString root;
    QString error;
    int operator()(QString const& line)
    {
        admin::Io io{[](QString const&) {}, [this](QString const& l) { error = l; }, [](QString const&) { return QString(); },
                     [] { return QString(); }};
        error.clear();
        return admin::run(QStringList{QStringLiteral("--data-root"), root} + line.split(u' ', Qt::SkipEmptyParts), io);
    }
    void require(QString const& line)
    {
        if ((*this)(line) != 0)
            throw std::runtime_error(QStringLiteral("%1: %2").arg(line.left(120), error).toStdString());
    }
};

} // namespace orbalt::bench
