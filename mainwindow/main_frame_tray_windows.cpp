// The frame's two stay-on-screen windows beside the tray: the track-information window (popup kind 1) and the
// cover-art window (kind 2). The frame opens and closes them, sets their pages up once a page has loaded, keeps
// their pictures and texts in step with the current stream, answers the command links of their pages and places
// the cover-art window at the bottom of its screen.
#include <algorithm>

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_ctrl.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "mainwindow/tray/tray_window.h"
#include "media/album_cover_worker.h"
#include "media/service_hosts.h"
#include "media/song.h"
#include "stations/station.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using TRAY_MESSAGE::CTrayMessageWnd;
using TRAY_MESSAGE::FindTrayPopup;

namespace {

// The key goes in as Latin-1, which serves both the message keys of the frame's constants and the
// menu item names passed by TrayWindowTitle.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// A tray window's own name: the text of the menu item that opens it.
QString TrayWindowTitle(const char* menuKey)
{
    // A menu text marks its shortcut letter with an ampersand, which has no place in a window
    // caption, so it is taken out.
    return Text(menuKey).remove(QLatin1Char('&'));
}

// A picture the web serves goes to the page as its address; anything else is a file.
bool IsWebAddress(const QString& picture)
{
    return picture.contains(QLatin1String("http://"), Qt::CaseInsensitive) ||
        picture.contains(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString FileAddress(const QString& path)
{
    return QStringLiteral("file://") + path;
}

// Accepts a null popup and gives null for a popup with another kind of control, so callers can
// pass the result of FindTrayPopup straight in without testing it.
CTrayCurrentlyPlayingWnd* PlayingWndOf(CTrayMessageWnd* popup)
{
    auto* control =
        popup ? dynamic_cast<TRAY_MESSAGE::CTrayCurrentlyPlayingCtrl*>(popup->Record().control.get()) : nullptr;
    return control ? control->GetPlayingWnd() : nullptr;
}

CHtmlTrayCurrentlyPlayingCtrl* CoverHtmlOf(CTrayMessageWnd* popup)
{
    CTrayCurrentlyPlayingWnd* window = PlayingWndOf(popup);
    return window ? window->GetHtml() : nullptr;
}

// Both windows stay until they are closed, with a caption, and open with the same animation.
void SetUpTrayWindowRecord(TRAY_MESSAGE::CTrayMessage& record, int kind,
                           std::unique_ptr<TRAY_MESSAGE::CTrayCtrl> control, QSize size, win::HWND owner)
{
    // The record takes over the control here; the caller's pointer is empty afterwards.
    record.control = std::move(control);
    record.width = size.width();
    record.height = size.height();
    record.caption = true;
    record.animationStyle = frame::kTrayWindowAnimation;
    record.displayTimeMs = 0;
    record.kind = kind;
    record.owner = owner;
}

// The cast is to the general page control, not to the info window's own class, because
// FindTrayWindowOf also uses this for the notification popup.
CHtmlCtrl* InfoHtmlOf(CTrayMessageWnd* popup)
{
    auto* control = popup ? dynamic_cast<TRAY_MESSAGE::CTrayHtmlCtrl*>(popup->Record().control.get()) : nullptr;
    return control ? control->GetHtml() : nullptr;
}

} // namespace

// The popup is looked up at each call instead of being remembered, so the many callers need only
// test for null to cope with a window that is not open.
CHtmlCtrl* CMainFrame::GetInfoHtml() const
{
    return InfoHtmlOf(FindTrayPopup(frame::kTrayPopupInfo));
}

CHtmlTrayCurrentlyPlayingCtrl* CMainFrame::GetCoverHtml() const
{
    return CoverHtmlOf(FindTrayPopup(frame::kTrayPopupCoverArt));
}

// Null stands for a cover window that is not open as well as for one without a meter;
// PlaceCoverWindow uses this to decide whether to allow height for the meter.
CSpectrumWnd* CMainFrame::GetCoverMeter() const
{
    CTrayCurrentlyPlayingWnd* window = PlayingWndOf(FindTrayPopup(frame::kTrayPopupCoverArt));
    return window ? window->GetMeter() : nullptr;
}

// Works as a switch: with the window open the command closes it and does nothing else, otherwise
// it opens a new one in place of the cover-art window.
void CMainFrame::OnInfoWindow()
{
    if (CTrayMessageWnd* open = FindTrayPopup(frame::kTrayPopupInfo)) {
        open->close();
        return;
    }
    // Both windows share this one flag. It must be cleared before the new window loads its page,
    // or OnTrayPageLoaded would take the page as already set up and leave it without its menu,
    // preset names and track.
    m_trayPageSetUp = false;
    m_infoExpanded = false;
    // Opening either window closes the other, which is what lets them share the set-up flag.
    if (CTrayMessageWnd* cover = FindTrayPopup(frame::kTrayPopupCoverArt))
        cover->close();
    TRAY_MESSAGE::CTrayMessage record;
    SetUpTrayWindowRecord(record, frame::kTrayPopupInfo, std::make_unique<TRAY_MESSAGE::CTrayHtmlInfoCtrl>(),
                          QSize(frame::kInfoWidth, frame::kInfoHeight), GetSafeHwnd());
    // For this kind of window the record's text is the address of the page to load, not words to
    // show.
    record.text = FileAddress(
        streams::StreamSettings().GetFolders().FindHtmlFile(kHtmlTrayWindows2, QString::fromLatin1(frame::kInfoPage)));
    // Only this window gets a placement key; the cover-art window's record has none, as
    // PlaceCoverWindow works out its position.
    record.placementKey = QString::fromLatin1(frame::kInfoPlacementKey);
    if (CTrayMessageWnd* popup = CTrayMessageWnd::Create(record)) {
        // Remembered as the normal size, to which ToggleInfoSize returns after an expansion.
        m_infoRect = popup->geometry();
        // The menu's wording is set first so that the window has a caption even when nothing
        // plays; a current stream's station name then replaces it.
        SetInfoCaption(TrayWindowTitle("ID_VIEW_INFO_WINDOW"));
        if (CStream* stream = CurrentStream())
            SetInfoCaption(stream->GetStation().GetName());
    }
}

// Unlike the info window's command, this one does not close a window that is already open: it
// rebuilds its page from the present streams and has it placed again.
void CMainFrame::OnCoverArtWindow()
{
    // The browser engine is always recent enough here: the version refusal of older systems never applies.
    if (FindTrayPopup(frame::kTrayPopupCoverArt)) {
        // The panel's refresh rebuilds the page and then asks for the placing (0x803C).
        if (CMainDlg* panel = GetPanel())
            if (CHtmlCurrentlyPlayingCtrl* html = GetCoverHtml()) {
                std::vector<CStream*> streams;
                panel->GetStreams(streams);
                html->BuildPage(streams);
            }
        // Posted, not called directly, so the placing happens after this command has returned to
        // the message loop. It is posted even if there was no panel or page to rebuild from.
        win::PostMessage(GetSafeHwnd(), tray::UM_TRAY_PLACE_COVER_WINDOW, 1, 0);
        return;
    }
    m_trayPageSetUp = false;
    // This window opens at its full height, so it starts as expanded and the first ToggleCoverSize
    // shrinks it; the info window starts the other way round.
    m_coverExpanded = true;
    if (CTrayMessageWnd* info = FindTrayPopup(frame::kTrayPopupInfo))
        info->close();
    TRAY_MESSAGE::CTrayMessage record;
    SetUpTrayWindowRecord(record, frame::kTrayPopupCoverArt,
                          std::make_unique<TRAY_MESSAGE::CTrayCurrentlyPlayingCtrl>(),
                          QSize(frame::kCoverSize, frame::kCoverSize), GetSafeHwnd());
    if (CTrayMessageWnd* popup = CTrayMessageWnd::Create(record)) {
        // ToggleCoverSize computes both of its heights from this rectangle, not from the window's
        // size at the time.
        m_coverRect = popup->geometry();
        // The window is named after what it shows; the station's name replaces that while one plays.
        SetCoverCaption(TrayWindowTitle("ID_VIEW_SHOWCOVERARTWINDOW"));
        if (CStream* stream = CurrentStream())
            SetCoverCaption(stream->GetStation().GetName());
        if (CHtmlTrayCurrentlyPlayingCtrl* html = CoverHtmlOf(popup)) {
            html->SetMainPanel(GetPanel());
            // Its page is built now: waiting for the panel's next refresh left an empty box until a stream changed.
            std::vector<CStream*> streams;
            if (CMainDlg* panel = GetPanel())
                panel->GetStreams(streams);
            // Without a panel the list is empty and the page is built all the same.
            html->BuildPage(streams);
        }
    }
}

// Finds which popup a page's message came from by comparing the handle of its browser control.
// Null means that the control belongs to none of the three kinds, and the callers then ignore the
// message.
CTrayMessageWnd* CMainFrame::FindTrayWindowOf(win::HWND control) const
{
    if (!control)
        return nullptr;
    for (const int kind : {frame::kTrayPopupInfo, frame::kTrayPopupCoverArt, frame::kTrayPopupNotification}) {
        CTrayMessageWnd* popup = FindTrayPopup(kind);
        if (!popup || !popup->Record().control)
            continue;
        // The cover-art page sits one level deeper, inside the playing window, so it needs its own
        // way in; the other two kinds hold their page directly.
        CHtmlCtrl* html = kind == frame::kTrayPopupCoverArt ? CoverHtmlOf(popup) : InfoHtmlOf(popup);
        if (html && html->GetSafeHwnd() == control)
            return popup;
    }
    return nullptr;
}

// Sets a page up once for each opening of a window: the flag stays set until OnInfoWindow or
// OnCoverArtWindow opens the next one, so later loads in the same window change nothing. A
// notification's page is turned away before the flag is touched, so it cannot use up the set-up
// meant for the other windows.
void CMainFrame::OnTrayPageLoaded(win::HWND control)
{
    CTrayMessageWnd* popup = FindTrayWindowOf(control);
    if (!popup || popup->Record().kind == frame::kTrayPopupNotification || m_trayPageSetUp)
        return;
    m_trayPageSetUp = true;
    if (popup->Record().kind == frame::kTrayPopupCoverArt)
        SetUpCoverPage();
    else
        SetUpInfoPage();
    // ShowInfoTrack must come first, because it blanks the album name that UpdateCoverWindows then
    // fills from the chosen cover. With the cover-art window open instead, these calls find no
    // info page and write nothing to it.
    if (CStream* stream = CurrentStream()) {
        ShowInfoTrack(stream);
        UpdateCoverWindows(stream, true);
    } else {
        ClearInfoTrack(true);
    }
}

// The table is searched in order and the first address contained in the link wins, in either case.
// An entry whose address is part of a longer one must therefore stand after it.
frame::ETrayLink CMainFrame::FindTrayLink(const QString& url, int& preset)
{
    preset = 0;
    for (const frame::CTrayLinkWord& link : frame::kTrayLinks) {
        const QString address = QString::fromLatin1(link.address);
        const qsizetype at = url.indexOf(address, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The preset's number is the text between the matched address and the next dot. If the
        // address ends at position 20 and "12.html" follows, the dot is at 22 and mid(20, 2) gives
        // "12". Without a dot the rest of the link is read, and text that is no number gives 0.
        if (link.action == frame::ETrayLink::Preset) {
            const qsizetype start = at + address.size();
            const qsizetype dot = url.indexOf(QLatin1Char('.'), start);
            preset = url.mid(start, dot < 0 ? -1 : dot - start).toInt();
        }
        return link.action;
    }
    return frame::ETrayLink::None;
}

// Returns 1 when the link is one of the frame's commands and 0 when it is not. The command has not
// run yet when 1 is returned, as it is only queued.
win::LRESULT CMainFrame::OnTrayNavigate(const QString& url, win::HWND control)
{
    CTrayMessageWnd* popup = FindTrayWindowOf(control);
    if (!popup)
        return 0;
    // The queued calls below hold this guarded pointer, which becomes null if the frame is
    // destroyed before they run.
    QPointer<CMainFrame> self(this);
    if (popup->Record().kind == frame::kTrayPopupNotification) {
        // A click anywhere on the notification's page; it closes the very popup that asks, so it runs later.
        if (!url.contains(QLatin1String(frame::kNotificationClickLink), Qt::CaseInsensitive))
            return 0;
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->OnNotificationClicked();
            },
            Qt::QueuedConnection);
        return 1;
    }
    int preset = 0;
    const frame::ETrayLink link = FindTrayLink(url, preset);
    if (link == frame::ETrayLink::None)
        return 0;
    // The page's engine is asking: the command runs a moment later, as it may close or resize this very window.
    QMetaObject::invokeMethod(
        this,
        [self, link, preset] {
            if (self)
                self->RunTrayLink(link, preset);
        },
        Qt::QueuedConnection);
    return 1;
}

// Reached through the queue from OnTrayNavigate, so the page is no longer waiting for an answer
// and the window may be resized or closed here.
void CMainFrame::RunTrayLink(frame::ETrayLink link, int preset)
{
    switch (link) {
    case frame::ETrayLink::None: break;
    case frame::ETrayLink::StartRecording: QuickRecordCurrent(); break;
    case frame::ETrayLink::MuteSound: OnCmdMsg(frame::ID_MUTE_TOGGLE); break;
    case frame::ETrayLink::StopPlaying: OnCmdMsg(toolbars::ID_STOP); break;
    case frame::ETrayLink::Expand: ToggleInfoSize(); break;
    case frame::ETrayLink::CoverExpand: ToggleCoverSize(); break;
    case frame::ETrayLink::FavoriteStations: {
        QMenu* menu = MakeFavoritesMenu();
        // popup() returns at once while the menu is still showing, so the menu cannot be deleted
        // here and has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(QCursor::pos());
        break;
    }
    case frame::ETrayLink::Preset:
        // Presets are numbered from 1 in the links, while the commands start at ID_FIRST_PRESET:
        // preset 3 runs ID_FIRST_PRESET + 2. The size is then switched, so an expanded window goes
        // back to its normal rectangle.
        OnCmdMsg(frame::ID_FIRST_PRESET - 1 + preset);
        ToggleInfoSize();
        break;
    }
}

void CMainFrame::SetUpInfoPage()
{
    CHtmlCtrl* html = GetInfoHtml();
    if (!html)
        return;
    html->SetContextMenu(win::UINT(frame::kTrayMenuId), GetSafeHwnd());
    CKvStreamerApp* app = GetKvStreamerApp();
    // The page's buttons count from 0, so "idButton0" is named after the preset that the link
    // numbered 1 plays. A button without a stored preset keeps the text the page gave it.
    for (int i = 0; i < 10 && app; ++i)
        if (const CStation* preset = app->FindPresetByCommand(frame::ID_FIRST_PRESET + i, false))
            html->SetInputAlt(QStringLiteral("idButton%1").arg(i), preset->m_name);
}

void CMainFrame::SetUpCoverPage()
{
    if (CHtmlTrayCurrentlyPlayingCtrl* html = GetCoverHtml())
        html->SetContextMenu(win::UINT(frame::kTrayMenuId), GetSafeHwnd());
}

void CMainFrame::SetInfoCaption(const QString& text)
{
    if (CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupInfo))
        popup->setWindowTitle(text);
}

