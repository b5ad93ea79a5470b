// Local songs, dropped files and pictures in the main panel: folders, playlists and music files go to the
// playlist view, one local-file stream plays them, and the picture display shows the logo, the cover or the
// song's own picture.
//
// File kinds are told by the final extension alone, without letter case: "x.mp3.bak" is no music file and
// "x.jpg.exe" no picture, and a playlist is read only when the text names an existing file (an address ending
// in ".m3u" is a station). A dropped text travels in its message as a copy, and a song handed over by the
// playlist view is copied before anything else runs.
#include <cerrno>
#include <cstring>
#include <memory>

#include <QtCore/QFileInfo>
#include <QtCore/QHashFunctions>
#include <QtCore/QMimeData>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "audio/playlist_file.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/panel/kv_streamer_image_display.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/song_map.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "media/album_cover_worker.h"
#include "media/media_constants.h"
#include "media/media_tags.h"
#include "media/song.h"
#include "media/songs.h"
#include "recording/dir_walk.h"
#include "stations/station.h"
#include "uiframework/widget_ids.h"

using streams::StreamText;

namespace {

// The picture that stands for "no logo" on the menu's "Open".
constexpr char16_t kDefaultJpgPicture[] = u"RadioStation.jpg";
// The picture a local file without a picture of its own shows in the frame's panel.
constexpr char16_t kAudioPicture[] = u"Audio.png";
// Marks a cover location for which no cover was found.
constexpr char16_t kNoCover[] = u"NoCover";

bool HasFinalExtension(const QString& fileName, std::initializer_list<const char*> extensions)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension counts only after the first character: ".mp3" alone is a hidden file's name.
    if (dot <= 0)
        return false;
    const QString extension = name.mid(dot + 1);
    for (const char* candidate : extensions) {
        if (extension.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The music files of a folder tree; CDirWalk follows a link back up the tree once.
class CMusicFolderWalk : public CDirWalk
{
public:
    QStringList m_files;

protected:
    bool OnFile(const QFileInfo& file) override
    {
        if (CMainDlg::IsMusicFileName(file.fileName()))
            m_files << file.absoluteFilePath();
        return true;
    }
};

QString SkinFile(const char16_t* name)
{
    return QFileInfo(CMainDlg::DefaultPictureFile()).absolutePath() + u'/' + QString::fromUtf16(name);
}

} // namespace

// ---- File kinds. ----

int CMainDlg::GetPictureType(const QString& fileName)
{
    if (!HasFinalExtension(fileName, {"bmp", "ico", "jpg", "jpeg", "gif", "png"}))
        return 0;
    return CImageDisplay::GetImageType(fileName);
}

bool CMainDlg::IsMusicFileName(const QString& fileName)
{
    return HasFinalExtension(fileName, {"wma", "mp3", "ogg", "aac"});
}

bool CMainDlg::IsSongPlaylistName(const QString& fileName)
{
    return HasFinalExtension(fileName, {"m3u", "wpl"});
}

// ---- The playlist view. ----

CPlayListCtrl* CMainDlg::GetPlaylistView()
{
    if (!m_playlist) {
        m_playlist = new CPlayListCtrl(this, &GetSongMap());
        SetControlId(m_playlist, PanelMsg::IDC_PLAYLIST);
        m_playlist->InitControl();
        m_playlist->hide();
    }
    return m_playlist;
}

int CMainDlg::AddFolderToPlaylist(const QString& folder)
{
    CMusicFolderWalk walk;
    walk.Walk(folder, QString(), true);
    CSongs songs;
    for (const QString& file : walk.m_files) {
        auto song = std::make_unique<CSong>();
        song->SetFilePath(file);
        songs.Add(song.release());
    }
    return FillPlaylistView(songs);
}

int CMainDlg::FillPlaylistView(CSongs& songs)
{
    CPlayListCtrl* view = GetPlaylistView();
    ShowView(view);
    const int before = view->GetItemCount();
    // A folder or playlist is listed in one go: the view takes the songs over and paints once, at the end.
    view->SetRedraw(false);
    view->AddSongs(songs);
    view->SetRedraw(true);
    return view->GetItemCount() - before;
}

void CMainDlg::AddToPlaylistView(const QString& path)
{
    CPlayListCtrl* view = GetPlaylistView();
    ShowView(view);
    view->AddFile(path);
}

void CMainDlg::AddToPlaylistView(const CSong& song)
{
    CPlayListCtrl* view = GetPlaylistView();
    ShowView(view);
    view->AddSong(song);
}

bool CMainDlg::OpenLocalFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        CWaitCursor wait;
        ShowView(GetPlaylistView());
        AddFolderToPlaylist(info.absoluteFilePath());
        return true;
    }
    if (IsSongPlaylistName(path) && info.isFile()) {
        CSongs songs;
        // A playlist that cannot be read was told about by its reader; it still counts as opened.
        if (ReadSongPlaylist(path, songs)) {
            FillPlaylistView(songs);
            m_seams.AddToUrlHistory(path);
        }
        return true;
    }
    if (IsMusicFileName(path)) {
        AddToPlaylistView(path);
        return true;
    }
    return false;
}

