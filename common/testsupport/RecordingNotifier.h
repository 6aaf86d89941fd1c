/*
 * Logs each Notifier call in order as a Message with its kind, text and caption, for tests to read
 * through log() or texts(); ask() takes its answers from a queue filled by answer().
 */
#pragma once
// A Notifier for tests: records every message and answers questions from a queue.

#include "db/Notifier.h"

#include <QList>
#include <QStringList>

namespace orbalt::test {

class RecordingNotifier : public db::Notifier {
public:
    struct Message {
        QString kind;   // "inform", "warn", "error", "ask", "locked"
        QString text;
        QString caption;
    };

    void inform(QString const& text, QString const& caption = {}) override { m_log.append({"inform", text, caption}); }
    void warn(QString const& text, QString const& caption = {}) override { m_log.append({"warn", text, caption}); }
    void error(QString const& text, QString const& caption = {}) override { m_log.append({"error", text, caption}); }
    bool ask(QString const& text, QString const& caption = {}) override
    {
        m_log.append({"ask", text, caption});
        // Answers are taken first in, first out, and once the queue is empty every question is
        // answered no.
        return m_answers.isEmpty() ? false : m_answers.takeFirst();
    }
    // A locked record has no text, so texts() gives an empty string for it.
    void recordLocked() override { m_log.append({"locked", {}, {}}); }

    void answer(bool yes) { m_answers.append(yes); }
    QList<Message> const& log() const { return m_log; }
    QStringList texts() const
    {
        QStringList t;
        for (auto const& m : m_log)
            t << m.text;
        return t;
    }
    void clear() { m_log.clear(); }

private:
    QList<Message> m_log;
    QList<bool> m_answers;
};

} // namespace orbalt::test
