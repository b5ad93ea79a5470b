/*
 * Gives a list its language texts and its font. The language manager's strings become the delete
 * question and the label of empty groups, and the font stored in the stream settings is converted
 * to a QFont. The font is applied at initialisation and again on each settings message; other
 * messages go to the parent class.
 */
#include "uiframework/base_list_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/xml_log_font.h"
#include "core/settings/app_settings.h"

CBaseListCtrl::CBaseListCtrl(bool dragDrop, QWidget* parent)
    : CUIODListCtrl(dragDrop, parent)
{
}

void CBaseListCtrl::InitControl()
{
    CUIODListCtrl::InitControl();
    SetDeleteConfirmText(GetLangManager().GetString(QStringLiteral("L_MESS_DELETE_ITEM")));
    ApplyMainFont();
}

void CBaseListCtrl::UpdateLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDeleteConfirmText(lang.GetString(QStringLiteral("L_MESS_DELETE_ITEM")));
    // A language without the text keeps the list's own label.
    if (const QString undefined = lang.GetString(QStringLiteral("L_MESS_UNDEFINED")); !undefined.isEmpty())
        SetUndefinedGroupName(undefined);
}

// The column must already exist, since an index outside the list is ignored.
void CBaseListCtrl::SetColumnWidthOrDefault(int column, int defaultWidth)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    const int stored = GetStoredColumnWidth(column);
    // Only the low 16 bits are the width: a stored 0x10078 gives 120, and a stored 0 stays 0.
    SetColumnWidth(column, stored < 0 ? defaultWidth : stored & 0xFFFF);
}

void CBaseListCtrl::ApplyMainFont()
{
    SetListFont(FontFromLogFont(streams::StreamSettings().GetMainLogFont()));
    update();
}

QFont CBaseListCtrl::FontFromLogFont(const LOGFONT& logFont)
{
    QFont font(logFont.lfFaceName);
    if (logFont.lfHeight != 0)
        font.setPixelSize(std::abs(logFont.lfHeight));
    // A weight of 0 or less keeps QFont's default; 1000 is held to 900.
    if (logFont.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp(int(logFont.lfWeight), 100, 900)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

win::LRESULT CBaseListCtrl::WindowProc(const win::Message& msg)
{
    if (msg.message == UM_SETTINGS_CHANGED) {
        ApplyMainFont();
        return 0;
    }
    return CUIODListCtrl::WindowProc(msg);
}
