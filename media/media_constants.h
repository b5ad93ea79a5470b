// Names, numbers and language keys of the song records, each named once.
#pragma once

#include <QtCore/QString>

namespace media {

// Song states (CSong::GetState).
enum ESongState : int {
    kSongNew = 1,
    kSongError = 2,
    kSongNone = 3,
    kSongTimedOut = 4,
    kSongStopped = 5,
    kSongStalled = 6,
    kSongPlaying = 7,
    kSongFinished = 8,
    kSongRecording = 9,
    kSongRecorded = 10,
    kSongSkipped = 11,
    kSongFinishedToo = 12,
};

// Recording format codes of a song (and of a stream's recording).
enum ERecordingFormat : int {
    kFormatOther = 0,
    kFormatMP3 = 1,
    kFormatWMA = 2,
    kFormatAAC = 3, // also MP4
    kFormatOGG = 4,
};

// The embedded picture saved for the viewers, in the temporary folder.
inline const QString kAlbumArtFileName = QStringLiteral("dv_albumart.jpg");

// Language keys of the song states.
inline const QString L_STATUS_SONG_BASS_ERROR = QStringLiteral("L_STATUS_SONG_BASS_ERROR");
inline const QString L_STATUS_SONG_TIMED_OUT = QStringLiteral("L_STATUS_SONG_TIMED_OUT");
inline const QString L_STATUS_SONG_STOPPED = QStringLiteral("L_STATUS_SONG_STOPPED");
inline const QString L_STATUS_SONG_STALLED = QStringLiteral("L_STATUS_SONG_STALLED");
inline const QString L_STATUS_SONG_PLAYING = QStringLiteral("L_STATUS_SONG_PLAYING");
inline const QString L_STATUS_SONG_FINISHED = QStringLiteral("L_STATUS_SONG_FINISHED");
inline const QString L_STATUS_SONG_RECORDING = QStringLiteral("L_STATUS_SONG_RECORDING");
inline const QString L_STATUS_SONG_RECORDED = QStringLiteral("L_STATUS_SONG_RECORDED");
inline const QString L_STATUS_SONG_SKIPPED = QStringLiteral("L_STATUS_SONG_SKIPPED");

// Tags of music files.
// A downloaded cover larger than this is not embedded: covers are a few hundred KiB, and a reply of many MiB is a
// page or a stream answering in place of a picture.
inline constexpr qint64 kMaxCoverBytes = 8 * 1024 * 1024;
// The picture type of a front cover (ID3v2 APIC, ASF WM/Picture).
inline constexpr int kPictureFrontCover = 3;
inline const QString kWmPictureDescription = QStringLiteral("AlbumArt");

// The track-processing queue.
// Posted to the queue's owner when a song's tags could not be saved: wParam the song ID, lParam kTagSaveFailedKind.
inline constexpr unsigned int UM_TAG_SAVE_FAILED = 0x8081;
inline constexpr long kTagSaveFailedKind = 2;
// Posted to the owner when a submission was not answered "OK" (wParam 1, lParam 0).
inline constexpr unsigned int UM_SCROBBLE_FAILED = 0x8050;
// Posted to the status window with the path being written, as a QString value.
inline constexpr unsigned int UM_FRAME_STATUS_TEXT = 0x85DE;
inline constexpr int kTrackQueueWaitMs = 2000;
inline const QString kUnknownTagsMarker = QStringLiteral("Unknown_");
inline const QString kUnknownTagsError = QStringLiteral("Unknown Tags");
// Lyrics longer than this get a file of their own beside the covers.
inline constexpr int kLyricsFileMinChars = 200;
inline const QString kScrobbleLogName = QStringLiteral("dv_scrobble.txt");

} // namespace media
