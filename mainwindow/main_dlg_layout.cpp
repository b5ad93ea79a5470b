// The main panel's layout: the children at their designed places, the resize anchors, the three splitter bars
// (dragged with the panel's own mouse events, their offsets kept in the settings) and the view area, which shows
// one view at a time right of the genre tree.
#include <QtGui/QMouseEvent>
#include <QtWidgets/QSlider>

#include "browser/genre_tree_ctrl.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_info_ctrl.h"
#include "htmlpanels/html_region_ctrl.h"
#include "htmlpanels/web_sites_list_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/panel/kv_streamer_image_display.h"
#include "mainwindow/panel/panel_layout.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace panellayout;

// Works in two passes: anchors and bars are first taken at the designed size, then the saved
// offsets are applied at the real size and the anchors are taken again from the result.
void CMainDlg::PlaceChildren(const QSize& size)
{
    // The anchors and the bars are taken in a panel of the designed size, where the children are where they were
    // designed to be; the panel then takes its real size and the anchors move them there.
    resize(kDesignedSize);
    m_genreTree->setGeometry(kGenreTree);
    m_stationsList->setGeometry(kStationsList);
    m_pictureDisplay->setGeometry(kPictureDisplay);
    m_songList->setGeometry(kSongList);
    if (m_infoPanel)
        m_infoPanel->setGeometry(kInfoPanel);
    m_volumeSlider->setGeometry(kVolumeSlider);
    m_positionSlider->setGeometry(kPositionSlider);
    PlaceTransportControls(false);
    if (m_currentView && m_currentView != m_stationsList)
        m_currentView->hide();
    // Set before ArrangeLayout and SetUpSplitters, since both work on whatever view this points
    // to, and SetUpSplitters does so without a null check.
    m_currentView = m_stationsList;
    m_stationsList->show();
    ArrangeLayout();
    SetUpSplitters();
    // An empty size, or one equal to the design, leaves the panel as designed, with nothing for
    // the anchors to move.
    if (!size.isEmpty() && size != kDesignedSize) {
        resize(size);
        ArrangeAnchors();
    }
    // The offsets are applied against the panel's size, so this has to wait until the real size is
    // set.
    m_treeSplitter.MoveToOffset(this->size(), Settings().GetTreeOffset());
    m_pictureSplitter.MoveToOffset(this->size(), Settings().GetLogoOffset());
    m_songListSplitter.MoveToOffset(this->size(), Settings().GetHorzOffset());
    // Zero stands for no saved height. The value has just come from the settings, so it is not
    // written back.
    if (Settings().GetHorzOffset2() > 0)
        SetSongListHeight(Settings().GetHorzOffset2(), false);
    // The bars and the saved height have moved the children, so the anchors are taken anew; with
    // the old ones the next resize would work from the designed places.
    ArrangeLayout();
    FitSplitterBars();
}

// Ties each bar to the windows on both its sides, so that one drag shrinks one neighbour by what
// the other gains. The tree, the picture, the song list and the current view must exist.
void CMainDlg::SetUpSplitters()
{
    const QSize panel = size();
    m_treeSplitter.SetBarFromWindow(panel, m_genreTree->geometry(), kBarThickness);
    m_treeSplitter.Attach(m_genreTree, CPanelSplitter::kRight | CPanelSplitter::kResize);
    m_treeSplitter.Attach(m_currentView, CPanelSplitter::kLeft | CPanelSplitter::kResize);

    m_pictureSplitter.SetBarFromWindow(panel, m_pictureDisplay->geometry(), kBarThickness);
    m_pictureSplitter.Attach(m_pictureDisplay, CPanelSplitter::kRight | CPanelSplitter::kResize);
    m_pictureSplitter.Attach(m_songList, CPanelSplitter::kLeft | CPanelSplitter::kResize);

    m_songListSplitter.SetBarFromWindow(panel, m_currentView->geometry(), kBarThickness);
    m_songListSplitter.Attach(m_genreTree, CPanelSplitter::kBottom | CPanelSplitter::kResize);
    m_songListSplitter.Attach(m_currentView, CPanelSplitter::kBottom | CPanelSplitter::kResize);
    // The picture and the song list hang on this bar by their top, without kResize: their height
    // is the business of SetSongListHeight. The info panel below them does resize and takes up the
    // difference.
    m_songListSplitter.Attach(m_pictureDisplay, CPanelSplitter::kTop);
    m_songListSplitter.Attach(m_songList, CPanelSplitter::kTop);
    if (m_infoPanel)
        m_songListSplitter.Attach(m_infoPanel, CPanelSplitter::kTop | CPanelSplitter::kResize);
}

