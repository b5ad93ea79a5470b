/*
 * Lists local songs, finds the next one to play and edits their tags. New songs pass into the song
 * map, which owns them, and a row carries a pointer to the map's record. FindSong is the gate for
 * additions: it looks a path up in m_rowOfPath, and its answer decides between refreshing a row
 * and adding one. PlayRow asks the parent to open a song and marks the row only on a yes;
 * SelectNextSong, the menu and item activation go through it. InitControl must run before rows are
 * added, since it makes the columns they are written to.
 */
#include "mainwindow/playlist/play_list_ctrl.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_set>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtWidgets/QMenu>

#include "audio/local_stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/songs/media_tags_dlg.h"
#include "media/song.h"
#include "media/songs.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/widget_ids.h"

namespace {

// The order matters: InitControl picks these by fixed index and UpdateLanguage pairs them with its
// own column array, so a key moved here has to be moved in both.
const QString kColumnKeys[] = {QStringLiteral("COL_ARTIST"), QStringLiteral("COL_SONG_TITLE"),
                               QStringLiteral("COL_DURATION"), QStringLiteral("COL_BITRATE"),
                               QStringLiteral("L_TITLE_LOCAL_FILE")};

QString Text(const QString& key)
{
    return GetLangManager().GetString(key);
}

CAppSettings& Settings()
{
    return streams::StreamSettings();
}

// A null `data` gives an empty list, as does a drag that holds only web addresses; OnDragOver and
// OnDrop answer false to an empty list.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

// Without `songs` the list works on the program's map. The map is held by reference, so one passed
// in has to outlive the list. The generator is seeded from the clock, so that shuffles differ from
// run to run.
CPlayListCtrl::CPlayListCtrl(QWidget* parent, CSongMap* songs)
    : CBaseListCtrl(true, parent)
    , m_songMap(songs ? *songs : GetSongMap())
    , m_generator(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()))
{
    SetAcceptFiles(true);
}

CPlayListCtrl::~CPlayListCtrl()
{
    OnDestroy();
}

void CPlayListCtrl::InitControl()
{
    CBaseListCtrl::InitControl();
    SetEditLabels(false);
    SetFullRowSelection(true);
    m_columnArtist = AddColumn(Text(kColumnKeys[0]), lists::LVCFMT_LEFT, 100);
    m_columnTitle = AddColumn(Text(kColumnKeys[1]), lists::LVCFMT_LEFT, 100);
    m_columnDuration = AddColumn(Text(kColumnKeys[2]));
    m_columnBitrate = AddColumn(Text(kColumnKeys[3]));
    m_columnFile = AddColumn(Text(kColumnKeys[4]), lists::LVCFMT_LEFT, 200);
    SetColumnType(m_columnDuration, lists::kColumnIntegerInText);
    SetColumnType(m_columnBitrate, lists::kColumnInteger);
    const QString low = Text(QStringLiteral("COL_LOW"));
    const QString medium = Text(QStringLiteral("COL_MEDIUM"));
    const QString high = Text(QStringLiteral("COL_HIGH"));
    SetColumnGroupNames(m_columnDuration, low, medium, high);
    SetColumnGroupNames(m_columnBitrate, low, medium, high);
    SetColumnGroupRanges(m_columnBitrate, 64, 96, 256);
    SetProfileSection(QStringLiteral("CPlayListCtrl"), true);
    // LoadState comes after the columns are made and the profile section is named, so it finds
    // both in place.
    LoadState();
    m_random = Settings().GetRandomPlay();
    m_continuous = Settings().GetContinuousPlay();
}

void CPlayListCtrl::UpdateLanguage()
{
    CBaseListCtrl::UpdateLanguage();
    const int columns[] = {m_columnArtist, m_columnTitle, m_columnDuration, m_columnBitrate, m_columnFile};
    for (int i = 0; i < 5; ++i) {
        // A column index is -1 until InitControl has run, so an earlier language change touches no
        // header.
        if (columns[i] >= 0)
            SetHeaderText(columns[i], Text(kColumnKeys[i]));
    }
}

// ---- Rows and songs. ----

CSong* CPlayListCtrl::GetRowSong(int row) const
{
    return static_cast<CSong*>(GetItemUserData(row));
}

