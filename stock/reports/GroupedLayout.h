#pragma once
// A report of groups printed a page each (an item's card, a transaction's document): the
// group's heading as caption and value pairs, its lines under column titles, and footer
// lines. The stock documents and cards lay their computed rows out through it.

#include "StockLayout.h"

namespace orbalt::stock::reports {

struct PrintGroup {
    std::vector<std::pair<QString, QString>> heading;   // caption, value
    std::vector<QStringList> lines;                     // one text per column
    QStringList footer;
};

class GroupedReport : public report::BandedReport {
public:
    // `columns` must outlive the report.
    GroupedReport(QString const& title, std::span<Column const> columns, std::vector<PrintGroup> groups,
                  report::Orientation orientation, LayoutOptions const& options);

    std::vector<PrintGroup> const& printGroups() const { return m_groups; }

protected:
    void beforeRender() override;
    bool nextRecord() override;
    QVariant groupKey(int level) const override;

private:
    std::span<Column const> m_columns;
    std::vector<PrintGroup> m_groups;
    size_t m_group = 0;
    size_t m_closing = 0;                   // the group a footer closes
    int m_line = -1;                        // -1: the group's first record, before its lines
    bool m_started = false;
};

} // namespace orbalt::stock::reports
