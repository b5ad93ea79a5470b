// The main panel's view codes and station search against a stations list that records what it was asked, the
// tray tooltip, the web addresses the panel opens and the commands that name a stream by its text.
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

#include "audio/global_stream_volume.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_panel_constants.h"
#include "htmlpanels/html_region_ctrl.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "mainwindow/playlist/playlist_dlg.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "media/song.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/mainwindow/panel/open_catcher.h"
#include "tests/support/event_loop.h"
#include "tests/support/test_mp3.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/ui_functions.h"

using namespace paneltest;
using streams::StreamText;

namespace {

// A stations list that only says which query it was asked for.
class CRecordingStationList : public IStationListView
{
public:
    explicit CRecordingStationList(QWidget* parent)
        : m_window(new QListWidget(parent))
    {
    }
    QWidget* GetWindow() override { return m_window; }
    void ShowGenre(const QString& genre, int) override { m_calls << "genre " + genre; }
    void ShowStationsByBitrate(int bitrate) override { m_calls << "bitrate " + QString::number(bitrate); }
    void ShowStationByID(const QString& id) override { m_calls << "id " + id; }
    void ShowStationsByName(const QString& name, int) override { m_calls << "name " + name; }
    void ShowStationsByURL(const QString& url, int) override { m_calls << "url " + url; }
    void ShowNetwork(const QString& network, int) override { m_calls << "network " + network; }
    void ShowRegion(const QString& region, int) override { m_calls << "region " + region; }
    void ShowCountry(const QString& key, int) override { m_calls << "country " + key; }
    void ShowCountryState(const QString& state, int) override { m_calls << "state " + state; }
    void ShowStationsAddedSince(const QString& date, int) override { m_calls << "dateadded " + date; }
    void ShowStationsByComment(const QString& text, int) override { m_calls << "comment " + text; }
    void ShowStationsByPlayed(int played, int) override { m_calls << "played " + QString::number(played); }
    void ShowStationsByWebSite(const QString& site, int) override { m_calls << "website " + site; }
    void ShowStationsByState() override { m_calls << "offline"; }
    void ShowStationsByFlags(int state, int) override { m_calls << "status " + QString::number(state); }
    void ShowPresets(int) override { m_calls << "presets"; }
    void ShowRecordingDevices() override { m_calls << "devices"; }
    void ShowRecentlyPlayed() override { m_calls << "recent"; }
    void ShowMostPlayed(int) override { m_calls << "most"; }
    void ShowFavoritesFolder(const QString& folder) override { m_calls << "favourites " + folder; }
    void ShowTVByCountry(const QString& country) override { m_calls << "tv country " + country; }
    void ShowTVByCountryAndGenre(const QString& text) override { m_calls << "tv genre country " + text; }
    void ShowTVByGenre(const QString& genre) override { m_calls << "tv genre " + genre; }
    void ShowTVByCountryAndState(const QString& text) override { m_calls << "tv state " + text; }
    void SelectStationByName(const QString& name) override { m_calls << "select " + name; }
    void SetStationFilter(int mode) override { m_calls << "filter " + QString::number(mode); }

    QListWidget* m_window;
    QStringList m_calls;
};

class MainPanelViews : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_list = std::make_unique<CRecordingStationList>(&Panel());
        Panel().SetStationListView(m_list.get());
    }
    void TearDown() override
    {
        Panel().SetStationListView(nullptr);
        MainPanel::TearDown();
    }

    void ShowCode(int code, const std::any& item = {})
    {
        win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, code, item);
    }

    std::unique_ptr<CRecordingStationList> m_list;
};

// The main window as the panel reaches it: it keeps what arrives.
class CMainWindowReceiver : public win::CMessageTarget
{
public:
    CMainWindowReceiver() { SetMainWindowHwnd(GetSafeHwnd()); }
    ~CMainWindowReceiver() override
    {
        SetMainWindowHwnd(nullptr);
        DestroyTarget();
    }
    // The wParams of `message`, in the order they came.
    QList<win::WPARAM> Of(win::UINT message) const
    {
        QList<win::WPARAM> values;
        for (const auto& [received, wParam] : m_received) {
            if (received == message)
                values << wParam;
        }
        return values;
    }
    void Clear() { m_received.clear(); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        m_received.emplace_back(msg.message, msg.wParam);
        return 0;
    }

private:
    std::vector<std::pair<win::UINT, win::WPARAM>> m_received;
};

} // namespace

