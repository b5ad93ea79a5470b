/*
 * Shows the songs of the open streams as rows and follows a song from its first report to its end.
 * AddSong makes a row with its own CSH_ItemData; the updates by song ID find that row and go
 * through UpdateRow, which sets icon and text or, when the song has ended, passes it on through
 * SendToHistory. Selecting, recording and playing are posted to the parent as messages, and
 * OnCommand handles the menu. The rows do not own their streams, so ForgetStream clears the
 * pointers of a stream that closes. SetUp makes the columns and has to run before rows are added.
 */
#include "mainwindow/songs/song_playing_list_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtWidgets/QMenu>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/tuned_station.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/media_tags.h"
#include "media/service_hosts.h"
#include "media/song_history.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// The Last.fm station of one artist, as the station library stores it.
constexpr char kArtistStationUrl[] = "lastfm://artist/";

// State icons.
constexpr int kIconNew = 136;
constexpr int kIconRecording = 140;
constexpr int kIconTimedOut = 175;
constexpr int kIconEnded = 207;
constexpr int kIconError = 234;
constexpr int kIconRecorded = 239;

// Errors and timeouts are not in this group: a song in one of those states keeps its row and only
// changes icon and text, while the states here send UpdateRow down the path that takes the song
// out.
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

// One opener serves all lists of the program. It is built on the first call, and the reference
// lets SetPageOpener replace it in place.
CSongPlayingListCtrl::PageOpener& PageOpenerSlot()
{
    // The program's browser: the frame shows the page in its panel, or outside as the settings say.
    static CSongPlayingListCtrl::PageOpener opener = [](const QString& url) {
        const CKvStreamerApp* app = GetKvStreamerApp();
        if (const CMainFrame* mainFrame = app ? app->GetMainFrame() : nullptr) {
            win::PostMessage(mainFrame->GetSafeHwnd(), frame::UM_OPEN_WEB_ADDRESS, 0, 0, url);
            return;
        }
        // Without a main frame the shell opens the address, but only if it is classed as a web
        // address; other text is dropped without a message.
        if (ClassifyShellOpen(url).kind == EShellOpenKind::WebAddress)
            ShellOpenEx(url);
    };
    return opener;
}

void RegisterSongMenus()
{
    using C = CSongPlayingListCtrl;
    // The menus and command keys belong to the program, not to one list, so a second list's SetUp
    // must not register them again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMenuResource(C::kItemMenu, {{0, "Songs", "", {
        {C::ID_QUICK_RECORD, "Record This Song", "ID_QUICK_RECORD"},
        {},
        {C::ID_ARTIST_INFO, "Artist Info From Last.FM", "ID_ARTIST_INFO"},
        {C::ID_ARTIST_LASTFM, "Artist LastFM", "ID_ARTIST_LASTFM"},
        {},
        {C::ID_ADD_TO_WISHLIST, "Add To Recording Watch List...", "ID_ADD_TO_WISHLIST"},
        {C::ID_ADD_TO_EXCLUDELIST, "Add To Exclude List...", "ID_ADD_TO_EXCLUDELIST"},
        {},
        {C::ID_PLAY, "Play ", ""},
        {C::ID_PROPERTIES, "Properties...", ""},
    }}});
    RegisterMenuResource(CSongHistoryListCtrl::kRecordedItemMenu, {{0, "Recorded", "", {
        {C::ID_PLAY, "Play ", ""},
        {C::ID_DELETE, "Delete", ""},
        {C::ID_EXPLORER, "Windows Explorer", ""},
        {C::ID_PROPERTIES, "Properties...", ""},
    }}});
    CLangManager& lang = GetLangManager();
    // The first element names std::pair so that the type of the whole list is known; the plain
    // braces after it are then read as the same pair type. The casts to int keep the enum type out
    // of that pair.
    for (const auto& [id, key] : {std::pair{int(C::ID_QUICK_RECORD), "ID_QUICK_RECORD"},
                                  {int(C::ID_ARTIST_INFO), "ID_ARTIST_INFO"},
                                  {int(C::ID_ARTIST_LASTFM), "ID_ARTIST_LASTFM"},
                                  {int(C::ID_ADD_TO_WISHLIST), "ID_ADD_TO_WISHLIST"},
                                  {int(C::ID_ADD_TO_EXCLUDELIST), "ID_ADD_TO_EXCLUDELIST"},
                                  {int(C::ID_S_CLEARHISTORYLIST), "ID_S_CLEARHISTORYLIST"},
                                  {int(C::IDC_BUTT_CLEAR), "IDC_BUTT_CLEAR"},
                                  {int(C::ID_S_LYRICSFROMLYRICSPLUGIN), "ID_S_LYRICSFROMLYRICSPLUGIN"}})
        lang.SetCommandKey(win::UINT(id), QString::fromLatin1(key));
}

} // namespace

