#pragma once
// What a rendered report is: pages of positioned texts, boxes and lines in millimetres.
// Painting, PDF, printing and the preview all read this; tests read the texts directly.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace orbalt::report {

enum class Orientation { Portrait, Landscape };

// A4 with equal margins; every length in millimetres.
struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double margin = 10.0;

    QSizeF paperSize() const { return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210); }
    QRectF printable() const
    {
        QSizeF p = paperSize();
        return QRectF(margin, margin, p.width() - 2 * margin, p.height() - 2 * margin);
    }
};

// How a text runs: Auto follows the report's language; numbers and dates are fixed left to right
// so that signs and separators stay where a reader expects them in either language.
enum class TextDirection : quint8 { Auto, LeftToRight, RightToLeft };

struct PageItem {
    enum class Kind : quint8 { Text, Box, Line };
    Kind kind = Kind::Text;
    QRectF rect;                    // on the page; a line runs from topLeft to bottomRight
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TextDirection direction = TextDirection::LeftToRight;   // resolved: never Auto on a page
    QRgb color = 0xff000000;        // text or line colour
    QRgb fill = 0;                  // box fill; alpha 0 = none
    QRgb frame = 0;                 // box frame; alpha 0 = none
    double penWidth = 0.2;
};

// A text as drawn, for tests and text export.
struct PageText {
    QString text;
    QRectF rect;
};

struct Page {
    int number = 0;                 // 1-based
    QSizeF size;                    // paper size
    std::vector<PageItem> items;    // in drawing order

    std::vector<PageText> textItems() const;
    QStringList texts() const;
    // The first text item equal to text; nullptr when none.
    PageItem const* findText(QString const& text) const;
};

// Receives the pages of a report one by one, in order.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page&& page) = 0;
};

// Keeps every page (preview, tests).
class Document : public PageSink {
public:
    void addPage(Page&& page) override { m_pages.push_back(std::move(page)); }
    std::vector<Page> const& pages() const { return m_pages; }
    std::vector<Page>& pages() { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    // Every text of every page, in order.
    QStringList texts() const;

private:
    std::vector<Page> m_pages;
};

} // namespace orbalt::report
