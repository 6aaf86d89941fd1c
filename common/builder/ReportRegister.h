#pragma once
// The register of user reports in the master database: one `RName` row per report, "Rprts" for
// the accounting program and "SRprts" for the stock program. It lists the reports the main
// window's Reports menu carries; the menu holds 20 entries.

#include "db/Database.h"

#include <QStringList>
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
    // Adds the name unless it is there already; false when it was. With enforceLimit a new name
    // beyond the limit throws RegisterFull; the count and the insert are one transaction.
    bool add(QString const& name, bool enforceLimit);
    // Removes the name's row; false when there was none.
    bool remove(QString const& name);

private:
    db::Database& m_master;
    QString m_table;
};

} // namespace orbalt::builder