void CMainFrame::SetCoverCaption(const QString& text)
{
    if (CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupCoverArt))
        popup->setWindowTitle(text);
}

void CMainFrame::SetInfoStatus(const QString& text)
{
    CHtmlCtrl* html = GetInfoHtml();
    if (!html)
        return;
    // The text must be in place before the page's script runs, or the script would work on the
    // previous status.
    html->SetElementText(QStringLiteral("idStatus"), text);
    html->ExecScript(QStringLiteral("SaveStatusText();"), QStringLiteral("JavaScript"));
}

void CMainFrame::SetInfoButtonTip(const QString& elementId, const QString& text)
{
    // An empty text leaves the present tip alone; it does not clear it.
    if (CHtmlCtrl* html = GetInfoHtml(); html && !elementId.isEmpty() && !text.isEmpty())
        html->SetInputAlt(elementId, text);
}

// Takes either a web address, used unchanged, or a path of which only the file name counts:
// "skins/stop.png" is looked up as "images/stop.png" among the tray page's files.
void CMainFrame::SetInfoButtonPicture(const QString& elementId, const QString& picture)
{
    CHtmlCtrl* html = GetInfoHtml();
    if (!html || elementId.isEmpty() || picture.isEmpty())
        return;
    // The user's copy of the page's pictures first, else the program's own, as for the page itself.
    const QString file = streams::StreamSettings().GetFolders().FindHtmlFile(
        kHtmlTrayWindows2, QStringLiteral("images/") + QFileInfo(picture).fileName());
    html->SetInputSource(elementId, IsWebAddress(picture) ? picture : FileAddress(file));
}

