// One entry of the exclude list: the wish dialog without the action choice. The hidden action list still gives
// the stored block its letter (record only for a new entry), as the wish list's entries have one.
#pragma once

#include "mainwindow/scheduling/recording_wish_dlg.h"

class CExcludeTagsDlg : public CRecordingWishDlg
{
    Q_OBJECT
public:
    explicit CExcludeTagsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    CExcludeTags& GetEntry() { return static_cast<CExcludeTags&>(GetWish()); }
};
