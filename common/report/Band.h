#pragma once
// A band: a strip of the page as wide as the printable area, with elements placed inside it
// as for a left-to-right page. A right-to-left report mirrors each element inside its band.

#include "Page.h"

#include <QRectF>
#include <functional>
#include <vector>

namespace orbalt::report {

// Texts the engine fills in when it places the band.
enum class SystemField : quint8 { None, CompanyName, PrintDate, PageNumber };

struct Element {
    QString name;                   // hooks address elements by name
    PageItem::Kind kind = PageItem::Kind::Text;
    QRectF rect;                    // inside the band; a line runs from topLeft to bottomRight
    QString text;
    double pointSize = 8;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TextDirection direction = TextDirection::Auto;
    QRgb color = 0xff000000;
    QRgb fill = 0;
    QRgb frame = 0;
    double penWidth = 0.2;
    SystemField field = SystemField::None;
    bool visible = true;
    bool elide = false;             // a text wider than its place ends in "…"
    bool shrink = false;            // a text wider than its place is set smaller (to 6 points), then cut
    bool keepAlignment = false;     // not mirrored in a right-to-left report (number columns)

    Element& size(double points) { pointSize = points; return *this; }
    Element& strong(bool on = true) { bold = on; return *this; }
    Element& align(Qt::Alignment a) { alignment = a; return *this; }
    // A text that runs left to right in either language (numbers, dates, codes).
    Element& leftToRight() { direction = TextDirection::LeftToRight; return *this; }
    // A column of numbers: left to right, and aligned the same way in either language.
    Element& numeric() { direction = TextDirection::LeftToRight; keepAlignment = true; return *this; }
    Element& elided() { elide = true; return *this; }
    // A title that must stay whole: a wider language sets it smaller rather than over its neighbour.
    Element& shrunk() { shrink = elide = true; return *this; }
};

// Decides, just before a band is placed, whether it prints and whether it starts a new page.
struct PrintEvent {
    bool print = true;
    bool newPage = false;
};

class Band {
public:
    Band() = default;
    explicit Band(double height) : height(height) {}

    double height = 0;
    QRgb fill = 0;                  // background of the whole band; alpha 0 = none
    QRgb frame = 0;
    bool enabled = true;            // a disabled band never prints
    bool newPageBefore = false;     // begins on a fresh page unless the page holds only headers
    std::vector<Element> elements;

    std::function<void(Band&, PrintEvent&)> beforePrint;
    std::function<void(Band&)> afterPrint;

    bool isEmpty() const { return height <= 0 && elements.empty(); }

    Element& addText(QString name, QRectF rect, QString text = {}, Qt::Alignment alignment = Qt::AlignLeft);
    Element& addBox(QRectF rect, QRgb fill, QRgb frame = 0);
    Element& addLine(QPointF from, QPointF to, double penWidth = 0.2);

    // nullptr when the band has no element of that name.
    Element* find(QStringView name);
    // The named element; the name must exist.
    Element& operator[](QStringView name);
    void setText(QStringView name, QString const& text) { (*this)[name].text = text; }
    QString text(QStringView name) { return (*this)[name].text; }
};

} // namespace orbalt::report