void CMainFrame::SetInfoDefaultCover()
{
    if (CHtmlCtrl* html = GetInfoHtml())
        html->SetImageSource(QStringLiteral("albumCover"), FileAddress(CMainDlg::DefaultPictureFile()));
}

// Passing false empties the texts but leaves the cover that is showing, so the picture can be
// handled separately.
void CMainFrame::ClearInfoTrack(bool withPicture)
{
    CHtmlCtrl* html = GetInfoHtml();
    if (!html)
        return;
    html->SetElementText(QStringLiteral("trackName"), Text(frame::L_NO_TRACK_INFO));
    for (const char* element : {"albumName", "artistName", "idStatus"})
        html->SetElementText(QString::fromLatin1(element), QString());
    if (withPicture)
        SetInfoDefaultCover();
}

void CMainFrame::ShowInfoTrack(CStream* stream)
{
    CHtmlCtrl* html = GetInfoHtml();
    if (!html || !stream)
        return;
    SetInfoCaption(stream->GetStation().GetName());
    const CSong& song = stream->GetCurrentSong();
    // Either name is enough to count as a track; only when both are empty does the page say that
    // there is no information.
    if (!song.GetArtist().isEmpty() || !song.GetTitle().isEmpty()) {
        html->SetElementText(QStringLiteral("artistName"), song.GetArtist());
        html->SetElementText(QStringLiteral("trackName"), song.GetTitle());
        // The artist is encoded so that the name stays a single part of the path: "AC/DC" becomes
        // "AC%2FDC", whose slash would otherwise split the address.
        html->SetLinkHref(QStringLiteral("idArtistURL"),
                          media::ServiceSetting(media::kArtistInfoHost) + u'/' +
                              QString::fromLatin1(QUrl::toPercentEncoding(song.GetArtist())) +
                              QStringLiteral("/+wiki"));
    } else {
        html->SetElementText(QStringLiteral("trackName"), Text(frame::L_NO_TRACK_INFO));
        html->SetElementText(QStringLiteral("artistName"), QString());
    }
    // The album is not known from the song here; UpdateCoverWindows writes it once a cover result
    // has been chosen. Calling the two in the opposite order would leave the name blank.
    html->SetElementText(QStringLiteral("albumName"), QString());
}