bool CMainDlg::AddToPlaylist(const QString& path)
{
    const int before = m_playlist ? m_playlist->GetItemCount() : 0;
    if (!OpenLocalFile(path))
        return false;
    return m_playlist && m_playlist->GetItemCount() > before;
}

void CMainDlg::OnAddToPlaylist(const win::Message& msg)
{
    if (const auto* paths = std::any_cast<QStringList>(&msg.data)) {
        for (const QString& path : *paths)
            AddToPlaylist(path);
    } else if (const auto* songs = std::any_cast<std::vector<CSong>>(&msg.data)) {
        for (const CSong& song : *songs)
            AddToPlaylistView(song);
    }
}

// ---- Playing local songs. ----

CLocalStream* CMainDlg::FindLocalStream() const
{
    for (const auto& stream : m_streams) {
        if (auto* local = dynamic_cast<CLocalStream*>(stream.get()))
            return local;
    }
    return nullptr;
}

bool CMainDlg::PlaySong(const CSong& song, bool makeCurrent)
{
    CWaitCursor wait;
    // The song may live in a list that the stop below changes: work on a copy.
    CSong copy(song);
    // The song list finds a song's row by its ID: a file without one is known by its path.
    if (copy.GetSongID() == 0)
        copy.SetSongID(std::int32_t(qHash(copy.GetFilePath())));
    CLocalStream* stream = FindLocalStream();
    const bool made = stream == nullptr;
    if (stream) {
        stream->StopPlaying(true);
        SetSongState(stream, media::kSongStopped);
        if (!IsStreamOpen(stream))
            return false;
    } else {
        auto owned = std::make_unique<CLocalStream>();
        stream = owned.get();
        AddStream(std::move(owned));
    }
    stream->SetCurrentSong(copy);
    bool played = false;
    try {
        played = stream->Play(GetSafeHwnd(), true, makeCurrent, true);
    } catch (...) {
        played = false;
    }
    if (!played) {
        // A stream made for this song and unable to play it is no open stream.
        if (made)
            RemoveStream(stream, true);
        return false;
    }

    const CSong& playing = stream->GetCurrentSong();
    ShowStatusText(playing.GetFileName());
    m_nowPlaying.m_levelMetersShown = true;
    AttachPlugins(stream);
    m_nowPlaying.m_positionSliderShown = true;
    CSong row(playing);
    row.SetState(media::kSongPlaying);
    AddSongRow(stream, row);
    m_positionSlider->setRange(0, std::max(playing.GetDuration(), 0));
    m_positionSlider->setValue(0);
    m_positionSlider->show();

    if (makeCurrent) {
        MakeCurrent(stream, false);
        win::SendMessage(GetSafeHwnd(), StreamMsg::UM_REFRESH_NOW_PLAYING, 0, 0);
        ShowSongNotification(stream);
    } else {
        stream->SetAudible(false);
    }
    return true;
}

int CMainDlg::CloseLocalStream(bool atEnd)
{
    CLocalStream* stream = FindLocalStream();
    if (!stream || stream->IsFadingOut())
        return 0;
    SetSongState(stream, atEnd ? media::kSongFinished : media::kSongStopped);
    stream->StopPlaying(true);
    if (!IsStreamOpen(stream))
        return 1;
    if (m_playlist)
        m_playlist->ClearCurrent();
    if (stream == m_currentStream) {
        ClearNowPlaying(true);
        SetLogo(nullptr, DefaultPictureFile());
    }
    m_positionSlider->setValue(0);
    RemoveStream(stream, true);
    m_nowPlaying.m_skipShown = false;
    m_nowPlaying.m_pauseShown = false;
    ShowPanelControls();
    // A file that played to its end is followed by the playlist's next entry while the playlist goes on.
    const bool movedOn = atEnd && m_playlist && m_playlist->IsContinuous() && m_playlist->SelectNextSong(0);
    if (!movedOn)
        RefreshPlayingPanel(false);
    return 1;
}