// Each view code: the view it shows (the stations list, the playlist view, the currently-playing list, the song
// history, or the current one for views that are not installed), whether the tree beside it shows, and the query
// it runs; some codes do not run their query again while they were the last.
TEST_F(MainPanelViews, ViewCodesShowTheirViewAndRunTheirQueryOnce)
{
    struct Case
    {
        int code;
        QString item;
        const char* view; // "list", "playlist", "playing", "history", "page" or "same"
        QStringList calls;
    };
    const QString genre = QStringLiteral("Jazz");
    const Case cases[] = {
        {23, {}, "playlist", {}},
        {8, genre, "list", {"genre Jazz"}},
        {23, {}, "playlist", {}},
        {12, {}, "list", {}},
        {30, QStringLiteral("Any Genre"), "list", {"bitrate 0"}},
        {31, QStringLiteral("NPR"), "list", {"network NPR"}},
        {32, QStringLiteral("Europe"), "list", {"region Europe"}},
        {33, QStringLiteral("de"), "list", {"country de"}},
        {34, QStringLiteral("Texas"), "list", {"state Texas"}},
        {22, {}, "list", {"devices"}},
        {42, {}, "list", {"presets"}},
        {36, {}, "list", {"recent"}},
        {36, {}, "list", {}}, // the last code: not filled again
        {41, {}, "list", {"most"}},
        {41, {}, "list", {}},
        {18, {}, "list", {"favourites "}},
        {18, {}, "list", {}},
        {35, QStringLiteral("Rock"), "list", {"favourites Rock"}},
        {35, QStringLiteral("Rock"), "list", {}},
        {35, QStringLiteral("Pop"), "list", {"favourites Pop"}},
        {35, {}, "list", {"favourites "}},
        {35, {}, "list", {}},
        {54, QStringLiteral("France"), "list", {"tv country France"}},
        {55, QStringLiteral("News|France"), "list", {"tv genre country News|France"}},
        {56, QStringLiteral("News"), "list", {"tv genre News"}},
        {60, QStringLiteral("Ohio|USA"), "list", {"tv state Ohio|USA"}},
        {43, QStringLiteral("1|4|BBC"), "list", {"network BBC"}}, // a saved search in its stored form
        {15, {}, "playing", {}},
        {12, {}, "list", {}},
        {37, {}, "history", {}},
        {15, {}, "playing", {}},
        {6, {}, "genres", {}},
        {15, {}, "playing", {}},
        {11, {}, "artists", {}}, // leaves the tree as it was
        {7, {}, "genres", {}},
        {11, {}, "artists", {}},
        {58, {}, "genres", {}},
        {38, QStringLiteral("Jazz"), "recordings", {}},
        {39, QStringLiteral("x"), "recordings", {}},
        {12, {}, "list", {}},
        // The maps and the networks take the tree's place.
        {3, {}, "map", {}},
        {5, QStringLiteral("NPR"), "networks", {}},
        {12, {}, "list", {}},
        // The recordings explorer; a code of no view leaves the current view.
        {9, {}, "explorer", {}},
        {64, {}, "page", {}},
        {999, {}, "same", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QWidget* before = Panel().GetCurrentView();
        const bool treeBefore = Panel().GetGenreTree()->isVisibleTo(&Panel());
        m_list->m_calls.clear();
        ShowCode(c.code, c.item.isNull() ? std::any() : std::any(c.item));
        const QLatin1String view(c.view);
        QWidget* expected = before;
        bool tree = treeBefore;
        if (view == u"list" || view == u"history") {
            expected = view == u"list" ? m_list->GetWindow() : static_cast<QWidget*>(Panel().FindSongHistory());
            tree = true;
        } else if (view == u"playlist" || view == u"playing") {
            expected = view == u"playlist" ? static_cast<QWidget*>(Panel().FindPlaylistView())
                                           : static_cast<QWidget*>(Panel().FindPlayingList());
            tree = false;
        } else if (view == u"genres") {
            expected = Panel().FindCategoryList(0);
            tree = true;
        } else if (view == u"artists") {
            expected = Panel().FindCategoryList(2);
        } else if (view == u"recordings") {
            expected = Panel().FindRecordingsList();
            tree = false;
        } else if (view == u"explorer") {
            expected = static_cast<QWidget*>(Panel().FindExplorer());
            tree = false;
        } else if (view == u"page") {
            expected = Panel().GetPlayingHtmlView();
            tree = false;
        } else if (view == u"map" || view == u"networks") {
            expected = view == u"map" ? static_cast<QWidget*>(Panel().GetRegionView())
                                      : static_cast<QWidget*>(Panel().GetNetworksView());
            tree = false;
        }
        ASSERT_TRUE(expected);
        EXPECT_EQ(Panel().GetCurrentView(), expected);
        EXPECT_TRUE(Panel().GetCurrentView()->isVisibleTo(&Panel()));
        EXPECT_EQ(Panel().GetGenreTree()->isVisibleTo(&Panel()), tree);
        EXPECT_EQ(m_list->m_calls, c.calls);
    }
}

// The main window hears of each view change (0x8040 wParam 1) and is asked to leave a full-screen view before an
// address starts (wParam 0). The now-playing page of code 64 is made once, lists the open streams and tells the
// main window when its page is ready (0x803C wParam 1).
TEST_F(MainPanelViews, TheMainWindowHearsOfViewsAndThePageListsTheStreams)
{
    ASSERT_TRUE(StartServer());
    CMainWindowReceiver frame;
    ShowCode(23);
    EXPECT_EQ(frame.Of(PanelMsg::UM_VIEW_CHANGING), QList<win::WPARAM>{PanelMsg::kViewChanged});
    ShowCode(23); // already shown: no change
    EXPECT_EQ(frame.Of(PanelMsg::UM_VIEW_CHANGING).size(), 1);

    frame.Clear();
    CStream* stream = Panel().StartUrl(MountUrl(), QStringLiteral("Tone"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(frame.Of(PanelMsg::UM_VIEW_CHANGING).value(0, 99), PanelMsg::kLeaveFullScreen);
    EXPECT_EQ(Panel().StartUrl(QString(), QStringLiteral("none")), nullptr);

    frame.Clear();
    EXPECT_EQ(Panel().GetPlayingHtmlView(), nullptr);
    ShowCode(64);
    CHtmlCurrentlyPlayingCtrl* page = Panel().GetPlayingHtmlView();
    ASSERT_TRUE(page);
    EXPECT_EQ(frame.Of(PanelMsg::UM_VIEW_CHANGING), QList<win::WPARAM>{PanelMsg::kViewChanged});
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !frame.Of(htmlpanels::UM_NOW_PLAYING_READY).isEmpty(); }));
    EXPECT_EQ(frame.Of(htmlpanels::UM_NOW_PLAYING_READY).constFirst(), win::WPARAM(1));
    QFile written(page->GetPagePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString key = CHtmlCurrentlyPlayingCtrl::GetStreamKey(*stream);
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("idLabel_") + key));

    // Shown again it is the same page; another view makes it no longer the shown one.
    ShowCode(12);
    EXPECT_EQ(Panel().GetPlayingHtmlView(), nullptr);
    ShowCode(64);
    EXPECT_EQ(Panel().GetPlayingHtmlView(), page);
}

