/*
 * Lays a banded report out onto pages. render() walks the records the derived class hands out,
 * compares group keys to decide which group footers and headers print, and sends every band
 * through printBand or printHeaderBand. Those run the band's hooks and call place, which turns its
 * elements into page items at the running y. startPage and finishPage bracket each page, and the
 * page footer is pinned to the printable bottom. Finished pages go to the sink, which is held only
 * for the length of render().
 */
#include "BandedReport.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace orbalt::report {

QStringList ReportContext::defaultFontFamilies()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")};
}

BandedReport::BandedReport(PageSetup setup) : m_setup(setup) {}

BandedReport::~BandedReport() = default;

QVariant BandedReport::groupKey(int) const
{
    return {};
}

bool BandedReport::nextSubRecord(bool)
{
    return false;
}

int BandedReport::render(PageSink& sink)
{
    m_sink = &sink;
    m_pageNo = 0;
    m_fonts.clear();
    beforeRender();
    // Without a first record no page is started, so the sink receives nothing and 0 is returned.
    // beforeRender and afterRender still run.
    if (!nextRecord()) {
        afterRender();
        m_sink = nullptr;
        return 0;
    }
    startPage();
    std::vector<QVariant> keys(groups.size());
    bool first = true;
    do {
        // changed is the outermost level whose key differs from the kept one. It is 0 on the first
        // record and stays groups.size() when no key changed, so neither footers nor headers
        // print. With two levels where only level 1's key changed, changed is 1: footer 1 prints,
        // then header 1.
        int changed = int(groups.size());
        for (int level = 0; level < int(groups.size()); ++level) {
            QVariant key = groupKey(level);
            if (first || key != keys[level]) {
                changed = level;
                break;
            }
        }
        // Footers close from the deepest level up to the changed one. nextRecord has already moved
        // on, so groupKey and row data now describe the new record.
        if (!first)
            for (int level = int(groups.size()) - 1; level >= changed; --level)
                printBand(groups[level].footer);
        for (int level = changed; level < int(groups.size()); ++level) {
            // The key is kept before its header prints.
            keys[level] = groupKey(level);
            printBand(groups[level].header);
        }
        printBand(detail);
        if (!subDetail.isEmpty())
            for (bool firstSub = true; nextSubRecord(firstSub); firstSub = false)
                printBand(subDetail);
        first = false;
    } while (nextRecord());
    // After the last record every group is closed, innermost first, then the summary. finishPage
    // adds the last page's footer.
    for (int level = int(groups.size()) - 1; level >= 0; --level)
        printBand(groups[level].footer);
    printBand(summary);
    finishPage();
    afterRender();
    m_sink = nullptr;
    return m_pageNo;
}

void BandedReport::startPage()
{
    m_page = Page{};
    m_page.number = ++m_pageNo;
    m_page.size = m_setup.paperSize();
    m_y = m_setup.printable().top();
    // Headers are placed without a break check and leave this false, so the first body band never
    // breaks a page that holds only headers.
    m_pageHasBody = false;
    printHeaderBand(pageHeader);
    if (m_pageNo == 1)
        printHeaderBand(title);
    printHeaderBand(columnHeader);
}

void BandedReport::finishPage()
{
    Band& f = pageFooter;
    if (f.enabled && !f.isEmpty()) {
        PrintEvent ev;
        if (f.beforePrint)
            f.beforePrint(f, ev);
        // printBand reserves the footer's height whenever the footer is enabled, even when this
        // hook declines to print it.
        if (ev.print) {
            place(f, m_setup.printable().bottom() - f.height);
            if (f.afterPrint)
                f.afterPrint(f);
        }
    }
    m_sink->addPage(std::move(m_page));
    m_page = Page{};
}

// Headers fill the top of a page; they never break it.
void BandedReport::printHeaderBand(Band& band)
{
    if (!band.enabled || band.isEmpty())
        return;
    PrintEvent ev;
    if (band.beforePrint)
        band.beforePrint(band, ev);
    if (!ev.print)
        return;
    place(band, m_y);
    m_y += band.height;
    if (band.afterPrint)
        band.afterPrint(band);
}

void BandedReport::printBand(Band& band)
{
    if (!band.enabled || band.isEmpty())
        return;
    PrintEvent ev;
    ev.newPage = band.newPageBefore;
    if (band.beforePrint)
        band.beforePrint(band, ev);
    if (!ev.print)
        return;
    // The bottom leaves room for an enabled page footer. With a printable bottom of 287 and a 10
    // mm footer it is 277, so at y 270 an 8 mm band breaks the page. The 1e-9 tolerance keeps a
    // band that ends exactly on the bottom.
    double bottom = m_setup.printable().bottom() - (pageFooter.enabled ? pageFooter.height : 0);
    // A band taller than an empty page prints anyway rather than breaking page after page.
    if (m_pageHasBody && (ev.newPage || m_y + band.height > bottom + 1e-9)) {
        finishPage();
        startPage();
    }
    place(band, m_y);
    m_y += band.height;
    m_pageHasBody = true;
    if (band.afterPrint)
        band.afterPrint(band);
}

