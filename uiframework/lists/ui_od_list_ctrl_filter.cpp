#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <unicode/ucol.h>
#include <unordered_map>

#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>

#include "core/text/number_text.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Filtering

namespace {

// The distinct texts of a column as indexes into the entries already collected: an open-addressed table of
// (hash, index) pairs, so that a probe reads a text only where the hashes agree and no text is copied or released.
class CDistinctTexts
{
public:
    // True when `text` is new: the caller appends it to `entries` next, at the index noted here.
    bool Insert(const std::vector<CColumnValueEntry>& entries, const QString& text)
    {
        if ((entries.size() + 1) * 2 > m_slots.size())
            Grow(entries.size() + 1);
        const auto hash = std::uint32_t(qHash(QStringView(text)));
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            CSlot& slot = m_slots[at];
            if (slot.index == kEmpty) {
                slot = {hash, std::uint32_t(entries.size())};
                return true;
            }
            if (slot.hash == hash && entries[slot.index].text == text)
                return false;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    struct CSlot
    {
        std::uint32_t hash = 0;
        std::uint32_t index = kEmpty;
    };

    void Grow(size_t values)
    {
        size_t size = 64;
        while (size < values * 4)
            size *= 2;
        std::vector<CSlot> old(size);
        old.swap(m_slots);
        m_mask = size - 1;
        for (const CSlot& slot : old) {
            if (slot.index == kEmpty)
                continue;
            size_t at = slot.hash & m_mask;
            while (m_slots[at].index != kEmpty)
                at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
    }

    std::vector<CSlot> m_slots;
    size_t m_mask = 0;
};

// The sort keys of the list's own text sort (the user's collation, case ignored), as bytes in one block per part of
// the column: ICU's keys in a real locale, the case folding's UTF-16 units (high byte first) in the C locale. Byte
// keys compared with memcmp order the texts as the list's text keys do (CListValueKey), without a heap object (and
// its pointers) per key.
class CCollationKeys
{
public:
    CCollationKeys()
    {
        const QLocale locale;
        if (locale.language() == QLocale::C)
            return;
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
        m_collator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status)) {
            ucol_close(m_collator);
            m_collator = nullptr;
            return;
        }
        // The attributes QCollator sets for a collator that ignores case (the secondary strength).
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    ~CCollationKeys() { ucol_close(m_collator); }
    CCollationKeys(const CCollationKeys&) = delete;
    CCollationKeys& operator=(const CCollationKeys&) = delete;

    // Appends the text's key to `bytes` (no terminating zero).
    void Append(const QString& text, std::string& bytes) const
    {
        if (!m_collator) {
            // ASCII folds to itself or its small letter; any other text takes the full case folding.
            const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            const QString folded = ascii ? QString() : text.toCaseFolded();
            for (const QChar unit : ascii ? text : folded) {
                char16_t code = unit.unicode();
                if (ascii && code >= u'A' && code <= u'Z')
                    code = char16_t(code + (u'a' - u'A'));
                bytes += char(code >> 8);
                bytes += char(code & 0xFF);
            }
            return;
        }
        const size_t at = bytes.size();
        bytes.resize(at + size_t(text.size()) * 3 + 16);
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        int length = ucol_getSortKey(m_collator, chars, int(text.size()), reinterpret_cast<std::uint8_t*>(&bytes[at]),
                                     int(bytes.size() - at));
        if (size_t(length) > bytes.size() - at) {
            bytes.resize(at + size_t(length));
            length = ucol_getSortKey(m_collator, chars, int(text.size()), reinterpret_cast<std::uint8_t*>(&bytes[at]),
                                     length);
        }
        bytes.resize(at + size_t(std::max(length, 1)) - 1); // ICU's key ends with a zero byte
    }

private:
    UCollator* m_collator = nullptr;
};

// The keys of a run of values, in one block of bytes.
struct CKeyBlock
{
    std::string bytes;
    std::vector<std::uint32_t> starts; // where each value's key begins, and the end of the last
};

constexpr std::uint32_t kKeyBlockValues = 2048;
constexpr std::uint32_t kKeysOnOneThread = 4 * kKeyBlockValues;
constexpr unsigned kMostKeyHelpers = 3;

void MakeKeyBlock(const CCollationKeys& collation, const std::vector<CColumnValueEntry>& entries, std::uint32_t first,
                  CKeyBlock& block)
{
    const auto end = std::uint32_t(std::min<size_t>(entries.size(), size_t(first) + kKeyBlockValues));
    block.bytes.reserve(size_t(end - first) * 24);
    block.starts.reserve(end - first + 1);
    for (std::uint32_t i = first; i < end; ++i) {
        block.starts.push_back(std::uint32_t(block.bytes.size()));
        collation.Append(entries[i].text, block.bytes);
    }
    block.starts.push_back(std::uint32_t(block.bytes.size()));
}

// Every value's key, in blocks of kKeyBlockValues. A long column is keyed by this thread and up to three helpers,
// each taking the next block in turn (each with a collator of its own): a helper that gets no core takes no block,
// and this thread waits at most for the block a helper is in.
std::vector<CKeyBlock> MakeKeys(const std::vector<CColumnValueEntry>& entries)
{
    const auto count = std::uint32_t(entries.size());
    std::vector<CKeyBlock> blocks((count + kKeyBlockValues - 1) / kKeyBlockValues);
    std::atomic<std::uint32_t> next{0};
    const auto work = [&] {
        const CCollationKeys collation;
        for (std::uint32_t b = next++; b < blocks.size(); b = next++)
            MakeKeyBlock(collation, entries, b * kKeyBlockValues, blocks[b]);
    };
    std::vector<std::thread> helpers;
    if (count >= kKeysOnOneThread) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i + 1 < std::min(cores, kMostKeyHelpers + 1); ++i)
            helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return blocks;
}

// The user's collation, one key per value made once: the keys' bytes are compared, first by the sixteen bytes
// after the prefix every key shares (a column's values often begin alike) and only on a tie by the rest. Equal keys
// keep the values' order.
void SortByCollation(std::vector<CColumnValueEntry>& entries)
{
    const auto count = static_cast<std::uint32_t>(entries.size());
    if (count < 2)
        return;
    const std::vector<CKeyBlock> blocks = MakeKeys(entries);
    const auto key = [&](std::uint32_t i) {
        const CKeyBlock& block = blocks[i / kKeyBlockValues];
        const std::uint32_t at = i % kKeyBlockValues;
        return std::string_view(block.bytes).substr(block.starts[at], block.starts[at + 1] - block.starts[at]);
    };
    size_t shared = key(0).size();
    for (std::uint32_t i = 1; i < count && shared > 0; ++i) {
        const std::string_view a = key(0).substr(0, shared);
        const std::string_view b = key(i);
        shared = size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.begin() + std::min(a.size(), b.size())).first -
                        a.begin());
    }
    struct CPlace
    {
        // the sixteen bytes after the shared prefix, big-endian, zeros past the key's end
        std::uint64_t head;
        std::uint64_t next;
        std::uint32_t index;
    };
    const auto word = [](std::string_view bytes) {
        std::uint64_t value = 0;
        for (size_t b = 0; b < 8; ++b)
            value = value << 8 | (b < bytes.size() ? std::uint8_t(bytes[b]) : 0u);
        return value;
    };
    std::vector<CPlace> places(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view rest = key(i).substr(shared);
        places[i] = {word(rest), rest.size() > 8 ? word(rest.substr(8)) : 0u, i};
    }
    std::sort(places.begin(), places.end(), [&](const CPlace& a, const CPlace& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        const int c = key(a.index).substr(shared).compare(key(b.index).substr(shared));
        return c != 0 ? c < 0 : a.index < b.index;
    });
    std::vector<CColumnValueEntry> sorted;
    sorted.reserve(entries.size());
    for (const CPlace& place : places)
        sorted.push_back(std::move(entries[place.index]));
    entries = std::move(sorted);
}

} // namespace