// Brings the info page in step with the cover chosen for the stream. With no stream it only puts
// the default picture back and leaves the texts to ClearInfoTrack.
void CMainFrame::UpdateCoverWindows(CStream* stream, bool showPicture)
{
    CHtmlCtrl* info = GetInfoHtml();
    if (!stream) {
        if (info)
            SetInfoDefaultCover();
        return;
    }
    IAlbumCoverWorker* worker = stream->GetAlbumCoverWorker();
    // A stream may have no worker, or a worker that has chosen nothing yet; both count as having
    // no result.
    const std::optional<CAlbumCoverResult> result = worker ? worker->GetChosenResult() : std::nullopt;
    if (result) {
        if (info)
            info->SetElementText(QStringLiteral("idImageURL"), result->imageFile);
        // With showPicture false, a chosen result still updates the address and album texts, but
        // the picture on the page stays.
        if (showPicture)
            ShowCoverPicture(result->imageFile);
        if (info)
            info->SetElementText(QStringLiteral("albumName"), result->albumTitle);
    } else if (info) {
        SetInfoDefaultCover();
    } else {
        const CStation& station = stream->GetStation();
        ShowCoverPicture(station.FindLogoFile());
    }
}

void CMainFrame::ShowCoverPicture(const QString& path)
{
    CHtmlCtrl* info = GetInfoHtml();
    if (!info || path.isEmpty())
        return;
    QString picture = path;
    // The program's default picture is the last choice: while a stream is current, its station's
    // logo takes the place of it if there is one.
    if (CStream* stream = CurrentStream(); stream && picture == CMainDlg::DefaultPictureFile()) {
        const CStation& station = stream->GetStation();
        const QString logo = station.FindLogoFile();
        if (!logo.isEmpty())
            picture = logo;
    }
    // Decided only now because the logo may have replaced the path given, and a logo file needs
    // the prefix just as much.
    if (!IsWebAddress(picture))
        picture = FileAddress(picture);
    info->SetImageSource(QStringLiteral("albumCover"), picture);
}

