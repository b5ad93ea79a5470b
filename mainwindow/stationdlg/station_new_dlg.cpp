/*
 * Reuses the properties dialog for a station that is still being entered. The base class builds,
 * fills and saves the fields; this class sets m_newStation in its constructor and later adjusts
 * what the base's OnInitDialog hid or disabled. Values from the playing stream go into m_station
 * first, and LoadControls then shows them.
 */
#include "mainwindow/stationdlg/station_new_dlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "uiframework/browser/image_display.h"

CStationNewDlg::CStationNewDlg(QWidget* parent)
    : CStationPropertiesDlg(parent)
{
    m_newStation = true;
}

bool CStationNewDlg::OnInitDialog()
{
    // The station that plays offers its address to an empty box; the person's clipboard is not touched.
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    if (m_station.GetFirstURL().isEmpty() && m_station.m_altURL.isEmpty() && panel && panel->GetCurrentStream())
        m_station.SetURL(panel->GetCurrentStream()->GetCurrentURL());
    CStationPropertiesDlg::OnInitDialog();
    // These calls must follow the base version, which hides this button and disables the bitrate
    // box.
    m_getCurrent->show();
    m_idBox->hide();
    m_idLabel->hide();
    m_favorites->show();
    m_favorites->setChecked(true);
    m_bitrate->setEnabled(true);
    m_logoOnline->setEnabled(false);
    connect(m_getCurrent, &QPushButton::clicked, this, &CStationNewDlg::OnGetCurrentStation, Qt::UniqueConnection);
    return true;
}

void CStationNewDlg::ApplyLanguage()
{
    CStationPropertiesDlg::ApplyLanguage();
    if (GetLangManager().HasString(QStringLiteral("L_TITLE_ADD_STATION")))
        setWindowTitle(GetLangManager().GetString(QStringLiteral("L_TITLE_ADD_STATION")));
}

void CStationNewDlg::OnGetCurrentStation()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    CStream* stream = panel ? panel->GetCurrentStream() : nullptr;
    if (!stream)
        return;
    m_station = stream->GetStation();
    // Set before LoadControls, which reads this flag and not the station's field. A logo that
    // loads then becomes the pending one, with no copy asked for.
    m_downloadCovers = m_station.m_downloadAlbumCovers != 0;
    LoadControls();
    if (!m_station.m_logo.isEmpty() && m_logo->LoadPicture(m_station.m_logo))
        SetPendingLogo(m_station.m_logo, false);
}
