#pragma once
// The report and export commands as whole processes on the same books on both engines, side
// by side: a year on SQLite, migrated (and timed) into a database of its own on the server of
// ORBALT_TEST_PG, then each command in turn on one engine and the other, with wall time, the
// process's peak memory and whether both wrote the same bytes.

#include <QString>

namespace orbalt::bench {

struct EngineRun {
    QString rootDir;         // a SQLite data root holding company 1, year 2004
    QString orbalt;          // the command-line program
    QString tmp;             // a folder for outputs
    qint64 lines = 0;        // names the server's database: bench_reports_<lines>
    int runs = 3;            // per command and engine; the median is shown
    bool migrate = false;    // migrate again even when the server has the books
    int migrateRuns = 1;
    QString only;            // run only the commands whose name holds this
};

void compareEngines(EngineRun const& run);

} // namespace orbalt::bench