// The now-playing page holds its texts in the page: a language change writes it again in the new language, and
// the frame's refresh writes it again while it is the shown view (and leaves it alone when it is not).
TEST_F(MainPanelViews, TheNowPlayingPageIsWrittenAgainOnALanguageChangeAndARefresh)
{
    const QString mp3 = m_dir.filePath(QStringLiteral("page.mp3"));
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(mp3, 5, false, &error)) << error.toStdString();
    CSong song;
    song.SetFilePath(mp3);
    ASSERT_TRUE(Panel().PlaySong(song, true));
    ShowCode(64);
    CHtmlCurrentlyPlayingCtrl* page = Panel().GetPlayingHtmlView();
    ASSERT_TRUE(page);
    const auto pageText = [page] {
        QFile file(page->GetPagePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString english = GetProgramLanguagesDir() + QStringLiteral("/english.lng");
    ASSERT_TRUE(pageText().contains(StreamText(QStringLiteral("L_TITLE_CURRENTLY_PLAYING"))));

    // The shipped language with one text changed.
    QFile shipped(english);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString texts = QString::fromUtf8(shipped.readAll());
    const QString line = QStringLiteral("L_TITLE_CURRENTLY_PLAYING|") + StreamText(QStringLiteral("L_TITLE_CURRENTLY_PLAYING"));
    ASSERT_TRUE(texts.contains(line));
    texts.replace(line, QStringLiteral("L_TITLE_CURRENTLY_PLAYING|Now on air"));
    QFile changed(m_dir.filePath(QStringLiteral("changed.lng")));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(texts.toUtf8());
    changed.close();
    GetLangManager().Load(changed.fileName(), false);
    Panel().ApplyLanguage();
    const QString afterChange = pageText();
    GetLangManager().Load(english, false);
    EXPECT_TRUE(afterChange.contains(QStringLiteral("Now on air")));

    ASSERT_TRUE(QFile::remove(page->GetPagePath()));
    Panel().RefreshHtmlViews();
    EXPECT_TRUE(QFile::exists(page->GetPagePath()));
    ShowCode(12);
    ASSERT_TRUE(QFile::remove(page->GetPagePath()));
    Panel().RefreshHtmlViews();
    EXPECT_FALSE(QFile::exists(page->GetPagePath()));
}

// The recording folder's sub-folders as tiles (without the explorer), a tile opening its recordings, recordings
// found by a part of their names at any depth, and a search in the recordings; each showing replaces the last.
TEST_F(MainPanelViews, RecordingViewsListTheRecordingFolder)
{
    const QDir rec(m_settings.GetRecordingPath());
    for (const char* file : {"Jazz/a.mp3", "Jazz/b.mp3", "Rock/Live/c.mp3", "CoverArt/d.mp3"}) {
        const QString path = rec.filePath(QString::fromLatin1(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QString error;
        ASSERT_TRUE(kvtest::MakeTestMp3(path, 1, false, &error)) << error.toStdString();
    }
    m_settings.SetShowRecordingsExplorer(false);
    const auto texts = [](CUIODListCtrl& list) {
        QStringList rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows << list.GetItemText(row, 0);
        rows.sort();
        return rows;
    };
    for (int pass = 0; pass < 2; ++pass) {
        ShowCode(21);
        CStationCategoryListCtrl* folders = Panel().FindCategoryList(1);
        ASSERT_TRUE(folders);
        ASSERT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(folders));
        EXPECT_FALSE(Panel().GetGenreTree()->isVisibleTo(&Panel()));
        EXPECT_EQ(texts(*folders), QStringList({QStringLiteral("Jazz"), QStringLiteral("Rock")}));
    }

    // The Jazz tile, activated, lists the Jazz recordings.
    CStationCategoryListCtrl& folders = *Panel().FindCategoryList(1);
    int jazz = 0;
    while (jazz < folders.GetItemCount() && folders.GetItemText(jazz, 0) != u"Jazz")
        ++jazz;
    folders.OnItemActivate(jazz);
    CRecordingsListCtrl* recordings = Panel().FindRecordingsList();
    ASSERT_TRUE(recordings);
    ASSERT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(recordings));
    EXPECT_EQ(recordings->GetItemCount(), 2);

    ShowCode(39, QStringLiteral("C"));
    ASSERT_EQ(recordings->GetItemCount(), 1);
    EXPECT_EQ(recordings->GetSong(0)->GetFileName(), QStringLiteral("c.mp3"));

    ShowCode(12);
    ASSERT_TRUE(Panel().SearchStations(PanelMsg::kSearchRecordings, QStringLiteral("a."), 0, 0));
    EXPECT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(recordings));
    ASSERT_EQ(recordings->GetItemCount(), 1);
    EXPECT_EQ(recordings->GetSong(0)->GetFileName(), QStringLiteral("a.mp3"));
    EXPECT_TRUE(m_list->m_calls.isEmpty()) << "a recordings search asks the stations list nothing";
}

