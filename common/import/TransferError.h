#pragma once
// A refused file: the line of its first bad row and why.

#include <QString>
#include <stdexcept>

namespace orbalt::import {

class TransferError : public std::runtime_error {
public:
    // `line` 1 is the header; 0 the file as a whole.
    TransferError(int line, QString const& reason);
    int line() const { return m_line; }
    QString reason() const { return m_reason; }
    QString message() const;      // "line 4: …"

private:
    int m_line;
    QString m_reason;
};

// A file's text as a message quotes it: at most a short prefix, on one line.
QString excerpt(QStringView text);

} // namespace orbalt::import