// The window grows upwards: its top edge rises by kInfoExpandPixels while the bottom right corner
// stays where it is. Shrinking restores the rectangle stored when it grew, position included.
void CMainFrame::ToggleInfoSize()
{
    CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupInfo);
    if (!popup)
        return;
    if (m_infoExpanded) {
        popup->setGeometry(m_infoRect);
    } else {
        // Grow from where the window is now: the system may have moved it since it opened.
        m_infoRect = popup->geometry();
        popup->setGeometry(
            QRect(QPoint(m_infoRect.left(), m_infoRect.top() - frame::kInfoExpandPixels), m_infoRect.bottomRight()));
    }
    m_infoExpanded = !m_infoExpanded;
}

void CMainFrame::ToggleCoverSize()
{
    CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupCoverArt);
    if (!popup)
        return;
    const int height = m_coverExpanded ? m_coverRect.height() - frame::kCoverExpandPixels : m_coverRect.height();
    // Only the size changes, so the top left corner stays put and the bottom edge moves, unlike in
    // the info window.
    popup->resize(m_coverRect.width(), height);
    m_coverExpanded = !m_coverExpanded;
}

int CMainFrame::CoverWindowHeight(int streams, int pictureHeight, bool labelsRow, bool withMeter)
{
    // With no streams the page still has one row, so the height never falls to the page's extra
    // alone.
    const int rows = std::max(streams, 1);
    // The allowance for labels is taken off each row, whereas the page's extra counts once. Two
    // streams with pictures 100 high and no labels need 2 * (100 + kCoverRowExtra -
    // kCoverNoLabelsRow) plus that extra.
    const int row = pictureHeight + frame::kCoverRowExtra - (labelsRow ? 0 : frame::kCoverNoLabelsRow);
    return rows * row + (withMeter ? frame::kCoverPageExtraWithMeter : frame::kCoverPageExtra);
}