// Without an installed stations list a list view code leaves the view where it is.
TEST_F(MainPanelViews, ListCodesWithoutAStationsListLeaveTheView)
{
    ShowCode(23);
    Panel().SetStationListView(nullptr);
    for (const int code : {8, 12, 18, 35, 36, 43}) {
        SCOPED_TRACE(code);
        ShowCode(code, QString());
        EXPECT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(Panel().FindPlaylistView()));
    }
}

// Typed prefixes select their field and are removed, except under their keep code; "played:" needs a number
// above 0 and "status:" a state's text.
TEST_F(MainPanelViews, SearchPrefixesSelectTheFieldUnlessKept)
{
    struct Case
    {
        int fieldCode;
        QString text;
        QStringList calls;
        QString box;
    };
    const QString playing = StreamText(QStringLiteral("L_STATUS_SONG_PLAYING"));
    const QString recording = StreamText(QStringLiteral("L_STATUS_SONG_RECORDING"));
    const Case cases[] = {
        {0, "genre:Jazz", {"genre Jazz"}, {}},
        {1, "genre:Jazz", {"genre genre:Jazz"}, {}}, // the genre field keeps the whole text
        {0, "id:42", {"id 42"}, {}},
        {3, "id:42", {"id id:42"}, {}},
        {3, "url:radio.test", {"url url:radio.test"}, {}},
        {0, "url:radio.test", {"url radio.test"}, {}},
        {0, "Genre:Jazz", {"name Genre:Jazz"}, {}}, // prefixes are case-sensitive
        {0, "network:NPR", {"network NPR"}, {}},
        {0, "region:Asia", {"region Asia"}, {}},
        {8, "offline:", {"offline"}, {}},
        {0, "website:x.test", {"website x.test"}, {}},
        {0, "state:Ohio", {"state Ohio"}, {}},
        {0, "dateadded:2024-01-01", {"dateadded 2024-01-01"}, {}},
        {11, "comment:live", {"comment comment:live"}, {}},
        {0, "played:3", {"played 3"}, {}},
        {7, "12", {"played 12"}, {}},
        {0, "played:0", {}, StreamText(QStringLiteral("L_MESS_PLAYED_NOT_NUMERIC"))},
        {0, "played:x", {}, StreamText(QStringLiteral("L_MESS_PLAYED_NOT_NUMERIC"))},
        {0, "status:" + playing.toUpper(), {"status 2"}, {}},
        {0, "status:" + recording, {"status 4"}, {}},
        {0, "status:asleep", {},
         FormatPrintfText(StreamText(QStringLiteral("L_MESS_STATUS_NOT_FOUND")), {QStringLiteral("asleep")})},
        {1, "Blues", {"genre Blues"}, {}},
        {4, "BBC", {"network BBC"}, {}},
        {99, "Radio One", {"name Radio One"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.fieldCode));
        m_list->m_calls.clear();
        m_prompts->m_lines.clear();
        const bool searched = Panel().SearchStations(c.fieldCode, c.text, 0, 0);
        EXPECT_EQ(searched, c.box.isEmpty());
        EXPECT_EQ(m_list->m_calls, c.calls);
        EXPECT_EQ(m_prompts->m_lines, c.box.isEmpty() ? QStringList() : QStringList{"box: " + c.box});
    }
    // Code 43 carries a search item.
    m_list->m_calls.clear();
    ShowCode(43, PanelMsg::CSearchItem{PanelMsg::kSearchCountry, QStringLiteral("country:Atlantis")});
    ASSERT_EQ(m_list->m_calls.size(), 1);
    EXPECT_TRUE(m_list->m_calls.front().startsWith(u"country"));
}

