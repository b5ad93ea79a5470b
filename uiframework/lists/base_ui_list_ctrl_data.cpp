/*
 * Holds the parts of an item's record that need code: the caller's object, the tooltip, and the
 * answers of a record without cell texts, which are null, a key of type -1 and false.
 */
#include "uiframework/lists/base_ui_list_ctrl_data.h"

CBaseUIListCtrlData::CBaseUIListCtrlData() = default;

CBaseUIListCtrlData::~CBaseUIListCtrlData()
{
    ReleaseUserData();
}

const QString* CBaseUIListCtrlData::FindText(int) const
{
    return nullptr;
}

CBaseUIListCtrlData::CCellKey CBaseUIListCtrlData::GetKey(int, const QString*) const
{
    return {};
}

bool CBaseUIListCtrlData::KeepKey(int, const QString*, const CCellKey&) const
{
    return false;
}

void CBaseUIListCtrlData::SetToolTip(const QString& text)
{
    if (text.isEmpty())
        m_toolTip.reset();
    else if (m_toolTip)
        *m_toolTip = text;
    else
        m_toolTip = std::make_unique<QString>(text);
}

void CBaseUIListCtrlData::ReleaseUserData()
{
    if (m_userDataDeleter)
        m_userDataDeleter(m_userData);
    m_userData = nullptr;
    // A deleter left here would run on the next object, even one the record only points to.
    m_userDataDeleter = nullptr;
}
