/*
 * Pulls the text items out of rendered pages, skipping boxes and lines; Document joins its pages'
 * texts in page order.
 */
#include "Page.h"

namespace orbalt::report {

std::vector<PageText> Page::textItems() const
{
    std::vector<PageText> out;
    for (auto const& it : items)
        if (it.kind == PageItem::Kind::Text)
            out.push_back({it.text, it.rect});
    return out;
}

QStringList Page::texts() const
{
    QStringList out;
    for (auto const& it : items)
        if (it.kind == PageItem::Kind::Text)
            out << it.text;
    return out;
}

PageItem const* Page::findText(QString const& text) const
{
    for (auto const& it : items)
        if (it.kind == PageItem::Kind::Text && it.text == text)
            return &it;
    return nullptr;
}

QStringList Document::texts() const
{
    QStringList out;
    for (auto const& p : m_pages)
        out += p.texts();
    return out;
}

} // namespace orbalt::report
