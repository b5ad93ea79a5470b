#include "uiframework/lists/ui_od_list_sorter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include <QtCore/QHash>

#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_value_key.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

namespace {

// A row's key in a column, in two numbers compared in turn: a number's rank and its value (its bits made to order
// as the value does), a kept place, or the head of a text's case folding.
struct CKey
{
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

// A row to sort with its key in the primary column, its place in the run and its insertion order. The key travels
// with the row, so that comparing two rows reads no other memory (a list of 100,000 rows would otherwise look its
// keys up all over a few megabytes at every compare).
struct CSortRow
{
    CKey key;
    std::uint32_t index;
    std::uint32_t insertOrder;
};

// A row whose key is not needed.
constexpr std::uint32_t kNoPlace = UINT32_MAX;

std::uint64_t OrderedBits(double value)
{
    if (value == 0)
        value = 0; // -0 and 0 are one value
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | std::uint64_t(1) << 63;
}

double FromOrderedBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits >> 63 ? bits & ~(std::uint64_t(1) << 63) : ~bits);
}

// A key without a text part: rank first, then the number (not-a-number keys, rank 2, are all alike).
CKey ValueKey(int rank, double number)
{
    return {std::uint64_t(rank), rank == 2 ? 0 : OrderedBits(number)};
}

// The keys of one column over a run of rows, made into the rows to sort: all of the primary column's (MakeAll),
// and the fallback column's for the rows whose primary keys tie (MakeFor), so that a column that decides at once
// never makes them.
// Most keys are two numbers (CKey); whole keys are made only for texts under the user's collation and for dates
// that do not read.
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
        , m_count(n)
        , m_column(column)
        , m_type(type)
        , m_date(type == kColumnDate || type == kColumnTime || type == kColumnDateTime)
        , m_texts(CListValueKey::TypeHasTextKeys(type) && !m_date)
        , m_keepable(type != kColumnStateIcon && type != kColumnCustom)
        , m_mode(type == kColumnCustom      ? Mode::Custom
                     : !m_texts             ? Mode::Values
                     : TextsCompareFolded() ? Mode::Heads
                                            : Mode::Collated)
    {
    }

    // The record of the run's row i, as PrefetchAhead asks for it.
    auto RunAt() const
    {
        return [this](size_t i) { return m_rows[m_begin + i]; };
    }

    // Every row's key, into `order` (in run order yet). `rankTexts`: whether to try one key per distinct text; false
    // when the column proved mostly distinct before (DistinctTexts).
    void MakeAll(std::vector<CSortRow>& order, bool rankTexts = true)
    {
        if (m_count == 0 || m_mode == Mode::Custom)
            return;
        auto put = [&order](size_t i, const CKey& key) { order[i].key = key; };
        if (m_texts && m_keepable && (ReadPlaces(put) || (rankTexts && RankTexts(put))))
            return;
        for (size_t i = 0; i < m_count; ++i) {
            m_list.PrefetchCellsAhead(RunAt(), i, m_count, m_column);
            order[i].key = Make(i);
        }
    }

    // Rows a and b with their keys.
    int Compare(const CKey& x, size_t a, const CKey& y, size_t b, const CUIODListCtrlSortInfo& info)
    {
        if (m_mode == Mode::Custom)
            return m_list.CompareItems(Text(a), Text(b), info);
        if (x.hi != y.hi)
            return x.hi < y.hi ? -1 : 1;
        if (m_places || m_mode == Mode::Values) {
            if (x.lo != y.lo)
                return x.lo < y.lo ? -1 : 1;
            if (m_date && x.hi != 0)
                return CListValueKey::Compare(m_keys[a], m_keys[b]);
            return 0;
        }
        if (m_mode == Mode::Heads) {
            if (const std::optional<int> byHeads = CompareFoldedHeads({x.hi, x.lo}, {y.hi, y.lo}))
                return *byHeads;
            return CompareFolded(Text(a), Text(b));
        }
        return CListValueKey::Compare(m_keys[a], m_keys[b]);
    }

    // The keys of the rows at `posOf` (their places in `order`; kNoPlace for rows whose keys are not needed), made
    // in the rows' own order: the records lie in memory in that order, and a key made as the sort first compared
    // the row would reach for a record anywhere at every turn.
    void MakeFor(std::vector<CSortRow>& order, const std::vector<std::uint32_t>& posOf)
    {
        if (m_count == 0 || m_mode == Mode::Custom)
            return;
        auto put = [&order](size_t i, const CKey& key) { order[i].key = key; };
        if (m_texts && m_keepable && ReadPlaces(put, &posOf))
            return;
        for (size_t i = 0; i < m_count; ++i)
            if (posOf[i] != kNoPlace)
                order[posOf[i]].key = Make(i);
    }

    // RankTexts found the column's first rows mostly distinct.
    bool DistinctTexts() const { return m_distinct; }

    // After a sort by this column: each cell keeps its place in the order, equal keys sharing one. `sorted` are
    // the rows in the order sorted, by this column's keys rising or (not `ascending`) falling.
    void KeepPlaces(const std::vector<CSortRow>& sorted, bool ascending, const CUIODListCtrlSortInfo& info)
    {
        if (!m_texts || !m_keepable || (m_places && !m_ranked) || sorted.empty())
            return;
        static std::uint32_t lastRanking = 0; // the UI thread's
        if (++lastRanking == 0)
            ++lastRanking;
        double place = 0;
        auto sortedAt = [&](size_t k) { return m_rows[m_begin + sorted[k].index]; };
        for (size_t i = 0; i < sorted.size(); ++i) {
            m_list.PrefetchCellsAhead(sortedAt, i, sorted.size(), m_column);
            const size_t row = sorted[i].index;
            if (m_ranked)
                place = FromOrderedBits(sorted[i].key.lo);
            else if (i > 0 && Compare(sorted[i - 1].key, sorted[i - 1].index, sorted[i].key, row, info) != 0)
                place += ascending ? 1 : -1;
            const CBaseUIListCtrlData* record = m_rows[m_begin + row];
            record->KeepKey(m_column, m_list.GetCellString(-1, m_column, record),
                            {place, lastRanking, 0, std::int16_t(m_type)});
        }
    }

