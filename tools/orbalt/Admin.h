#pragma once
// The administrator's command line: data root, companies, years, aliases, passwords.

#include "db/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orbalt::admin {

struct Io {
    std::function<void(QString const&)> out;           // one line of output
    std::function<void(QString const&)> err;           // one line on the error stream
    std::function<QString(QString const& prompt)> askPassword;   // hidden prompt; empty when none
    std::function<QString()> readStdinLine;             // a line of standard input
    std::function<bool()> stdinIsTerminal;              // secrets are then asked without echo
    std::function<db::Progress&()> progress;            // long work's progress; none when unset
};

// The progress of `io`, or one that shows nothing.
inline db::Progress& progressOf(Io const& io)
{
    return io.progress ? io.progress() : db::noProgress();
}

// Runs one command line (without the program name). Exit status: 0 success, 2 bad input
// or refusal (one line on the error stream), 1 any other failure.
int run(QStringList const& args, Io const& io);

} // namespace orbalt::admin
