// The record every item of a list, tree or combo box carries: colours, images, the group-row and marked flags,
// the caller's own object and a tooltip. The list tells records apart by their class (dynamic_cast) only.
// Colours are COLORREF values; kAutomaticColor (0xFF000000) means "the list's own". The caller's object is
// deleted with the record only when the record owns it, through the type it was given as.
#pragma once

#include <cstdint>
#include <memory>

#include <QtCore/QString>

#include "core/records/color_ref.h"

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

    // The text of a cell, for records that hold cell texts; none here.
    virtual const QString* FindText(int column) const;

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
