/*
 * Cuts pieces from an entry's text on request; for "a", tab, tab, "b", piece 1 is empty.
 */
#include "uiframework/lists/ui_combo_box_data.h"

#include <QtCore/QStringList>

CUIComboBoxData::CUIComboBoxData()
    : CUIListCtrlData(1)
{
}

QString CUIComboBoxData::GetTextPart(int n) const
{
    if (n < 0)
        return m_text;
    const QStringList parts = m_text.split(QLatin1Char('\t'));
    return n < parts.size() ? parts[n] : QString();
}