// Looks the path up instead of walking the rows. An entry that points past the end, or at a row
// with another path, causes one rebuild and a second look-up: if the index puts A at row 0 but a
// sort has put B there, the rebuild finds A at its new row. The index is mutable because this
// repair happens in a const method. A path without an entry answers -1 with no rebuild.
int CPlayListCtrl::FindSong(const CSong& song) const
{
    const QString path = song.GetFilePath();
    auto found = m_rowOfPath.find(path);
    // Rows sorted or moved by the view leave the index behind: it is made again when it points amiss.
    const auto stale = [&] {
        const CSong* row = found->second < GetItemCount() ? GetRowSong(found->second) : nullptr;
        return !row || row->GetFilePath() != path;
    };
    if (found != m_rowOfPath.end() && stale()) {
        RebuildPathIndex();
        found = m_rowOfPath.find(path);
    }
    return found == m_rowOfPath.end() ? -1 : found->second;
}

void CPlayListCtrl::SetSongRow(int row, const CSong& song)
{
    SetCellText(row, m_columnArtist, song.GetArtist());
    SetCellText(row, m_columnTitle, song.GetTitle());
    SetCellText(row, m_columnFile, song.GetFilePath());
    SetCellText(row, m_columnDuration, song.GetDurationText().trimmed());
    SetCellText(row, m_columnBitrate, song.GetBitrateText());
    if (row == m_currentRow)
        MarkRow(row, true);
}

bool CPlayListCtrl::RefreshListedRow(const CSong& song)
{
    const int existing = FindSong(song);
    if (existing < 0)
        return false;
    // A song that comes from AddFile has only a path; without this test, dropping a listed file
    // again would blank the artist and title in its row.
    if (!song.GetArtist().isEmpty() || !song.GetTitle().isEmpty())
        SetSongRow(existing, song);
    return true;
}

CSong& CPlayListCtrl::ShareNewSong(std::unique_ptr<CSong> song)
{
    m_tags.ReadTags(*song);
    // Copied before the move: the order in which arguments are evaluated is not fixed, so reading
    // the path from `song` inside the call could meet a pointer already emptied.
    const QString path = song->GetFilePath();
    return *m_songMap.SetSong(path, std::move(song));
}

// Callers come here only after FindSong has answered -1, so the path has no index entry and
// emplace inserts one; with an entry present it would keep the old row number.
void CPlayListCtrl::AddRow(CSong& shared)
{
    const int row = AddItem();
    SetItemUserData(row, &shared, false);
    SetSongRow(row, shared);
    m_rowOfPath.emplace(shared.GetFilePath(), row);
}

void CPlayListCtrl::AddSong(const CSong& song)
{
    if (RefreshListedRow(song))
        return;
    // A song the map already holds is listed with the map's record, and the tags the caller
    // brought are not used. Only an unknown path is copied, read and stored.
    CSong* shared = m_songMap.FindSong(song.GetFilePath());
    AddRow(shared ? *shared : ShareNewSong(std::make_unique<CSong>(song)));
}

void CPlayListCtrl::SetSongs(const CSongs& songs)
{
    ClearList();
    SetRedraw(false);
    m_rowOfPath.reserve(size_t(songs.GetSize()));
    for (const CSong* song : songs)
        AddSong(*song);
    SetRedraw(true);
}

void CPlayListCtrl::AddSongs(CSongs& songs)
{
    SetRedraw(false);
    m_rowOfPath.reserve(m_rowOfPath.size() + size_t(songs.GetSize()));
    if (!songs.OwnsSongs()) {
        for (const CSong* song : songs)
            AddSong(*song);
        SetRedraw(true);
        return;
    }
    // Ownership moves out of the list before anything can fail, so that every song has exactly one owner.
    std::vector<std::unique_ptr<CSong>> taken;
    taken.reserve(size_t(songs.GetSize()));
    for (CSong* song : songs)
        taken.emplace_back(song);
    // With ownership off, emptying the list leaves the songs alone; `taken` holds them now, and
    // deleting them here would free them twice. The flag then goes back on, so the caller's list
    // is again an owning one.
    songs.SetOwnsSongs(false);
    songs.DeleteArrayElements();
    songs.SetOwnsSongs(true);

    // Which songs are new (first of their path, neither listed nor in the map) is settled before any tag is read,
    // and the rows are made after all are read, so the tag reads run back to back and a row never shows a song
    // whose tags are still unread.
    std::vector<char> isNew(taken.size(), 0);
    {
        std::unordered_set<QString> seen;
        seen.reserve(taken.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const QString path = taken[i]->GetFilePath();
            // The order of the tests matters: a path enters `seen` only when it is neither listed
            // nor in the map. For new paths A, B, A the flags are 1, 1, 0; the last loop then adds
            // rows for the first two and finds the second A already listed.
            isNew[i] = FindSong(*taken[i]) < 0 && !m_songMap.FindSong(path) && seen.insert(path).second;
        }
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (isNew[i])
                m_tags.ReadTags(*taken[i]);
        }
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (isNew[i]) {
            const QString path = taken[i]->GetFilePath();
            AddRow(*m_songMap.SetSong(path, std::move(taken[i])));
        } else if (!RefreshListedRow(*taken[i])) {
            // Not listed but known to the map: the row gets the map's record, and the duplicate in
            // `taken` is freed with the vector.
            if (CSong* shared = m_songMap.FindSong(taken[i]->GetFilePath()))
                AddRow(*shared);
        }
    }
    SetRedraw(true);
}

