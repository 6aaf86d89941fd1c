#pragma once
// Draws pages on any paint device: PDF writer, printer, preview image.

#include "Page.h"

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <memory>
#include <vector>

class QPainter;

namespace orbalt::report {

class PagePainter {
public:
    // dotsPerMm: device units per millimetre of paper (its logical DPI / 25.4); the painter's
    // origin is the paper's top-left corner.
    PagePainter(QPainter& painter, double dotsPerMm);
    ~PagePainter();
    void paint(Page const& page);

private:
    // A text shaped once (glyphs and their positions from the line's top-left corner) and
    // drawn as often as it recurs.
    struct Shaped {
        QList<QGlyphRun> runs;
        double width = 0, ascent = 0, descent = 0;
    };
    // A font of the pages, copied for this painter: pages may come from another thread, and
    // a font's cached engines must not be shared between threads.
    struct LocalFont {
        QFont source;
        QFont font;
        QRawFont raw;               // Latin face, for numbers; invalid: none
        double ascent = 0, descent = 0;
        QHash<char16_t, std::pair<quint32, double>> chars;   // glyph and advance
        QHash<QString, Shaped> shaped[2];                    // left to right, right to left
    };
    void drawText(PageItem const& item, QRectF const& r);
    bool drawSimpleText(PageItem const& item, LocalFont& f, QRectF const& r);
    Shaped const& shape(LocalFont& f, QString const& text, bool rightToLeft);
    LocalFont& localFont(QFont const& font);
    void setTextColor(QRgb color);
    void flushSimpleTexts();

    QPainter& m_painter;
    double m_dpmm;
    std::vector<std::unique_ptr<LocalFont>> m_fonts;
    LocalFont* m_lastFont = nullptr;
    // Simple texts of one font and colour gathered into one glyph run: the PDF writer's cost
    // is mostly per run, and a ledger page is hundreds of short numbers.
    LocalFont* m_batchFont = nullptr;
    QRgb m_batchColor = 0;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    std::vector<std::pair<quint32, double>> m_glyphs;   // of the text being added
};

} // namespace orbalt::report
