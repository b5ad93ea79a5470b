// The record of a list item that holds its own cell texts: one text and one hide-text flag per column. The list
// shows these texts and sorts, groups, filters and summarises by them. Each text keeps its sort key beside it
// once a sort made one, until the text changes: eight bytes and a tag byte a cell, as a list holds many.
// Create makes the record and its texts in one block of the lists' record heap (what a list does for each item), and
// deleting the record gives the block back there; a record made otherwise (on the stack, by make_unique) holds its
// texts in a block of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include <QtCore/QString>

#include "uiframework/lists/ui_list_ctrl_data.h"

class CUIStrListCtrlData : public CUIListCtrlData
{
public:
    explicit CUIStrListCtrlData(int columnCount);
    ~CUIStrListCtrlData() override;

    // `defaults`: as for CUIListCtrlData's constructor.
    static std::unique_ptr<CUIStrListCtrlData> Create(int columnCount, const CDefaultColors* defaults = nullptr);
    // Frees what either way of making the record allocated: Create's block goes back to the record heap. The block
    // is known only while the record lives, so this delete destroys the record itself.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(CUIStrListCtrlData* record, std::destroying_delete_t);

    CUIStrListCtrlData* AsStrRecord() override { return this; }
    // Empty for a column outside the record.
    QString GetText(int column) const;
    const QString* FindText(int column) const override { return IsColumn(column) ? &m_texts[column].text : nullptr; }
    CCellKey GetKey(int column, const QString* text) const override;
    bool KeepKey(int column, const QString* text, const CCellKey& key) const override;
    // False for a column outside the record.
    bool SetText(int column, const QString& text, bool hide = false);
    bool GetHideText(int column) const;
    void SetHideText(int column, bool hide);

    // A loop that reads one column of many records (a sort, a grouping) misses the cache at nearly every record and
    // again at its text: a list of 100,000 items spans some 50 MB. It asks for both ahead, so that the misses
    // overlap: PrefetchRecord some rows ahead (the record and its cell where Create puts them; it only asks for
    // memory, so any record may be given), PrefetchText a few rows later, once the record is at hand.
    static void PrefetchRecord(const CBaseUIListCtrlData* record, int column);
    static void PrefetchText(const CBaseUIListCtrlData* record, int column)
    {
        if (const QString* text = record->FindText(column))
            __builtin_prefetch(text->constData());
    }
    // Both, for visit `visit` of `visits` in such a loop, at kRecordsAhead and kTextsAhead visits ahead; `recordAt(k)`
    // is the record of visit k. Column -1: the records alone.
    template <typename RecordAt>
    static void PrefetchAhead(const RecordAt& recordAt, std::size_t visit, std::size_t visits, int column)
    {
        if (visit + kRecordsAhead < visits)
            PrefetchRecord(recordAt(visit + kRecordsAhead), column);
        if (column >= 0 && visit + kTextsAhead < visits)
            PrefetchText(recordAt(visit + kTextsAhead), column);
    }
    static constexpr std::size_t kRecordsAhead = 16;
    static constexpr std::size_t kTextsAhead = 6;

private:
    struct CTextCell
    {
        QString text;
        // The kept key: a number's bits, or a place (low half) with its ranking (high half); what it is says the
        // cell's tag (0: none kept).
        mutable std::uint64_t key = 0;
    };

    // `texts`: room for TextBytes of the held columns that the record builds and destroys but does not free; null:
    // the record allocates its texts itself.
    CUIStrListCtrlData(int columnCount, void* texts, const CDefaultColors* defaults = nullptr);
    // Room for the texts of `columns` cells and their key tags.
    static std::size_t TextBytes(int columns);
    // Whether `text` is the one the cell keeps keys of: its own, or, while it holds none, the text its list shows
    // for it from elsewhere (a list that does so sets the cell's text again when that text changes, which forgets
    // the key).
    bool KeysText(int column, const QString* text) const
    {
        return text && (text == &m_texts[column].text || m_texts[column].text.isNull());
    }
    // Where Create puts the texts in its block.
    static constexpr std::size_t TextsAt();
    std::uint8_t* Tags() const { return reinterpret_cast<std::uint8_t*>(m_texts + GetColumnCount()); }

    CTextCell* m_texts;
    std::uint64_t m_hiddenTexts = 0; // one bit per column
    std::uint32_t m_blockBytes = 0; // Create's block of the record and its texts; 0: the texts are a block of their own
};

constexpr std::size_t CUIStrListCtrlData::TextsAt()
{
    return (sizeof(CUIStrListCtrlData) + alignof(CTextCell) - 1) / alignof(CTextCell) * alignof(CTextCell);
}

inline void CUIStrListCtrlData::PrefetchRecord(const CBaseUIListCtrlData* record, int column)
{
    // Addresses as numbers: for a record Create did not make, the cell's place lies outside it (asked for only).
    constexpr std::size_t kLine = 64;
    const auto at = reinterpret_cast<std::uintptr_t>(record);
    for (std::size_t line = 0; line < sizeof(CUIStrListCtrlData); line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at + line));
    if (column >= 0)
        __builtin_prefetch(reinterpret_cast<const void*>(at + TextsAt() + sizeof(CTextCell) * std::size_t(column)));
}