// Only http(s) addresses reach the desktop: a stream's icy-url of "file:" or "javascript:" opens nothing.
TEST_F(MainPanelViews, OnlyWebAddressesOpen)
{
    COpenCatcher catcher;
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                   QStringLiteral("/etc/passwd"), QStringLiteral("ftp://x.test/")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(CMainDlg::OpenWebAddress(address));
    }
    EXPECT_TRUE(catcher.m_opened.isEmpty());
    EXPECT_TRUE(CMainDlg::OpenWebAddress(QStringLiteral("HTTPS://radio.test/home")));
    EXPECT_EQ(catcher.m_opened, QList<QUrl>{QUrl(QStringLiteral("https://radio.test/home"))});
}

// View code 1 opens the stream's icy-url when it is a web address, and nothing for any other scheme.
TEST_F(MainPanelViews, TheStationsWebSiteOpensFromItsIcyUrlHeader)
{
    ASSERT_TRUE(StartServer());
    COpenCatcher catcher;
    for (const char* icyUrl : {"file:///etc/passwd", "javascript:alert(1)", "https://radio.test/"}) {
        SCOPED_TRACE(icyUrl);
        catcher.m_opened.clear();
        const QString url = StartHeaderStation({{"icy-name", "Header Station"}, {"icy-url", icyUrl}});
        const CStation station = Station(QStringLiteral("h"), url);
        ASSERT_TRUE(Panel().StartStation(&station, true, false));
        ShowCode(1);
        EXPECT_EQ(catcher.m_opened, QString::fromLatin1(icyUrl).startsWith(u"https")
                                        ? QList<QUrl>{QUrl(QString::fromLatin1(icyUrl))}
                                        : QList<QUrl>());
        Panel().CloseAllStreams();
    }
}

