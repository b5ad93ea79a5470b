/*
 * Keeps the row records and column settings that Qt's views read, and wraps changes to them in the
 * notices Qt requires. Cell text, pictures, colours and fonts are not stored here but asked of the
 * list when a view calls data. Two row counts may differ: the size of m_rows, and m_shown, which
 * rowCount reports. They part only when rows are appended during a hold, and ShowHeldRows brings
 * them level before rows are inserted elsewhere, removed, reordered or reported as changed; a
 * reset sets both at once.
 */
#include "uiframework/lists/ui_od_list_model.h"

#include <algorithm>
#include <unordered_map>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include "uiframework/lists/base_ui_list_ctrl_data.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"

namespace {

// The header's filter mark: a small funnel.
QIcon MakeFilterMark()
{
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined, so it is cleared before the funnel is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(2, 3);
    funnel.lineTo(14, 3);
    funnel.lineTo(9, 9);
    funnel.lineTo(9, 14);
    funnel.lineTo(7, 13);
    funnel.lineTo(7, 9);
    funnel.closeSubpath();
    painter.fillPath(funnel, QColor(40, 90, 170));
    return QIcon(pixmap);
}

Qt::Alignment AlignmentOf(int format)
{
    // The whole value is compared, not masked: a format with further bits set falls to the
    // default, left.
    switch (format) {
    case lists::LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case lists::LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The list is also the QObject parent, so it deletes the model. The mark is drawn once here and
// needs a running QGuiApplication, as pixmaps do.
CUIODListModel::CUIODListModel(CUIODListCtrl* list)
    : QAbstractTableModel(list)
    , m_list(list)
    , m_filterMark(MakeFilterMark())
{
}

int CUIODListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
}

QModelIndex CUIODListModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only the list asks for a held-back row (the views know none): they are told of it first, so that the
    // index is valid for them. The model itself is not const to the list, which owns it.
    if (row >= int(m_shown) && row < int(m_rows.size()) && !parent.isValid())
        const_cast<CUIODListModel*>(this)->ShowHeldRows();
    // The base class checks the row against rowCount. With 10 rows shown and 15 kept, asking for
    // row 12 first announces rows 10 to 14; row 15 still gives an invalid index.
    return QAbstractTableModel::index(row, column, parent);
}

int CUIODListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CUIODListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return m_list->CellText(row, column);
    case Qt::DecorationRole:
        if (column == 0) {
            const QPixmap picture = m_list->GetItemPicture(row);
            if (!picture.isNull())
                return picture;
        }
        return {};
    case Qt::ForegroundRole: {
        // An invalid colour becomes an empty variant, which leaves the view its own text colour.
        const QColor color = ColorRefToQColor(m_list->GetCellTextColor(row, column));
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::FontRole: return m_list->CellFont(row, column);
    case Qt::TextAlignmentRole:
        return column < int(m_columns.size()) ? QVariant(AlignmentOf(m_columns[size_t(column)].format)) : QVariant();
    default: return {};
    }
}

QVariant CUIODListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    const CColumn& column = m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole: return column.heading;
    // Image 0 alone draws the mark; any other number, such as the initial -1, draws nothing.
    case Qt::DecorationRole: return column.image == 0 ? QVariant(m_filterMark) : QVariant();
    case Qt::TextAlignmentRole: return QVariant(AlignmentOf(column.format));
    default: return {};
    }
}

Qt::ItemFlags CUIODListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without Qt::ItemIsEditable the views do not start an editor of their own.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

CBaseUIListCtrlData* CUIODListModel::RecordAt(int row) const
{
    // Held-back rows are found too, without being told to the views.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

int CUIODListModel::FindRow(const CBaseUIListCtrlData* record) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), record);
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

void CUIODListModel::InsertRow(int row, CBaseUIListCtrlData* record)
{
    // A row out of range is moved to the nearest end: with 5 rows, -1 becomes 0 and 99 becomes 5,
    // an append.
    row = std::clamp(row, 0, int(m_rows.size()));
    if (m_holdingBack && row == int(m_rows.size())) {
        m_rows.push_back(record);
        return;
    }
    // The notice below counts positions among the rows the views know, so they must know all of
    // them first.
    ShowHeldRows();
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, record);
    m_shown = m_rows.size();
    endInsertRows();
}

