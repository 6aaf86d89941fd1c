#pragma once
// A report, a PDF or a workbook that cannot be made or read.

#include <QString>
#include <stdexcept>

namespace orbalt::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(QString const& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace orbalt::report
