// The record every item of a list, tree or combo box carries: colours, images, the group-row and marked flags,
// the caller's own object and a tooltip. The list tells records apart by their class only (dynamic_cast; the
// record with cell texts answers AsStrRecord, which a fill asks for every cell).
// Colours are COLORREF values; kAutomaticColor (0xFF000000) means "the list's own". The caller's object is
// deleted with the record only when the record owns it, through the type it was given as.
#pragma once

#include <cstdint>
#include <memory>

#include <QtCore/QString>

#include "core/records/color_ref.h"

class CUIStrListCtrlData;

class CBaseUIListCtrlData
{
public:
    CBaseUIListCtrlData();
    virtual ~CBaseUIListCtrlData();

    CBaseUIListCtrlData(const CBaseUIListCtrlData&) = delete;
    CBaseUIListCtrlData& operator=(const CBaseUIListCtrlData&) = delete;

    // The caller's object. With `owns`, the record deletes it as a T when it dies.
    template <typename T>
    void SetUserData(T* data, bool owns)
    {
        ReleaseUserData();
        m_userData = data;
        if (owns && data)
            m_userDataDeleter = [](void* p) { delete static_cast<T*>(p); };
    }
    // An object the record only points to.
    void SetUserData(void* data)
    {
        ReleaseUserData();
        m_userData = data;
    }
    void* GetUserData() const { return m_userData; }
    bool OwnsUserData() const { return m_userDataDeleter != nullptr; }

    // A cell's sort key kept between sorts, so that a sort need not read the text again, made under the column
    // content type `type` (-1 while none is kept): the number and rank of a key that has no text part, or, with a
    // `ranking`, the cell's place in the order of the rows that one sort ranked together.
    struct CCellKey
    {
        double number = 0;
        std::uint32_t ranking = 0; // 0: a key's own number
        std::int16_t rank = 0;
        std::int16_t type = -1;
    };

    // This record as one that holds cell texts; null when it holds none.
    virtual CUIStrListCtrlData* AsStrRecord() { return nullptr; }
    // The text of a cell, for records that hold cell texts; none here.
    virtual const QString* FindText(int column) const;
    // The key kept with the cell whose text is `text` (as FindText gave it); of type -1 when the record keeps none
    // for that text. The record forgets the key whenever the text changes.
    virtual CCellKey GetKey(int column, const QString* text) const;
    // Keeps `key` with the cell whose text is `text`; false when the record keeps no key for that text or cannot
    // hold this one (it then keeps none). Keys are a cache of what the text gives: keeping one changes no value.
    virtual bool KeepKey(int column, const QString* text, const CCellKey& key) const;

    // Empty for none.
    QString GetToolTip() const { return m_toolTip ? *m_toolTip : QString(); }
    void SetToolTip(const QString& text);

    COLORREF m_backColor = kAutomaticColor;
    COLORREF m_textColor = kAutomaticColor;
    // Not empty: column 0 has an image of its own (the shell folder list keeps its item information here).
    void* m_itemPicture = nullptr;
    bool m_groupRow = false;
    bool m_marked = false;
    int m_overlayImage = -1;
    int m_itemImage = -1;
    int m_thumbnailImage = -1;
    // The state image (check boxes: 1 cleared, 2 ticked); 0 for none.
    int m_stateImage = 0;
    // Given by the list when the item is inserted; sorting falls back to it, so equal rows keep their order.
    std::uint32_t m_insertOrder = 0;

private:
    void ReleaseUserData();

    void* m_userData = nullptr;
    void (*m_userDataDeleter)(void*) = nullptr;
    std::unique_ptr<QString> m_toolTip;
};
