/*
 * Supplies the progress shared by work nobody watches: begin() and end() show nothing, and
 * advance() always returns true, so step() never throws Cancelled.
 */
#include "Progress.h"

namespace orbalt::db {

namespace {

class Silent : public Progress {
public:
    void begin(QString const&, qint64) override {}
    bool advance(qint64) override { return true; }
};

} // namespace

Progress& noProgress()
{
    static Silent silent;
    return silent;
}

} // namespace orbalt::db
