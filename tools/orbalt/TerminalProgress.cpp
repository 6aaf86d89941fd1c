/*
 * Implements the terminal progress line: begin installs a SIGINT handler and draws at once,
 * advance redraws at most every 100 ms and reports whether a stop was asked, and end restores the
 * previous handler and clears the line.
 */
#include "TerminalProgress.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace orbalt::admin {

namespace {

std::atomic<bool> stopAsked{false};
void (*previousHandler)(int) = SIG_DFL;

extern "C" void askToStop(int)
{
    // exchange returns the earlier value, so only a second Ctrl+C restores the default action and
    // raises the signal again, ending the program.
    if (stopAsked.exchange(true)) {   // asked twice: stop now
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

} // namespace

TerminalProgress::TerminalProgress() : m_terminal(::isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress()
{
    end();
}

void TerminalProgress::begin(QString const& text, qint64 total)
{
    m_text = text;
    m_total = total;
    if (!m_watching) {
        stopAsked = false;
        previousHandler = std::signal(SIGINT, askToStop);
        m_watching = true;
    }
    m_drawn.invalidate();
    draw(0);
}

bool TerminalProgress::advance(qint64 done)
{
    if (!m_drawn.isValid() || m_drawn.elapsed() >= 100)
        draw(done);
    return !stopAsked;
}

void TerminalProgress::end()
{
    if (!m_watching)
        return;
    std::signal(SIGINT, previousHandler);
    m_watching = false;
    if (m_terminal) {
        std::fputs("\r\033[K", stderr);   // the line is cleared for what the command says next
        std::fflush(stderr);
    }
}

void TerminalProgress::draw(qint64 done)
{
    if (!m_terminal)
        return;
    // With a total, the line shows a whole percentage (250 of 1000 gives 25%); without one, it
    // shows the count.
    QString line = m_total > 0 ? QStringLiteral("%1: %2%").arg(m_text).arg(done * 100 / m_total)
                               : QStringLiteral("%1: %2").arg(m_text).arg(done);
    std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
    m_drawn.start();
}

} // namespace orbalt::admin
