#pragma once
// A look at user SQL text without running it: where its statements end and what its first
// word is. Quotes, double-quoted names, PostgreSQL dollar quotes and comments are skipped.

#include <QString>

namespace orbalt::builder {

struct SqlShape {
    QString statement;      // the text without a final ";" and the blanks and comments after it
    QString firstWord;      // upper case; empty for an empty text
    bool single = true;     // false when a ";" is followed by another statement
};

SqlShape sqlShape(QString const& sql);

} // namespace orbalt::builder
