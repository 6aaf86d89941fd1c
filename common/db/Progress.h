#pragma once
// Progress of long work (report pages, imports, migration, closing): the work tells how far it
// is, and learns at its safe points whether the person asked to stop. Stopping throws
// Cancelled; the work then keeps nothing of what it did (its transaction rolls back, its
// unfinished file is removed). Windows show a progress dialog, the command line a line on a
// terminal.

#include <QString>
#include <stdexcept>

namespace orbalt::db {

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") {}
};

class Progress {
public:
    virtual ~Progress() = default;
    // A stage of the work: what it does and how many steps it has (0: not known ahead).
    virtual void begin(QString const& text, qint64 total) = 0;
    // `done` steps of the stage are done; false when the person asked to stop.
    virtual bool advance(qint64 done) = 0;
    // The work is over, finished or not.
    virtual void end() {}

    // advance(), throwing Cancelled when asked to stop.
    void step(qint64 done)
    {
        if (!advance(done))
            throw Cancelled();
    }
};

// Shows nothing and never stops: for callers without a person watching.
Progress& noProgress();

} // namespace orbalt::db