void CMainDlg::FitSplitterBars()
{
    // A bar lies along the window it was made from: when that window grows, shrinks or moves along the bar
    // (the picture follows the song-list bar), the bar goes with it, so it can be grabbed where it is seen.
    m_treeSplitter.FollowWindow(size(), m_genreTree->geometry());
    m_pictureSplitter.FollowWindow(size(), m_pictureDisplay->geometry());
    // Without a current view the bar is given an empty rectangle; the tree and the picture above
    // are taken to exist.
    m_songListSplitter.FollowWindow(size(), m_currentView ? m_currentView->geometry() : QRect());
}

// Takes the anchors from where the children stand now, so it belongs after a change of their
// places. In a panel 100 pixels wider, the view, the song list and the info panel gain 100, while
// the tree and the picture keep their width.
void CMainDlg::ArrangeLayout()
{
    if (m_currentView)
        AnchorControl(m_currentView, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AnchorControl(m_genreTree, ANCHOR_TOP_LEFT, ANCHOR_TOP_LEFT);
    AnchorControl(m_songList, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AnchorControl(m_pictureDisplay, ANCHOR_TOP_LEFT, ANCHOR_TOP_LEFT);
    AnchorControl(m_volumeSlider, ANCHOR_BOTTOM_LEFT);
    AnchorControl(m_positionSlider, ANCHOR_BOTTOM_RIGHT);
    if (m_infoPanel)
        AnchorControl(m_infoPanel, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    PlaceTransportControls(true);
    update();
}

const CPanelSplitter& CMainDlg::GetSplitter(ESplitter which) const
{
    switch (which) {
    case kTreeSplitter: return m_treeSplitter;
    case kPictureSplitter: return m_pictureSplitter;
    default: return m_songListSplitter;
    }
}

// The mouse handlers count up from 0 until they get null, so the indexes must have no gap: a
// further bar needs case 3. The order also ranks the bars, as the first one under the pointer
// gives the hover cursor.
CPanelSplitter* CMainDlg::SplitterAt(int index)
{
    switch (index) {
    case 0: return &m_songListSplitter;
    case 1: return &m_treeSplitter;
    case 2: return &m_pictureSplitter;
    default: return nullptr;
    }
}

void CMainDlg::SetSongListHeight(int height, bool store)
{
    // The limit is half the panel, in whole pixels: at a height of 601, 300 is accepted and 301
    // leaves everything as it was.
    if (height <= 0 || height > this->height() / 2 || !m_songList)
        return;
    QRect songs = m_songList->geometry();
    songs.setHeight(height);
    m_songList->setGeometry(songs);
    QRect picture = m_pictureDisplay->geometry();
    picture.setHeight(height);
    m_pictureDisplay->setGeometry(picture);
    if (m_infoPanel) {
        QRect info = m_infoPanel->geometry();
        // QRect's bottom is the last row inside, hence the + 1: songs with top 300 and height 120
        // end at row 419, so the info panel starts at 420 plus the bar's thickness. setTop keeps
        // the lower edge, so the panel's height changes instead of its place.
        info.setTop(songs.bottom() + 1 + kBarThickness);
        m_infoPanel->setGeometry(info);
    }
    FitSplitterBars();
    if (store) {
        Settings().SetHorzOffset2(height);
        Settings().Save();
    }
}

int CMainDlg::GetSongListHeight() const
{
    return m_songList ? m_songList->height() : 0;
}

// Only hands the offsets to the settings and marks the layout as changed; unlike
// SetSongListHeight, it does not call Save itself.
void CMainDlg::StoreSplitterOffsets()
{
    Settings().SetTreeOffset(m_treeSplitter.GetOffset());
    Settings().SetLogoOffset(m_pictureSplitter.GetOffset());
    Settings().SetHorzOffset(m_songListSplitter.GetOffset());
    m_layoutChanged = true;
}

void CMainDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // There is no break after a hit: where two bars cross, both get the press.
        for (int i = 0; CPanelSplitter* splitter = SplitterAt(i); ++i) {
            if (splitter->OnMouseDown(event->position().toPoint()))
                setCursor(splitter->GetCursor());
        }
    }
    CBaseDlg::mousePressEvent(event);
}

void CMainDlg::mouseMoveEvent(QMouseEvent* event)
{
    bool over = false;
    bool moved = false;
    for (int i = 0; CPanelSplitter* splitter = SplitterAt(i); ++i) {
        // Asked before the bar handles the move, so the bars are refitted only when a drag was
        // under way and not on plain hovering.
        moved = moved || splitter->IsDragging();
        // OnMouseMove must stay left of the &&: once a bar has been found, the later ones would
        // otherwise miss the move, and a bar being dragged would stop following.
        if (splitter->OnMouseMove(size(), event->position().toPoint()) && !over) {
            setCursor(splitter->GetCursor());
            over = true;
        }
    }
    if (moved)
        FitSplitterBars();
    if (over) {
        // Remembers that the bar cursor is set, so that it is taken back once on leaving the bar
        // and not on each move.
        m_splitterHover = true;
    } else if (m_splitterHover) {
        m_splitterHover = false;
        unsetCursor();
    }
    CBaseDlg::mouseMoveEvent(event);
}

void CMainDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; CPanelSplitter* splitter = SplitterAt(i); ++i) {
            if (splitter->IsDragging())
                splitter->OnMouseUp();
        }
        StoreSplitterOffsets();
        // The drag has changed the children's places; without new anchors the next resize would
        // start from those before the drag.
        ArrangeLayout();
    }
    CBaseDlg::mouseReleaseEvent(event);
}

