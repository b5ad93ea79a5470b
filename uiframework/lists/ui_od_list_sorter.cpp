#include "uiframework/lists/ui_od_list_sorter.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <QtCore/QHash>

#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_value_key.h"

using namespace lists;

namespace {

// The keys of one column over a run of rows. A key's rank and number sit in a small array of their own, so that
// numbers, dates and icons compare without touching the whole key; whole keys are kept only for the text types
// and for dates that do not read. Keys are made all at once (MakeAll) or when first compared: a column that
// decides at once never makes the fallback column's keys.
// The cells keep number and date keys between sorts. Text keys are too large to keep: after a sort the cells keep
// their places in the column's order instead, tagged with that sort's ranking; a later sort of rows that all bear
// one ranking (the same rows or some of them, none changed since) orders by those places without reading a text.
class CColumnKeys
{
public:
    CColumnKeys(const CUIODListCtrl& list, const std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t n,
                int column, int type)
        : m_list(list)
        , m_rows(rows)
        , m_begin(begin)
        , m_column(column)
        , m_type(type)
        , m_date(type == kColumnDate || type == kColumnTime || type == kColumnDateTime)
        , m_texts(CListValueKey::TypeHasTextKeys(type) && !m_date)
        , m_keepable(type != kColumnStateIcon && type != kColumnCustom)
    {
        if (type == kColumnCustom || n == 0)
            return;
        m_numbers.resize(n);
        m_made.resize(n, 0);
        if (m_texts)
            ReadPlaces();
    }

    void MakeAll()
    {
        if (m_places)
            return;
        if (m_texts && m_keepable && RankTexts())
            return;
        for (size_t i = 0; i < m_made.size(); ++i)
            Make(i);
    }

    // After a sort by this column: each cell keeps its place in the order, equal keys sharing one. `sorted` are
    // the rows in the order sorted, by this column's keys rising or (not `ascending`) falling.
    template <typename Row>
    void KeepPlaces(const std::vector<Row>& sorted, bool ascending, const CUIODListCtrlSortInfo& info)
    {
        if (!m_texts || !m_keepable || (m_places && !m_ranked) || sorted.empty())
            return;
        static std::uint32_t lastRanking = 0; // the UI thread's
        if (++lastRanking == 0)
            ++lastRanking;
        double place = 0;
        for (size_t i = 0; i < sorted.size(); ++i) {
            const size_t row = sorted[i].index;
            if (m_ranked)
                place = m_numbers[row].value;
            else if (i > 0 && Compare(sorted[i - 1].index, row, info) != 0)
                place += ascending ? 1 : -1;
            const CBaseUIListCtrlData* record = m_rows[m_begin + row];
            record->KeepKey(m_column, m_list.GetCellString(-1, m_column, record),
                            {place, lastRanking, 0, std::int16_t(m_type)});
        }
    }

    int Compare(size_t a, size_t b, const CUIODListCtrlSortInfo& info)
    {
        if (m_type == kColumnCustom)
            return m_list.CompareItems(Text(a), Text(b), info);
        if (!m_made[a])
            Make(a);
        if (!m_made[b])
            Make(b);
        const CNumber& x = m_numbers[a];
        const CNumber& y = m_numbers[b];
        if (x.rank != y.rank)
            return x.rank < y.rank ? -1 : 1;
        if ((m_texts && !m_places) || (m_date && x.rank != 0))
            return CListValueKey::Compare(m_keys[a], m_keys[b]);
        if (x.value != y.value)
            return x.value < y.value ? -1 : 1;
        return 0;
    }

private:
    // Every row's kept place, when all bear one ranking.
    void ReadPlaces()
    {
        if (!m_keepable)
            return;
        std::uint32_t ranking = 0;
        for (size_t i = 0; i < m_numbers.size(); ++i) {
            const CBaseUIListCtrlData* record = m_rows[m_begin + i];
            const CBaseUIListCtrlData::CCellKey kept =
                record->GetKey(m_column, m_list.GetCellString(-1, m_column, record));
            if (kept.type != m_type || kept.ranking == 0 || (i > 0 && kept.ranking != ranking))
                return;
            ranking = kept.ranking;
            m_numbers[i] = {kept.number, 0};
        }
        std::fill(m_made.begin(), m_made.end(), std::uint8_t(1));
        m_places = true;
    }

