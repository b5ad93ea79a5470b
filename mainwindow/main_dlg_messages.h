// Messages the main panel takes besides the streams' own (audio/stream_messages.h). Stations travel in posted
// messages as copies (std::shared_ptr<const CStation> as the message's value), never as pointers into the
// sender, so a message stays valid however late it is handled; streams travel in wParam and are checked against
// the open streams before anything of them is touched.
#pragma once

#include <QtCore/QString>

#include "platform/win/win_types.h"

namespace PanelMsg {

using win::UINT;

constexpr UINT UM_RANDOM_STATION = 0x8002; // wParam kind (1 any, 2 favourites, 4 continent), value: the continent
constexpr UINT UM_SET_VOLUME = 0x8003;  // wParam 0..100, lParam 1 = store it
constexpr UINT UM_VOLUME_UP = 0x8004;   // wParam 1: Ctrl held
constexpr UINT UM_VOLUME_DOWN = 0x8005; // wParam 1: Ctrl held
constexpr UINT UM_READ_META_TAGS = 0x8007;
constexpr UINT UM_FILES_DROPPED = 0x800F; // wParam 1 files (value: QStringList), 3 a link (value: QString)
constexpr UINT UM_OPEN_FILES = 0x8010;    // value: QStringList, copies of the texts; lParam kind
constexpr UINT UM_SONG_COVER = 0x8013;    // value: CSong (a copy); lParam 1: read its embedded picture
constexpr UINT UM_SHOW_VIEW = 0x8009;   // wParam 0, lParam the view
constexpr UINT UM_CONNECT_URL = 0x8012; // value: the address or playlist text (QString)
constexpr UINT UM_SELECT_STATION = 0x8016; // value: the station
constexpr UINT UM_RECORD_CURRENT_SONG = 0x801A;
constexpr UINT UM_SEEK_STEP = 0x801C;
constexpr UINT UM_ADD_TO_PLAYLIST = 0x801D; // value: QStringList of paths or std::vector<CSong>
constexpr UINT UM_STREAM_TIMED_OUT = 0x801B;     // wParam the stream
constexpr UINT UM_START_STATION = 0x801F;        // value: the station; lParam flags
constexpr UINT UM_SELECT_STREAM = 0x8020;        // wParam the stream
constexpr UINT UM_STATION_LOGO_CHANGED = 0x8023; // value: the station; lParam 1 = show its logo
constexpr UINT UM_REFRESH_CURRENT = 0x8024;      // value: the edited station
constexpr UINT UM_MAKE_CURRENT = 0x8028;         // wParam the stream
constexpr UINT UM_STOP_STATION = 0x802A;         // value: the station
constexpr UINT UM_STATION_CHANGED = 0x802F;      // value: the station whose tag format was edited
constexpr UINT UM_TIMED_STREAM_END = 0x802B;     // wParam the stream
constexpr UINT UM_NEXT_STREAM = 0x8030;          // wParam 0 next, else previous
constexpr UINT UM_LASTFM_TRACK_INFO = 0x8035;    // wParam the stream
constexpr UINT UM_TICK_DONE = 0x8037;            // starts a pending station
constexpr UINT UM_INFO_PAGE_REFRESH = 0x8033;    // wParam 1
constexpr UINT UM_INFO_UPDATE = 0x803A;          // the information panel's fields again
constexpr UINT UM_INFO_NAVIGATE = 0x803D;        // value: the address the information panel goes to
constexpr UINT UM_LASTFM_LOGIN = 0x803E;         // the person's Last.fm log-in command
constexpr UINT UM_CONNECT_URL_PAGE = 0x8044;     // value: CConnectUrlPage
constexpr UINT UM_MEDIA_PLAYER_URL = 0x8090;     // value: the address found in a page (QString, empty: none)
// value: the recordings folder's free bytes (std::uintmax_t; all bits set: unknown), or a folder a failed write
// found full with its free bytes (std::pair<QString, std::uintmax_t>)
constexpr UINT UM_DISK_SPACE_READ = 0x8038;
constexpr UINT UM_OPEN_DEVICE_STATION = 0x804C;  // value: the recording-device station
constexpr UINT UM_SHOW_STREAM_METADATA = 0x804D; // value: the station whose stream's summary is shown
constexpr UINT UM_CLOSE_STREAM = 0x806D;         // wParam the stream, lParam 1 = without asking
constexpr UINT UM_REMEMBER_STREAM = 0x8082;      // wParam the stream, lParam 0 remember, 1 return
constexpr UINT UM_TOGGLE_METERS = 0x80C8;        // level meters <-> spectrum
constexpr UINT UM_SPECTRUM_SETTINGS = 0x80C9;    // the spectrum window asks for its settings dialog
constexpr UINT UM_VIS_PLUGIN_REMOVED = 0x8026;   // wParam the visualisation plug-in whose window closed

// The sliders: scroll messages with the scroll code in wParam's low word and the position in its high word.
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;

// An address found on a page, with what the page said of it.
struct CConnectUrlPage
{
    QString url;
    QString title;
    QString genre;
};

// The fields of a station search (the search dialog's field codes); a typed prefix ("genre:") selects one too.
constexpr int kSearchName = 0;
constexpr int kSearchGenre = 1;
constexpr int kSearchUrl = 3;
constexpr int kSearchNetwork = 4;
constexpr int kSearchRegion = 5;
constexpr int kSearchCountry = 6;
constexpr int kSearchPlayed = 7;
constexpr int kSearchOffline = 8;
constexpr int kSearchDateAdded = 9;
constexpr int kSearchRecordings = 10;
constexpr int kSearchComment = 11;
constexpr int kSearchWebSite = 12;
constexpr int kSearchState = 13;
// Fields a prefix selects that have no field code of their own.
constexpr int kSearchId = 100;
constexpr int kSearchStatus = 101;

// A search as UM_SHOW_VIEW code 43 carries it.
struct CSearchItem
{
    int field = kSearchName;
    QString text;
};

// The profile section of the streams kept for the next start ("Stream1", "Stream2", ... hold station IDs).
constexpr char kOpenStreamsSection[] = "OpenStreams";
// Where the Live365 play lists are served: a profile value, so that it can move (and tests point it home).
constexpr char kLive365Section[] = "Live365";
constexpr char kLive365HostEntry[] = "Host";
constexpr char kLive365DefaultHost[] = "https://www.live365.com";
// The class id of the media player object that pages embed with the stream's address after "url=".
constexpr char kMediaPlayerClassId[] = "6BF52A52-394A-11d3-B153-00C04F79FAA6";

// To the main window: 1 the panel changed its view, 0 leave a full-screen view before an address starts, 2 show
// the web-browser panel on the address in the message's data.
constexpr UINT UM_VIEW_CHANGING = 0x8040;
constexpr win::WPARAM kViewChanged = 1;
constexpr win::WPARAM kLeaveFullScreen = 0;
constexpr win::WPARAM kShowWebBrowser = 2;

// Commands of the panel's buttons and menus.
constexpr int ID_OPEN_PICTURE = 57601;
constexpr int ID_RECORD_BUTTON = 1053;
constexpr int ID_MUTE = 1054;
constexpr int ID_PLAY = 1063;
constexpr int ID_STOP = 1064;
constexpr int ID_SKIP = 1104;
// The skip-to button opens the track menu (246): the coming tracks of the open Last.fm stream.
constexpr int ID_SKIP_TO = 1358;
constexpr int IDR_TRACK_MENU = 246;
constexpr int ID_PAUSE = 1360;
constexpr int ID_RECORD_CONTINUOUSLY = 32798;
constexpr int ID_RECORD_CURRENT_SONG = 32797;
constexpr int ID_RECORD = 32801;
constexpr int ID_RECORD_CONTINUOUSLY_SPLIT = 32883;
constexpr int ID_SAVE_PICTURE_AS = 32789;
constexpr int ID_STOP_ALBUM_DOWNLOAD = 33082;
// The Last.fm song menu: its entries tune the Last.fm stream to that track.
constexpr int ID_LASTFM_TRACK_FIRST = 2850;
constexpr int ID_LASTFM_TRACK_LAST = 2900;

// Controls of the panel.
constexpr int IDC_PICTURE = 1111;
constexpr int IDC_POSITION_SLIDER = 1103;
constexpr int IDC_VOLUME_SLIDER = 1013;
constexpr int IDC_PLAYLIST = 1534;
constexpr int IDC_STATIONS_LIST = 1003;
constexpr int IDC_GENRE_TREE = 1029;
constexpr int IDC_SONG_LIST = 1068;
constexpr int IDC_PLAYING_LIST = 1145;
constexpr int IDC_SONG_HISTORY = 1357;
constexpr int IDC_CATEGORY_LIST = 1060;
constexpr int IDC_FOLDER_LIST = 1076;
constexpr int IDC_RECORDINGS_LIST = 1074;
// The HTML now-playing page shown as a view (view code 64).
constexpr int IDC_PLAYING_PAGE = 1091;
constexpr int IDC_RECORDED_LABEL = 1035;
constexpr int IDC_PLAYED_LABEL = 1037;
// The captions before the recorded and played labels.
constexpr int IDC_RECORDED_CAPTION = 1034;
constexpr int IDC_PLAYED_CAPTION = 1036;
// The picture display's menu.
constexpr int IDR_PICTURE_MENU = 332;

// Timers: the one-second tick and the meters.
constexpr UINT kTickTimer = 1;
constexpr UINT kTickMs = 1000;
constexpr UINT kMeterTimer = 2;
constexpr UINT kMeterMs = 75;

// UM_SHOW_VIEW codes named where they are sent: a TV station opened outside the panel (value: the station as
// std::shared_ptr<const CStation>), and the web-site entries' command ids (the main window opens the address).
constexpr int kShowViewTvOutside = 63;
constexpr int kFirstWebSiteCommand = 2700;
constexpr int kLastWebSiteCommand = 2800;

} // namespace PanelMsg