QFont const& BandedReport::font(double pointSize, bool bold)
{
    // Packs size in tenths of a point with the weight in the low bit: 8 pt bold gives 80*2+1 =
    // 161. Sizes that round to the same tenth share one font.
    int key = int(std::lround(pointSize * 10)) * 2 + (bold ? 1 : 0);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont f;
        f.setFamilies(m_context.fontFamilies);
        f.setPointSizeF(pointSize);
        f.setBold(bold);
        // Design metrics: the same text width on paper, in a PDF and in the preview.
        f.setHintingPreference(QFont::PreferNoHinting);
        it = m_fonts.insert(key, f);
    }
    // The reference points into the hash, which a later insert may rearrange, so callers copy the
    // font at once, as place() does.
    return *it;
}

QString BandedReport::systemText(SystemField field) const
{
    switch (field) {
    case SystemField::CompanyName: return m_context.companyName;
    case SystemField::PrintDate: return m_context.printDate.toString(m_context.dateFormat);
    // Uses the running page count, for example "Page 3"; no total is known.
    case SystemField::PageNumber: return m_context.pageCaption + u' ' + QString::number(m_pageNo);
    case SystemField::None: break;
    }
    return {};
}

namespace {

// Swaps left and right and keeps the vertical flags. Centred or justified alignments come back
// unchanged.
Qt::Alignment mirrored(Qt::Alignment a)
{
    Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    Qt::Alignment rest = a & ~Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignLeft)
        return rest | Qt::AlignRight;
    if (h & Qt::AlignRight)
        return rest | Qt::AlignLeft;
    return a;
}

// Cut to the width in millimetres. A text that fits even in the widest glyphs is not measured.
QString elidedText(QString const& text, QFont const& font, double width)
{
    constexpr double mmPerPoint = 25.4 / 72;
    // Assumes no character is wider than its point size. Ten characters at 8 pt then take at most
    // about 28.2 mm, so a 30 mm place needs no measuring.
    if (text.size() * font.pointSizeF() * mmPerPoint <= width)
        return text;
    QFontMetricsF fm(font);
    double px = width * fm.fontDpi() / 25.4;
    return fm.horizontalAdvance(text) <= px ? text : fm.elidedText(text, Qt::ElideRight, px);
}

// The largest size, down to 6 points, at which the text fits the width in millimetres.
void shrinkToFit(QFont& font, QString const& text, double width)
{
    constexpr double smallest = 6;
    while (font.pointSizeF() > smallest) {
        QFontMetricsF fm(font);
        if (fm.horizontalAdvance(text) <= width * fm.fontDpi() / 25.4)
            return;
        // Steps down by half a point, clamped at 6. At 6 points the loop ends whether or not the
        // text fits, leaving elidedText to cut it, since shrunk() also sets elide.
        font.setPointSizeF(std::max(smallest, font.pointSizeF() - 0.5));
    }
}

} // namespace

void BandedReport::place(Band& band, double top)
{
    QRectF area = m_setup.printable();
    double width = area.width();
    bool rtl = m_context.rightToLeft();
    // Lines reflect each end separately, so a right-to-left line also reverses its direction.
    auto mirrorX = [&](double x) { return area.left() + (rtl ? width - x : x); };

    if (qAlpha(band.fill) || qAlpha(band.frame)) {
        PageItem box;
        box.kind = PageItem::Kind::Box;
        box.rect = QRectF(area.left(), top, width, band.height);
        box.fill = band.fill;
        box.frame = band.frame;
        m_page.items.push_back(std::move(box));
    }
    for (Element const& e : band.elements) {
        if (!e.visible)
            continue;
        PageItem item;
        item.kind = e.kind;
        if (e.kind == PageItem::Kind::Line) {
            item.rect = QRectF(QPointF(mirrorX(e.rect.left()), top + e.rect.top()),
                               QPointF(mirrorX(e.rect.right()), top + e.rect.bottom()));
        } else {
            // A box or text is reflected by its right edge. In a 190 mm area, x 10 with width 30
            // lands at 190 − 40 = 150.
            double x = rtl ? width - (e.rect.x() + e.rect.width()) : e.rect.x();
            item.rect = QRectF(area.left() + x, top + e.rect.y(), e.rect.width(), e.rect.height());
        }
        item.color = e.color;
        item.fill = e.fill;
        item.frame = e.frame;
        item.penWidth = e.penWidth;
        if (e.kind == PageItem::Kind::Text) {
            item.text = e.field == SystemField::None ? e.text : systemText(e.field);
            // An empty text, including a system field with no value, adds no item.
            if (item.text.isEmpty())
                continue;
            item.font = font(e.pointSize, e.bold);
            // Shrinking runs before eliding, so a text is cut only if it is still too wide at 6
            // points.
            if (e.shrink)
                shrinkToFit(item.font, item.text, e.rect.width());
            if (e.elide)
                item.text = elidedText(item.text, item.font, e.rect.width());
            item.alignment = rtl && !e.keepAlignment ? mirrored(e.alignment) : e.alignment;
            item.direction = e.direction != TextDirection::Auto ? e.direction
                             : rtl                              ? TextDirection::RightToLeft
                                                                : TextDirection::LeftToRight;
        }
        m_page.items.push_back(std::move(item));
    }
}

} // namespace orbalt::report