bool CMainDlg::PlaySelectedSong(const CSong* song, bool makeCurrent)
{
    if (song)
        return PlaySong(*song, makeCurrent);
    const CSong* selected = nullptr;
    if (m_playlist && m_currentView == m_playlist) {
        const int row = m_playlist->GetNextSelectedItem(-1);
        selected = row >= 0 ? m_playlist->GetRowSong(row) : nullptr;
    } else if (m_recordingsList && m_currentView == static_cast<QWidget*>(m_recordingsList)) {
        const int row = m_recordingsList->GetNextSelectedItem(-1);
        selected = row >= 0 ? m_recordingsList->GetSong(row) : nullptr;
    } else if (m_explorer && m_currentView == static_cast<QWidget*>(m_explorer)) {
        selected = m_explorer->GetSelectedSong();
    } else {
        return false;
    }
    if (!selected) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_NO_SONG_SELECTED")),
                           EMessageBoxIcon::Information);
        return false;
    }
    return PlaySong(*selected, makeCurrent);
}

win::LRESULT CMainDlg::OnOpenWithCurrent(const win::Message& msg)
{
    // A posted song travels as a value; a sent one is the sender's and is copied at once.
    std::optional<CSong> song;
    if (const CSong* carried = std::any_cast<CSong>(&msg.data))
        song.emplace(*carried);
    else if (msg.wParam != 0)
        song.emplace(*reinterpret_cast<const CSong*>(msg.wParam));
    const bool keepRadio = m_currentStream && !dynamic_cast<CLocalStream*>(m_currentStream) && msg.lParam == 1;
    return PlaySelectedSong(song ? &*song : nullptr, !keepRadio) ? 1 : 0;
}

// ---- Drops. ----

namespace {

// Kind 1 with the local files, kind 3 with a link's text; kind 0 for anything else.
int DroppedKind(const QMimeData* data, QStringList& files, QString& link)
{
    if (!data)
        return 0;
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
        if (!files.isEmpty())
            return 1;
        link = data->urls().constFirst().toString();
        return link.isEmpty() ? 0 : 3;
    }
    link = data->text().trimmed();
    return link.isEmpty() ? 0 : 3;
}

} // namespace