// The ID is read from m_song, not from the parameter, which is empty after the move. This works
// because members are initialised in the order of their declaration, so m_song has to stay
// declared before m_songId. A row without a song gets ID 0.
CSH_ItemData::CSH_ItemData(CStream* stream, int state, std::unique_ptr<CSong> song)
    : m_stream(stream)
    , m_state(state)
    , m_song(std::move(song))
    , m_songId(m_song ? m_song->GetSongID() : 0)
{
}

CSH_ItemData::~CSH_ItemData() = default;

CSongPlayingListCtrl::CSongPlayingListCtrl(QWidget* parent)
    : CBaseListCtrl(false, parent)
{
}

CSongPlayingListCtrl::~CSongPlayingListCtrl() = default;

void CSongPlayingListCtrl::SetUp()
{
    // A second call would add all columns once more.
    if (IsInitialised())
        return;
    InitControl();
    SetMultiSelect(false);
    SetEditLabels(false);
    SetMenuOnSubItems(true);
    SetItemMenu(kItemMenu, 0);
    SetHeaderMenu(false);
    RegisterSongMenus();
    // These are the six icons GetStateImage can return. A new state icon has to be added in both
    // places.
    for (const int icon : {kIconNew, kIconRecording, kIconTimedOut, kIconEnded, kIconError, kIconRecorded})
        LoadIconResource(icon);
    CreateColumns();
}

std::vector<CSongPlayingListCtrl::CColumnSpec> CSongPlayingListCtrl::ColumnSpecs() const
{
    // The order has to follow EColumn, since cells are written by those indexes: artist, title,
    // duration, name, status. CreateColumns and UpdateLanguage both read this list, so headers and
    // texts stay in step.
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
    CBaseListCtrl::UpdateLanguage();
    const CLangManager& lang = GetLangManager();
    const std::vector<CColumnSpec> specs = ColumnSpecs();
    // The loop stops at the shorter of the two counts, so a language change before the columns
    // exist sets no header.
    for (int c = 0; c < int(specs.size()) && c < GetColumnCount(); ++c)
        SetHeaderText(c, lang.GetString(QString::fromLatin1(specs[std::size_t(c)].key)));
}

int CSongPlayingListCtrl::GetStateImage(int state)
{
    // The states that end a song share one icon, except kSongRecorded, which has its own. A
    // playing song falls to the default icon.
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
    // 0 stands for a format without an icon; SetFormatImage then leaves the cell as it is.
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
    // A negative time counts as 0. For example 3599 gives "59:59", and 3725 gives "01:02:05": 3725
    // / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5. Two digits are the least width, so 100
    // hours show as "100:00:00".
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
    // Writes only the cells, with no CSH_ItemData; AddSong attaches that afterwards. A song
    // without a station name shows its file name instead.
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
    // The row takes over the data object with this call, so it is not deleted here. It has to come
    // before UpdateSongState, which finds the row through the ID in that data.
    SetItemUserData(row, data, true);
    // The cells are filled already; this pass adds the format icon, and a song that comes in
    // already ended takes the normal way out through UpdateRow.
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
    // The first row with the ID wins. A row keeps its ID after its song has gone to the history,
    // so callers that need the song must still test m_song.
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
    // Room is made before the new song is added. The history list's rows hold bare songs, so the
    // callback takes out the row of a song that is being dropped before its pointer can go stale.
    CSongs& history = GetSongHistory();
    MakeHistoryRoom(history, 1, [this](CSong* old) {
        if (m_historyList)
            m_historyList->RemoveSongRows({old});
    });
    // The ID is read while the song is still owned here; after release() the history owns it, and
    // the message below needs no pointer.
    const std::int32_t id = song->GetSongID();
    CSong* kept = song.release();
    history.Add(kept);
    // The history list shows the newest first: it is shown afresh from the history.
    if (m_historyList)
        m_historyList->RefillHistory();
    // The step through uint32 keeps a negative ID from being sign-extended in a wider WPARAM: -1
    // travels as 0xFFFFFFFF.
    PostToParent(UM_HISTORY_COMMAND, win::WPARAM(std::uint32_t(id)), 0);
}