// Sizes the cover-art window for the present number of streams and puts it at the bottom right of
// its screen. Returns 1 when placed and 0 without a window or a screen. With sizeOnly the page is
// not rebuilt, the meter is left alone and no height is allowed for it.
int CMainFrame::PlaceCoverWindow(bool sizeOnly)
{
    CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupCoverArt);
    CHtmlTrayCurrentlyPlayingCtrl* html = CoverHtmlOf(popup);
    // This covers a missing popup too, since CoverHtmlOf gives null for one; the popup can be used
    // freely below.
    if (!html)
        return 0;
    std::vector<CStream*> streams;
    if (CMainDlg* panel = GetPanel())
        panel->GetStreams(streams);
    const bool meter = GetCoverMeter() != nullptr;
    const int height =
        CoverWindowHeight(int(streams.size()), html->GetPictureHeight(), html->HasLabelsRow(), !sizeOnly && meter);
    // No screen is found when the window's centre lies outside all of them, for example after a
    // monitor was unplugged; the primary screen then serves.
    const QScreen* screen = QGuiApplication::screenAt(popup->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QRect workArea = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the added 1: a screen 1920 wide starting at 0
    // gives 1919 + 1 = 1920, less the window's width. The whole screen counts across, but only the
    // work area downwards, which keeps a taskbar at the bottom uncovered.
    const int x = std::max(screen->geometry().right() + 1 - frame::kCoverWindowWidth, 0);
    // A work area from 0 with height 1040 puts a window 300 high at 740; one higher than the area
    // starts at 0 instead of above the screen.
    const int top = std::max(workArea.y() + workArea.height() - height, 0);
    if (!sizeOnly)
        html->BuildPage(streams);
    popup->setGeometry(x, top, frame::kCoverWindowWidth, height);
    // The meter starts afresh at its new size rather than stretching the bars it drew at the old one.
    if (!sizeOnly && meter)
        if (CSpectrumWnd* spectrum = GetCoverMeter())
            spectrum->SetColors(kAutomaticColor, kAutomaticColor, kAutomaticColor, true);
    return 1;
}

void CMainFrame::KeepTrayWindowsVisible()
{
    CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupInfo);
    if (!popup)
        popup = FindTrayPopup(frame::kTrayPopupCoverArt);
    // A popup on its way out is left alone, as showing it again would work against the close.
    if (!popup || popup->IsClosing())
        return;
    // Set before show(), so that the window appears without taking the keyboard focus from the
    // program in use.
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->show();
}
