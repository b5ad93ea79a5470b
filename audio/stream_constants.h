// Numbers, fixed texts and language keys of the stream object, its connection, song change and recording, each
// named once. The message numbers are in audio/stream_messages.h.
#pragma once

#include <cstdint>

#include <QtCore/QString>

namespace streams {

// Connecting.
constexpr int kMaxUrlsPerPass = 10;
constexpr int kInteractivePasses = 2;
constexpr int kOtherPasses = 3;
constexpr int kBufferingStepMs = 50;
constexpr int kInteractiveBufferingLimit = 80; // steps and percent
constexpr int kOtherBufferingLimit = 2;
constexpr int kTimeoutHelpBelowSeconds = 20;
// A question asked while connecting answers itself after this long.
constexpr int kUnattendedQuestionSeconds = 30;
// Nested playlists are fetched at most this deep.
constexpr int kMaxPlaylistDepth = 1;

// Stopping.
constexpr int kFadeOutMs = 2000;
constexpr int kFadeSteps = 20;
constexpr int kFadeStepMs = 100;
constexpr int kWorkerStopWaitMs = 500;
constexpr int kConnectThreadWaitMs = 100;
// Split fades shorter than this do nothing; a split delay of d seconds fades for d x kSplitFadeMsPerSecond.
constexpr int kMinFadeMs = 1000;
constexpr int kSplitFadeMsPerSecond = 75;
// Decoded sound positions count bytes of 32-bit float stereo at 44.1 kHz.
constexpr double kSoundBytesPerSecond = 44100.0 * 2 * sizeof(float);

// Recording.
constexpr std::uint32_t kRecordModeContinuous = 0;
constexpr std::uint32_t kRecordModeCurrentSong = 1;
constexpr int kRecFolderPerArtist = 2;
constexpr int kMinRecFolderChars = 5;
constexpr int kBitrateEstimateLimit = 256;
constexpr std::uint64_t kBitrateEstimateBufferMs = 5000;
constexpr std::uint32_t kDefaultWmaRate = 128000;

// Encoder flags as the stream starts its writers.
constexpr std::uint32_t kWmaEncoderFlags = 256;  // float samples
constexpr std::uint32_t kEncoderFlags = 0x40008; // autofree, 32-bit integer WAV
// The Ogg Vorbis encoder reads WAV or raw samples of 8, 16 or 24 bits only.
constexpr std::uint32_t kOggEncoderFlags = 0x40004;    // autofree, 16-bit integer
constexpr std::uint32_t kOggRawEncoderFlags = 0x40005; // the same without the WAV header

// Fixed texts (not language keys).
inline const QString kCanceledText = QStringLiteral("Canceled");
inline const QString kUnknownStatusText = QStringLiteral("Unknown Status");
inline const QString kInternalErrorText = QStringLiteral("Internal Error");
inline const QString kUnknownStationFolder = QStringLiteral("Unkown Station"); // so spelled in recordings
inline const QString kUnknownStationName = QStringLiteral("UnknownStation");
inline const QString kUnknownArtist = QStringLiteral("Unknown Artist");
inline const QString kNameDateTimePattern = QStringLiteral("[Name]_[DateTime]");
// Where "/player/player.aspx" pages name their stream.
inline const QString kWebPlayerPath = QStringLiteral("/player/player.aspx");
inline const QString kWebPlayerUrlKey = QStringLiteral("g_mmsURL");
// The mask that stands for a password in every address shown or logged.
inline const QString kPasswordMask = QStringLiteral("****");

// Language keys.
inline const QString L_STATUS_STOPPED = QStringLiteral("L_STATUS_STOPPED");
inline const QString L_STATUS_PLAYING = QStringLiteral("L_STATUS_PLAYING");
inline const QString L_MESS_BUFFERING = QStringLiteral("L_MESS_BUFFERING");
inline const QString L_STATUS_PAUSED = QStringLiteral("L_STATUS_PAUSED");
inline const QString L_STATUS_REC_CURRENT_SONG_ONLY = QStringLiteral("L_STATUS_REC_CURRENT_SONG_ONLY");
inline const QString L_STATUS_REC_CONTINOUSLY = QStringLiteral("L_STATUS_REC_CONTINOUSLY"); // so spelled
inline const QString L_STATUS_REC_AND_RECORDING = QStringLiteral("L_STATUS_REC_AND_RECORDING");
inline const QString L_STATUS_REC_SPLIT = QStringLiteral("L_STATUS_REC_SPLIT");
inline const QString L_STATUS_REC_TIME_SPLIT = QStringLiteral("L_STATUS_REC_TIME_SPLIT");
inline const QString L_STATUS_REC_NO_SPLIT = QStringLiteral("L_STATUS_REC_NO_SPLIT");
inline const QString L_MESS_CONNECTING1 = QStringLiteral("L_MESS_CONNECTING1");
inline const QString L_MESS_CONNECTING2 = QStringLiteral("L_MESS_CONNECTING2");
inline const QString L_TITLE_NO_URL_FOUND = QStringLiteral("L_TITLE_NO_URL_FOUND");
inline const QString ID_EDIT_AUTHENTICATION = QStringLiteral("ID_EDIT_AUTHENTICATION");
inline const QString L_MESS_STARTING = QStringLiteral("L_MESS_STARTING");
inline const QString L_MESS_CONNECTED = QStringLiteral("L_MESS_CONNECTED");
inline const QString L_MESS_BUFFERING_PERCENT = QStringLiteral("L_MESS_BUFFERING_PERCENT");
inline const QString L_MESS_PLAYING = QStringLiteral("L_MESS_PLAYING");
inline const QString L_TITLE_CURRENTLY_PLAYING = QStringLiteral("L_TITLE_CURRENTLY_PLAYING");
inline const QString L_MESS_FAILED_CONNECT = QStringLiteral("L_MESS_FAILED_CONNECT");
inline const QString L_MESS_TIMEOUT_HELP = QStringLiteral("L_MESS_TIMEOUT_HELP");
inline const QString L_MESS_NOT_AVAILABLE = QStringLiteral("L_MESS_NOT_AVAILABLE");
inline const QString L_MESS_CHECK_FOR_UPDATE = QStringLiteral("L_MESS_CHECK_FOR_UPDATE");
inline const QString L_STATUS_CONNECTING = QStringLiteral("L_STATUS_CONNECTING");
inline const QString L_STATUS_TRY_AAC = QStringLiteral("L_STATUS_TRY_AAC");
inline const QString L_STATUS_TRY_WMA = QStringLiteral("L_STATUS_TRY_WMA");
inline const QString L_MESS_STATION_TIMED_OUT2 = QStringLiteral("L_MESS_STATION_TIMED_OUT2");
inline const QString L_MESS_DOWNLOADING_S = QStringLiteral("L_MESS_DOWNLOADING_S");
inline const QString L_MESS_DOWNLOADING = QStringLiteral("L_MESS_DOWNLOADING");
inline const QString L_MESS_INVALID_STATION = QStringLiteral("L_MESS_INVALID_STATION");
inline const QString L_MESS_STATION_NOT_AVAILABLE = QStringLiteral("L_MESS_STATION_NOT_AVAILABLE");
inline const QString L_STATUS_DOWNLOADING_ALBUM_COVER = QStringLiteral("L_STATUS_DOWNLOADING_ALBUM_COVER");
inline const QString L_STATUS_PROBLEM_DOWNLOADING_ALBUM_COVER =
    QStringLiteral("L_STATUS_PROBLEM_DOWNLOADING_ALBUM_COVER");
inline const QString L_STATUS_NO_ALBUM_COVER = QStringLiteral("L_STATUS_NO_ALBUM_COVER");
inline const QString IDC_STATIC_SPLIT_DELAY = QStringLiteral("IDC_STATIC_SPLIT_DELAY");
inline const QString L_MESS_REC_FAILED = QStringLiteral("L_MESS_REC_FAILED");
inline const QString L_MESS_REC_BUFFER_EMPTY = QStringLiteral("L_MESS_REC_BUFFER_EMPTY");
inline const QString L_MESS_REC_START_MISSING = QStringLiteral("L_MESS_REC_START_MISSING");
inline const QString L_MESS_NO_REC_PATH = QStringLiteral("L_MESS_NO_REC_PATH");
inline const QString L_MESS_REC_SONG_SKIPPED = QStringLiteral("L_MESS_REC_SONG_SKIPPED");
inline const QString L_MESS_INTERNAL_ERROR = QStringLiteral("L_MESS_INTERNAL_ERROR");
inline const QString L_MESS_INTENRAL_ERROR = QStringLiteral("L_MESS_INTENRAL_ERROR"); // so spelled
inline const QString L_MESS_FAILED_SAVE_DATA = QStringLiteral("L_MESS_FAILED_SAVE_DATA");
inline const QString L_MESS_FAILED_TO_SAVE_DATA = QStringLiteral("L_MESS_FAILED_TO_SAVE_DATA");
inline const QString L_MESS_ENCODER_TRY_AGAIN = QStringLiteral("L_MESS_ENCODER_TRY_AGAIN");
inline const QString L_MESS_REC_FOLDER_PROMPT = QStringLiteral("L_MESS_REC_FOLDER_PROMPT");
inline const QString L_MESS_FAILED_PLAY_SONG = QStringLiteral("L_MESS_FAILED_PLAY_SONG");

// The temporary ID that marks the station of the local-file player.
inline const QString kLocalFileTempId = QStringLiteral("1");

} // namespace streams
