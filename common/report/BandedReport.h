#pragma once
// The banded report engine. A layout derives from BandedReport, fills its bands and hands out
// its records; render() places the bands on pages and passes each finished page to a sink.
//
// Order on a page: page header (every page), title (first page only), column header (every
// page), then per record the headers of the groups whose key changed, the detail band and the
// sub-detail bands of the record; group footers close a group; the summary follows the last
// record; the page footer sits at the foot of every page.

#include "Band.h"
#include "Page.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <vector>

namespace orbalt::report {

struct ReportContext {
    QString companyName;
    QDate printDate = QDate::currentDate();
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString pageCaption = QStringLiteral("Page");     // before the page number
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QStringList fontFamilies = defaultFontFamilies();

    bool rightToLeft() const { return direction == Qt::RightToLeft; }
    // A Latin family first, then families with Arabic glyphs.
    static QStringList defaultFontFamilies();
};

class BandedReport {
public:
    explicit BandedReport(PageSetup setup = {});
    virtual ~BandedReport();
    BandedReport(BandedReport const&) = delete;
    BandedReport& operator=(BandedReport const&) = delete;

    PageSetup const& pageSetup() const { return m_setup; }
    ReportContext& context() { return m_context; }
    ReportContext const& context() const { return m_context; }
    // Width of every band: the printable width.
    double bandWidth() const { return m_setup.printable().width(); }

    // Renders every page into the sink and returns how many there were. A report without
    // records renders no page at all.
    int render(PageSink& sink);

    struct Group {
        Band header;
        Band footer;
    };

    Band pageHeader, title, columnHeader, detail, subDetail, pageFooter, summary;
    std::vector<Group> groups;      // outermost first; keys come from groupKey(level)

protected:
    virtual void beforeRender() {}
    // Moves to the next record; false when there is none. Called once before the first record.
    virtual bool nextRecord() = 0;
    // Key of a group level for the current record; a change starts a new group. A footer
    // prints after the next record was read, so footer hooks use what earlier hooks kept.
    virtual QVariant groupKey(int level) const;
    // Sub-detail records of the current record: first is true for the first call per record.
    virtual bool nextSubRecord(bool first);
    virtual void afterRender() {}

    int pageNumber() const { return m_pageNo; }

private:
    void startPage();
    void finishPage();
    void printBand(Band& band);
    void printHeaderBand(Band& band);
    void place(Band& band, double top);
    QFont const& font(double pointSize, bool bold);
    QString systemText(SystemField field) const;

    PageSetup m_setup;
    ReportContext m_context;
    PageSink* m_sink = nullptr;
    Page m_page;
    int m_pageNo = 0;
    double m_y = 0;
    bool m_pageHasBody = false;     // something besides the headers was placed
    QHash<int, QFont> m_fonts;
};

} // namespace orbalt::report
