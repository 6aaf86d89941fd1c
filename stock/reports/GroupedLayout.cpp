/*
 * Lays grouped data out on a banded report. Each group opens a new page with a header of caption
 * and value pairs and column titles, prints one detail band per line, and closes with up to twelve
 * footer lines under a rule. nextRecord pulls groups one at a time from m_source, and groupKey
 * returns a counter that changes with each group, so the bands break there. The header and detail
 * bands read m_current, while the footer reads m_closing.
 */
#include "GroupedLayout.h"

#include <algorithm>

namespace orbalt::stock::reports {

namespace {
constexpr int FooterSlots = 12;

// At least four rows of three pairs; more when a group's heading has more.
int headingSlotsFor(std::vector<PrintGroup> const& groups)
{
    std::size_t most = 0;
    for (auto const& g : groups)
        most = std::max(most, g.heading.size());
    // Rounds up to whole rows of three, with at least twelve slots: 14 pairs give (14+2)/3 = 5
    // rows, so 15 slots; 7 pairs give 9, which is raised to 12.
    return std::max(12, int((most + 2) / 3) * 3);
}
} // namespace

GroupedReport::GroupedReport(QString const& title, std::span<Column const> columns, std::vector<PrintGroup> printed,
                             report::Orientation orientation, LayoutOptions const& options)
    : GroupedReport(title, columns, GroupSource(), orientation, options, headingSlotsFor(printed))
{
    // The delegated constructor left the source empty. It is set here to read m_groups by m_next,
    // which beforeRender resets to 0, so this form can render again.
    m_groups = std::move(printed);
    m_source = [this](PrintGroup& g) {
        if (m_next >= m_groups.size())
            return false;
        g = m_groups[m_next++];
        return true;
    };
}

GroupedReport::GroupedReport(QString const& title, std::span<Column const> columns, GroupSource source,
                             report::Orientation orientation, LayoutOptions const& options, int headingSlots)
    : BandedReport(report::PageSetup{orientation}), m_columns(columns), m_source(std::move(source))
{
    applyLanguage(context(), options);
    double const w = bandWidth();
    pageHeader.height = addPageHeading(pageHeader, w, title);

    Group g;
    g.header.newPageBefore = true;
    double const slotW = w / 3;
    for (int i = 0; i < headingSlots; ++i)
        addCaptionValue(g.header, QStringLiteral("H%1").arg(i), (i % 3) * slotW, (i / 3) * 5.5, slotW * 0.45, slotW * 0.55 - 1, {},
                        true);
    // The titles sit one unit below the heading rows: 12 slots make 4 rows, which puts them at y =
    // 23.
    double y = addColumnTitles(g.header, m_columns, options.language, (headingSlots / 3) * 5.5 + 1);
    g.header.height = y;
    g.header.beforePrint = [this, headingSlots, lang = options.language](report::Band& b, report::PrintEvent&) {
        auto const& h = m_current.heading;
        for (int i = 0; i < headingSlots; ++i) {
            bool used = i < int(h.size());
            b[QStringLiteral("H%1Caption").arg(i)].text = used ? h[i].first : QString();
            b[QStringLiteral("H%1").arg(i)].text = used ? h[i].second : QString();
        }
        for (Column const& c : m_columns) {
            QString title = c.title(lang);
            // A group's own title replaces the language title; if a name appears twice, the last
            // entry wins.
            for (auto const& [name, text] : m_current.titles)
                if (name == QStringView(c.name))
                    title = text;
            b.setText(QStringLiteral("Title") + QString::fromUtf16(c.name), title);
        }
    };
    for (int i = 0; i < FooterSlots; ++i)
        g.footer.addText(QStringLiteral("F%1").arg(i), QRectF(0, 1 + i * 5, w, 5)).strong();
    g.footer.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    g.footer.beforePrint = [this](report::Band& b, report::PrintEvent&) {
        // The footer prints after the next group's record was read: it shows the one it closes.
        QStringList const& f = m_closing;
        for (int i = 0; i < FooterSlots; ++i)
            b.setText(QStringLiteral("F%1").arg(i), f.value(i));
        // The band shrinks to the footer's lines. Lines past twelve are dropped, and slots with no
        // line print empty.
        b.height = 2 + 5 * std::min<int>(int(f.size()), FooterSlots);
    };
    g.footer.height = 2 + 5 * FooterSlots;
    groups.push_back(std::move(g));

    detail.height = 5;
    addColumnCells(detail, m_columns, 0, 5);
    detail.beforePrint = [this](report::Band& b, report::PrintEvent& e) {
        if (m_line < 0) {
            e.print = false;   // a group without lines
            return;
        }
        setColumnCells(b, m_columns, m_current.lines[size_t(m_line)]);
    };
}

void GroupedReport::beforeRender()
{
    m_next = 0;
    m_groupNo = 0;
    m_line = -1;
    m_started = false;
}

bool GroupedReport::nextRecord()
{
    // Inside a group with lines, each call moves one line on. Otherwise the group's footer becomes
    // m_closing and the next group is pulled. For example, group A with two lines followed by
    // group B with none gives the records (A,0), (A,1), (B,-1), then false, with group numbers 0,
    // 0, 1.
    if (m_started && m_line >= 0 && m_line + 1 < int(m_current.lines.size())) {
        ++m_line;
        return true;
    }
    if (m_started)
        m_closing = std::move(m_current.footer);
    PrintGroup next;
    if (!m_source(next)) {
        m_line = -1;
        return false;
    }
    if (m_started)
        ++m_groupNo;
    m_started = true;
    m_current = std::move(next);
    m_line = m_current.lines.empty() ? -1 : 0;
    return true;
}

QVariant GroupedReport::groupKey(int) const
{
    return m_groupNo;
}

} // namespace orbalt::stock::reports
