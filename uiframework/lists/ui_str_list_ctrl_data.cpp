/*
 * Keeps a record's texts, hide flags and sort keys, with the text cells in one array and a tag
 * byte a column behind them. KeepKey packs a key into the cell's eight bytes and describes it in
 * the tag, GetKey unpacks it, and SetText clears the tag so that a key of the old text is not read
 * again. m_blockBytes tells the destructor and operator delete which kind of allocation they have
 * to give back.
 */
#include "uiframework/lists/ui_str_list_ctrl_data.h"

#include <bit>
#include <cstring>
#include <new>

#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_record_heap.h"

static_assert(lists::kMaxRecordColumns <= 64, "one hide bit per column");
static_assert(lists::kColumnCustom < 31, "a column type fits a key tag");

namespace {

// A key tag: the column type plus one in the low five bits (0: no key kept), the key's rank in the next two, and
// the top bit set for a place.
constexpr std::uint8_t kTypeBits = 0x1F;
constexpr int kRankShift = 5;
constexpr std::uint8_t kRankBits = 0x3;
constexpr std::uint8_t kPlaceBit = 0x80;

constexpr std::size_t RoundUp(std::size_t n, std::size_t to)
{
    // Integer division drops the remainder: 99 rounded up to a multiple of 8 is 106 / 8 * 8 = 104.
    return (n + to - 1) / to * to;
}

} // namespace

CUIStrListCtrlData::CUIStrListCtrlData(int columnCount)
    : CUIStrListCtrlData(columnCount, nullptr)
{
}

CUIStrListCtrlData::CUIStrListCtrlData(int columnCount, void* texts, const CDefaultColors* defaults)
    : CUIListCtrlData(columnCount, defaults)
{
    const int n = GetColumnCount();
    if (!texts)
        texts = ::operator new(TextBytes(n));
    m_texts = static_cast<CTextCell*>(texts);
    for (int c = 0; c < n; ++c)
        new (&m_texts[c]) CTextCell;
    // The tags lie right behind the cells, so Tags() works only once m_texts is set. Zero marks a
    // cell without a key.
    std::memset(Tags(), 0, size_t(n));
}

CUIStrListCtrlData::~CUIStrListCtrlData()
{
    for (int c = 0; c < GetColumnCount(); ++c)
        m_texts[c].~CTextCell();
    if (m_blockBytes == 0)
        ::operator delete(m_texts);
}

void CUIStrListCtrlData::operator delete(CUIStrListCtrlData* record, std::destroying_delete_t)
{
    // Read before the destructor runs, as the member is gone after it.
    const std::uint32_t blockBytes = record->m_blockBytes;
    record->~CUIStrListCtrlData();
    if (blockBytes != 0)
        CListRecordHeap::Records().Free(record, blockBytes);
    else
        ::operator delete(static_cast<void*>(record));
}

std::size_t CUIStrListCtrlData::TextBytes(int columns)
{
    return RoundUp((sizeof(CTextCell) + 1) * size_t(columns), alignof(CTextCell));
}

std::unique_ptr<CUIStrListCtrlData> CUIStrListCtrlData::Create(int columnCount, const CDefaultColors* defaults)
{
    // HeldColumns sizes the block while the constructor fills GetColumnCount cells, so the two
    // counts must agree.
    const int n = HeldColumns(columnCount);
    constexpr std::size_t textsAt = TextsAt();
    static_assert(alignof(CUIStrListCtrlData) <= CListRecordHeap::kAlignment);
    static_assert(alignof(CTextCell) <= CListRecordHeap::kAlignment);
    const auto bytes = std::uint32_t(textsAt + TextBytes(n));
    CListRecordHeap& heap = CListRecordHeap::Records();
    char* block = static_cast<char*>(heap.Allocate(bytes));
    try {
        auto* record = ::new (block) CUIStrListCtrlData(columnCount, block + textsAt, defaults);
        // Set once construction has succeeded. If the constructor throws, there is no record to
        // free the block, and the handler below does it.
        record->m_blockBytes = bytes;
        return std::unique_ptr<CUIStrListCtrlData>(record);
    } catch (...) {
        heap.Free(block, bytes);
        throw;
    }
}

QString CUIStrListCtrlData::GetText(int column) const
{
    const QString* text = FindText(column);
    return text ? *text : QString();
}

CBaseUIListCtrlData::CCellKey CUIStrListCtrlData::GetKey(int column, const QString* text) const
{
    if (!IsColumn(column) || !KeysText(column, text))
        return {};
    const std::uint8_t tag = Tags()[column];
    if (tag == 0)
        return {};
    const std::uint64_t bits = m_texts[column].key;
    CCellKey key;
    // A key of type 3 and rank 1 has the tag 1 << 5 | 4 = 36: here 36 & 31 less one gives back 3,
    // and 36 >> 5 & 3 below gives back 1.
    key.type = std::int16_t((tag & kTypeBits) - 1);
    if (tag & kPlaceBit) {
        // The cast through a signed 32-bit number brings back places below zero.
        key.number = double(std::int32_t(std::uint32_t(bits)));
        key.ranking = std::uint32_t(bits >> 32);
    } else {
        key.number = std::bit_cast<double>(bits);
        key.rank = std::int16_t((tag >> kRankShift) & kRankBits);
    }
    return key;
}

bool CUIStrListCtrlData::KeepKey(int column, const QString* text, const CCellKey& key) const
{
    if (!IsColumn(column) || !KeysText(column, text))
        return false;
    std::uint8_t& tag = Tags()[column];
    // Forgets the old key first, so a refused one leaves the cell with none.
    tag = 0;
    if (key.type < 0 || key.type >= kTypeBits || key.rank < 0 || key.rank > kRankBits)
        return false;
    if (key.ranking != 0) {
        // A place is a whole number of steps from the first row.
        const auto place = std::int32_t(key.number);
        // The place form does not store a rank, so the rank must be 0. A number such as 2.5
        // becomes 2, no longer compares equal and is refused.
        if (key.rank != 0 || double(place) != key.number)
            return false;
        m_texts[column].key = std::uint64_t(std::uint32_t(place)) | std::uint64_t(key.ranking) << 32;
        tag = std::uint8_t(kPlaceBit | (key.type + 1));
    } else {
        m_texts[column].key = std::bit_cast<std::uint64_t>(key.number);
        tag = std::uint8_t(key.rank << kRankShift | (key.type + 1));
    }
    return true;
}

bool CUIStrListCtrlData::SetText(int column, const QString& text, bool hide)
{
    if (!IsColumn(column))
        return false;
    m_texts[column].text = text;
    Tags()[column] = 0;
    // A call without the hide argument also clears the column's hide flag.
    SetHideText(column, hide);
    return true;
}

bool CUIStrListCtrlData::GetHideText(int column) const
{
    return IsColumn(column) && (m_hiddenTexts >> column) & 1u;
}

void CUIStrListCtrlData::SetHideText(int column, bool hide)
{
    if (!IsColumn(column))
        return;
    const std::uint64_t bit = std::uint64_t(1) << column;
    m_hiddenTexts = hide ? m_hiddenTexts | bit : m_hiddenTexts & ~bit;
}
