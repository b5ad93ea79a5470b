/*
 * Reuses the metadata dialog's page with a text from the language file and turns on the button
 * that the base dialog keeps hidden. The constructor picks the mode, the base OnInitDialog builds
 * the page through the overridden BuildSummary, and a click on the button reaches
 * AddSampleFavorites through the base class's connection. No stream is needed.
 */
#include "mainwindow/stationdlg/show_getting_started_dlg.h"

#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "stations/base_stations.h"
#include "stations/station_list_file.h"
#include "stations/stations_record_set1.h"

namespace {

// Command posted to the main frame after the sample stations were filed.
constexpr int ID_FAVORITES = 32782;

} // namespace

CShowGettingStartedDlg::CShowGettingStartedDlg(QWidget* parent)
    : CShowMetadataDlg(parent)
{
    // Set before OnInitDialog, which reads the mode to choose the larger font, the window title
    // and the call of BuildSummary.
    m_mode = kGettingStarted;
}

bool CShowGettingStartedDlg::OnInitDialog()
{
    CShowMetadataDlg::OnInitDialog();
    // Must follow the base call, which hides this button.
    m_sampleFavs->show();
    m_sampleFavs->setText(GetLangManager().GetString(QStringLiteral("IDC_BUTT_ADD_SAMPLE_FAVS")));
    return true;
}

void CShowGettingStartedDlg::BuildSummary(QString& page)
{
    // Added without HtmlEncode, so markup in the language text takes effect; its line breaks are
    // converted later by the base class.
    page += GetLangManager().GetString(QStringLiteral("L_MESS_GETTING_STARTED"));
}

int CShowGettingStartedDlg::AddSampleFavoritesFrom(const QString& listFile)
{
    CBaseStations<CStation> samples(true);
    // A list that can't be loaded gives 0, the same answer as a list with no station in the
    // catalogue.
    if (!CStationListFile().Load(listFile, samples, false, false))
        return 0;
    int added = 0;
    for (CStation* station : samples) {
        // Only an ID the catalogue holds changes a row; the others are not counted.
        if (CStationsRecordSet1().AddToFavorites(*station, false) > 0)
            ++added;
    }
    return added;
}

// The count is reported even when it is 0. The command is posted, not sent, so the frame handles
// it only after this method has returned to the event loop.
void CShowGettingStartedDlg::AddSampleFavorites()
{
    const int added = AddSampleFavoritesFrom(GetProgramListsFolder() + QStringLiteral("sample_favs.txt"));
    ShowUserMessageBox(QString(),
                       FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_STATIONS_IMPORTED")),
                                        {QString::number(added)}),
                       EMessageBoxIcon::Information);
    if (CKvStreamerApp* app = GetKvStreamerApp())
        if (CMainFrame* frame = app->GetMainFrame())
            win::PostMessage(frame->GetSafeHwnd(), win::WM_COMMAND, ID_FAVORITES, 0);
}
