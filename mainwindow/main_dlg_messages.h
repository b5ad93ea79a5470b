// Messages the main panel takes besides the streams' own (audio/stream_messages.h). Stations travel in posted
// messages as copies (std::shared_ptr<const CStation> as the message's value), never as pointers into the
// sender, so a message stays valid however late it is handled; streams travel in wParam and are checked against
// the open streams before anything of them is touched.
#pragma once

#include "platform/win/win_types.h"

namespace PanelMsg {

using win::UINT;

constexpr UINT UM_RANDOM_STATION = 0x8002; // wParam kind (1 any, 2 favourites, 4 continent), value: the continent
constexpr UINT UM_SET_VOLUME = 0x8003;  // wParam 0..100, lParam 1 = store it
constexpr UINT UM_VOLUME_UP = 0x8004;   // wParam 1: Ctrl held
constexpr UINT UM_VOLUME_DOWN = 0x8005; // wParam 1: Ctrl held
constexpr UINT UM_READ_META_TAGS = 0x8007;
constexpr UINT UM_SHOW_VIEW = 0x8009;   // wParam 0, lParam the view
constexpr UINT UM_CONNECT_URL = 0x8012; // value: the address or playlist text (QString)
constexpr UINT UM_SELECT_STATION = 0x8016; // value: the station
constexpr UINT UM_RECORD_CURRENT_SONG = 0x801A;
constexpr UINT UM_STREAM_TIMED_OUT = 0x801B;     // wParam the stream
constexpr UINT UM_START_STATION = 0x801F;        // value: the station; lParam flags
constexpr UINT UM_SELECT_STREAM = 0x8020;        // wParam the stream
constexpr UINT UM_STATION_LOGO_CHANGED = 0x8023; // value: the station; lParam 1 = show its logo
constexpr UINT UM_REFRESH_CURRENT = 0x8024;      // value: the edited station
constexpr UINT UM_MAKE_CURRENT = 0x8028;         // wParam the stream
constexpr UINT UM_STOP_STATION = 0x802A;         // value: the station
constexpr UINT UM_TIMED_STREAM_END = 0x802B;     // wParam the stream
constexpr UINT UM_NEXT_STREAM = 0x8030;          // wParam 0 next, else previous
constexpr UINT UM_LASTFM_TRACK_INFO = 0x8035;    // wParam the stream
constexpr UINT UM_TICK_DONE = 0x8037;            // starts a pending station
constexpr UINT UM_INFO_PAGE_REFRESH = 0x8033;    // wParam 1
constexpr UINT UM_LASTFM_LOGIN = 0x803E;         // the person's Last.fm log-in command
constexpr UINT UM_DISK_SPACE_READ = 0x8038;      // value: the free bytes (std::uintmax_t; all bits set: unknown)
constexpr UINT UM_OPEN_DEVICE_STATION = 0x804C;  // value: the recording-device station
constexpr UINT UM_CLOSE_STREAM = 0x806D;         // wParam the stream, lParam 1 = without asking
constexpr UINT UM_REMEMBER_STREAM = 0x8082;      // wParam the stream, lParam 0 remember, 1 return
constexpr UINT UM_TOGGLE_METERS = 0x80C8;        // level meters <-> spectrum
constexpr UINT UM_SPECTRUM_SETTINGS = 0x80C9;    // the spectrum window asks for its settings dialog

// Commands of the panel's buttons and menus.
constexpr int ID_RECORD_BUTTON = 1053;
constexpr int ID_MUTE = 1054;
constexpr int ID_STOP = 1064;
constexpr int ID_SKIP = 1104;
constexpr int ID_PAUSE = 1360;
constexpr int ID_RECORD_CONTINUOUSLY = 32798;
constexpr int ID_RECORD_CURRENT_SONG = 32797;
constexpr int ID_RECORD = 32801;
constexpr int ID_RECORD_CONTINUOUSLY_SPLIT = 32883;
// The Last.fm song menu: its entries tune the Last.fm stream to that track.
constexpr int ID_LASTFM_TRACK_FIRST = 2850;
constexpr int ID_LASTFM_TRACK_LAST = 2900;

// Timers: the one-second tick and the meters.
constexpr UINT kTickTimer = 1;
constexpr UINT kTickMs = 1000;
constexpr UINT kMeterTimer = 2;
constexpr UINT kMeterMs = 75;

} // namespace PanelMsg
