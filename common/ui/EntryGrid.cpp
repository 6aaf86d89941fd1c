/*
 * Calls the entering hook before focus or a mouse press reaches the grid; a refusal drops the
 * focus or discards the press.
 */
#include "ui/EntryGrid.h"

namespace orbalt::ui {

void EntryGrid::focusInEvent(QFocusEvent* event)
{
    if (entering && !entering()) {
        clearFocus();
        return;
    }
    QTableView::focusInEvent(event);
}

void EntryGrid::mousePressEvent(QMouseEvent* event)
{
    if (entering && !entering())
        return;
    QTableView::mousePressEvent(event);
}

} // namespace orbalt::ui