private:
    enum class Mode {
        Values,   // numbers, dates, icons: rank and value (dates that do not read: their whole keys too)
        Heads,    // texts compared as their case foldings: heads, then the texts where the heads cannot tell
        Collated, // texts under the user's collation: whole keys
        Custom    // the list compares the texts
    };

    // Every row's kept place (of the rows at `posOf`, when given), when all bear one ranking. The place goes
    // where the row is: at its index, or at its place in `posOf`.
    template <typename Put>
    bool ReadPlaces(const Put& put, const std::vector<std::uint32_t>* posOf = nullptr)
    {
        std::uint32_t ranking = 0;
        for (size_t i = 0; i < m_count; ++i) {
            if (!posOf)
                m_list.PrefetchCellsAhead(RunAt(), i, m_count, m_column);
            if (posOf && (*posOf)[i] == kNoPlace)
                continue;
            const CBaseUIListCtrlData* record = m_rows[m_begin + i];
            const CBaseUIListCtrlData::CCellKey kept =
                record->GetKey(m_column, m_list.GetCellString(-1, m_column, record));
            if (kept.type != m_type || kept.ranking == 0 || (ranking != 0 && kept.ranking != ranking))
                return false;
            ranking = kept.ranking;
            put(posOf ? (*posOf)[i] : i, ValueKey(0, kept.number));
        }
        m_places = true;
        return true;
    }

    // Every row's place among the column's texts, from one key per distinct text: the keys are sorted once, and
    // the rows then compare by their places. A column of few values (genres, countries) makes a few keys where it
    // made one a row. False, having given no place, for a column whose first rows are mostly distinct (names):
    // there a key a row is made as for any column, and a look-up per row would only add to it.
    template <typename Put>
    bool RankTexts(const Put& put)
    {
        const size_t n = m_count;
        constexpr size_t kProbeRows = 1024;
        std::vector<CListValueKey> keys;
        std::vector<std::uint32_t> keyOf(n);
        QHash<QStringView, std::uint32_t> seen;
        for (size_t i = 0; i < n; ++i) {
            m_list.PrefetchCellsAhead(RunAt(), i, n, m_column);
            const QString* cell = m_list.GetCellString(-1, m_column, m_rows[m_begin + i]);
            const QStringView text = cell ? QStringView(*cell) : QStringView();
            const auto found = seen.constFind(text);
            if (found != seen.constEnd()) {
                keyOf[i] = found.value();
                continue;
            }
            if (keys.size() >= kProbeRows / 2 && i < kProbeRows) {
                m_distinct = true;
                return false;
            }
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
            put(i, ValueKey(0, placeOf[keyOf[i]]));
        m_places = true;
        m_ranked = true;
        return true;
    }

    const QString& Text(size_t i) const
    {
        static const QString none;
        const QString* text = m_list.GetCellString(-1, m_column, m_rows[m_begin + i]);
        return text ? *text : none;
    }

    // A whole key, for the rows whose CKey cannot order them alone.
    void KeepWholeKey(size_t i, CListValueKey key)
    {
        if (m_keys.empty())
            m_keys.resize(m_count);
        m_keys[i] = std::move(key);
    }

    CKey Make(size_t i)
    {
        const CBaseUIListCtrlData* record = m_rows[m_begin + i];
        const QString* cell = m_list.GetCellString(-1, m_column, record);
        if (m_mode == Mode::Heads) {
            const CFoldedHead head = FoldedHead(cell ? QStringView(*cell) : QStringView());
            return {head.hi, head.lo};
        }
        if (m_mode == Mode::Collated) {
            KeepWholeKey(i, CListValueKey::Make(cell ? *cell : QString(), m_type));
            return {};
        }
        std::optional<int> image;
        if (m_type == kColumnStateIcon) {
            const auto* data = dynamic_cast<const CUIListCtrlData*>(record);
            const auto* icon = data && data->IsColumn(m_column)
                ? dynamic_cast<const CIconColumnCtrl*>(data->GetRenderer(m_column))
                : nullptr;
            if (icon)
                image = icon->GetImage();
        }
        // A key without a text part is kept with the cell: the next sort by this column reads it from there.
        if (m_keepable) {
            const CBaseUIListCtrlData::CCellKey kept = record->GetKey(m_column, cell);
            if (kept.type == m_type && kept.ranking == 0)
                return ValueKey(kept.rank, kept.number);
        }
        const QString text = cell ? *cell : QString();
        // Reading a date costs far more than finding its text again: a list has many rows of one day.
        if (m_date) {
            const auto seen = m_seenDates.constFind(text);
            if (seen != m_seenDates.constEnd()) {
                const CKey key = seen.value().key;
                if (key.hi != 0)
                    KeepWholeKey(i, m_keys[seen.value().row]);
                else if (m_keepable)
                    record->KeepKey(m_column, cell, {FromOrderedBits(key.lo), 0, 0, std::int16_t(m_type)});
                return key;
            }
        }
        CListValueKey whole = CListValueKey::Make(text, m_type, image);
        const CKey key = ValueKey(whole.GetRank(), whole.GetNumber());
        if (m_keepable && !(m_date && whole.GetRank() != 0))
            record->KeepKey(m_column, cell,
                            {whole.GetNumber(), 0, std::int16_t(whole.GetRank()), std::int16_t(m_type)});
        if (m_date) {
            m_seenDates.insert(text, {key, i});
            // Dates keep whole keys only once one does not read (most lists have none).
            if (whole.GetRank() != 0)
                KeepWholeKey(i, std::move(whole));
        }
        return key;
    }

    struct CSeenDate
    {
        CKey key;
        size_t row;
    };

    const CUIODListCtrl& m_list;
    const std::vector<CBaseUIListCtrlData*>& m_rows;
    size_t m_begin;
    size_t m_count;
    int m_column;
    int m_type;
    bool m_date;
    bool m_texts;    // every key may order as text
    bool m_keepable; // keys the cells keep between sorts (icons are not in the text)
    Mode m_mode;
    bool m_places = false; // texts ordered by places: the cells kept them, or RankTexts gave them
    bool m_ranked = false; // the places are RankTexts', not yet kept by the cells
    bool m_distinct = false;
    std::vector<CListValueKey> m_keys;
    QHash<QString, CSeenDate> m_seenDates; // a date text, its key and the first row that had it
};

} // namespace

