// The hover tips of one list: the popup (made on demand, plain or HTML) and showing a cell's tip, whose text the
// list builds (GetToolTipText).
#pragma once

#include <memory>

#include <QtCore/QPoint>

class CListTipPopup;
class CUIODListCtrl;

class CListToolTipManager
{
public:
    // `html`: the tips are written as HTML; `displayKind` is the popup's kind (0: plain text).
    CListToolTipManager(bool html, int displayKind);
    ~CListToolTipManager();

    bool IsHtml() const { return m_html; }
    int GetDisplayKind() const { return m_displayKind; }
    CListTipPopup* GetPopup() const { return m_popup.get(); }
    void CreatePopup();
    // Fills the tip of the cell's tool id and shows it at the global point.
    void ShowCellTip(CUIODListCtrl* list, int toolId, const QPoint& globalPos);
    void HideTip();
    bool IsShown() const { return m_shown; }

private:
    bool m_html;
    int m_displayKind;
    bool m_shown = false;
    std::unique_ptr<CListTipPopup> m_popup;
};
