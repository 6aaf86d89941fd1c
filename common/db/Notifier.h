#pragma once
// The only way a rule talks to a person. The programs show message boxes in the active
// language; tests record what was said and answer questions from a script.

#include "EngineError.h"

#include <QString>
#include <functional>

namespace orbalt::db {

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void inform(QString const& text, QString const& caption = {}) = 0;
    virtual void warn(QString const& text, QString const& caption = {}) = 0;
    virtual void error(QString const& text, QString const& caption = {}) = 0;
    virtual bool ask(QString const& text, QString const& caption = {}) = 0;   // Yes / No
    virtual void recordLocked() = 0;                                          // the record-locked window
};

// Runs an action of a window or command: a refusal (Abort) is silent, an engine error is told
// with its message. Returns whether the action went through.
inline bool attempt(Notifier& notifier, std::function<void()> const& action)
{
    try {
        action();
        return true;
    } catch (Abort const&) {
        return false;
    } catch (EngineError const& e) {
        notifier.error(e.message());
        return false;
    }
}

} // namespace orbalt::db
