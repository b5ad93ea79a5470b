/*
 * Turns the wish dialog into an editor for exclude entries by swapping in an entry of its own
 * kind, hiding the action choice and replacing the window title.
 */
#include "mainwindow/scheduling/exclude_tags_dlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include "core/lang/lang_manager.h"
#include "uiframework/lang_widgets.h"

CExcludeTagsDlg::CExcludeTagsDlg(QWidget* parent)
    : CRecordingWishDlg(parent)
{
    // GetEntry casts the wish to CExcludeTags, so the swap must precede its first use.
    ReplaceWish(std::make_unique<CExcludeTags>());
    setWindowTitle(QStringLiteral("Excluded Tag"));
}

bool CExcludeTagsDlg::OnInitDialog()
{
    CRecordingWishDlg::OnInitDialog();
    GetActionList()->hide();
    GetActionLabel()->hide();
    return true;
}

void CExcludeTagsDlg::ApplyLanguage()
{
    CRecordingWishDlg::ApplyLanguage();
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_IGNORED_TAG"));
}
