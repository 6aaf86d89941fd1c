/*
 * Scans user SQL once, left to right, to find the first ";" that ends a statement and the
 * statement's first word, without running it. Each helper returns the index just past a construct
 * that starts at the given position, or that position unchanged. sqlShape tries comments first and
 * then quoted text, and reads only the characters neither helper took as SQL. An unclosed comment
 * or quote runs to the end of the text, so no ";" inside it ever counts.
 */
#include "SqlText.h"

namespace orbalt::builder {

namespace {

// Index just past a comment starting at i, or i when there is none.
qsizetype skipComment(QString const& s, qsizetype i)
{
    if (s.mid(i, 2) == u"--") {
        qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? s.size() : end + 1;
    }
    if (s.mid(i, 2) == u"/*") {
        qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

// Index just past a quoted text starting at i, or i when there is none.
qsizetype skipQuoted(QString const& s, qsizetype i)
{
    QChar const c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
        QChar const close = c == u'[' ? u']' : c;
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == close) {
                // Two closers in a row stand for one literal closer, so 'it''s' is a single span.
                // A backslash escapes nothing, so 'a\' ends at its second quote. Brackets get no
                // doubling: "]]" ends the span at its first "]".
                if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {   // doubled quote
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (c == u'$') {   // $tag$ ... $tag$
        qsizetype j = i + 1;
        while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
            ++j;
        // The tag may be empty, as in $$, or a run of letters, digits and underscores ending in
        // "$" that does not start with a digit, so $1$ is not taken for a quote.
        if (j < s.size() && s[j] == u'$' && (j == i + 1 || !s[i + 1].isDigit())) {
            QString const tag = s.mid(i, j - i + 1);
            // The body ends at the next copy of the whole tag, e.g. $q$ ... $q$. An unclosed body
            // takes the rest of the text.
            qsizetype end = s.indexOf(tag, j + 1);
            return end < 0 ? s.size() : end + tag.size();
        }
    }
    return i;
}

} // namespace

SqlShape sqlShape(QString const& sql)
{
    SqlShape shape;
    qsizetype end = -1;   // the first ";" outside quotes and comments
    qsizetype i = 0;
    while (i < sql.size()) {
        if (qsizetype j = skipComment(sql, i); j != i) {
            i = j;
            continue;
        }
        if (qsizetype j = skipQuoted(sql, i); j != i) {
            i = j;
            continue;
        }
        if (sql[i] == u';') {
            if (end < 0)
                end = i;
        } else if (!sql[i].isSpace()) {
            // A non-blank character after the end, outside comments and quotes, starts a second
            // statement, and the scan stops there. A second ";" with only blanks around it, as in
            // "SELECT 1;;", keeps the text single.
            if (end >= 0) {
                shape.single = false;
                break;
            }
            if (shape.firstWord.isEmpty() && sql[i].isLetter()) {
                qsizetype j = i;
                while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                    ++j;
                shape.firstWord = sql.mid(i, j - i).toUpper();
                i = j;
                continue;
            }
            // A first token that is no letter, such as "(" in "(SELECT 1)", becomes the first word
            // as that one character.
            if (shape.firstWord.isEmpty())
                shape.firstWord = QString(sql[i]);
        }
        ++i;
    }
    // With no ";" the whole text is the statement, trailing comments and blanks included.
    shape.statement = end < 0 ? sql : sql.left(end);
    return shape;
}

} // namespace orbalt::builder
