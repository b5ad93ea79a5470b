/*
 * Shows the list's rows through Qt's tree view while leaving the painting, and the first say on
 * left presses and a plain F2, to the list. A paint event stores the area to redraw in m_exposed,
 * QTreeView then calls drawRow for the rows in it, and drawRow hands that area to the list's
 * PaintRow. Presses and keys the list does not take go on to QTreeView.
 */
#include "uiframework/lists/ui_od_list_tree_view.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include "uiframework/lists/ui_od_list_ctrl.h"

CUIODListTreeView::CUIODListTreeView(CUIODListCtrl* list)
    : QTreeView(list)
    , m_list(list)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Qt then lays out the rows from one measured height, so rows of differing heights would be
    // placed wrongly.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setFirstSectionMovable(true);
    header()->setMinimumSectionSize(0);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CUIODListTreeView::selectAll()
{
    QItemSelectionModel* selection = selectionModel();
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    const bool many = selectionMode() == ExtendedSelection || selectionMode() == MultiSelection;
    if (!selection || !many) {
        QTreeView::selectAll();
        return;
    }
    if (rows == 0 || columns == 0)
        return;
    selection->select(QItemSelection(model()->index(0, 0), model()->index(rows - 1, columns - 1)),
                      QItemSelectionModel::ClearAndSelect);
}

void CUIODListTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row starts at the viewport's left edge and reaches the farther of the viewport's right
    // edge and the last column's end: a viewport 500 wide with columns of 800 scrolled by 200
    // gives max(500, 600) = 600.
    const QRect row(0, option.rect.top(), std::max(viewport()->width(), header()->length() - header()->offset()),
                    option.rect.height());
    m_list->PaintRow(*painter, row, index.row(), m_exposed.isValid() ? m_exposed : viewport()->rect());
}

void CUIODListTreeView::mousePressEvent(QMouseEvent* event)
{
    // The list is given the point in its own coordinates, so the event's point goes there by way
    // of the screen.
    const QPoint point = m_list->mapFromGlobal(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton && m_list->OnViewMousePress(point, event->modifiers()))
        return;
    QTreeView::mousePressEvent(event);
}

void CUIODListTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        m_list->OnEditKey();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CUIODListTreeView::paintEvent(QPaintEvent* event)
{
    m_exposed = event->rect();
    QTreeView::paintEvent(event);
    // An invalid rectangle makes drawRow fall back to the whole viewport when it is called outside
    // a paint event.
    m_exposed = QRect();
    if (model() && model()->rowCount() == 0) {
        const QString text = m_list->GetEmptyText();
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}
