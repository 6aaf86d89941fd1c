#pragma once
// A saved user report: four plain-text files B.sql, B.Tbl, B.Exp and B.Als (lines ending in
// CR LF) in the data root's SqlFiles folder, B being the report's name.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>

namespace orbalt::builder {

// A refusal of a report name or file; nothing was written.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(QString const& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The four option lines of B.Tbl.
struct ReportOptions {
    QString title;
    bool includeDate = false;
    bool gridLines = false;
    bool landscape = false;

    QStringList lines() const;
    // Missing lines keep their defaults: a file with fewer than four lines still loads.
    static ReportOptions fromLines(QStringList const& lines);
    bool operator==(ReportOptions const&) const = default;
};

inline constexpr int SummaryCount = 4;

// The summary line: labels 1-4 and expressions 1-4 (B.Exp).
struct Summary {
    std::array<QString, SummaryCount> labels;
    std::array<QString, SummaryCount> expressions;

    QStringList lines() const;
    static Summary fromLines(QStringList const& lines);
    bool operator==(Summary const&) const = default;
};

struct SavedReport {
    QString sql;
    std::optional<ReportOptions> options;   // B.Tbl; absent when the file is missing
    std::optional<Summary> summary;         // B.Exp
    std::optional<int> databaseIndex;       // B.Als: position in the builder's database list
    bool operator==(SavedReport const&) const = default;
};

// Text kept in lines (the files' and the register's form): CR LF between lines.
QString joinLines(QStringList const& lines);
QStringList splitLines(QString text);

// The base of a report name: the text before its first ".", so "Sales.sql" and "Sales" both
// name "Sales". Refuses a name that would leave the report folder (a separator, a drive, "..")
// and one that is empty, blank or longer than the register's 80 characters.
QString reportBase(QString const& name);

class ReportFolder {
public:
    explicit ReportFolder(QString dir) : m_dir(std::move(dir)) {}
    QString dir() const { return m_dir; }
    QString sqlPath(QString const& base) const;

    // Writes the four files of the report (each replaced whole); returns its base.
    QString save(QString const& name, SavedReport const& report) const;
    // Reads the report; files other than B.sql that are missing are left out. Throws when
    // B.sql cannot be read.
    SavedReport load(QString const& name) const;
    bool exists(QString const& name) const;
    // Base names of the folder's "*.sql" files, hidden ones included, in name order.
    QStringList reports() const;
    // Removes every file of the folder named base with any extension; returns how many.
    int removeFiles(QString const& name) const;

private:
    QString m_dir;
};

} // namespace orbalt::builder
