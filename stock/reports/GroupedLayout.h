#pragma once
// A report of groups printed a page each (an item's card, a transaction's document): the
// group's heading as caption and value pairs, its lines under column titles, and footer
// lines. The stock documents and cards lay their computed rows out through it.

#include "StockLayout.h"

#include <functional>

namespace orbalt::stock::reports {

struct PrintGroup {
    std::vector<std::pair<QString, QString>> heading;   // caption, value
    std::vector<QStringList> lines;                     // one text per column
    QStringList footer;
    // Column titles of this group where they differ from the columns' own: column name, title.
    std::vector<std::pair<QString, QString>> titles;
};

// Gives the next group to print; false when there is none. Pulled as the pages are laid out,
// so that a long report never holds more than one group.
using GroupSource = std::function<bool(PrintGroup&)>;

class GroupedReport : public report::BandedReport {
public:
    // `columns` must outlive the report.
    GroupedReport(QString const& title, std::span<Column const> columns, std::vector<PrintGroup> groups,
                  report::Orientation orientation, LayoutOptions const& options);
    // Groups pulled from a source; such a report renders once. The heading holds
    // `headingSlots` caption and value pairs, three to a row.
    GroupedReport(QString const& title, std::span<Column const> columns, GroupSource source,
                  report::Orientation orientation, LayoutOptions const& options, int headingSlots = 12);

protected:
    void beforeRender() override;
    bool nextRecord() override;
    QVariant groupKey(int level) const override;

private:
    std::span<Column const> m_columns;
    std::vector<PrintGroup> m_groups;       // when not pulled from a source
    size_t m_next = 0;
    GroupSource m_source;
    PrintGroup m_current;
    QStringList m_closing;                  // the footer of the group a footer band closes
    qulonglong m_groupNo = 0;
    int m_line = -1;                        // -1: the group's first record, before its lines
    bool m_started = false;
};

} // namespace orbalt::stock::reports
