// The details view of the list (also its multi-line report and thumbnail-cell views): a flat tree view of uniform
// rows whose rows the list paints, and whose clicks and keys go to the list first (Ctrl+click editing, check-box
// cells, F2).
#pragma once

#include <QtWidgets/QTreeView>

class CUIODListCtrl;

class CUIODListTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CUIODListTreeView(CUIODListCtrl* list);

    // The rows are flat: one range selects them all (the tree's own walk visits every row).
    void selectAll() override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CUIODListCtrl* m_list;
    QRect m_exposed; // the part of the viewport the paint event in progress draws
};