    // Every row's place among the column's texts, from one key per distinct text: the keys are sorted once, and
    // the rows then compare by their places. A column of few values (genres, countries) makes a few keys where it
    // made one a row. False, having given no place, for a column whose first rows are mostly distinct (names):
    // there a key a row is made as for any column, and a look-up per row would only add to it.
    bool RankTexts()
    {
        const size_t n = m_numbers.size();
        constexpr size_t kProbeRows = 1024;
        std::vector<CListValueKey> keys;
        std::vector<std::uint32_t> keyOf(n);
        QHash<QStringView, std::uint32_t> seen;
        for (size_t i = 0; i < n; ++i) {
            const QString* cell = m_list.GetCellString(-1, m_column, m_rows[m_begin + i]);
            const QStringView text = cell ? QStringView(*cell) : QStringView();
            const auto found = seen.constFind(text);
            if (found != seen.constEnd()) {
                keyOf[i] = found.value();
                continue;
            }
            if (keys.size() >= kProbeRows / 2 && i < kProbeRows)
                return false;
            keyOf[i] = std::uint32_t(keys.size());
            keys.push_back(CListValueKey::Make(cell ? *cell : QString(), m_type));
            seen.insert(text, keyOf[i]);
        }
        std::vector<std::uint32_t> byKey(keys.size());
        for (size_t k = 0; k < byKey.size(); ++k)
            byKey[k] = std::uint32_t(k);
        std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = CListValueKey::Compare(keys[a], keys[b]);
            return c != 0 ? c < 0 : a < b;
        });
        // Equal keys (texts alike but for their case) share a place.
        std::vector<std::int32_t> placeOf(keys.size());
        std::int32_t place = 0;
        for (size_t k = 0; k < byKey.size(); ++k) {
            if (k > 0 && CListValueKey::Compare(keys[byKey[k - 1]], keys[byKey[k]]) != 0)
                ++place;
            placeOf[byKey[k]] = place;
        }
        for (size_t i = 0; i < n; ++i)
            m_numbers[i] = {double(placeOf[keyOf[i]]), 0};
        std::fill(m_made.begin(), m_made.end(), std::uint8_t(1));
        m_places = true;
        m_ranked = true;
        return true;
    }

    struct CNumber
    {
        double value = 0;
        int rank = 0;
    };

    QString Text(size_t i) const
    {
        const QString* text = m_list.GetCellString(-1, m_column, m_rows[m_begin + i]);
        return text ? *text : QString();
    }

    void Make(size_t i)
    {
        std::optional<int> image;
        if (m_type == kColumnStateIcon) {
            const auto* data = dynamic_cast<const CUIListCtrlData*>(m_rows[m_begin + i]);
            const auto* icon = data && data->IsColumn(m_column)
                ? dynamic_cast<const CIconColumnCtrl*>(data->GetRenderer(m_column))
                : nullptr;
            if (icon)
                image = icon->GetImage();
        }
        const CBaseUIListCtrlData* record = m_rows[m_begin + i];
        const QString* cell = m_list.GetCellString(-1, m_column, record);
        // A key without a text part is kept with the cell: the next sort by this column reads it from there.
        const bool keep = m_keepable && !m_texts;
        if (keep) {
            const CBaseUIListCtrlData::CCellKey kept = record->GetKey(m_column, cell);
            if (kept.type == m_type && kept.ranking == 0) {
                m_numbers[i] = {kept.number, kept.rank};
                m_made[i] = 1;
                return;
            }
        }
        const QString text = cell ? *cell : QString();
        // Reading a date costs far more than finding its text again: a list has many rows of one day.
        if (m_date) {
            const auto seen = m_seenDates.constFind(text);
            if (seen != m_seenDates.constEnd()) {
                m_numbers[i] = m_numbers[seen.value()];
                if (m_numbers[i].rank != 0)
                    m_keys[i] = m_keys[seen.value()];
                else if (keep)
                    record->KeepKey(m_column, cell, {m_numbers[i].value, 0, 0, std::int16_t(m_type)});
                m_made[i] = 1;
                return;
            }
            m_seenDates.insert(text, i);
        }
        CListValueKey key = CListValueKey::Make(text, m_type, image);
        m_numbers[i] = {key.GetNumber(), key.GetRank()};
        if (keep && !(m_date && key.GetRank() != 0))
            record->KeepKey(m_column, cell, {key.GetNumber(), 0, std::int16_t(key.GetRank()), std::int16_t(m_type)});
        // Dates keep whole keys only once one does not read (most lists have none).
        if ((m_texts || (m_date && key.GetRank() != 0)) && m_keys.empty())
            m_keys.resize(m_numbers.size());
        if (m_texts || (m_date && key.GetRank() != 0))
            m_keys[i] = std::move(key);
        m_made[i] = 1;
    }

    const CUIODListCtrl& m_list;
    const std::vector<CBaseUIListCtrlData*>& m_rows;
    size_t m_begin;
    int m_column;
    int m_type;
    bool m_date;
    bool m_texts; // every key may order as text
    bool m_keepable; // keys the cells keep between sorts (icons are not in the text)
    bool m_places = false; // texts ordered by places: the cells kept them, or RankTexts gave them
    bool m_ranked = false; // the places are RankTexts', not yet kept by the cells
    std::vector<CNumber> m_numbers;
    std::vector<std::uint8_t> m_made;
    std::vector<CListValueKey> m_keys;
    QHash<QString, size_t> m_seenDates; // a date text and the first row that had it
};

} // namespace