void CUIODListModel::RemoveRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    ShowHeldRows();
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_shown = m_rows.size();
    endRemoveRows();
}

void CUIODListModel::RemoveAllRows()
{
    // A reset makes the views drop what they knew, so held rows need no notice of their own first.
    beginResetModel();
    m_rows.clear();
    m_shown = 0;
    endResetModel();
}

void CUIODListModel::SetHoldingBack(bool on)
{
    m_holdingBack = on;
    if (!on)
        ShowHeldRows();
}

void CUIODListModel::ShowHeldRows()
{
    // With nothing held, the range below would end before it starts, which beginInsertRows does
    // not accept.
    if (m_shown == m_rows.size())
        return;
    beginInsertRows({}, int(m_shown), int(m_rows.size()) - 1);
    m_shown = m_rows.size();
    endInsertRows();
}

void CUIODListModel::FindRowsOf(const std::vector<CBaseUIListCtrlData*>& rows,
                                std::unordered_map<const CBaseUIListCtrlData*, int>& rowOf)
{
    // Counts the records still to be found, so the pass ends early. This relies on each record
    // standing in the rows only once.
    size_t left = rowOf.size();
    for (size_t i = 0; i < rows.size() && left > 0; ++i) {
        const auto found = rowOf.find(rows[i]);
        if (found != rowOf.end()) {
            found->second = int(i);
            --left;
        }
    }
}

void CUIODListModel::ReorderRows(std::vector<CBaseUIListCtrlData*> rows)
{
    Q_ASSERT(rows.size() == m_rows.size());
    // Must come before the layout notice: otherwise the index calls below could announce an
    // insertion in the middle of the layout change.
    ShowHeldRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read only after the notice above, since views may save further persistent indexes in answer
    // to it.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        // The views keep few indexes (the current item, the selection's ends): only their records are looked for.
        std::unordered_map<const CBaseUIListCtrlData*, int> newRow;
        newRow.reserve(size_t(before.size()));
        // Several indexes in one row share an entry. A record missing from the new order keeps -1,
        // which makes its index invalid.
        for (const QModelIndex& index : before)
            newRow.emplace(m_rows[size_t(index.row())], -1);
        FindRowsOf(rows, newRow);
        QModelIndexList after;
        after.reserve(before.size());
        // The old m_rows still translates old row to record here, so it is replaced only
        // afterwards. If A, B, C becomes C, A, B, an index on C moves from row 2 to row 0.
        for (const QModelIndex& index : before)
            after.push_back(this->index(newRow.at(m_rows[size_t(index.row())]), index.column()));
        m_rows = std::move(rows);
        changePersistentIndexList(before, after);
    } else {
        m_rows = std::move(rows);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CUIODListModel::ResetRows(std::vector<CBaseUIListCtrlData*> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_shown = m_rows.size();
    endResetModel();
}

void CUIODListModel::InsertColumn(int column, const QString& heading, int format)
{
    column = std::clamp(column, 0, int(m_columns.size()));
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, CColumn{heading, format, -1});
    endInsertColumns();
}

void CUIODListModel::RemoveAllColumns()
{
    // Without columns the last one would be -1, not a valid range to remove.
    if (m_columns.empty())
        return;
    beginRemoveColumns({}, 0, int(m_columns.size()) - 1);
    m_columns.clear();
    endRemoveColumns();
}

void CUIODListModel::SetHeading(int column, const QString& heading)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString CUIODListModel::GetHeading(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].heading : QString();
}

void CUIODListModel::SetFormat(int column, int format)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CUIODListModel::SetHeaderImage(int column, int image)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].image = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int CUIODListModel::GetHeaderImage(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].image : -1;
}

void CUIODListModel::RowChanged(int row)
{
    // Without columns there is no last cell to end the changed range.
    if (row < 0 || row >= int(m_rows.size()) || m_columns.empty())
        return;
    ShowHeldRows();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CUIODListModel::AllRowsChanged()
{
    // Held rows are told even when there are no columns and no change notice follows.
    ShowHeldRows();
    if (!m_rows.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}
