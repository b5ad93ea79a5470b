// Message numbers, command ids, texts, control ids and limits of the browser host, named once.
//
// Messages from a browser view to its owners carry texts as `const QString*` valid during the call, and the
// sending view's handle as lParam (see CUIHtmlView::NotifyOwner).
#pragma once

#include <array>
#include <cstdint>

#include "core/xml/hresult.h"
#include "platform/win/win_types.h"
#include "uiframework/ui_constants.h"

namespace browser {

// From a browser view to its owners (sent, never posted, unless said).
constexpr win::UINT WM_UIHTML_NAVIGATE = 0x83F2;         // wParam: URL of a framed navigation, 0 at a download begin
constexpr win::UINT WM_UIHTML_DOCUMENTCOMPLETE = 0x83F3; // wParam: URL, 0 when the completed URL is empty
constexpr win::UINT WM_UIHTML_READYSTATE = 0x83F4;       // wParam: the new ready state 0..4
constexpr win::UINT WM_UIHTML_TITLE = 0x83F5;            // wParam: title
constexpr win::UINT WM_UIHTML_STATUSTEXT = ui::UM_STATUS_TEXT; // wParam: status text
constexpr win::UINT WM_UIHTML_PROGRESS = 0x83F7;               // wParam: percent 0..99; also posted to the parent frame
constexpr win::UINT WM_UIHTML_NAVIGATEURL = 0x8402;            // to a view: wParam URL; answers 1
constexpr win::UINT WM_UIHTML_NEWWINDOW = 0x8405;              // wParam: CUIHtmlView** to fill, lParam: bool* cancel
constexpr win::UINT WM_UIHTML_FILEDOWNLOAD = 0x8407;           // wParam: last URL; non-zero answer cancels
constexpr win::UINT WM_UIHTML_SHOWFOLDER = 0x8408;             // to a view: wParam folder path (QString*); answers 1
constexpr win::UINT WM_UIHTML_REGISTERVIEW = ui::UM_ADD_COMMAND_TARGET; // to the parent frame: wParam the view
constexpr win::UINT WM_UIHTML_BEFORENAVIGATE = 0x840E;                  // wParam: URL; exactly 1 cancels
constexpr win::UINT WM_UIHTML_LINKSTATUS = ui::UM_HTML_LINK_STATUS;     // wParam 0 (pane), lParam link (QString*)

// A host answer: the browser does it itself.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

// An owner's answer to WM_UIHTML_BEFORENAVIGATE that cancels; any other answer lets the navigation go on.
constexpr win::LRESULT kCancelNavigation = 1;

// Ready states of the page, as the owners receive them.
constexpr int kReadyStateUninitialized = 0;
constexpr int kReadyStateLoading = 1;
constexpr int kReadyStateInteractive = 3;
constexpr int kReadyStateComplete = 4;

// Control and bar ids.
constexpr int kBrowserWindowId = 0xE900;
constexpr int kBrowserBarId = 0xE804;
constexpr int kNavigationToolbarId = 0xE800;

// Host settings kept as the browser control's host asked for them.
constexpr win::DWORD kDefaultHostFlags = 0x54080;    // flat scroll bars, form auto-complete, in-place navigation, theme
constexpr win::DWORD kDefaultDownloadControl = 0x70; // pictures, videos and background sounds
constexpr win::DWORD kDownloadImages = 0x10;
constexpr win::DWORD kDownloadNoScripts = 0x80;

// Link prefix of the program's own commands in HTML controls (compared without case).
inline constexpr char16_t kAppCommandPrefix[] = u"app:";
// The program's private link schemes: registered before the application exists and never served from outside.
inline constexpr char kPrivateSchemes[][6] = {"wexla", "app"};

// How long an operation that needs the page's answer at once waits for it (a nested event loop). Generous, as
// pages answer in milliseconds; a page that does not answer in this time counts as failed.
constexpr int kScriptWaitMs = 10000;
constexpr int kLoadWaitMs = 20000;

// Browser commands (WM_COMMAND ids) and their texts: status-bar prompt, a line feed, the tooltip.
constexpr int ID_WEB_BACK = 42587;
constexpr int ID_WEB_FORWARD = 42588;
constexpr int ID_WEB_HOME = 42589;
constexpr int ID_WEB_REFRESH = 42590;
constexpr int ID_WEB_STOP = 42591;
constexpr int ID_WEB_SEARCH = 42592;
constexpr int ID_WEB_FAVORITES = 42593;
constexpr int ID_WEB_PRINT = 42594;
constexpr int ID_WEB_FONT = 42595;
constexpr int ID_WEB_VIEWSOURCE = 42596;
constexpr int ID_WEB_FONT_SMALLEST = 42597;
constexpr int ID_WEB_FONT_LARGEST = 42601;
constexpr int ID_WEB_INTERNET_OPTIONS = 42609;
constexpr int ID_WEB_FIND = 42610;
constexpr int ID_WEB_SAVE = 42611;
constexpr int ID_WEB_PROPERTIES = 42612;
constexpr int kFirstBrowserCommand = ID_WEB_BACK;
constexpr int kLastBrowserCommand = ID_WEB_PROPERTIES;

struct CCommandText
{
    int id;
    const char* text;
};
inline constexpr std::array<CCommandText, 26> kCommandTexts{{
    {ID_WEB_BACK, "Back\nGo back one page"},
    {ID_WEB_FORWARD, "Forward\nMove forward one page"},
    {ID_WEB_HOME, "Home\nNavigate to the default home page"},
    {ID_WEB_REFRESH, "Refresh\nRefresh the page"},
    {ID_WEB_STOP, "Stop\nStop"},
    {ID_WEB_SEARCH, "Search the web\nSearch the web"},
    {ID_WEB_FAVORITES, "Check out your favorites\nCheck out your Favorites"},
    {ID_WEB_PRINT, "Print the current web page\nPrint the current web page"},
    {ID_WEB_FONT, "Change the font size\nChange the font size"},
    {ID_WEB_VIEWSOURCE, "View the HTML source of the current page\nView the HTML source"},
    {42597, "Smallest Font\nSmallest Font"},
    {42598, "Smaller Font\nSmaller Font"},
    {42599, "Medium Font\nMedium Font"},
    {42600, "Large Font\nLarge Font"},
    {42601, "Largest Font\nLargest Font"},
    // Short captions of the bar's buttons.
    {42602, "Back"},
    {42603, "Forward"},
    {42604, "Home"},
    {42605, "Refresh"},
    {42606, "Stop"},
    {42607, "Search"},
    {42608, "Favorites"},
    {ID_WEB_INTERNET_OPTIONS, "Internet Options\nInternet Options"},
    {ID_WEB_FIND, "Find some text on this page\nFind some text on this page"},
    {ID_WEB_SAVE, "Save the current web page\nSave the current web page"},
    {ID_WEB_PROPERTIES, "Show the properties for the current page\nShow the properties for the current page"},
}};

// The text sizes of the text-size commands, smallest to largest, as zoom factors of the page.
constexpr int kTextSizeCount = 5;
inline constexpr std::array<double, kTextSizeCount> kTextSizeZoom{0.75, 0.875, 1.0, 1.25, 1.5};
inline constexpr std::array<const char*, kTextSizeCount> kTextSizeMenu{"Smallest", "Smaller", "Medium", "Large",
                                                                       "Largest"};

// The search page of the Search command: a home page, no query.
inline constexpr char kSearchHomePage[] = "https://duckduckgo.com/";

// Navigation bar: buttons in order (command id, picture index), and the band's sizes.
struct CBarButton
{
    int commandId;
    int image;
};
inline constexpr std::array<CBarButton, 14> kBarButtons{{
    {ID_WEB_BACK, 0},
    {ID_WEB_FORWARD, 1},
    {ID_WEB_STOP, 2},
    {ID_WEB_REFRESH, 3},
    {ID_WEB_HOME, 4},
    {ID_WEB_SEARCH, 35},
    {ID_WEB_FAVORITES, 6},
    {ID_WEB_PRINT, 7},
    {ID_WEB_FONT, 8},
    {ID_WEB_VIEWSOURCE, 9},
    {ID_WEB_INTERNET_OPTIONS, 36},
    {ID_WEB_FIND, 35},
    {ID_WEB_SAVE, 24},
    {ID_WEB_PROPERTIES, 9},
}};
constexpr int kBarBandMinWidth = 50;
constexpr int kBarBandHeight = 30;
constexpr int kBarBandWidth = 300;
constexpr int kBarImageSize = 24;

// The favourites pane's share of the browser's width when first shown, in per cent.
constexpr int kFavoritesPaneWidthPercent = 30;
inline constexpr char16_t kFavoritesFolderName[] = u"Favorites";

} // namespace browser
