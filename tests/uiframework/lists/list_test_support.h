// What the list tests share: a list filled from a table of rows, and a list that shows a filtered part of a model
// it owns, as the program's station list does (it refills on Refresh and reads the model for the filter).
#pragma once

#include <initializer_list>
#include <ostream>
#include <vector>

#include <QtCore/QStringList>

#include "uiframework/lists/ui_od_list_ctrl.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kvtest {

struct CColumnSpec
{
    const char* heading;
    int width;
    int type = lists::kColumnText;
};

// Sets a list up as the program's lists do: its size, the one-time set-up, then its columns in order.
inline void SetUpList(CUIODListCtrl& list, std::initializer_list<CColumnSpec> columns, QSize size = {500, 300})
{
    list.resize(size);
    list.InitControl();
    for (const CColumnSpec& column : columns) {
        const int index = list.AddColumn(column.heading, lists::LVCFMT_LEFT, column.width);
        if (column.type != lists::kColumnText)
            list.SetColumnType(index, column.type);
    }
}

// Appends one item per row with the row's texts in its cells.
inline void FillRows(CUIODListCtrl& list, const std::vector<QStringList>& rows)
{
    list.SetRedraw(false);
    for (const QStringList& row : rows) {
        const int item = list.AddItem();
        for (int c = 0; c < row.size(); ++c)
            list.SetCellText(item, c, row[c]);
    }
    list.SetRedraw(true);
}

// The texts of one column, item by item (group rows included, by their names).
inline QStringList ColumnTexts(const CUIODListCtrl& list, int column)
{
    QStringList out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out << (list.IsGroupRow(i) ? "[" + list.GetItemText(i, 0) + "]" : list.GetItemText(i, column));
    return out;
}

class CModelRowsList : public CUIODListCtrl
{
public:
    explicit CModelRowsList(QWidget* parent = nullptr)
        : CUIODListCtrl(false, parent)
    {
    }

    int GetRowCount() const override { return int(m_data.size()); }
    void GetRowText(int row, int column, QString& text) const override { text = m_data[size_t(row)].value(column); }
    void Refresh() override
    {
        ++m_refreshes;
        Fill();
    }
    // The rows of the model that pass the filter. The rows are read through a const view: a QStringList shared with
    // another copy of the table (the benchmark's) would otherwise copy itself at the first cell read.
    void Fill()
    {
        SetRedraw(false);
        DeleteAllItems();
        const std::vector<QStringList>& data = m_data;
        for (int row = 0; row < GetRowCount(); ++row) {
            if (!RowMatchesFilter(row))
                continue;
            const int item = AddItem();
            const QStringList& texts = data[size_t(row)];
            for (int c = 0; c < texts.size(); ++c)
                SetCellText(item, c, texts[c]);
        }
        SetRedraw(true);
    }

    std::vector<QStringList> m_data;
    int m_refreshes = 0;
};

} // namespace kvtest
