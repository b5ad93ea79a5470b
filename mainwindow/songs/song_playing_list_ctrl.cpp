#include "mainwindow/songs/song_playing_list_ctrl.h"

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/song_history.h"

namespace {

// State icons.
constexpr int kIconNew = 136;
constexpr int kIconRecording = 140;
constexpr int kIconTimedOut = 175;
constexpr int kIconEnded = 207;
constexpr int kIconError = 234;
constexpr int kIconRecorded = 239;

bool IsEndedState(int state)
{
    switch (state) {
    case media::kSongStopped:
    case media::kSongFinished:
    case media::kSongRecorded:
    case media::kSongSkipped:
    case media::kSongFinishedToo: return true;
    default: return false;
    }
}

} // namespace

CSH_ItemData::CSH_ItemData(CStream* stream, int state, std::unique_ptr<CSong> song)
    : m_stream(stream)
    , m_state(state)
    , m_song(std::move(song))
    , m_songId(m_song ? m_song->GetSongID() : 0)
{
}

CSH_ItemData::~CSH_ItemData() = default;

CSongPlayingListCtrl::CSongPlayingListCtrl(QWidget* parent)
    : CUIODListCtrl(false, parent)
{
}

CSongPlayingListCtrl::~CSongPlayingListCtrl() = default;

void CSongPlayingListCtrl::SetUp()
{
    if (IsInitialised())
        return;
    InitControl();
    SetMultiSelect(false);
    SetEditLabels(false);
    SetMenuOnSubItems(true);
    SetItemMenu(kItemMenu, 0);
    SetHeaderMenu(false);
    for (const int icon : {kIconNew, kIconRecording, kIconTimedOut, kIconEnded, kIconError, kIconRecorded})
        LoadIconResource(icon);
    CreateColumns();
}

std::vector<CSongPlayingListCtrl::CColumnSpec> CSongPlayingListCtrl::ColumnSpecs() const
{
    return {{"COL_ARTIST", 150}, {"COL_SONG_TITLE", 150}, {"COL_DURATION", -2}, {"IDC_STATIC_NAME", 200},
            {"COL_STATUS", 100}};
}

void CSongPlayingListCtrl::CreateColumns()
{
    const CLangManager& lang = GetLangManager();
    for (const CColumnSpec& spec : ColumnSpecs())
        AddColumn(lang.GetString(QString::fromLatin1(spec.key)), lists::LVCFMT_LEFT, spec.width);
}

void CSongPlayingListCtrl::UpdateLanguage()
{
    const CLangManager& lang = GetLangManager();
    const std::vector<CColumnSpec> specs = ColumnSpecs();
    for (int c = 0; c < int(specs.size()) && c < GetColumnCount(); ++c)
        SetHeaderText(c, lang.GetString(QString::fromLatin1(specs[std::size_t(c)].key)));
}

int CSongPlayingListCtrl::GetStateImage(int state)
{
    switch (state) {
    case media::kSongError: return kIconError;
    case media::kSongTimedOut: return kIconTimedOut;
    case media::kSongStopped:
    case media::kSongFinished:
    case media::kSongSkipped:
    case media::kSongFinishedToo: return kIconEnded;
    case media::kSongRecording: return kIconRecording;
    case media::kSongRecorded: return kIconRecorded;
    default: return kIconNew;
    }
}

int CSongPlayingListCtrl::GetFormatIcon(int format)
{
    switch (format) {
    case media::kFormatMP3: return 274;
    case media::kFormatWMA: return 272;
    case media::kFormatAAC: return 273;
    case media::kFormatOGG: return 298;
    default: return 0;
    }
}

QString CSongPlayingListCtrl::ElapsedText(int seconds)
{
    const int s = seconds < 0 ? 0 : seconds;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

int CSongPlayingListCtrl::InsertSongRow(const CSong& song)
{
    const int row = AddItem(GetIconIndex(GetStateImage(song.GetState())));
    SetCellText(row, kColArtist, song.GetArtist());
    SetCellText(row, kColTitle, song.GetTitle());
    SetCellText(row, kColDuration, ElapsedText(song.GetDuration()));
    SetCellText(row, kColName, song.GetStationName().isEmpty() ? song.GetFileName() : song.GetStationName());
    SetCellText(row, kColStatus, song.GetStateText());
    return row;
}

int CSongPlayingListCtrl::AddSong(CStream* stream, const CSong& song)
{
    const int row = InsertSongRow(song);
    auto* data = new CSH_ItemData(stream, song.GetState(), std::make_unique<CSong>(song));
    SetItemUserData(row, data, true);
    UpdateSongState(song, song.GetState());
    return row;
}

CSH_ItemData* CSongPlayingListCtrl::GetRowData(int row) const
{
    return static_cast<CSH_ItemData*>(GetItemUserData(row));
}

std::int32_t CSongPlayingListCtrl::GetRowSongId(int row) const
{
    const CSH_ItemData* data = GetRowData(row);
    return data ? data->m_songId : 0;
}

CStream* CSongPlayingListCtrl::GetRowStream(int row) const
{
    const CSH_ItemData* data = GetRowData(row);
    return data ? data->m_stream : nullptr;
}

int CSongPlayingListCtrl::FindRowById(std::int32_t songId) const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        const CSH_ItemData* data = GetRowData(row);
        if (data && data->m_songId == songId)
            return row;
    }
    return -1;
}

