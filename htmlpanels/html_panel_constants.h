// The names the HTML panels share with their pages and with the windows they talk to: the private link forms
// every panel recognises, the ids the now-playing page gives its elements, its page names and the messages the
// panels send. The pages' scripts spell the same texts, so a change here is a change of the pages too.
#pragma once

#include "platform/win/win_types.h"

namespace htmlpanels {

// Links of the pages. A form is found anywhere in a navigation's address, in any case.
inline constexpr char16_t kLinkMarker[] = u"wexla:";
inline constexpr char16_t kCommandMarker[] = u"cmd_";
inline constexpr char16_t kSelectMarker[] = u"sel_";
inline constexpr char16_t kStatusMarker[] = u"status_";
// What the page scripts put before an element id.
inline constexpr char16_t kCommandLink[] = u"wexla:cmd_";
inline constexpr char16_t kSelectLink[] = u"wexla:sel_";
inline constexpr char16_t kStatusLink[] = u"wexla://status_";
// A selection link names the picture element; the stream key follows its id.
inline constexpr char16_t kAlbumArtId[] = u"idAlbumArt";
inline constexpr char16_t kBlankPage[] = u"about:blank";

// Status icons of a stream block.
inline constexpr char16_t kStatusPlaying[] = u"idPlaying";
inline constexpr char16_t kStatusRecord[] = u"idRecord";
inline constexpr char16_t kStatusAddNew[] = u"idAddNew";

// Command ids of the page's buttons.
inline constexpr char16_t kCmdSkip[] = u"idCmdSkip";
inline constexpr char16_t kCmdWatch[] = u"idCmdWatch";
inline constexpr char16_t kCmdIgnore[] = u"idCmdIgnore";
inline constexpr char16_t kCmdFav[] = u"idCmdFav";
inline constexpr char16_t kCmdVolUp[] = u"idCmdVolUp";
inline constexpr char16_t kCmdVolDown[] = u"idCmdVolDown";
inline constexpr char16_t kCmdVolMute[] = u"idCmdVolMute";
inline constexpr char16_t kCmdStop[] = u"idCmdStop";
inline constexpr char16_t kCmdRecord[] = u"idCmdRecord";
inline constexpr char16_t kCmdRefresh[] = u"idCmdRefresh";

// Element ids of a stream block; the stream key follows each.
inline constexpr char16_t kLabelIdPrefix[] = u"idLabel_";
inline constexpr char16_t kTipTextIdPrefix[] = u"idTipText_";
inline constexpr char16_t kAlbumArtIdPrefix[] = u"idAlbumArt_";
inline constexpr char16_t kControlPanelId[] = u"idControlPanel";

// The now-playing pages, written into the temporary folder.
inline constexpr char16_t kPlayingPage[] = u"dv_playing.html";
inline constexpr char16_t kPlayingMiniPage[] = u"dv_playing_mini.html";
inline constexpr char16_t kPageWriteError[] = u"Failed To Create Now Playing File";
// The local-file player's stream key.
inline constexpr char16_t kLocalFileKey[] = u"1";

// The tooltip block's colour of the stream name, as the page shows it.
inline constexpr char16_t kTipTextColor[] = u"#97EE33";
// A block is this wide where the panel chooses how many go into a row.
inline constexpr int kBlockWidth = 132;

// Messages of the panels.
inline constexpr win::UINT UM_CONNECT_URL = 0x8012;       // to the main panel; value: the address (QString)
inline constexpr win::UINT UM_NOW_PLAYING_READY = 0x803C; // to the frame; wParam 1
inline constexpr win::UINT UM_SHOW_PEAK_METER = 0x804A;   // to the tray panel's parent
inline constexpr int ID_SHOW_PEAK_METER = 33071;
// The tray page's own menu, with its one command ID_SHOW_PEAK_METER.
inline constexpr int kPeakMeterMenuId = 334;

} // namespace htmlpanels
