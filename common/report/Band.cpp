/*
 * Builds a band's elements and finds them by name. Each add method appends a filled Element and
 * returns a reference to it for chained setters. That reference holds only until the next add,
 * since push_back may reallocate. find and operator[] search in insertion order, so a duplicate
 * name resolves to the first element added.
 */
#include "Band.h"

#include <stdexcept>

namespace orbalt::report {

Element& Band::addText(QString name, QRectF rect, QString text, Qt::Alignment alignment)
{
    Element e;
    e.name = std::move(name);
    e.rect = rect;
    e.text = std::move(text);
    // A vertical flag in the caller's alignment is kept. Without one the text is centred
    // vertically, so AlignRight becomes AlignRight|AlignVCenter.
    e.alignment = alignment | ((alignment & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter);
    elements.push_back(std::move(e));
    return elements.back();
}

Element& Band::addBox(QRectF rect, QRgb fill, QRgb frame)
{
    Element e;
    e.kind = PageItem::Kind::Box;
    e.rect = rect;
    e.fill = fill;
    e.frame = frame;
    elements.push_back(std::move(e));
    return elements.back();
}

Element& Band::addLine(QPointF from, QPointF to, double penWidth)
{
    Element e;
    e.kind = PageItem::Kind::Line;
    e.rect = QRectF(from, to);
    e.penWidth = penWidth;
    elements.push_back(std::move(e));
    return elements.back();
}

Element* Band::find(QStringView name)
{
    for (auto& e : elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

Element& Band::operator[](QStringView name)
{
    if (Element* e = find(name))
        return *e;
    throw std::logic_error("report band has no element " + name.toString().toStdString());
}

} // namespace orbalt::report
