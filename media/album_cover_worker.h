// The album-cover worker of a stream as the stream uses it: it looks a song's album up in the cover service on a
// thread of its own, downloads the cover (and the lyrics) and tells the stream's own target with
// UM_ALBUM_COVER_READY when it is done.
//
// The worker itself is CAlbumCoverThread (media/album_cover_thread.h); the main panel installs it as the factory.
// Without a factory (tests of the streams alone) a stream has no worker: it asks for no cover and shows none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QString>

#include "media/album_info.h"
#include "platform/win/win_types.h"

struct CAlbumCoverRequest
{
    int source = 0;     // the station's cover source (1 to 6 a catalogue country site, 8 the image search)
    QString searchText; // "artist - title"
    QString artist;
    QString title;
    std::int32_t songId = 0;
    int flags = 0;
};

struct CAlbumCoverResult
{
    QString albumTitle;
    QString imageFile; // the downloaded picture
    int trackNumber = 0;
    // The album's discs with their tracks as the catalogue lists them (none when it lists none), each with the
    // track that matched the song (-1 for none).
    std::vector<AlbumDisc> discs;
};

class IAlbumCoverWorker
{
public:
    enum EStatus { kSucceeded = 0, kFailed = 2 };

    virtual ~IAlbumCoverWorker() = default;
    // Starts a lookup; a request made while one runs cancels that run and is carried out instead.
    virtual bool Request(const CAlbumCoverRequest& request) = 0;
    // Downloads result `index` of the last lookup instead.
    virtual bool Choose(int index) = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual bool IsBusy() const = 0;
    virtual int GetStatus() const = 0;
    virtual std::int32_t GetRequestSongId() const = 0;
    virtual std::optional<CAlbumCoverResult> GetChosenResult() const = 0;
    virtual int GetResultCount() const = 0;
    virtual QString GetLyrics() const = 0;
    // Lyrics were found: GetLyrics holds more than the song's heading.
    virtual bool HasLyrics() const { return !GetLyrics().isEmpty(); }
    virtual QString GetErrorText() const = 0;
    // For workers that keep a request made while busy; the cover thread carries it out itself.
    virtual void RunPendingRequest() = 0;
};

// `notify` is the stream's own target.
using AlbumCoverWorkerFactory = std::function<std::unique_ptr<IAlbumCoverWorker>(win::HWND notify)>;
AlbumCoverWorkerFactory SetAlbumCoverWorkerFactory(AlbumCoverWorkerFactory factory);
// A new worker from the installed factory; null without one.
std::unique_ptr<IAlbumCoverWorker> MakeAlbumCoverWorker(win::HWND notify);