// All state changes by song ID meet here. An ended song first leaves the row's data, then the row
// is either deleted or kept as a recorded one; any other state only refreshes text and icons.
// After the call the row number may belong to another song, or to none.
void CSongPlayingListCtrl::UpdateRow(int row, const CSong* song, int state)
{
    CSH_ItemData* data = GetRowData(row);
    if (!data)
        return;
    if (state == 0)
        state = data->m_state;
    if (IsEndedState(state)) {
        // The old state has to be read before m_state is overwritten below. A row that was
        // recording ends as recorded whatever end was reported: kSongStopped on a recording row
        // becomes kSongRecorded, while on a playing row it stays kSongStopped.
        const bool wasRecording = data->m_state == media::kSongRecording;
        if (wasRecording)
            state = media::kSongRecorded;
        if (data->m_song) {
            // Moving the song out leaves m_song null, so a second end report cannot hand it over
            // twice. A file-backed song is not passed on and is freed at the end of this block.
            std::unique_ptr<CSong> ended = std::move(data->m_song);
            ended->SetState(state);
            ended->SetTimeHeardNow();
            if (!ended->IsFileBacked())
                SendToHistory(std::move(ended));
        }
        // Only a row that was recording, with the setting on, stays. The deletion takes the
        // CSH_ItemData with it, so nothing may use `data` after it, hence the return.
        if (!(wasRecording && LeaveRecordingsInList())) {
            DeleteItem(row);
            return;
        }
        // The stream goes on without this song. With the pointer cleared, selecting the kept row
        // no longer makes the stream current, and "Record This Song" is greyed for it.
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
    // A recorded row that stayed in the list still has its ID but no song, so a late report for it
    // is ignored here. Without this test UpdateRow would see an ended state on a row that is no
    // longer recording and delete it.
    if (row >= 0 && GetRowData(row)->m_song && GetRowData(row)->m_song->GetSongID() == song.GetSongID())
        UpdateRow(row, &song, state);
}

void CSongPlayingListCtrl::UpdateStateById(std::int32_t songId, int state)
{
    // There is no test for the song here, unlike in UpdateSongState, so an ended state also
    // removes a recorded row that had stayed.
    const int row = FindRowById(songId);
    if (row >= 0)
        UpdateRow(row, nullptr, state);
}

void CSongPlayingListCtrl::UpdateElapsed(std::int32_t songId, int seconds)
{
    const int row = FindRowById(songId);
    if (row < 0)
        return;
    // The column comes from a member, not from kColDuration, so that a list with other columns can
    // set its own.
    SetCellText(row, m_colDuration, ElapsedText(seconds));
    // The song takes its length with it into the history.
    if (CSH_ItemData* data = GetRowData(row); data && data->m_song)
        data->m_song->SetDuration(seconds);
}

void CSongPlayingListCtrl::SetRecordedFile(std::int32_t songId, const QString& path)
{
    // The path has to arrive while the row still holds its song. Once UpdateRow has moved the song
    // out, m_song is null and the call changes nothing.
    const int row = FindRowById(songId);
    if (CSH_ItemData* data = row >= 0 ? GetRowData(row) : nullptr; data && data->m_song)
        data->m_song->SetFilePath(path);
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
    // Rows are changed directly and not through UpdateRow, which would delete them while this loop
    // counts upwards and would send their songs to the history. Here rows and songs stay;
    // recording rows are left alone.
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
    // Only addresses are compared, so the stream itself is not read. The rows stay and merely lose
    // their link to it.
    for (int row = 0; row < GetItemCount(); ++row)
        if (CSH_ItemData* data = GetRowData(row); data && data->m_stream == stream)
            data->m_stream = nullptr;
}

void CSongPlayingListCtrl::OnSelChanged(int item)
{
    CUIODListCtrl::OnSelChanged(item);
    // The stream's address serves as its ID in the message. A row whose stream was forgotten sends
    // nothing.
    if (const CStream* stream = GetRowStream(item))
        PostToParent(PanelMsg::UM_MAKE_CURRENT, reinterpret_cast<win::WPARAM>(stream), 0);
}

void CSongPlayingListCtrl::OnItemActivate(int item)
{
    // The state is judged by the text in the status cell, so whatever fills this column has to
    // write the very text SongStateText gives.
    if (GetItemText(item, m_colStatus) == SongStateText(media::kSongPlaying))
        PostToParent(PanelMsg::UM_RECORD_CURRENT_SONG, 0, 0);
}

// ---- The item menu ----

CSongPlayingListCtrl::PageOpener CSongPlayingListCtrl::SetPageOpener(PageOpener opener)
{
    // Returns the opener that was set before, so a caller can put it back later. An empty opener
    // is allowed: OnCommand tests it before the call.
    return std::exchange(PageOpenerSlot(), std::move(opener));
}

QString CSongPlayingListCtrl::ArtistPageUrl(const QString& site, const QString& artist)
{
    QString name = artist;
    // The "&" goes first and the blanks around it both stay, so "A & B" becomes "A++B". Slashes at
    // the end of the site are cut below, which leaves exactly one before "artist".
    name.remove(u'&').replace(u' ', u'+');
    QString base = site;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/artist/") + name;
}

bool CSongPlayingListCtrl::IsOpenStream(const CStream* stream) const
{
    const CKvStreamerApp* app = GetKvStreamerApp();
    const CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    if (!stream || !panel)
        return false;
    // The pointer is only looked up among the panel's streams and not followed, so the question
    // may be asked about a stream that has been closed. Without a program object or panel no
    // stream counts as open.
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    return std::find(streams.begin(), streams.end(), stream) != streams.end();
}

void CSongPlayingListCtrl::OnInitItemMenuPopup(QMenu& menu, int, bool)
{
    const int item = GetFirstSelectedItem();
    const QList<QAction*> actions = menu.actions();
    // The recorded rows' menu begins with "Play ", so the first entry's command tells which menu
    // is being shown, and only the playing list's menu gets the record entry set up.
    if (!actions.isEmpty() && GetActionCommandId(actions.front()) == ID_QUICK_RECORD) {
        menu.setDefaultAction(actions.front());
        CStream* stream = item >= 0 ? GetRowStream(item) : nullptr;
        // IsOpenStream has to be the first test: it turns down a null or closed stream before the
        // two calls that read it.
        actions.front()->setEnabled(IsOpenStream(stream) && !stream->IsRecording() && !stream->HasNoStation());
    }
    // Play opens a song's file: a song without one (a station's, not recorded) has nothing to play.
    const std::optional<CSong> song = item >= 0 ? GetRowSongCopy(item) : std::nullopt;
    for (QAction* action : actions) {
        if (GetActionCommandId(action) == ID_PLAY)
            action->setEnabled(song && !song->GetFilePath().isEmpty());
    }
    menu.addSeparator();
    QAction* clear = menu.addAction(GetLangManager().GetString(QStringLiteral("IDC_BUTT_CLEAR")));
    SetActionCommandId(clear, IDC_BUTT_CLEAR);
}

std::optional<CSong> CSongPlayingListCtrl::GetRowSongCopy(int row) const
{
    // A row may outlive its stream: only a stream the panel still has open is read.
    CStream* stream = GetRowStream(row);
    if (!IsOpenStream(stream))
        return std::nullopt;
    return stream->GetCurrentSong();
}

bool CSongPlayingListCtrl::RunTagEditor(CSong& song)
{
    CMediaTagsDlg dialog(song, this);
    return dialog.exec() == QDialog::Accepted;
}

void CSongPlayingListCtrl::EditRowTags(int row)
{
    CStream* stream = GetRowStream(row);
    if (!stream)
        return;
    // The editor works on a copy, because the stream can move on to its next song while the dialog
    // is open. The ID is kept as well, since row numbers may shift in that time.
    CSong copy = stream->GetCurrentSong();
    const std::int32_t id = copy.GetSongID();
    if (!RunTagEditor(copy))
        return;
    CMediaTags tags;
    // A successful write ends the job. Only after a failed one is the edited copy offered to the
    // stream below.
    if (tags.WriteTags(copy))
        return;
    ShowUserMessageBox(QString(),
                       FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_FAILED_SAVE_TAGS")),
                                        {copy.GetErrorText()}),
                       EMessageBoxIcon::Error);
    // The tags go with the song when the stream queues it: only when the stream is still open and still plays
    // the song the editor had (it may have moved on while the editor was open).
    const int now = FindRowById(id);
    // The row is looked up afresh, and the stream is read only if that row still points to it.
    // This relies on ForgetStream having cleared the pointer if the stream closed meanwhile.
    if (now >= 0 && GetRowStream(now) == stream && stream->GetCurrentSong().GetSongID() == id)
        stream->SetCurrentSong(copy);
}

