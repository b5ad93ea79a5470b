// The record of a list item that holds its own cell texts: one text and one hide-text flag per column. The list
// shows these texts and sorts, groups, filters and summarises by them. Each text keeps its sort key beside it
// once a sort made one, until the text changes.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QString>

#include "uiframework/lists/ui_list_ctrl_data.h"

class CUIStrListCtrlData : public CUIListCtrlData
{
public:
    explicit CUIStrListCtrlData(int columnCount);

    CUIStrListCtrlData* AsStrRecord() override { return this; }
    // Empty for a column outside the record.
    QString GetText(int column) const;
    const QString* FindText(int column) const override
    {
        return IsColumn(column) ? &m_texts[size_t(column)].text : nullptr;
    }
    CCellKey* FindKey(int column, const QString* text) const override
    {
        return IsColumn(column) && text == &m_texts[size_t(column)].text ? &m_texts[size_t(column)].key : nullptr;
    }
    // False for a column outside the record.
    bool SetText(int column, const QString& text, bool hide = false);
    bool GetHideText(int column) const;
    void SetHideText(int column, bool hide);

private:
    struct CTextCell
    {
        QString text;
        mutable CCellKey key; // beside the text: a sort reads it with no further look-up
    };

    std::vector<CTextCell> m_texts;
    std::uint64_t m_hiddenTexts = 0; // one bit per column
};