void CMainDlg::leaveEvent(QEvent* event)
{
    // No further move arrives once the pointer is outside, so the bar cursor has to be dropped
    // here.
    if (m_splitterHover) {
        m_splitterHover = false;
        unsetCursor();
    }
    CBaseDlg::leaveEvent(event);
}

void CMainDlg::resizeEvent(QResizeEvent* event)
{
    CBaseDlg::resizeEvent(event);
    // Comes after the base class, so that the bars are fitted to the places the children have once
    // it has handled the new size.
    FitSplitterBars();
}

void CMainDlg::focusInEvent(QFocusEvent* event)
{
    CBaseDlg::focusInEvent(event);
    // With another view showing, the stations list is hidden and the focus stays with the panel.
    if (m_stationsList && m_stationsList->isVisible())
        m_stationsList->setFocus();
}

void CMainDlg::ShowView(QWidget* view)
{
    if (!view || view == m_currentView)
        return;
    // The view area: where the stations list is (its left follows the tree bar, its bottom the song-list bar).
    QRect area = m_stationsList->geometry();
    const bool stationsView = view == m_stationsList || (m_stationList && view == m_stationList->GetWindow());
    // Members not created yet are null and cannot match, as view is not null here. A view in
    // neither this group nor the next leaves the tree shown or hidden as it was.
    const bool takesTreePlace = view == static_cast<QWidget*>(m_playlist) ||
        view == static_cast<QWidget*>(m_playingList) || view == static_cast<QWidget*>(m_recordingsList) ||
        view == static_cast<QWidget*>(m_categoryLists[1]) || view == static_cast<QWidget*>(m_playingPage) ||
        view == static_cast<QWidget*>(m_explorer) || view == static_cast<QWidget*>(m_regionView) ||
        view == static_cast<QWidget*>(m_networksView);
    const bool showsTree = stationsView || view == static_cast<QWidget*>(m_songHistory) ||
        view == static_cast<QWidget*>(m_categoryLists[0]) || view == static_cast<QWidget*>(m_webSitesView);
    if (takesTreePlace) {
        // setLeft keeps the right edge, so the area widens over the tree: with the tree at 10 and
        // the list from 210 to 809, the view gets 10 to 809, a width of 800.
        area.setLeft(m_genreTree->geometry().left());
        m_genreTree->hide();
    } else if (showsTree) {
        m_genreTree->show();
    }
    if (m_currentView)
        m_currentView->hide();
    view->setGeometry(area);
    view->show();
    // Must come before ArrangeLayout, which anchors the current view.
    m_currentView = view;
    ArrangeLayout();
    // The bars have to know the new view too, or a drag would pass it by.
    m_songListSplitter.Attach(view, CPanelSplitter::kBottom | CPanelSplitter::kResize);
    m_treeSplitter.Attach(view, CPanelSplitter::kLeft | CPanelSplitter::kResize);
    m_pictureSplitter.Attach(m_songList, CPanelSplitter::kLeft | CPanelSplitter::kResize);
    TellMainWindowOfView(PanelMsg::kViewChanged);
}

