#pragma once
// A person watching long work who stops it at a given step of a given stage (stages counted
// from 1), recording what the work reported.

#include "db/Progress.h"

#include <QStringList>
#include <vector>

namespace orbalt::test {

class CancelAt : public db::Progress {
public:
    explicit CancelAt(qint64 step, int stage = 1) : m_step(step), m_stage(stage) {}

    void begin(QString const& text, qint64 total) override
    {
        ++m_stages;
        texts << text;
        totals.push_back(total);
    }
    bool advance(qint64 done) override
    {
        steps.push_back(done);
        stopped = stopped || (m_stages == m_stage && done >= m_step);
        return !stopped;
    }
    void end() override { ++ended; }

    QStringList texts;
    std::vector<qint64> totals, steps;
    bool stopped = false;
    int ended = 0;

private:
    qint64 m_step;
    int m_stage;
    int m_stages = 0;
};

} // namespace orbalt::test