// The local song may go out of scope here, because AddSong stores a copy when the path is new.
void CPlayListCtrl::AddFile(const QString& path)
{
    CSong song;
    song.SetFilePath(path);
    AddSong(song);
}

void CPlayListCtrl::GetSongs(CSongs& songs) const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (CSong* song = GetRowSong(row))
            songs.Add(song);
    }
}

// The songs stay in the map, so listing the same files again needs no tag reading.
void CPlayListCtrl::ClearList()
{
    DeleteAllItems();
    m_rowOfPath.clear();
    m_currentRow = -1;
}

void CPlayListCtrl::OnItemsDeleted()
{
    CUIODListCtrl::OnItemsDeleted();
    // Rows after a deleted one moved up: the index and the current row follow them.
    const CSong* current = m_currentRow >= 0 && m_currentRow < GetItemCount() ? GetRowSong(m_currentRow) : nullptr;
    RebuildPathIndex();
    m_currentRow = -1;
    if (current)
        SetCurrentSong(*current);
}

// If two rows share a path, emplace keeps the first, which is the row FindSong promises.
void CPlayListCtrl::RebuildPathIndex() const
{
    m_rowOfPath.clear();
    for (int row = 0; row < GetItemCount(); ++row) {
        if (const CSong* song = GetRowSong(row))
            m_rowOfPath.emplace(song->GetFilePath(), row);
    }
}

// ---- Playing. ----

bool CPlayListCtrl::PlayRow(int row, win::LPARAM lParam)
{
    CSong* song = row >= 0 && row < GetItemCount() ? GetRowSong(row) : nullptr;
    auto* parent = dynamic_cast<win::CMessageTarget*>(parentWidget());
    // A row out of range, a row without a song and a parent that takes no messages all end here,
    // so callers may pass a row number unchecked.
    if (!song || !parent)
        return false;
    // The answer is needed before going on: zero means the parent did not open the song, and
    // m_currentRow is then left as it was.
    if (win::SendMessage(parent->GetSafeHwnd(), UM_OPEN_WITH_CURRENT, reinterpret_cast<win::WPARAM>(song), lParam) ==
        0)
        return false;
    SetCurrentSong(*song);
    return true;
}

void CPlayListCtrl::MarkRow(int row, bool current)
{
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (current)
            SetCellTextColor(row, column, kCurrentColor);
        else
            ResetCellTextColor(row, column);
    }
}

// The old row loses its colour before m_currentRow is overwritten, as that index is the only
// record of which row was coloured. A song that is not listed leaves -1 and no row marked.
void CPlayListCtrl::SetCurrentSong(const CSong& song)
{
    ClearCurrent();
    m_currentRow = FindSong(song);
    if (m_currentRow >= 0)
        MarkRow(m_currentRow, true);
}

// Takes the colour off but keeps m_currentRow, because SelectNextSong still counts on from it
// after this call.
void CPlayListCtrl::ClearCurrent()
{
    if (m_currentRow >= 0 && m_currentRow < GetItemCount())
        MarkRow(m_currentRow, false);
}

