#include "uiframework/lists/ui_str_list_ctrl_data.h"

#include "uiframework/lists/list_constants.h"

static_assert(lists::kMaxRecordColumns <= 64, "one hide bit per column");

CUIStrListCtrlData::CUIStrListCtrlData(int columnCount)
    : CUIListCtrlData(columnCount)
    , m_texts(size_t(GetColumnCount()))
{
}

QString CUIStrListCtrlData::GetText(int column) const
{
    const QString* text = FindText(column);
    return text ? *text : QString();
}

bool CUIStrListCtrlData::SetText(int column, const QString& text, bool hide)
{
    if (!IsColumn(column))
        return false;
    CTextCell& cell = m_texts[size_t(column)];
    cell.text = text;
    cell.key = {};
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
