// The album-cover commands of the current stream: the cover looked up again for an artist and title the person may
// correct (with the station's cover source to start from), and the choice among the albums the last look-up found.
// Both do nothing without a current stream. Each dialog runs modally, so the stream is looked up again afterwards:
// it may have closed meanwhile, and a new song may have replaced the look-up the choice was made from.
#include "audio/stream.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/songs/albums_dlg.h"
#include "mainwindow/songs/artist_info_dlg.h"
#include "media/album_cover_thread.h"
#include "media/song.h"
#include "stations/station.h"

void CMainDlg::RefreshAlbumCover()
{
    CStream* stream = GetCurrentStream();
    if (!stream)
        return;
    CArtistInfoDlg dialog(this);
    dialog.m_source = stream->GetStation().m_downloadAlbumCovers;
    dialog.m_artist = stream->GetCurrentSong().GetArtist();
    dialog.m_title = stream->GetCurrentSong().GetTitle();
    if (dialog.exec() != QDialog::Accepted || !IsStreamOpen(stream))
        return;
    // The song keeps its id, so the cover found is the current song's.
    CSong song(stream->GetCurrentSong());
    song.SetArtist(dialog.m_artist);
    song.SetTitle(dialog.m_title);
    stream->DownloadAlbumCover(song, dialog.m_source);
}

void CMainDlg::ShowAllAlbums()
{
    CStream* stream = GetCurrentStream();
    const auto* worker = stream ? dynamic_cast<const CAlbumCoverThread*>(stream->GetAlbumCoverWorker()) : nullptr;
    if (!worker)
        return;
    const std::vector<AlbumInfo> albums = worker->GetResults();
    if (albums.empty())
        return;
    const std::int32_t songId = worker->GetRequestSongId();
    CAlbumsDlg dialog(albums, worker->GetChosenIndex(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int chosen = dialog.GetCurrentChoice();
    if (chosen < 0 || std::size_t(chosen) >= albums.size() || !IsStreamOpen(stream))
        return;
    // The worker's results are those of another song once it was asked again.
    if (stream->GetAlbumCoverWorker() != worker || worker->GetRequestSongId() != songId)
        return;
    stream->ChooseAlbumCover(chosen);
}
