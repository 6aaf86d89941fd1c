#pragma once
// A lines grid that asks before the user comes in: the window may first have to save the
// header the lines belong to, or refuse.

#include <QTableView>
#include <functional>

namespace orbalt::ui {

class EntryGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Runs before the grid takes the focus or a click; false keeps the user out of the grid.
    std::function<bool()> entering;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace orbalt::ui
