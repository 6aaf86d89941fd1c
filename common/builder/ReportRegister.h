#pragma once
// The register of user reports in the master database: one row per report, "Rprts" for the
// accounting program and "SRprts" for the stock program. It lists the reports the main
// window's Reports menu carries (the menu holds 20 entries) and keeps each report itself, so
// that a report saved on one workstation of a shared server runs on all of them. The report
// folder's files are the workstation's own copy.

#include "ReportFiles.h"

#include "db/Database.h"

#include <QStringList>
#include <functional>
#include <stdexcept>

namespace orbalt::builder {

inline constexpr int MaxUserReports = 20;

// A save refused because the register already holds MaxUserReports reports.
struct RegisterFull : std::runtime_error {
    RegisterFull() : std::runtime_error("register full") {}
};

class ReportRegister {
public:
    ReportRegister(db::Database& master, QString table) : m_master(master), m_table(std::move(table)) {}
    QString table() const { return m_table; }

    // Names in table order, blank ones included.
    QStringList names();
    bool contains(QString const& name);
    // Keeps the report under its name: a new row, or the report of the row there replaced;
    // true when the name is new. With enforceLimit a new name beyond the limit throws
    // RegisterFull. The count, the row and `alsoWrite` (the local files) are one transaction:
    // when alsoWrite throws, nothing is saved.
    bool save(QString const& name, SavedReport const& report, bool enforceLimit, std::function<void()> const& alsoWrite = {});
    // The report kept with the name; nullopt when there is no such row or its row was made
    // before the register kept reports.
    std::optional<SavedReport> find(QString const& name);
    // Takes into rows without a report the report of the same name from the folder's files
    // (rows made before the register kept reports); returns how many it took.
    int adoptFiles(ReportFolder const& folder);
    // Removes the name's row; false when there was none.
    bool remove(QString const& name);

private:
    // False on a master made before the register kept reports, until a session that may
    // change it opens it (store::upgradeMaster).
    bool keepsReports();

    db::Database& m_master;
    QString m_table;
    std::optional<bool> m_keepsReports;
};

// The report of that name: the register's, else the folder's files (a report saved before
// the register kept reports). Throws ReportFileError naming the file when neither has it.
SavedReport loadReport(ReportRegister& reg, ReportFolder const& folder, QString const& name);

} // namespace orbalt::builder
