// The list's delegate: row heights and cell widths for the details view (so automatic column widths and uniform
// rows follow the list's fonts and views), the usual look in the icon views.
#pragma once

#include <QtWidgets/QStyledItemDelegate>

class CUIODListCtrl;

class CUIODListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CUIODListDelegate(CUIODListCtrl* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CUIODListCtrl* m_list;
};
