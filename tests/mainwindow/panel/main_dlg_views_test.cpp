// The main panel's view codes and station search against a stations list that records what it was asked, the
// tray tooltip, the web addresses the panel opens and the commands that name a stream by its text.
#include <QtWidgets/QListWidget>

#include "audio/global_stream_volume.h"
#include "core/text/printf_text.h"
#include "mainwindow/panel/station_list_view.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/mainwindow/panel/open_catcher.h"
#include "tests/support/event_loop.h"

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
    void SelectStationByName(const QString& name) override { m_calls << "select " + name; }
    void SetStationFilter(int) override {}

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

} // namespace

// Each view code: the view it shows (the stations list, the playlist view, or the current one for views that
// are not installed) and the query it runs; some codes do not run their query again while they were the last.
TEST_F(MainPanelViews, ViewCodesShowTheirViewAndRunTheirQueryOnce)
{
    struct Case
    {
        int code;
        QString item;
        const char* view; // "list", "playlist" or "same"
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
        // Views that are not installed leave the current view.
        {23, {}, "playlist", {}},
        {3, {}, "same", {}},
        {5, QStringLiteral("NPR"), "same", {}},
        {15, {}, "same", {}},
        {64, {}, "same", {}},
        {999, {}, "same", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QWidget* before = Panel().GetCurrentView();
        m_list->m_calls.clear();
        ShowCode(c.code, c.item.isNull() ? std::any() : std::any(c.item));
        QWidget* expected = before;
        if (QLatin1String(c.view) == u"list")
            expected = m_list->GetWindow();
        else if (QLatin1String(c.view) == u"playlist")
            expected = Panel().FindPlaylistView();
        EXPECT_EQ(Panel().GetCurrentView(), expected);
        EXPECT_TRUE(Panel().GetCurrentView()->isVisibleTo(&Panel()));
        EXPECT_EQ(m_list->m_calls, c.calls);
    }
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

// The tray tooltip: the volume, one or two open streams, the current one marked active.
TEST_F(MainPanelViews, TheTrayTooltipListsTheStreams)
{
    ASSERT_TRUE(StartServer());
    QString tip;
    Panel().Seams().setTrayToolTip = [&tip](const QString& text, CStream*) { tip = text; };
    SetGlobalStreamVolume(80);
    CStream* first = Start(QStringLiteral("1"));
    ASSERT_TRUE(first);
    const QString volume = FormatPrintfText(QStringLiteral("%s: %d%%\n"),
                                            {StreamText(QStringLiteral("IDC_LABEL_VOLUME_APP")), QStringLiteral("80")});
    const auto line = [](CStream* stream) {
        const QString title = stream->GetMetaInfo().Title;
        return title.isEmpty() ? stream->GetStreamName() : title;
    };
    Panel().UpdateTrayToolTip(first);
    EXPECT_EQ(tip, volume +
                       FormatPrintfText(StreamText(QStringLiteral("L_TT_STREAM")), {"DulvoRadio", "1"}) + "\n" +
                       FormatPrintfText(StreamText(QStringLiteral("L_TT_ACTIVE")), {line(first)}));

    CStream* second = Start(QStringLiteral("2"));
    ASSERT_TRUE(second);
    Panel().UpdateTrayToolTip(second);
    EXPECT_EQ(tip, volume +
                       FormatPrintfText(StreamText(QStringLiteral("L_TT_STREAMS")), {"DulvoRadio", "2"}) + "\n" +
                       line(first) + "\n" +
                       FormatPrintfText(StreamText(QStringLiteral("L_TT_ACTIVE")), {line(second)}));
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

