/*
 * Calls each installed function, or falls back when there is none: the three dialog calls answer
 * kAnswerCancel and leave their arguments untouched, the others just return. The tests are needed
 * because calling an empty std::function throws.
 */
#include "mainwindow/panel/main_dlg_seams.h"

#include "core/system/user_prompts.h"

int CMainDlgSeams::NewStation(CStation& station, bool& favourite) const
{
    return newStationDialog ? newStationDialog(station, favourite) : kAnswerCancel;
}

int CMainDlgSeams::NewStationUrl(QString& text) const
{
    // The function writes into the caller's text directly, so the text can come back changed
    // whatever the answer is.
    return newStationUrlDialog ? newStationUrlDialog(text) : kAnswerCancel;
}

int CMainDlgSeams::NewStationLogo(QString& picture) const
{
    return newStationLogoDialog ? newStationLogoDialog(picture) : kAnswerCancel;
}

void CMainDlgSeams::AddToUrlHistory(const QString& text) const
{
    if (addToUrlHistory)
        addToUrlHistory(text);
}

void CMainDlgSeams::SetTrayToolTip(const QString& text, CStream* stream) const
{
    if (setTrayToolTip)
        setTrayToolTip(text, stream);
}

void CMainDlgSeams::ShowMetadata(CStream& stream, int mode) const
{
    if (metadataDialog)
        metadataDialog(stream, mode);
}

void CMainDlgSeams::ShowBrowserPage(const QString& html) const
{
    if (browserDialog)
        browserDialog(html);
}

void CMainDlgSeams::ShowFrameBrowser() const
{
    if (showFrameBrowser)
        showFrameBrowser();
}
