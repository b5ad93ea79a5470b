// A music file on the local disk played through the stream interface, so that the main panel, the meters, the
// song lists and Last.fm treat a list of local songs like a station.
//
// The song to play is the stream's current song, filled (its file path at least) before Play. Play opens the file
// on the calling thread (no connect thread): the plain file creator first, then the WMA and the AAC creators when
// the engine answers "unsupported format". The channel frees itself when the file ends; the end sync tells the
// owner (UM_STREAM_ENDED). Local files have no stream metadata and are never recorded: the tag syncs do nothing,
// QuickRecord and StartRecording answer false. Durations and rates are worked out in milliseconds, so a file
// shorter than a second gets a real bitrate and byte rate instead of a division by zero.
//
// Tags edited while the file plays are kept as a pending song and handed to the track queue only after the
// channel is freed, when nothing holds the file open.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/stream.h"
#include "media/media_tags.h"

class CLocalStream : public CStream
{
public:
    CLocalStream();
    ~CLocalStream() override;

    // Whether songs played from local files are scrobbled (process-wide; 0 at start).
    static void SetScrobbleLocalFiles(bool on);
    static bool GetScrobbleLocalFiles();

    bool IsPlaying() override;
    const char* GetTags(audio::DWORD tagType) override;
    void SetMetaSyncs() override {}
    void SetStallSync() override {}
    void ReadAllTags() override {}
    void FreeChannel() override;
    bool StopChannel() override;
    void OnEndSync(audio::HSYNC handle, audio::DWORD channel, std::uintptr_t data) override;
    bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors) override;
    bool QuickRecord(bool ask) override;
    bool StartRecording(bool notify) override;
    void StopPlaying(bool fade) override;
    int GetSongSeconds() const override;
    int GetPlayedSeconds() const override;
    void RunConnectThread(const QString& path) override { OpenFile(path); }

    // Creates the channel for the file (nothing when one exists).
    void OpenFile(const QString& path);
    // OpenFile; false without a channel; with `play` clear true, else whether the channel started.
    bool OpenAndPlay(const QString& path, bool play);
    // Kilobits per second from the file's size and length; at least 1 for a file with sound.
    int GetFileBitrate();

    void SetEndAnnounced(bool on) { m_endAnnounced = on; }
    bool IsEndAnnounced() const { return m_endAnnounced; }
    // A copy of the song whose edited tags are written once the file no longer plays.
    void SetPendingTagSong(const CSong& song);
    const CSong* GetPendingTagSong() const { return m_pendingTagSong.get(); }

private:
    audio::DWORD CreateFileStream(const QString& path, audio::DWORD flags);
    audio::DWORD CreateAacFileStream(const QString& path, audio::DWORD flags);
    void ReportPlayFailure();
    // Keeps how far the song was heard in the song, while the channel can still tell (it frees itself at the
    // end and when stopped): Last.fm is told that when the channel is freed.
    void NoteSecondsPlayed();
    bool PlayOpened(CSong& song);
    void FetchCover(CSong& song);
    // Whole milliseconds of sound in the channel (0 when unknown).
    std::uint64_t GetLengthMs();

    bool m_endAnnounced = false;
    std::atomic<bool> m_ended{false}; // set on the engine's sync thread
    CMediaTags m_tags;
    std::unique_ptr<CSong> m_pendingTagSong;
};
