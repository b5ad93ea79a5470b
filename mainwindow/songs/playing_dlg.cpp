/*
 * Shows the open streams as rows with their current songs and switches the main panel to the one
 * picked. The dialog gives its list the panel's window and a callback that accepts the dialog.
 * Selecting a row posts the stream's pointer to the panel; activating a row does the same and then
 * runs the callback.
 */
#include "mainwindow/songs/playing_dlg.h"

#include <QtWidgets/QVBoxLayout>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "platform/win/message_target.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CPlayingListCtrl::CPlayingListCtrl(QWidget* parent)
    : CSongPlayingListCtrl(parent)
{
}

void CPlayingListCtrl::CreateColumns()
{
    // The base class has to create the columns before their widths can be set to 0, which hides
    // them.
    CSongPlayingListCtrl::CreateColumns();
    SetColumnWidth(kColDuration, 0);
    SetColumnWidth(kColStatus, 0);
}

void CPlayingListCtrl::OnSelChanged(int item)
{
    CUIODListCtrl::OnSelChanged(item);
    // Posted, not sent: the panel handles it after this method has returned. The message carries a
    // bare pointer and passes no ownership.
    if (CStream* stream = GetRowStream(item); stream && m_panel)
        win::PostMessage(m_panel, PanelMsg::UM_SELECT_STREAM, reinterpret_cast<win::WPARAM>(stream), 0);
}

void CPlayingListCtrl::OnItemActivate(int item)
{
    // Selects first, so the panel's message is queued before the callback closes the dialog.
    OnSelChanged(item);
    if (m_onActivated)
        m_onActivated();
}

CPlayingDlg::CPlayingDlg(const std::vector<CStream*>& streams, win::HWND panel, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_streams(streams)
    , m_list(new CPlayingListCtrl(this))
{
    SetControlId(m_list, kListId);
    m_list->SetPanel(panel);
    m_list->SetOnActivated([this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    resize(520, 260);
    setWindowTitle(QStringLiteral("Currently Playing"));
}

void CPlayingDlg::ApplyLanguage()
{
    // The window the menu's "Currently Playing" command opens carries that name.
    SetWindowText(GetLangManager(), this, QStringLiteral("ID_CURRENTLY_PLAYING"));
}

// The lambda is called on the spot to turn GetStreams' output parameter into a constructor
// argument.
CPlayingDlg::CPlayingDlg(CMainDlg& panel, QWidget* parent)
    : CPlayingDlg(
          [&panel] {
              std::vector<CStream*> streams;
              panel.GetStreams(streams);
              return streams;
          }(),
          panel.GetSafeHwnd(), parent)
{
}

bool CPlayingDlg::OnInitDialog()
{
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    m_list->SetUp();
    for (CStream* stream : m_streams) {
        // A copy, so the states set below affect only the row and not the stream's own song.
        // Recording is tested first and wins over the playing test.
        CSong song = stream->GetCurrentSong();
        if (stream->IsRecording())
            song.SetState(media::kSongRecording);
        else if (!stream->IsPlayingNow())
            song.SetState(media::kSongTimedOut);
        m_list->AddSong(stream, song);
    }
    return true;
}
