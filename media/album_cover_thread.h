// Finds a song's album, its cover picture and its lyrics on web services, on a thread of its own, and tells its
// notify target with UM_ALBUM_COVER_READY (wParam the owner value, lParam the worker) when a run is done.
//
// Requests come from one thread (the user-interface thread). Each carries a copy of the service addresses, so the
// worker never reads the settings. A request made while a run is busy cancels that run (its page fetch ends at
// the next read) and is carried out next; a cancelled run publishes nothing and posts nothing, so the requester
// hears once per request it made last. Everything the requester reads is published under the worker's lock when a
// run ends: results, chosen result, status, error text and lyrics are always those of one whole run.
//
// What reaches the disk: a cover only when its bytes read as an image, named with a known image extension, inside
// the target folder. Lyrics are plain text below a heading we write: markup of the lyrics page never survives.
#pragma once

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"
#include "media/album_cover_worker.h"
#include "media/album_info.h"

class CAlbumCoverINet;
class CAppSettings;
class CSong;

// The addresses and choices a run uses, read from the settings by the requester.
struct CAlbumCoverServices
{
    static CAlbumCoverServices FromSettings(const CAppSettings& settings);

    QString catalogueSites[6]; // sources 1 USA, 2 United Kingdom, 3 Germany, 4 France, 5 Japan, 6 Canada
    QString catalogueKey;
    QString imageSearchHost;
    QString imageThumbnailHost;
    QString lyricsHost;
    bool downloadLyrics = true;
    int coverSize = 2;
    QString cacheFolder;     // covers downloaded first go here
    QString appDataFolder;   // then "kv_%X(%d).<ext>" here
    // Shown in the main status bar while the lyrics are fetched; none: nothing is shown.
    QString lyricsStatusText;
};

class CAlbumCoverThread : public CThreadImpl, public IAlbumCoverWorker
{
public:
    using AlbumInfo = ::AlbumInfo;

    enum ERequest : int {
        kSearchWithTracks = 0x01,
        kChoose = 0x02,
        kSearchOnly = 0x04,
        kLyrics = 0x08,
        kStationLogo = 0x10,
    };
    enum EStatus : int { kChosen = 0, kPageFetched = 1, kRunFailed = 2, kInternalError = 3 };
    static constexpr int kMaxResults = 10;
    static constexpr int kStopWaitMs = 500;

    explicit CAlbumCoverThread(win::HWND notify = nullptr, std::function<CAlbumCoverServices()> services = {});
    ~CAlbumCoverThread() override;

    // The requester's side.
    void SetNotifyWindow(win::HWND notify);
    void SetOwnerValue(std::uint32_t value);
    void SetSource(int source);
    // Source, artist, title and song ID of the song in one call.
    void SetSong(int source, const CSong& song);
    void SetSong(int source, const QString& artist, const QString& title, std::int32_t songId);
    void SetRequestFlags(int flags);
    void SetChosenIndex(int index);
    // Starts the thread on first use; cancels a busy run; the set request is carried out next.
    void Wake();
    // Clears results, chosen result, status, error text and lyrics.
    void ResetWork();
    // A result the requester already has (a known cover): it becomes the only and chosen result.
    void PutChosenResult(const AlbumInfo& info);
    bool SelectResult(int index);
    bool NextResult();

    // What the last finished run published.
    std::vector<AlbumInfo> GetResults() const;
    int GetChosenIndex() const;
    QString GetLyrics() const override;
    // The lyrics page held lyrics (not only our heading).
    bool HasLyrics() const override;

    // IAlbumCoverWorker, for the streams.
    bool Request(const CAlbumCoverRequest& request) override;
    bool Choose(int index) override;
    // The thread's own Stop (with its wait) stays callable beside the worker's.
    using CThreadImpl::Stop;
    void Stop() override;
    void Reset() override { ResetWork(); }
    bool IsBusy() const override;
    int GetStatus() const override;
    std::int32_t GetRequestSongId() const override;
    std::optional<CAlbumCoverResult> GetChosenResult() const override;
    int GetResultCount() const override;
    QString GetErrorText() const override;
    void RunPendingRequest() override { }

    // The pieces of a run, public for their own tests.
    static QString NormaliseName(const QString& name);
    static QString BuildRequestUrl(const CAlbumCoverServices& services, int source, const QString& keywords);
    static QString DecodeEntities(const QString& text);
    // The lyrics block of a page as plain text; empty when the page has none.
    static QString LyricsFromPage(const QString& page);
    // The file name of a downloaded cover: "kv_%X(%d).<ext>", empty when the address has no known image extension.
    static QString CoverFileName(std::uint32_t owner, int index, const QString& imageUrl);

    struct CJob;
    struct COutcome;

    int Run() override;

private:
    struct CShared;
    static void Fetch(const CJob& job, COutcome& out, CAlbumCoverINet& client);

    std::shared_ptr<CShared> m_shared;
    std::function<CAlbumCoverServices()> m_services;
    // The request being set up by the requester.
    int m_source = 0;
    QString m_artist;
    QString m_title;
    std::int32_t m_songId = 0;
    int m_flags = 0;
    int m_chosenIndex = 0;
    std::uint32_t m_owner = 0;
    win::HWND m_notify = nullptr;
};

// Installs CAlbumCoverThread as every stream's worker, with the services the given function reads.
void InstallAlbumCoverThreads(std::function<CAlbumCoverServices()> services);