void CUIODListSorter::Sort(std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t end,
                           CUIODListCtrl::CompareFunction compare, const CUIODListCtrlSortInfo& info) const
{
    const size_t n = end - begin;
    // Each row with its insertion order and its place in the run: the last two tie-breaks make the order total,
    // so an unstable sort gives what a stable one would.
    struct CRow
    {
        std::uint32_t index;
        std::uint32_t insertOrder;
    };
    std::vector<CRow> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = {std::uint32_t(i), rows[begin + i]->m_insertOrder};
    auto lastTies = [](const CRow& a, const CRow& b) {
        return a.insertOrder != b.insertOrder ? a.insertOrder < b.insertOrder : a.index < b.index;
    };
    if (compare) {
        std::sort(order.begin(), order.end(), [&](const CRow& a, const CRow& b) {
            const int c = compare(rows[begin + a.index], rows[begin + b.index], info);
            return c != 0 ? c < 0 : lastTies(a, b);
        });
    } else {
        const bool secondary = info.m_secondaryColumn >= 0;
        const int column = secondary ? info.m_secondaryColumn : info.m_primaryColumn;
        const int type = secondary ? info.m_secondaryType : info.m_primaryType;
        const bool ascending = secondary ? info.m_secondaryAscending : info.m_primaryAscending;
        const bool fallback = info.m_fallbackColumn >= 0 && info.m_fallbackColumn != column &&
            info.m_fallbackColumn < m_list.GetColumnCount();
        CColumnKeys first(m_list, rows, begin, n, column, type);
        first.MakeAll();
        CColumnKeys second(m_list, rows, begin, fallback ? n : 0, info.m_fallbackColumn, info.m_fallbackType);
        std::sort(order.begin(), order.end(), [&](const CRow& a, const CRow& b) {
            int c = first.Compare(a.index, b.index, info);
            if (c == 0 && fallback)
                c = second.Compare(a.index, b.index, info);
            if (c != 0)
                return ascending ? c < 0 : c > 0;
            return lastTies(a, b);
        });
        first.KeepPlaces(order, ascending, info);
    }
    std::vector<CBaseUIListCtrlData*> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = rows[begin + order[i].index];
    std::copy(sorted.begin(), sorted.end(), rows.begin() + std::ptrdiff_t(begin));
}
