#include "PagePainter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace orbalt::report {

namespace {

// Characters of numbers and dates: no shaping, no bidi, no kerning worth the name. Texts made
// only of these are drawn from cached glyphs, which is most of what a long ledger prints.
bool isSimpleChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u',' || c == u'-' || c == u'/'
        || c == u':' || c == u'+' || c == u'(' || c == u')' || c == u'=';
}

QColor colorOf(QRgb rgba)
{
    return QColor::fromRgba(rgba);
}

// Top-left corner of a text of this size aligned in r, in whole device units.
QPointF alignedOrigin(QRectF const& r, Qt::Alignment a, double width, double height)
{
    double left = r.left(), top = r.center().y() - height / 2;
    if (a & Qt::AlignRight)
        left = r.right() - width;
    else if (a & Qt::AlignHCenter)
        left = r.center().x() - width / 2;
    if (a & Qt::AlignTop)
        top = r.top();
    else if (a & Qt::AlignBottom)
        top = r.bottom() - height;
    return QPointF(std::round(left), std::round(top));
}

} // namespace

PagePainter::PagePainter(QPainter& painter, double dotsPerMm) : m_painter(painter), m_dpmm(dotsPerMm) {}

PagePainter::~PagePainter() = default;

void PagePainter::paint(Page const& page)
{
    QPainter& p = m_painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    double d = m_dpmm;
    for (PageItem const& item : page.items) {
        QRectF r(item.rect.x() * d, item.rect.y() * d, item.rect.width() * d, item.rect.height() * d);
        if (item.kind != PageItem::Kind::Text)
            flushSimpleTexts();
        switch (item.kind) {
        case PageItem::Kind::Box:
            p.setPen(qAlpha(item.frame) ? QPen(colorOf(item.frame), item.penWidth * d) : QPen(Qt::NoPen));
            p.setBrush(qAlpha(item.fill) ? QBrush(colorOf(item.fill)) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        case PageItem::Kind::Line:
            p.setPen(QPen(colorOf(item.color), item.penWidth * d));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageItem::Kind::Text:
            drawText(item, r);
            break;
        }
    }
    flushSimpleTexts();
    p.restore();
}

void PagePainter::setTextColor(QRgb color)
{
    QPainter& p = m_painter;
    if (p.pen().color().rgba() != color || p.pen().style() != Qt::SolidLine)
        p.setPen(colorOf(color));
}

void PagePainter::flushSimpleTexts()
{
    if (!m_batchFont || m_indexes.isEmpty())
        return;
    setTextColor(m_batchColor);
    QGlyphRun run;
    run.setRawFont(m_batchFont->raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    m_indexes.clear();
    m_positions.clear();
}

void PagePainter::drawText(PageItem const& item, QRectF const& r)
{
    LocalFont& f = localFont(item.font);
    if (item.direction == TextDirection::LeftToRight && drawSimpleText(item, f, r))
        return;
    flushSimpleTexts();
    setTextColor(item.color);
    QPainter& p = m_painter;
    // Alignment on a page is already resolved for the language, so it is applied here as it
    // stands rather than through Qt's alignment, which would mirror it again.
    Shaped const& s = shape(f, item.text, item.direction == TextDirection::RightToLeft);
    QPointF origin = alignedOrigin(r, item.alignment, s.width, s.ascent + s.descent);
    for (QGlyphRun const& run : s.runs)
        p.drawGlyphRun(origin, run);
}

PagePainter::Shaped const& PagePainter::shape(LocalFont& f, QString const& text, bool rightToLeft)
{
    auto& cache = f.shaped[rightToLeft ? 1 : 0];
    auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    // Texts that recur (kinds, names, captions) stay; a long run of unique ones starts afresh.
    if (cache.size() > 4000)
        cache.clear();
    QTextLayout layout(text, f.font, m_painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped s;
    if (line.isValid()) {
        s.width = line.naturalTextWidth();
        s.ascent = line.ascent();
        s.descent = line.descent();
        // Glyph positions count from the text's own start, whatever the direction, in whole
        // device units (see drawSimpleText).
        double shift = line.naturalTextRect().left();
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p = QPointF(std::round(p.x() - shift), std::round(p.y()));
            run.setPositions(positions);
            s.runs << run;
        }
    }
    return *cache.insert(text, std::move(s));
}

PagePainter::LocalFont& PagePainter::localFont(QFont const& font)
{
    if (m_lastFont && m_lastFont->source == font)
        return *m_lastFont;
    for (auto& f : m_fonts)
        if (f->source == font)
            return *(m_lastFont = f.get());
    auto f = std::make_unique<LocalFont>();
    f->source = font;
    f->font.setFamilies(font.families());
    f->font.setPointSizeF(font.pointSizeF());
    f->font.setBold(font.bold());
    f->font.setItalic(font.italic());
    f->font.setHintingPreference(font.hintingPreference());
    f->raw = QRawFont::fromFont(f->font, QFontDatabase::Latin);
    if (f->raw.isValid()) {
        f->raw.setPixelSize(font.pointSizeF() * m_dpmm * 25.4 / 72.0);
        f->ascent = f->raw.ascent();
        f->descent = f->raw.descent();
    }
    m_fonts.push_back(std::move(f));
    return *(m_lastFont = m_fonts.back().get());
}

bool PagePainter::drawSimpleText(PageItem const& item, LocalFont& f, QRectF const& r)
{
    if (!f.raw.isValid())
        return false;
    for (QChar c : item.text)
        if (!isSimpleChar(c.unicode()))
            return false;
    m_glyphs.clear();
    double x = 0;
    for (QChar ch : item.text) {
        char16_t c = ch.unicode();
        auto it = f.chars.find(c);
        if (it == f.chars.end()) {
            quint32 glyph = 0;
            int count = 1;
            f.raw.glyphIndexesForChars(&ch, 1, &glyph, &count);
            QPointF advance;
            if (glyph != 0)
                f.raw.advancesForGlyphIndexes(&glyph, &advance, 1);
            it = f.chars.insert(c, {glyph, advance.x()});
        }
        if (it->first == 0)
            return false;   // the font lacks it: let the text engine find another
        m_glyphs.push_back({it->first, x});
        x += it->second;
    }
    if (m_batchFont != &f || m_batchColor != item.color) {
        flushSimpleTexts();
        m_batchFont = &f;
        m_batchColor = item.color;
    }
    // Whole device units: on a PDF page that is a fraction of a tenth of a millimetre, and the
    // positions the writer stores for every glyph come out short.
    QPointF origin = alignedOrigin(r, item.alignment, x, f.ascent + f.descent) + QPointF(0, std::round(f.ascent));
    for (auto const& [glyph, offset] : m_glyphs) {
        m_indexes.push_back(glyph);
        m_positions.push_back(QPointF(origin.x() + std::round(offset), origin.y()));
    }
    return true;
}

} // namespace orbalt::report
