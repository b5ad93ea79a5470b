// Messages of the stream engine. A stream sends the UM_ ones to its notify window (the main panel) with the
// stream in wParam unless told otherwise; the receiver checks that the stream is still open before using it.
#pragma once

#include "platform/win/win_types.h"

namespace StreamMsg {

using win::UINT;

// To the notify window.
constexpr UINT UM_REFRESH_NOW_PLAYING = 0x8006;    // post
constexpr UINT UM_STREAM_COUNTERS = 0x8008;        // post, once a second while playing
constexpr UINT UM_STREAM_TYPE = 0x8014;            // post: type, bit rate and names are known
constexpr UINT UM_RECORDING_FAILED = 0x8021;       // post; lParam 1: the disk is full; the text is the value
constexpr UINT UM_STATUS_TEXT = 0x8029;            // post (send when an album-cover picture is chosen)
constexpr UINT UM_COVER_DOWNLOAD_STATE = 0x8034;   // send; lParam 1 starts, 0 cancelled
constexpr UINT UM_INFO_TEXT = 0x8036;              // wParam the info-panel field (2 info line, 3 station line)
constexpr UINT UM_LIVE365_PAGE_READ = 0x8051;      // post
constexpr UINT UM_STREAM_STALLED = 0x8065;         // post; lParam 0 stalled, 1 resumed
constexpr UINT UM_DATA_DOWNLOADED = 0x8067;        // post, each block of downloaded data
constexpr UINT UM_NEW_SONG = 0x8068;               // post
constexpr UINT UM_SONG_FINISHED = 0x8069;          // send, before the new song is taken over
constexpr UINT UM_DSP_DATA = 0x806A;               // post, from the wrapper's own DSP callback only
constexpr UINT UM_RECORDING_STARTED = 0x806B;      // post
constexpr UINT UM_RECORDING_STOPPED = 0x806C;      // send
constexpr UINT UM_DURATION_LIMIT_REACHED = 0x806E; // post
constexpr UINT UM_MARK_SONG_RECORDED = 0x806F;
constexpr UINT UM_STREAM_ENDED = 0x8070;         // post; lParam the end sync's data
constexpr UINT UM_PLAY_RESULT = 0x8072;          // post; wParam the station, lParam 0 success, 1 failure
constexpr UINT UM_CONNECTING_SECONDS = 0x8073;   // post; lParam seconds spent connecting, from 1
constexpr UINT UM_CHECK_STATION_UPDATE = 0x8074; // post; the station ID text travels as the message's value
constexpr UINT UM_NOW_PLAYING = 0x8079;          // send
constexpr UINT UM_ALBUM_COVER_READY = 0x807C;    // send to the notify window; also to the stream's own target

// To the stream's own hidden target, handled on the thread that created the stream.
constexpr UINT UM_META_CHANGED = 0x8066; // posted by the metadata sync after parsing
constexpr UINT UM_LASTFM_TRACK = 0x8080;

} // namespace StreamMsg
