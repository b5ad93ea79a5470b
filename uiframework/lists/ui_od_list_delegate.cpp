#include "uiframework/lists/ui_od_list_delegate.h"

#include <QtGui/QFontMetrics>

#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

namespace {
// The text of a cell starts this far in, and ends as far before the next column.
constexpr int kCellTextMargins = 12;
} // namespace

CUIODListDelegate::CUIODListDelegate(CUIODListCtrl* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

QSize CUIODListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.widget != m_list->GetTreeView())
        return QStyledItemDelegate::sizeHint(option, index);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    int width = QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString()) + kCellTextMargins;
    if (m_list->CellHasImage(index.row(), index.column()))
        width += m_list->GetSmallImageList() ? m_list->GetSmallImageList()->GetImageSize().width() + 2 : 18;
    return {width, m_list->MeasureItem()};
}

QWidget* CUIODListDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Cells are edited by the list's own editors (EditCell).
    return nullptr;
}
