// The panel's side of the album-cover workers: while the panel lives, every stream it opens gets a cover worker
// of its own (CAlbumCoverThread) that reads the service addresses and the cover and lyrics choices from the
// settings at each request. Streams opened before the panel started, or after it ended, have none and show no
// cover; a worker ends with its stream.
#include "core/settings/app_settings.h"
#include "mainwindow/main_dlg.h"
#include "media/album_cover_thread.h"

void CMainDlg::InstallCoverWorkers()
{
    // The settings are read on the thread that makes the request (this one), never on the worker.
    InstallAlbumCoverThreads([] { return CAlbumCoverServices::FromSettings(Settings()); });
}

void CMainDlg::RemoveCoverWorkers()
{
    SetAlbumCoverWorkerFactory({});
}