void CSongPlayingListCtrl::StartArtistStation(const QString& artist)
{
    // The address search finds every address holding the text ("lastfm://artist/<x>/similarartists" too).
    CBaseStations<CStation> found;
    CDBStations().GetStationsByURL(found, 1, QString::fromLatin1(kArtistStationUrl), 0, 0);
    const CStation* station = nullptr;
    // The loop ends at the first station whose first address equals the text exactly; longer
    // addresses that merely contain it are passed over.
    for (int i = 0; i < found.GetSize() && !station; ++i)
        if (found.GetAt(i)->GetFirstURL() == QLatin1String(kArtistStationUrl))
            station = found.GetAt(i);
    // `station` points into `found`, which lives until the end of this method. The artist travels
    // inside the CTunedStation, and a missing station and a missing panel end in the same message.
    if (station && StartStation(CTunedStation(*station, artist)))
        return;
    ShowUserMessageBox(QString(), QStringLiteral("Not available"), EMessageBoxIcon::Information);
}

bool CSongPlayingListCtrl::StartStation(const CStation& station)
{
    const CKvStreamerApp* app = GetKvStreamerApp();
    CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
    // The posted message is handled after this call has returned, so it carries a clone. The
    // station passed in may be a temporary, as it is in StartArtistStation.
    return panel &&
        win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_START_STATION, 0, 0,
                         std::shared_ptr<const CStation>(station.Clone()));
}