bool CSongPlayingListCtrl::LeaveRecordingsInList() const
{
    return streams::StreamSettings().IsLeaveRecordingsInTrackList();
}

void CSongPlayingListCtrl::SendToHistory(std::unique_ptr<CSong> song)
{
    CSongs& history = GetSongHistory();
    MakeHistoryRoom(history, 1, [this](CSong* old) {
        if (m_historyList)
            m_historyList->RemoveSongRows({old});
    });
    const std::int32_t id = song->GetSongID();
    CSong* kept = song.release();
    history.Add(kept);
    // The history list shows the newest first: it is shown afresh from the history.
    if (m_historyList)
        m_historyList->RefillHistory();
    PostToParent(UM_HISTORY_COMMAND, win::WPARAM(std::uint32_t(id)), 0);
}

void CSongPlayingListCtrl::UpdateRow(int row, const CSong* song, int state)
{
    CSH_ItemData* data = GetRowData(row);
    if (!data)
        return;
    if (state == 0)
        state = data->m_state;
    if (IsEndedState(state)) {
        const bool wasRecording = data->m_state == media::kSongRecording;
        if (wasRecording)
            state = media::kSongRecorded;
        if (data->m_song) {
            std::unique_ptr<CSong> ended = std::move(data->m_song);
            ended->SetState(state);
            ended->SetTimeHeardNow();
            if (!ended->IsFileBacked())
                SendToHistory(std::move(ended));
        }
        if (!(wasRecording && LeaveRecordingsInList())) {
            DeleteItem(row);
            return;
        }
        data->m_stream = nullptr;
    }
    data->m_state = state;
    SetCellText(row, m_colStatus, SongStateText(state));
    if (song)
        SetFormatImageFromSong(row, *song);
    SetItemImage(row, GetIconIndex(GetStateImage(state)));
    RedrawItem(row);
}

void CSongPlayingListCtrl::UpdateSongState(const CSong& song, int state)
{
    const int row = FindRowById(song.GetSongID());
    if (row >= 0 && GetRowData(row)->m_song && GetRowData(row)->m_song->GetSongID() == song.GetSongID())
        UpdateRow(row, &song, state);
}

void CSongPlayingListCtrl::UpdateStateById(std::int32_t songId, int state)
{
    const int row = FindRowById(songId);
    if (row >= 0)
        UpdateRow(row, nullptr, state);
}

void CSongPlayingListCtrl::UpdateElapsed(std::int32_t songId, int seconds)
{
    const int row = FindRowById(songId);
    if (row >= 0)
        SetCellText(row, m_colDuration, ElapsedText(seconds));
}

void CSongPlayingListCtrl::SetFormatImage(int row, int format)
{
    const int icon = GetFormatIcon(format);
    if (icon)
        SetCellIcon(row, m_colStatus, icon);
}

void CSongPlayingListCtrl::SetFormatImageFromSong(int row, const CSong& song)
{
    SetFormatImage(row, song.GetRecordingFormat());
}

void CSongPlayingListCtrl::MarkAllStopped()
{
    for (int row = 0; row < GetItemCount(); ++row) {
        CSH_ItemData* data = GetRowData(row);
        if (!data || data->m_state != media::kSongPlaying)
            continue;
        data->m_state = media::kSongStopped;
        SetCellText(row, m_colStatus, SongStateText(media::kSongStopped));
        SetItemImage(row, GetIconIndex(GetStateImage(media::kSongStopped)));
    }
}

void CSongPlayingListCtrl::ForgetStream(const CStream* stream)
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (CSH_ItemData* data = GetRowData(row); data && data->m_stream == stream)
            data->m_stream = nullptr;
}

void CSongPlayingListCtrl::OnSelChanged(int item)
{
    CUIODListCtrl::OnSelChanged(item);
    if (const CStream* stream = GetRowStream(item))
        PostToParent(PanelMsg::UM_MAKE_CURRENT, reinterpret_cast<win::WPARAM>(stream), 0);
}

void CSongPlayingListCtrl::OnItemActivate(int item)
{
    if (GetItemText(item, m_colStatus) == SongStateText(media::kSongPlaying))
        PostToParent(PanelMsg::UM_RECORD_CURRENT_SONG, 0, 0);
}
