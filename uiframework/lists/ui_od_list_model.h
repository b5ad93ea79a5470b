// The model behind the list's views: one row per item, in the order shown, each row the item's record (the list
// owns the records); one column per list column, with the headings and the filter marks. Roles answer what the
// icon views draw; the details view is painted by the list from the records directly.
// While the list's redraw is off, rows added at the end are held back from the views and told to them in one
// insertion when redraw comes back, or as soon as anything asks for an index of them or changes the rows
// otherwise: a fill of many items costs one notice, not one per item. The list counts them at once (Count).
#pragma once

#include <unordered_map>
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

    // The rows the views were told of.
    int rowCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every row, those held back included.
    int Count() const { return int(m_rows.size()); }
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

    // On: rows added at the end are held back; off: they are told to the views.
    void SetHoldingBack(bool on);
    // Sets the row in `rows` of each record `rowOf` holds, in one pass; a record not found keeps its value.
    static void FindRowsOf(const std::vector<CBaseUIListCtrlData*>& rows,
                           std::unordered_map<const CBaseUIListCtrlData*, int>& rowOf);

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
    void ShowHeldRows();

    struct CColumn
    {
        QString heading;
        int format = 0;
        int image = -1;
    };

    CUIODListCtrl* m_list;
    std::vector<CBaseUIListCtrlData*> m_rows;
    size_t m_shown = 0; // m_rows[0, m_shown) are the rows the views know
    bool m_holdingBack = false;
    std::vector<CColumn> m_columns;
    QIcon m_filterMark;
};