void CMainDlg::TellMainWindowOfView(win::WPARAM change)
{
    // Without a main window nothing is sent. SendMessage returns only after the message is
    // handled, and ShowView calls this last, so the receiver finds the new view in place.
    if (const win::HWND frame = GetMainWindowHwnd())
        win::SendMessage(frame, PanelMsg::UM_VIEW_CHANGING, change, 0);
}

// Creates the list on first use and hands out the same one afterwards. It stays hidden until
// ShowView gives it a place.
CCurrentlyPlayingListCtrl* CMainDlg::GetPlayingList()
{
    if (!m_playingList) {
        m_playingList = new CCurrentlyPlayingListCtrl(this);
        SetControlId(m_playingList, PanelMsg::IDC_PLAYING_LIST);
        m_playingList->hide();
        m_playingList->InitControl();
    }
    return m_playingList;
}

// Only looks: a bad index or a list not made yet gives null, whereas GetCategoryList creates the
// list.
CStationCategoryListCtrl* CMainDlg::FindCategoryList(int index) const
{
    return index >= 0 && index < kCategoryListCount ? m_categoryLists[index] : nullptr;
}

CStationCategoryListCtrl* CMainDlg::GetCategoryList(int index)
{
    // A reference to the array's slot, so the new list is stored there. The index is not checked:
    // it must be from 0 to kCategoryListCount - 1.
    CStationCategoryListCtrl*& list = m_categoryLists[index];
    if (!list) {
        list = new CStationCategoryListCtrl(this);
        if (index == 0)
            SetControlId(list, PanelMsg::IDC_CATEGORY_LIST);
        else if (index == 1)
            SetControlId(list, PanelMsg::IDC_FOLDER_LIST);
        list->hide();
        list->InitControl();
    }
    return list;
}

CRecordingsListCtrl* CMainDlg::GetRecordingsList()
{
    if (!m_recordingsList) {
        m_recordingsList = new CRecordingsListCtrl(this);
        SetControlId(m_recordingsList, PanelMsg::IDC_RECORDINGS_LIST);
        m_recordingsList->hide();
        m_recordingsList->InitControl();
    }
    return m_recordingsList;
}

CExplorerCtrl* CMainDlg::GetExplorer()
{
    if (!m_explorer) {
        m_explorer = new CExplorerCtrl(this, GetSafeHwnd());
        // The same ID as the recordings list, so the ID alone does not tell which of the two a
        // message comes from.
        SetControlId(m_explorer, PanelMsg::IDC_RECORDINGS_LIST);
        m_explorer->hide();
    }
    return m_explorer;
}

void CMainDlg::RefillPlayingList()
{
    // A list nobody has opened is not created just to be filled.
    if (!m_playingList)
        return;
    std::vector<CStream*> streams;
    GetStreams(streams);
    m_playingList->FillFromStreams(streams);
}