void CMainDlg::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void CMainDlg::dragMoveEvent(QDragMoveEvent* event)
{
    QStringList files;
    QString link;
    // A drag with neither files nor a link is refused.
    if (DroppedKind(event->mimeData(), files, link) != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainDlg::dropEvent(QDropEvent* event)
{
    QStringList files;
    QString link;
    const int kind = DroppedKind(event->mimeData(), files, link);
    if (kind == 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Handled after the drop has ended, so that the source is not kept waiting on dialogs.
    if (kind == 1)
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_FILES_DROPPED, 1, 0, files);
    else
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_FILES_DROPPED, 3, 0, link);
}

void CMainDlg::OnFilesDropped(const win::Message& msg)
{
    if (msg.wParam == 1) {
        const auto* files = std::any_cast<QStringList>(&msg.data);
        if (!files)
            return;
        if (files->size() == 1) {
            win::SendMessage(GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 1, *files);
            return;
        }
        for (const QString& file : *files)
            OpenLocalFile(file);
    } else if (msg.wParam == 3) {
        if (const auto* link = std::any_cast<QString>(&msg.data))
            win::SendMessage(GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 2, QStringList{*link});
    }
}

// ---- Pictures. ----

bool CMainDlg::SetLogo(CStream* stream, const QString& picture)
{
    const bool connectingAlone = !m_currentStream && stream && stream->IsConnecting();
    if (!stream || stream == m_currentStream || connectingAlone) {
        m_logoFile = picture;
        m_albumPicture = picture;
        m_nowPlaying.m_pictureFile = picture;
        m_pictureDisplay->LoadPicture(picture);
    }
    if (stream)
        SetPanelLogo(stream, picture);
    return true;
}

void CMainDlg::SetPanelLogo(CStream* stream, const QString& picture)
{
    if (m_suspended || !IsStreamOpen(stream))
        return;
    // The frame's HTML panel shows a local file without a picture as a piece of music, not as a station.
    QString shown = picture;
    if (dynamic_cast<CLocalStream*>(stream) && picture == DefaultPictureFile())
        shown = SkinFile(kAudioPicture);
    if (stream == m_currentStream)
        m_nowPlaying.m_pictureFile = shown;
}

void CMainDlg::SetBusyLogo(CStream* stream, bool busy)
{
    if (busy)
        SetLogo(stream, BusyPictureFile());
    if (stream && stream != m_currentStream)
        return;
    if (!busy)
        SetLogo(stream, DefaultPictureFile());
    SetInfoField(CNowPlaying::kFieldStatusLine, IsStreamOpen(stream) ? stream->GetStatusLine() : QString());
}

void CMainDlg::OnSongCover(const win::Message& msg)
{
    const auto* given = std::any_cast<CSong>(&msg.data);
    if (!given)
        return;
    CSong song(*given);
    if (msg.lParam != 0) {
        if (song.HasPicture() && !song.HasEmbeddedPicture()) {
            CMediaTags tags;
            tags.ReadPicture(song);
        }
        // The song's own picture is shown from the file it is saved to, which then is its cover location.
        song.SaveEmbeddedPicture();
    }
    if (!song.GetCoverArt().isEmpty()) {
        m_albumPicture.clear();
        SetLogo(nullptr, song.GetCoverArt());
    } else {
        SetLogo(nullptr, DefaultPictureFile());
    }
}

void CMainDlg::SaveAlbumCoverAs()
{
    const QString source = m_albumPicture;
    if (source.isEmpty() || source.indexOf(QString::fromUtf16(kNoCover), 1) > 0) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_NO_ALBUM_COVER_FOUND")),
                           EMessageBoxIcon::Information);
        return;
    }
    const QUrl url(source);
    const QString file = url.isLocalFile() ? url.toLocalFile() : QUrl::fromPercentEncoding(source.toUtf8());
    const QFileInfo info(file);
    const QString extension = info.suffix();
    QString name = info.completeBaseName();
    MakeSafeFileName(name);
    if (!extension.isEmpty())
        name += u'.' + extension;

    QFileDialog dialog(this, QStringLiteral("Save Picture"), Settings().GetImageFolder(1) + u'/' + name,
                       QStringLiteral("%1 Files(*.%1)").arg(extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question needs the program's own dialog: it is the one the person and the tests see.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();

    // Written whole beside the target and then put in its place: a failed copy leaves an existing file as it was.
    QFile input(file);
    QSaveFile output(target);
    bool saved = input.open(QIODevice::ReadOnly) && output.open(QIODevice::WriteOnly);
    const int error = errno;
    if (saved) {
        saved = output.write(input.readAll()) == input.size() && output.commit();
    } else {
        output.cancelWriting();
    }
    if (!saved) {
        const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : output.errorString();
        ShowUserMessageBox(QString(), reason + u'\n' + QStringLiteral("Failed to save image file."),
                           EMessageBoxIcon::Error);
    }
}

void CMainDlg::StopAlbumDownload()
{
    if (IAlbumCoverWorker* worker = m_currentStream ? m_currentStream->GetAlbumCoverWorker() : nullptr)
        worker->Stop();
}

bool CMainDlg::OpenShownPicture()
{
    const QString file = m_logoFile;
    if (file.isEmpty() || QFileInfo(file).fileName() == QString::fromUtf16(kDefaultJpgPicture))
        return false;
    const QFileInfo info(file);
    // Only a picture file opens, and only in the program the desktop shows pictures with: a name that merely
    // looks like a picture ("x.jpg.exe") or a file whose content is something else is refused.
    if (!info.isFile() || GetPictureType(file) == 0)
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (!type.name().startsWith(QStringLiteral("image/")))
        return false;
    return ShellOpenEx(info.absoluteFilePath());
}

void CMainDlg::OnPictureMenu(const win::Message& msg)
{
    if (int(msg.wParam) != PanelMsg::IDC_PICTURE || m_logoFile.isEmpty() || !m_pictureDisplay->HasPicture())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* key, int command) {
        menu->addAction(StreamText(QString::fromLatin1(key)), this, [this, command] {
            win::PostMessage(GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(command), 0);
        });
    };
    add("ID_PICTURE_OPEN", PanelMsg::ID_OPEN_PICTURE);
    add("ID_SAVE_PICTURE_AS", PanelMsg::ID_SAVE_PICTURE_AS);
    const QPoint point(int(msg.lParam & 0xFFFF), int((msg.lParam >> 16) & 0xFFFF));
    menu->popup(point);
}
