// One song or track: the song a stream plays now, each song heard, a Last.fm playlist entry, a local file of a
// playlist or of the recordings, a finished song handed to the track-processing queue.
//
// Songs are made and freed on several threads (UI, stream, connect and queue threads) and come from the song heap
// (core/threads/private_heap.h), whose own lock also guards its fallback blocks. A song object is never shared
// between threads: a thread that hands a song on hands a copy.
//
// Pictures: the picture bytes read from the song's file and the decoded picture made from them are immutable and
// shared, so a copy (for the queue, for a dialog) shows the same picture and leaves the source its own; moving a
// song moves them.
#pragma once

#include <cstdint>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "core/threads/private_heap.h"

class CRecordingWish;
class QImage;

// The text of a song state code (media::ESongState); empty for codes without one.
QString SongStateText(int state);

class CSong : public CPrivateHeapObject<CSong, &CPrivateHeap::SongHeap>
{
public:
    CSong();
    CSong(const CSong& other);
    CSong(CSong&& other) noexcept;
    CSong& operator=(const CSong& other);
    CSong& operator=(CSong&& other) noexcept;
    virtual ~CSong();

    // Every text empty, every number, flag, size and the time heard 0, the state 1 (new). The pictures stay.
    void Clear();

    // Texts.
    QString GetArtist() const { return m_artist; }
    void SetArtist(const QString& artist) { m_artist = artist; }
    QString GetAlbum() const { return m_album; }
    void SetAlbum(const QString& album) { m_album = album; }
    QString GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString GetStationName() const { return m_stationName; }
    void SetStationName(const QString& name) { m_stationName = name; }
    QString GetComment() const { return m_comment; }
    void SetComment(const QString& comment) { m_comment = comment; }
    QString GetCoverArt() const { return m_coverArt; }
    void SetCoverArt(const QString& location) { m_coverArt = location; }
    QString GetFilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path.isNull() ? QStringLiteral("") : path; }
    QString GetLyrics() const { return m_lyrics; }
    void SetLyrics(const QString& lyrics) { m_lyrics = lyrics; }
    QString GetDateText() const { return m_dateText; }
    void SetDateText(const QString& text) { m_dateText = text; }
    QString GetLocation() const { return m_location; }
    void SetLocation(const QString& location) { m_location = location; }
    QString GetTrackAuth() const { return m_trackAuth; }
    void SetTrackAuth(const QString& auth) { m_trackAuth = auth; }
    QString GetErrorText() const { return m_errorText; }
    void SetErrorText(const QString& text) { m_errorText = text; }

    // Numbers.
    std::uint32_t GetDecodedByteRate() const { return m_decodedByteRate; }
    void SetDecodedByteRate(std::uint32_t rate) { m_decodedByteRate = rate; }
    std::int32_t GetSecondsPlayed() const { return m_secondsPlayed; }
    void SetSecondsPlayed(std::int32_t seconds) { m_secondsPlayed = seconds; }
    std::int32_t GetDuration() const { return m_duration; }
    void SetDuration(std::int32_t seconds) { m_duration = seconds; }
    std::int32_t GetBitrate() const { return m_bitrate; }
    void SetBitrate(std::int32_t kbps) { m_bitrate = kbps; }
    std::int32_t GetTrackNumber() const { return m_trackNumber; }
    void SetTrackNumber(std::int32_t number) { m_trackNumber = number; }
    // media::ERecordingFormat.
    std::int32_t GetRecordingFormat() const { return m_recordingFormat; }
    void SetRecordingFormat(std::int32_t format) { m_recordingFormat = format; }
    std::int32_t GetSongID() const { return m_songId; }
    void SetSongID(std::int32_t id) { m_songId = id; }
    // 64-bit: a song recorded for hours passes 4 GiB.
    std::uint64_t GetBytesRecorded() const { return m_bytesRecorded; }
    void SetBytesRecorded(std::uint64_t bytes) { m_bytesRecorded = bytes; }
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state) { m_state = state; }
    std::int32_t GetMenuCommand() const { return m_menuCommand; }
    void SetMenuCommand(std::int32_t command) { m_menuCommand = command; }
    std::uint64_t GetFileSize() const { return m_fileSize; }
    void SetFileSize(std::uint64_t size) { m_fileSize = size; }
    QDateTime GetTimeHeard() const { return m_timeHeard; }
    void SetTimeHeard(const QDateTime& time) { m_timeHeard = time; }

    // Flags.
    bool HasPicture() const { return m_hasPicture; }
    void SetHasPicture(bool on) { m_hasPicture = on; }
    bool IsFileBacked() const { return m_fileBacked; }
    void SetFileBacked(bool on) { m_fileBacked = on; }
    bool AreTagsRead() const { return m_tagsRead; }
    void SetTagsRead(bool on) { m_tagsRead = on; }
    bool IsSaveTagsRequested() const { return m_saveTags; }
    void SetSaveTagsRequested(bool on) { m_saveTags = on; }
    bool IsScrobbleRequested() const { return m_scrobble; }
    void SetScrobbleRequested(bool on) { m_scrobble = on; }
    bool IsCoverDownloaded() const { return m_coverDownloaded; }
    void SetCoverDownloaded(bool on) { m_coverDownloaded = on; }

    // Derived texts.
    // "artist - title" when both are known, else empty; `forMenu` doubles every '&'.
    QString GetArtistTitle(bool forMenu = false) const;
    // "artist - title", or the one of them that is filled (never a separator beside an empty field); empty when
    // both are. File names, track lists and tags of recordings use it.
    QString GetSongName() const;
    QString GetFileTitle() const;
    QString GetFileName() const;
    QString GetBitrateText() const;
    QString GetBitrateKbpsText() const;
    // " 0:59" under an hour, " 1:00:00" from one (hours counted modulo 24); empty for 0.
    QString GetDurationText() const;
    QString GetFileSizeText() const;
    // Empty when the time heard is not set; US English with `us`, else the user's locale.
    QString GetTimeText(bool us) const;
    QString GetStateText() const;
    // Without the underline and bold tags; each line-break tag becomes "\n" with `lineBreaks`, else vanishes.
    QString GetPlainLyrics(bool lineBreaks) const;
    // The lyrics; when they hold no "<br" at all, every "\n" becomes "<br/>".
    QString GetLyricsHtml() const;

    // The song ID: HashString of artist, title and station name joined; of the track authorisation for a Last.fm
    // playlist entry.
    void MakeSongID();
    void MakeSongIDFromTrackAuth();
    void SetTimeHeardNow();
    // Formats whose files get no embedded picture from the tag writer.
    bool IsAacOrOggRecording() const;
    // Artist without the wish's option block, and the wish's title.
    void SetFromWish(const CRecordingWish& wish);

    // Pictures.
    void SetEmbeddedPicture(QByteArray bytes);
    bool HasEmbeddedPicture() const { return m_embeddedPicture && !m_embeddedPicture->isEmpty(); }
    QByteArray GetEmbeddedPicture() const { return m_embeddedPicture ? *m_embeddedPicture : QByteArray(); }
    // Forgets both pictures, so that they are read again from the file.
    void ReleasePicture();
    // The picture decoded from the embedded bytes, made on first use and kept; null without (decodable) bytes.
    std::shared_ptr<const QImage> GetPicture();
    // Saves the embedded picture as "dv_albumart.jpg" in the temporary folder and points the cover-art location
    // at it. False only without picture bytes; bytes that are no picture, or a file that cannot be written, leave
    // the location as it was.
    bool SaveEmbeddedPicture();

private:
    void CopyFields(const CSong& other);

    std::uint32_t m_decodedByteRate = 0;
    std::int32_t m_secondsPlayed = 0;
    std::int32_t m_duration = 0;
    std::int32_t m_bitrate = 0;
    std::int32_t m_trackNumber = 0;
    std::int32_t m_recordingFormat = 0;
    std::int32_t m_songId = 0;
    std::uint64_t m_bytesRecorded = 0;
    QString m_artist;
    QString m_album;
    QString m_title;
    QString m_stationName;
    QString m_comment;
    QString m_coverArt;
    QString m_filePath;
    QString m_lyrics;
    QString m_dateText;
    QString m_location;
    QString m_trackAuth;
    QString m_errorText;
    std::int32_t m_state = 1;
    std::int32_t m_menuCommand = 0;
    QDateTime m_timeHeard;
    std::uint64_t m_fileSize = 0;
    bool m_hasPicture = false;
    bool m_fileBacked = false;
    bool m_tagsRead = false;
    bool m_saveTags = false;
    bool m_scrobble = false;
    bool m_coverDownloaded = false;
    std::shared_ptr<const QImage> m_picture;
    std::shared_ptr<const QByteArray> m_embeddedPicture;
};