void CSongPlayingListCtrl::CheckSongLists()
{
    CRecordingWishDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CSong song;
    song.SetFromWish(dialog.GetWish());
    QStringList lists;
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        // The three lists are asked independently, so a song in the wish list and the exclude list
        // gives two lines in the box. Without a program object none is asked, and the answer is
        // "Not in any lists".
        if (app->IsRecordWish(song.GetArtist(), song.GetTitle(), false))
            lists << QStringLiteral("Exists in Recording Wish List");
        if (app->IsActivateWish(song.GetArtist(), song.GetTitle(), false))
            lists << QStringLiteral("Exists in Activate Wish List");
        if (app->IsSongExcluded(song.GetArtist(), song.GetTitle(), false))
            lists << QStringLiteral("Exists in Ignore List");
    }
    if (lists.isEmpty())
        lists << QStringLiteral("Not in any lists");
    ShowUserMessageBox(QString(), lists.join(u'\n'), EMessageBoxIcon::Information);
}

bool CSongPlayingListCtrl::OnCommand(int id)
{
    const int row = GetFirstSelectedItem();
    // These commands need no row, so they are handled before the test for a selection. Clearing
    // only removes the rows; their songs are not sent to the history here.
    switch (id) {
    case ID_S_CLEARHISTORYLIST:
    case IDC_BUTT_CLEAR: DeleteAllItems(); return true;
    case ID_CHECK_SONG_LISTS: CheckSongLists(); return true;
    default: break;
    }
    if (row < 0)
        return CUIODListCtrl::OnCommand(id);
    // Both texts are copied before a command opens a dialog, so they stay valid if the row goes
    // away meanwhile.
    const QString artist = GetItemText(row, kColArtist);
    const QString title = GetItemText(row, kColTitle);
    switch (id) {
    case ID_QUICK_RECORD:
        // The same test as in OnItemActivate. The command counts as handled even if the song is
        // not playing.
        if (GetItemText(row, m_colStatus) == SongStateText(media::kSongPlaying))
            PostToParent(PanelMsg::UM_RECORD_CURRENT_SONG, 0, 0);
        return true;
    case ID_ARTIST_INFO:
        if (const PageOpener& open = PageOpenerSlot())
            open(ArtistPageUrl(media::ServiceSetting(media::kArtistInfoHost), artist));
        return true;
    case ID_ARTIST_LASTFM: StartArtistStation(artist); return true;
    case ID_ADD_TO_WISHLIST: scheduling::AddSongToWishList(this, artist, title); return true;
    case ID_ADD_TO_EXCLUDELIST: scheduling::AddSongToExcludeList(this, artist, title); return true;
    case ID_PLAY:
        // The song is moved into the message, so the receiver does not depend on the row or the
        // stream. If the row's stream is no longer open there is no copy, and nothing is posted.
        if (std::optional<CSong> song = GetRowSongCopy(row)) {
            if (const win::HWND parent = HwndOf(parentWidget()))
                win::PostMessage(parent, UM_OPEN_WITH_CURRENT, 0, 0, std::move(*song));
        }
        return true;
    case ID_PROPERTIES: EditRowTags(row); return true;
    default: return CUIODListCtrl::OnCommand(id);
    }
}
