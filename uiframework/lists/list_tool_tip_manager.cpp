/*
 * Asks the list for a cell's tip text and, unless it is empty, shows it in one popup made at the
 * first tip and reused after.
 */
#include "uiframework/lists/list_tool_tip_manager.h"

#include "uiframework/lists/list_tip_popup.h"
#include "uiframework/lists/ui_od_list_ctrl.h"

CListToolTipManager::CListToolTipManager(bool html, int displayKind)
    : m_html(html)
    , m_displayKind(displayKind)
{
}

CListToolTipManager::~CListToolTipManager() = default;

void CListToolTipManager::CreatePopup()
{
    // Both must hold for an HTML popup: html = true with kind 0 still makes a plain one.
    if (!m_popup)
        m_popup = std::make_unique<CListTipPopup>(m_html && m_displayKind != 0);
}

void CListToolTipManager::ShowCellTip(CUIODListCtrl* list, int toolId, const QPoint& globalPos)
{
    CListToolTipRequest request;
    request.toolId = toolId;
    list->GetToolTipText(request);
    if (request.text.isEmpty())
        return;
    CreatePopup();
    m_popup->SetTipText(request.text);
    m_popup->ShowAt(globalPos);
    m_shown = true;
}

void CListToolTipManager::HideTip()
{
    if (m_popup)
        m_popup->hide();
    m_shown = false;
}