// Commands that name a stream by its station's ID act on that stream; an unknown text changes nothing.
TEST_F(MainPanelViews, TextCommandsActOnTheNamedStream)
{
    ASSERT_TRUE(StartServer());
    CStream* first = Start(QStringLiteral("11"));
    CStream* second = Start(QStringLiteral("12"));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(Panel().GetCurrentStream(), second);
    Panel().SwitchToStreamByText(QStringLiteral("nobody"), false);
    EXPECT_EQ(Panel().GetCurrentStream(), second);
    Panel().SwitchToStreamByText(QStringLiteral("11"), false);
    EXPECT_EQ(Panel().GetCurrentStream(), first);
    Panel().SelectStreamStationByText(QStringLiteral("12"));
    EXPECT_EQ(m_list->m_calls, QStringList{"select Station 12"});
    EXPECT_EQ(Panel().CloseStreamByText(QStringLiteral("12")), 1);
    EXPECT_FALSE(Panel().IsStreamOpen(second));
    EXPECT_TRUE(Panel().IsStreamOpen(first));
}


// The stations list's own requests: back from the currently-playing list to the stations, else the frame's
// browser; a filter mode and a search of the search dialog with its filter values.
TEST_F(MainPanelViews, StationsListRequestsFiltersAndDialogSearches)
{
    int browserShown = 0;
    Panel().Seams().showFrameBrowser = [&browserShown] { ++browserShown; };
    ShowCode(12);
    Panel().ShowBrowserOrStations();
    EXPECT_EQ(browserShown, 1);
    ShowCode(15);
    Panel().ShowBrowserOrStations();
    EXPECT_EQ(browserShown, 1);
    EXPECT_EQ(Panel().GetCurrentView(), m_list->GetWindow());

    ShowCode(23);
    Panel().ShowStationsList();
    EXPECT_EQ(Panel().GetCurrentView(), m_list->GetWindow());

    m_list->m_calls.clear();
    Panel().SetStationFilter(2);
    EXPECT_TRUE(Panel().SearchFromDialog({PanelMsg::kSearchGenre, QStringLiteral("Jazz")}, 128, 1));
    EXPECT_EQ(m_list->m_calls, (QStringList{"filter 2", "genre Jazz"}));
    EXPECT_EQ(Panel().GetBitrateFilter(), 128);
    EXPECT_EQ(Panel().GetStationFilter(), 1);
}

// Metadata, tags and the summary of a stream reach the metadata dialog in their modes; the title goes to the
// clipboard; a stream without metadata says so; without a stream nothing happens.
TEST_F(MainPanelViews, MetadataTagsAndSummaryReachTheirDialog)
{
    ASSERT_TRUE(StartServer());
    std::vector<std::pair<CStream*, int>> shown;
    Panel().Seams().metadataDialog = [&shown](CStream& stream, int mode) { shown.emplace_back(&stream, mode); };
    Panel().ShowStreamMetadata(true);
    Panel().ShowStreamTags(true);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(m_prompts->m_lines.isEmpty());

    CStream* stream = Start(QStringLiteral("21"));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->GetMetaInfo().Text.isEmpty(); }, kPlayWaitMs));
    Panel().ShowStreamMetadata(true);
    Panel().ShowStreamTags(true);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SHOW_STREAM_METADATA, 0, 0,
                     std::make_shared<const CStation>(stream->GetStation()));
    const std::vector<std::pair<CStream*, int>> expected{{stream, 1}, {stream, 2}, {stream, 3}};
    EXPECT_EQ(shown, expected);
    Panel().ShowStreamMetadata(false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stream->GetMetaInfo().Title);
    EXPECT_FALSE(stream->GetMetaInfo().Title.isEmpty());
    Panel().CloseAllStreams();

    // A station that sends no titles.
    shown.clear();
    const CStation quiet = Station(QStringLiteral("22"), StartHeaderStation({{"icy-name", "Quiet"}}));
    ASSERT_TRUE(Panel().StartStation(&quiet, true, false));
    Panel().ShowStreamMetadata(true);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(m_prompts->m_lines, QStringList{"box: " + StreamText(QStringLiteral("L_MESS_NOTHING_FOUND"))});
}

