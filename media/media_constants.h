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

} // namespace media