void CUIODListCtrl::FilterByValues(int column, const QStringList& values, int mode)
{
    ClearFilter();
    m_filterColumn = column;
    m_filterMode = mode;
    m_filterValues = values;
    m_filterValueSet = mode == 0 ? QSet<QString>(values.begin(), values.end()) : QSet<QString>();
    if (!values.isEmpty())
        SetHeaderImage(column, 0);
    else
        RemoveHeaderImage(column);
    Refresh();
}

void CUIODListCtrl::ClearFilter()
{
    if (m_filterColumn >= 0)
        RemoveHeaderImage(m_filterColumn);
    m_filterColumn = -1;
    m_filterValues.clear();
    m_filterValueSet.clear();
}

bool CUIODListCtrl::MatchesFilter(const QString& text) const
{
    if (m_filterMode == 0)
        return m_filterValueSet.contains(text);
    for (const QString& value : m_filterValues) {
        if (m_filterMode == 0) {
            if (text == value)
                return true;
        } else if (!value.isEmpty() && text.contains(value, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool CUIODListCtrl::RowMatchesFilter(int row) const
{
    if (m_filterColumn < 0 || m_filterValues.isEmpty())
        return true;
    QString text;
    GetRowText(row, m_filterColumn, text);
    return MatchesFilter(text);
}

// Distinct values compared exactly, as the value filter compares them: "Rock" and "rock" are two entries, and
// each one picks its own rows.
void CUIODListCtrl::CollectColumnValues(int column, std::vector<CColumnValueEntry>& entries) const
{
    entries.clear();
    const int type = GetColumnType(column);
    const int rows = GetRowCount();
    CDistinctTexts seen;
    for (int row = 0; row < rows; ++row) {
        QString text;
        GetRowText(row, column, text);
        if (text.isEmpty() || !seen.Insert(entries, text))
            continue;
        const bool selected = MatchesFilter(text);
        entries.push_back({type, selected, std::move(text)});
    }
    if (type == kColumnInteger) {
        std::stable_sort(entries.begin(), entries.end(), [](const CColumnValueEntry& a, const CColumnValueEntry& b) {
            return TextToInt32(a.text) < TextToInt32(b.text);
        });
        return;
    }
    SortByCollation(entries);
}

bool CUIODListCtrl::CanFilterByValue(int) const
{
    return true;
}

QString CUIODListCtrl::GetEmptyText()
{
    if (m_emptyText.isEmpty())
        m_emptyText = QString::fromLatin1(kNoItemsText);
    return m_filterValues.isEmpty() ? m_emptyText : m_emptyText + QString::fromLatin1(kFilteringOnText);
}

void CUIODListCtrl::SetEmptyText(const QString& text)
{
    m_emptyText = text;
}

void CUIODListCtrl::Refresh()
{
    ApplyRowFilter();
}

QString CUIODListCtrl::FilterTextOf(const CBaseUIListCtrlData* record, int column) const
{
    // A hidden row has no item: the record alone answers.
    const QString* text = GetCellString(-1, column, record);
    return text ? *text : QString();
}

void CUIODListCtrl::ApplyRowFilter()
{
    const bool filtering = m_filterColumn >= 0 && !m_filterValues.isEmpty();
    if (!filtering && m_filteredOut.empty())
        return;
    // Every data row in order: the shown ones as they stand, the hidden ones back in their places.
    std::vector<CBaseUIListCtrlData*> all;
    all.reserve(m_model->Rows().size() + m_filteredOut.size());
    const std::vector<CBaseUIListCtrlData*>& rows = m_model->Rows();
    size_t next = 0;
    auto takeShown = [&] {
        for (; next < rows.size(); ++next) {
            if (!rows[next]->m_groupRow) {
                all.push_back(rows[next++]);
                return true;
            }
        }
        return false;
    };
    const bool returning = !m_filteredOut.empty();
    for (const auto& [place, record] : m_filteredOut) {
        while (all.size() < place && takeShown()) { }
        all.push_back(record);
    }
    while (takeShown()) { }
    m_filteredOut.clear();

    std::vector<CBaseUIListCtrlData*> shown;
    shown.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (!filtering || MatchesFilter(FilterTextOf(all[i], m_filterColumn)))
            shown.push_back(all[i]);
        else
            m_filteredOut.push_back({i, all[i]});
    }
    SetRedraw(false);
    const bool grouped = m_groupsShown;
    RemoveGroupRows();
    ReplaceRows(std::move(shown));
    // Rows that came back were hidden in their places of an older order: the sort and the groups are made again.
    if (grouped || (returning && m_sortColumn >= 0)) {
        m_groupsShown = grouped; // Resort cuts the groups again from the rows now shown
        Resort();
    }
    SetRedraw(true);
}

int CUIODListCtrl::GetColumnX(int column) const
{
    int x = 0;
    for (const int c : GetColumnOrderArray()) {
        if (c == column)
            return x;
        x += GetColumnWidth(c);
    }
    return x;
}

void CUIODListCtrl::OpenFilterByValue(int column)
{
    if (!GetColumnRecord(column))
        return;
    QHeaderView* header = m_tree->header();
    const QPoint origin = header->mapTo(this, QPoint(GetColumnX(column) - header->offset(), 0));
    std::vector<CColumnValueEntry> values;
    CollectColumnValues(column, values);
    std::vector<CInPlaceChoice> choices;
    choices.reserve(values.size());
    for (CColumnValueEntry& value : values)
        choices.push_back({0, value.selected, std::move(value.text)});
    // The drop-down's end changes nothing: the filter already follows every tick.
    const QRect over(origin, QSize(header->sectionSize(column), header->height()));
    auto* list = new CInPlaceList(true, this, over, kFilterDropDownId, -1, column, choices, QString(),
                                  [](int, int, const QString&, int) {});
    m_filterDropDown = list;
}

void CUIODListCtrl::OnFilterToggled()
{
    auto* list = qobject_cast<CInPlaceList*>(m_filterDropDown.data());
    if (list)
        FilterByValues(list->GetColumn(), list->GetTickedTexts(), 0);
}

void CUIODListCtrl::OpenFilterByText(int column)
{
    if (!GetColumnRecord(column))
        return;
    QHeaderView* header = m_tree->header();
    const QPoint origin = header->mapTo(this, QPoint(GetColumnX(column) - header->offset(), 0));
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    auto* edit = new CInPlaceEdit(-1, column, m_model->GetHeading(column), this,
                                  [this](int i, int c, const QString* text) { OnEndLabelEdit(i, c, text); });
    edit->setFont(m_baseFont);
    edit->setGeometry(QRect(origin, QSize(header->sectionSize(column), std::max(height, header->height()))));
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    m_inPlaceEditor = edit;
}

// ---------------------------------------------------------------------------------------------------------------
// Column chooser

void CUIODListCtrl::ShowColumnsDialog()
{
    std::vector<CListColumnEntry> entries;
    for (int c = 0; c < GetColumnCount(); ++c) {
        CListColumnEntry entry;
        entry.heading = m_model->GetHeading(c);
        entry.visible = GetColumnWidth(c) > 0;
        entry.column = c;
        entries.push_back(entry);
    }
    CLCColumnsDlg dialog(entries, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyColumnsDialog(entries);
    SaveState();
}

void CUIODListCtrl::ApplyColumnsDialog(const std::vector<CListColumnEntry>& entries)
{
    for (const CListColumnEntry& entry : entries) {
        CUIODListColumn* record = GetColumnRecord(entry.column);
        if (!record)
            continue;
        if (!entry.visible) {
            SetColumnWidth(entry.column, 0);
            record->m_width = 0;
        } else if (record->m_width == 0) {
            SetColumnWidth(entry.column, LVSCW_AUTOSIZE_USEHEADER);
            record->m_width = GetColumnWidth(entry.column);
        }
    }
}
