// The record of an entry of the owner-drawn combo box: one cell of looks, the entry's text (pieces separated by
// tabs), a number of the caller's and an image.
#pragma once

#include <QtCore/QString>

#include "uiframework/lists/ui_list_ctrl_data.h"

class CUIComboBoxData : public CUIListCtrlData
{
public:
    CUIComboBoxData();

    // -1: the whole text; else the n-th tab-separated piece (0-based), empty when there are fewer pieces.
    QString GetTextPart(int n) const;

    QString m_text;
    int m_value = 0;
    int m_image = -1;
};
