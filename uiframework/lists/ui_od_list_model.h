// The model behind the list's views: one row per item, in the order shown, each row the item's record (the list
// owns the records); one column per list column, with the headings and the filter marks. Roles answer what the
// icon views draw; the details view is painted by the list from the records directly.
#pragma once

#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtGui/QIcon>

class CBaseUIListCtrlData;
class CUIODListCtrl;

class CUIODListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CUIODListModel(CUIODListCtrl* list);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    CBaseUIListCtrlData* RecordAt(int row) const;
    const std::vector<CBaseUIListCtrlData*>& Rows() const { return m_rows; }
    int FindRow(const CBaseUIListCtrlData* record) const;

    void InsertRow(int row, CBaseUIListCtrlData* record);
    void RemoveRow(int row);
    void RemoveAllRows();
    // The same records in a new order: selections and the current item follow their records.
    void ReorderRows(std::vector<CBaseUIListCtrlData*> rows);
    // Another set of rows (group rows added or removed): the views start afresh.
    void ResetRows(std::vector<CBaseUIListCtrlData*> rows);

    void InsertColumn(int column, const QString& heading, int format);
    void RemoveAllColumns();
    void SetHeading(int column, const QString& heading);
    QString GetHeading(int column) const;
    void SetFormat(int column, int format);
    void SetHeaderImage(int column, int image);
    int GetHeaderImage(int column) const;
    void RowChanged(int row);
    void AllRowsChanged();

private:
    struct CColumn
    {
        QString heading;
        int format = 0;
        int image = -1;
    };

    CUIODListCtrl* m_list;
    std::vector<CBaseUIListCtrlData*> m_rows;
    std::vector<CColumn> m_columns;
    QIcon m_filterMark;
};
