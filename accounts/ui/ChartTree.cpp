#include "ChartTree.h"

#include <QDropEvent>
#include <QMimeData>

namespace orbalt::accounts {

ChartTree::ChartTree(QWidget* parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

QString ChartTree::accountOf(QTreeWidgetItem const* item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void ChartTree::setMovable(bool movable)
{
    setDragDropMode(movable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

namespace {
const QString accountFormat = QStringLiteral("application/x-orbalt-account");
}

// The tree's own drag data, with the dragged account's number beside it.
QMimeData* ChartTree::mimeData(QList<QTreeWidgetItem*> const& items) const
{
    QMimeData* data = QTreeWidget::mimeData(items);
    if (data && items.size() == 1)
        data->setData(accountFormat, accountOf(items.first()).toUtf8());
    return data;
}

QString ChartTree::draggedAccount(QMimeData const* mime)
{
    return mime ? QString::fromUtf8(mime->data(accountFormat)) : QString();
}

// Only onto another node: the space between nodes or below them names no parent.
QTreeWidgetItem* ChartTree::dropTarget(QDropEvent const* event) const
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QString const dragged = draggedAccount(event->mimeData());
    return target && !dragged.isEmpty() && accountOf(target) != dragged ? target : nullptr;
}

void ChartTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    if (!dropTarget(event))
        event->ignore();
}

void ChartTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = dropTarget(event);
    // Accepted without a move action, so that the view removes no node of its own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target)
        return;
    QString const accNo = draggedAccount(event->mimeData());
    QString const upNo = accountOf(target);
    QMetaObject::invokeMethod(this, [this, accNo, upNo] { emit moveRequested(accNo, upNo); }, Qt::QueuedConnection);
}

} // namespace orbalt::accounts