bool CPlayListCtrl::SelectNextSong(win::LPARAM lParam)
{
    const int rows = GetItemCount();
    if (m_currentRow + 1 >= rows)
        return false;
    ClearCurrent();
    if (m_random) {
        // Every row once, in a shuffled order: the current one may come again, none comes twice, and a list
        // that holds nothing playable ends the search.
        std::vector<int> order(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            order[static_cast<std::size_t>(row)] = row;
        std::shuffle(order.begin(), order.end(), m_generator);
        for (const int row : order) {
            if (PlayRow(row, lParam))
                return true;
        }
    } else {
        // In order, the search runs to the end without wrapping round: with 5 rows and row 2
        // current it tries 3, then 4. With no current row, -1 + 1 starts it at row 0. On success
        // PlayRow has already moved m_currentRow.
        for (int row = m_currentRow + 1; row < rows; ++row) {
            if (PlayRow(row, lParam))
                return true;
        }
    }
    // No row could be played; with -1 here the next call in order starts again from the top.
    m_currentRow = -1;
    return false;
}

// ---- Commands, menu and drops. ----

void CPlayListCtrl::ToggleRandom()
{
    // The member is what the list reads while it lives; the settings hold the value the next
    // InitControl starts from.
    m_random = !m_random;
    Settings().SetRandomPlay(m_random);
    Settings().SetModified();
}

void CPlayListCtrl::ToggleContinuous()
{
    m_continuous = !m_continuous;
    Settings().SetContinuousPlay(m_continuous);
    Settings().SetModified();
}

// True means the command was recognised, even if nothing was played or edited. PlayRow and
// EditTags turn down a negative row themselves, so the selection is not tested here.
bool CPlayListCtrl::OnCommand(int id)
{
    switch (id) {
    case ID_START_PLAYING: PlayRow(GetFirstSelectedItem(), 0); return true;
    case ID_CLEAR_PLAYLIST:
    case ID_CLEAR_ALL: ClearList(); return true;
    case ID_CONTINUOUS_PLAY: ToggleContinuous(); return true;
    case ID_RANDOM_PLAY: ToggleRandom(); return true;
    case ID_PROPERTIES: EditTags(GetFirstSelectedItem()); return true;
    default: return CUIODListCtrl::OnCommand(id);
    }
}

// The clicked item and column are ignored: the commands work on the selection or on the whole
// list. In `add`, an empty `checked` makes a plain entry, while a value makes one with a tick that
// shows the present choice.
void CPlayListCtrl::ShowContextMenu(int, int, const QPoint& global)
{
    QMenu menu;
    const auto add = [&](int id, const QString& key, std::optional<bool> checked) {
        QAction* action = menu.addAction(Text(key));
        SetActionCommandId(action, win::UINT(id));
        if (checked) {
            action->setCheckable(true);
            action->setChecked(*checked);
        }
    };
    add(ID_START_PLAYING, QStringLiteral("ID_START_PLAYING"), std::nullopt);
    add(ID_CLEAR_PLAYLIST, QStringLiteral("ID_CLEAR_PLAYLIST"), std::nullopt);
    menu.addSeparator();
    add(ID_RANDOM_PLAY, QStringLiteral("ID_RANDOM_PLAY"), m_random);
    add(ID_CONTINUOUS_PLAY, QStringLiteral("ID_CONTINUOUS_PLAY"), m_continuous);
    menu.addSeparator();
    // The entry has no language key.
    SetActionCommandId(menu.addAction(QStringLiteral("Properties")), win::UINT(ID_PROPERTIES));
    if (const int command = TrackPopupMenu(menu, global))
        OnCommand(command);
}

void CPlayListCtrl::OnItemActivate(int item)
{
    PlayRow(item, 0);
}

bool CPlayListCtrl::OnDragOver(CDD_OleDropTargetInfo& info)
{
    return !DroppedFiles(info.m_data).isEmpty();
}

bool CPlayListCtrl::OnDrop(CDD_OleDropTargetInfo& info)
{
    const QStringList files = DroppedFiles(info.m_data);
    SetRedraw(false);
    for (const QString& file : files)
        AddFile(file);
    SetRedraw(true);
    return !files.isEmpty();
}

bool CPlayListCtrl::RunTagEditor(CSong& song)
{
    CMediaTagsDlg dialog(song, this);
    return dialog.exec() == QDialog::Accepted;
}

void CPlayListCtrl::EditTags(int row)
{
    CSong* song = row >= 0 ? GetRowSong(row) : nullptr;
    if (!song || !RunTagEditor(*song))
        return;
    // A file that plays cannot take its tags now: its stream writes them when it stops.
    if (const CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainDlg()) {
        std::vector<CStream*> streams;
        app->GetMainDlg()->GetStreams(streams);
        for (CStream* stream : streams) {
            auto* local = dynamic_cast<CLocalStream*>(stream);
            // The stream's song may be another object for the same file, so paths are compared,
            // not pointers.
            if (local && local->GetCurrentSong().GetFilePath() == song->GetFilePath()) {
                local->SetPendingTagSong(*song);
                return;
            }
        }
    }
    CMediaTags tags;
    // After a failed write the message carries the song's own error text, and the row keeps the
    // texts it had.
    if (!tags.WriteTags(*song)) {
        ShowUserMessageBox(QString(), FormatPrintfText(Text(QStringLiteral("L_MESS_FAILED_SAVE_TAGS")), {song->GetErrorText()}),
                           EMessageBoxIcon::Error);
        return;
    }
    song->SetTagsRead(false);
    song->ReleasePicture();
    if (song->HasPicture() && tags.ReadPicture(*song))
        song->SaveEmbeddedPicture();
    // The row is looked up again because the dialog ran its own event loop, in which rows may have
    // been moved or deleted, so `row` may no longer be right.
    if (const int now = FindSong(*song); now >= 0)
        SetSongRow(now, *song);
}
