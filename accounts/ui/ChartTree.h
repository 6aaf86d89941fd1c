#pragma once
// The chart window's tree: a node dropped onto another asks to put that account under the
// other one. The tree never moves its own nodes; it is rebuilt from the chart once the data
// module has saved the move.

#include <QTreeWidget>

namespace orbalt::accounts {

class ChartTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ChartTree(QWidget* parent = nullptr);
    // The account number a node stands for.
    static QString accountOf(QTreeWidgetItem const* item);
    // Drags allowed or not (a read-only year).
    void setMovable(bool movable);

signals:
    // Asked after the drag has ended, so that a refusal's message box does not sit inside it.
    void moveRequested(QString const& accNo, QString const& upNo);

protected:
    QMimeData* mimeData(QList<QTreeWidgetItem*> const& items) const override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static QString draggedAccount(QMimeData const* mime);
    QTreeWidgetItem* dropTarget(QDropEvent const* event) const;
};

} // namespace orbalt::accounts
