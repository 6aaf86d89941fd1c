#pragma once
// Progress of a long command on the terminal: one line on standard error, redrawn in place,
// drawn only when standard error is a terminal (never into a file or a pipe). While the work
// runs, Ctrl+C asks it to stop at its next safe point; a second Ctrl+C ends the program at once.

#include "db/Progress.h"

#include <QElapsedTimer>

namespace orbalt::admin {

class TerminalProgress : public db::Progress {
public:
    TerminalProgress();
    ~TerminalProgress() override;

    void begin(QString const& text, qint64 total) override;
    bool advance(qint64 done) override;
    void end() override;

private:
    void draw(qint64 done);

    bool m_terminal;
    bool m_watching = false;
    QString m_text;
    qint64 m_total = 0;
    QElapsedTimer m_drawn;
};

} // namespace orbalt::admin