// The wish and exclude dialogs open with the named stream's song and store it on OK, once; a text no stream has
// opens nothing.
TEST_F(MainPanelViews, SongsByTextGoToTheWishAndExcludeListsOnce)
{
    ASSERT_TRUE(StartServer());
    CStation station = Station(QString(), MountUrl());
    const QString path = CreateStationDatabase(station);
    // The wish list is kept with the stations, the exclude list in the external database.
    const QString external = m_dir.filePath(QStringLiteral("external.mdb"));
    ASSERT_TRUE(CRecordingWishListRecordSet::CreateTable(path));
    ASSERT_TRUE(CExcludeListRecordSet::CreateTable(external));
    stations::GetStationServices().databaseFile = [path, external](int index) {
        return index == 0 ? path : index == 2 ? external : QString();
    };
    CStream* stream = Panel().StartStation(&station, true, false);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->GetCurrentSong().GetTitle().isEmpty(); }, kPlayWaitMs));
    const QString title = stream->GetCurrentSong().GetTitle();
    const auto accept = [] { kvtest::OnModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); }); };
    const auto stored = [](bool wish) {
        QStringList titles;
        if (wish) {
            CBaseWishList<CRecordingWish> list;
            CRecordingWishListRecordSet().GetWishes(list);
            for (const auto& entry : list)
                titles << entry->m_songTitle;
        } else {
            CBaseWishList<CExcludeTags> list;
            CExcludeListRecordSet().GetExcludeTags(list);
            for (const auto& entry : list)
                titles << entry->m_songTitle;
        }
        return titles;
    };
    for (const bool wish : {true, false}) {
        SCOPED_TRACE(wish ? "wish" : "exclude");
        const auto byText = [&](const QString& text) {
            return wish ? Panel().WishSongByText(text) : Panel().ExcludeSongByText(text);
        };
        m_prompts->m_lines.clear();
        EXPECT_FALSE(byText(QStringLiteral("nobody")));
        accept();
        EXPECT_TRUE(byText(station.GetID()));
        EXPECT_EQ(stored(wish), QStringList{title});
        accept();
        EXPECT_FALSE(byText(station.GetID()));
        EXPECT_EQ(stored(wish), QStringList{title});
        ASSERT_EQ(m_prompts->m_lines.size(), 1);
        EXPECT_TRUE(m_prompts->m_lines.front().contains(title));
    }
}

TEST_F(MainPanelViews, ThePlaylistDialogShowsTheStationsAddresses)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(Start(QStringLiteral("31")));
    QString text;
    kvtest::OnModal([&text](QWidget* dialog) {
        if (auto* playlist = qobject_cast<CPlaylistDlg*>(dialog))
            text = playlist->GetText();
        static_cast<QDialog*>(dialog)->reject();
    });
    Panel().ShowPlaylistOfStream();
    EXPECT_TRUE(text.contains(MountUrl())) << text.toStdString();
}

// The now-playing page's small texts: no "0 kbps", and a comment keeps its own line breaks when it has markup.
TEST(MainPanelTexts, BitRatesAndCommentsForThePage)
{
    CStation station;
    EXPECT_EQ(CMainDlg::FormatBitrate(station), QString());
    station.m_bitrate = 128;
    EXPECT_EQ(CMainDlg::FormatBitrate(station), QStringLiteral("128 kbps"));
    CSong song;
    EXPECT_EQ(CMainDlg::FormatSongBitrate(song), QString());
    song.SetBitrate(192);
    EXPECT_EQ(CMainDlg::FormatSongBitrate(song), QStringLiteral("192 kbps"));
    const struct
    {
        const char* comment;
        const char* page;
    } comments[] = {
        {"one\ntwo", "one<br/>two"},
        {"one<br>two\nthree", "one<br>two\nthree"},
        {"", ""},
    };
    for (const auto& c : comments) {
        SCOPED_TRACE(c.comment);
        song.SetComment(QString::fromLatin1(c.comment));
        EXPECT_EQ(CMainDlg::FormatSongComment(song), QString::fromLatin1(c.page));
    }
}
