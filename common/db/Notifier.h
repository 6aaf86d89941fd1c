#pragma once
// The only way a rule talks to a person. The programs show message boxes in the active
// language; tests record what was said and answer questions from a script.

#include <QString>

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

} // namespace orbalt::db