bool CUIODListSorter::IsDistinct(int column) const
{
    return std::find(m_distinctColumns.begin(), m_distinctColumns.end(), column) != m_distinctColumns.end();
}

void CUIODListSorter::NoteDistinct(int column, bool distinct) const
{
    if (distinct && !IsDistinct(column))
        m_distinctColumns.push_back(column);
}

void CUIODListSorter::Sort(std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t end,
                           CUIODListCtrl::CompareFunction compare, const CUIODListCtrlSortInfo& info) const
{
    const size_t n = end - begin;
    // The last two tie-breaks, insertion order and place in the run, make the order total, so an unstable sort
    // gives what a stable one would.
    std::vector<CSortRow> order(n);
    for (size_t i = 0; i < n; ++i) {
        CUIStrListCtrlData::PrefetchAhead([&](size_t k) { return rows[begin + k]; }, i, n, -1);
        order[i] = {{}, std::uint32_t(i), rows[begin + i]->m_insertOrder};
    }
    auto lastTies = [](const CSortRow& a, const CSortRow& b) {
        return a.insertOrder != b.insertOrder ? a.insertOrder < b.insertOrder : a.index < b.index;
    };
    if (compare) {
        std::sort(order.begin(), order.end(), [&](const CSortRow& a, const CSortRow& b) {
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
        first.MakeAll(order, !IsDistinct(column));
        NoteDistinct(column, first.DistinctTexts());
        // `ties`: equal keys in insertion order; without, in any order (the fallback column sorts them again).
        auto sortBy = [&](CColumnKeys& keys, auto from, auto to, bool ties) {
            std::sort(from, to, [&](const CSortRow& a, const CSortRow& b) {
                const int c = keys.Compare(a.key, a.index, b.key, b.index, info);
                if (c != 0)
                    return ascending ? c < 0 : c > 0;
                return ties && lastTies(a, b);
            });
        };
        // A column that ties on every row (a list of one genre sorted by genre) leaves the whole order to the
        // fallback column: that is then sorted as a click on it would sort it (from the places its cells keep, or
        // one key per distinct text), where ordering ties run by run makes a key a row for it.
        const bool allTie = fallback && n > 1 && [&] {
            for (size_t i = 1; i < n; ++i)
                if (first.Compare(order[0].key, 0, order[i].key, i, info) != 0)
                    return false;
            return true;
        }();
        if (!allTie)
            sortBy(first, order.begin(), order.end(), !fallback);
        first.KeepPlaces(order, ascending, info);
        if (allTie) {
            CColumnKeys second(m_list, rows, begin, n, info.m_fallbackColumn, info.m_fallbackType);
            second.MakeAll(order, !IsDistinct(info.m_fallbackColumn));
            NoteDistinct(info.m_fallbackColumn, second.DistinctTexts());
            sortBy(second, order.begin(), order.end(), true);
            second.KeepPlaces(order, ascending, info);
        }
        // Rows that tie in the primary column are ordered again by the fallback column: their keys take the place
        // of the primary ones, which are not needed any more (equal within each run).
        else if (fallback) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> runs; // first row, end
            std::vector<std::uint32_t> posOf(n, kNoPlace);
            for (size_t i = 0; i < n;) {
                size_t j = i + 1;
                while (j < n && first.Compare(order[i].key, order[i].index, order[j].key, order[j].index, info) == 0)
                    ++j;
                if (j - i > 1) {
                    runs.emplace_back(std::uint32_t(i), std::uint32_t(j));
                    for (size_t k = i; k < j; ++k)
                        posOf[order[k].index] = std::uint32_t(k);
                }
                i = j;
            }
            if (!runs.empty()) {
                CColumnKeys second(m_list, rows, begin, n, info.m_fallbackColumn, info.m_fallbackType);
                second.MakeFor(order, posOf);
                for (const auto& [from, to] : runs)
                    sortBy(second, order.begin() + from, order.begin() + to, true);
            }
        }
    }
    // The sorted records go through the keys' room, which is no longer needed: no second array of rows.
    for (CSortRow& row : order)
        row.key.hi = reinterpret_cast<std::uintptr_t>(rows[begin + row.index]);
    for (size_t i = 0; i < n; ++i)
        rows[begin + i] = reinterpret_cast<CBaseUIListCtrlData*>(order[i].key.hi);
}
