#include "uiframework/lists/ui_od_list_sorter.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_value_key.h"

using namespace lists;

namespace {

// The values of one column over a run of rows, each made when it is first compared: a column that decides at once
// never makes the fallback column's values.
class CColumnValues
{
public:
    CColumnValues(const CUIODListCtrl& list, const std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t n,
                  int column, int type)
        : m_list(list)
        , m_rows(rows)
        , m_begin(begin)
        , m_column(column)
        , m_type(type)
        , m_keys(type == kColumnCustom ? 0 : n)
    {
    }

    int Compare(size_t a, size_t b, const CUIODListCtrlSortInfo& info)
    {
        if (m_type == kColumnCustom)
            return m_list.CompareItems(Text(a), Text(b), info);
        return CListValueKey::Compare(Key(a), Key(b));
    }

private:
    QString Text(size_t i) const
    {
        const QString* text = m_list.GetCellString(-1, m_column, m_rows[m_begin + i]);
        return text ? *text : QString();
    }

    const CListValueKey& Key(size_t i)
    {
        std::optional<CListValueKey>& key = m_keys[i];
        if (!key) {
            std::optional<int> image;
            if (m_type == kColumnStateIcon) {
                const auto* data = dynamic_cast<const CUIListCtrlData*>(m_rows[m_begin + i]);
                const auto* icon = data && data->IsColumn(m_column)
                    ? dynamic_cast<const CIconColumnCtrl*>(data->GetRenderer(m_column))
                    : nullptr;
                if (icon)
                    image = icon->GetImage();
            }
            key = CListValueKey::Make(Text(i), m_type, image);
        }
        return *key;
    }

    const CUIODListCtrl& m_list;
    const std::vector<CBaseUIListCtrlData*>& m_rows;
    size_t m_begin;
    int m_column;
    int m_type;
    std::vector<std::optional<CListValueKey>> m_keys;
};

} // namespace

void CUIODListSorter::Sort(std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t end,
                           CUIODListCtrl::CompareFunction compare, const CUIODListCtrlSortInfo& info) const
{
    const size_t n = end - begin;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    auto insertOrder = [&](size_t a, size_t b) {
        return rows[begin + a]->m_insertOrder < rows[begin + b]->m_insertOrder;
    };
    if (compare) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int c = compare(rows[begin + a], rows[begin + b], info);
            return c != 0 ? c < 0 : insertOrder(a, b);
        });
    } else {
        const bool secondary = info.m_secondaryColumn >= 0;
        const int column = secondary ? info.m_secondaryColumn : info.m_primaryColumn;
        const int type = secondary ? info.m_secondaryType : info.m_primaryType;
        const bool ascending = secondary ? info.m_secondaryAscending : info.m_primaryAscending;
        const bool fallback = info.m_fallbackColumn >= 0 && info.m_fallbackColumn != column
            && info.m_fallbackColumn < m_list.GetColumnCount();
        CColumnValues first(m_list, rows, begin, n, column, type);
        CColumnValues second(m_list, rows, begin, fallback ? n : 0, info.m_fallbackColumn, info.m_fallbackType);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            int c = first.Compare(a, b, info);
            if (c == 0 && fallback)
                c = second.Compare(a, b, info);
            if (c != 0)
                return ascending ? c < 0 : c > 0;
            return insertOrder(a, b);
        });
    }
    std::vector<CBaseUIListCtrlData*> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = rows[begin + order[i]];
    std::copy(sorted.begin(), sorted.end(), rows.begin() + std::ptrdiff_t(begin));
}
