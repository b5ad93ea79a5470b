// The record of a list item that holds its own cell texts: one text and one hide-text flag per column. The list
// shows these texts and sorts, groups, filters and summarises by them.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QString>

#include "uiframework/lists/ui_list_ctrl_data.h"

class CUIStrListCtrlData : public CUIListCtrlData
{
public:
    explicit CUIStrListCtrlData(int columnCount);

    // Empty for a column outside the record.
    QString GetText(int column) const;
    const QString* FindText(int column) const override { return IsColumn(column) ? &m_texts[size_t(column)] : nullptr; }
    // False for a column outside the record.
    bool SetText(int column, const QString& text, bool hide = false);
    bool GetHideText(int column) const;
    void SetHideText(int column, bool hide);

private:
    std::vector<QString> m_texts;
    std::uint64_t m_hiddenTexts = 0; // one bit per column
};
