// The stations list's commands that ask the online directory (the local HTTP server stands in for it), add new
// stations, store log-ins, schedule devices and offer logos for upload, on a real catalogue.
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/online_directory.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "stations/device_station.h"
#include "stations/station_id.h"
#include "tests/mainwindow/stations/stations_list_test_support.h"
#include "tests/support/local_http_server.h"

using namespace stationlist;
using stationlisttest::CGotMessage;
using stationlisttest::StationListTest;

namespace {

// Runs the stations list's online commands against a local HTTP server and checks three things:
// the request sent, the message shown and what the catalogue and the list then hold. SetUp builds
// the list on the base fixture's panel and points the directory host at the server, so a test
// first sets a route, then fills the list, selects a row and issues a command. Dialogs are
// replaced through the list's Hooks, prompts are read from m_prompts and panel messages from
// m_got. The tests that fill the list from their own station arrays must empty it before those
// arrays go out of scope.
class StationsListOnline : public StationListTest
{
protected:
    void SetUp() override
    {
        StationListTest::SetUp();
        stations::GetStationServices().tempFolder = [] { return QDir::homePath() + QStringLiteral("/tmp/"); };
        m_list = std::make_unique<CStationsListCtrl>();
        m_list->resize(800, 400);
        m_list->InitControl();
        m_list->SetMainPanel(m_panel.GetSafeHwnd());
        // Directory requests go to the host in this setting, so the routes a test puts on m_server
        // answer them.
        media::SetServiceSetting(media::kDirectoryHost, m_server.Url(QString()));
        media::SetServiceSetting(media::kUserEmail, QStringLiteral("me@example.org"));
        // The program's own poster: the directory's forms under the progress window.
        onlinedir::InstallDirectoryFormPoster();
    }
    void TearDown() override
    {
        // Fixture members otherwise live until after TearDown, so the list is destroyed here,
        // while the panel whose handle it was given is still set up.
        m_list.reset();
        StationListTest::TearDown();
    }

    // The station alone in the list, selected.
    void ShowOnly(const CStation& station)
    {
        m_list->ShowStationByID(station.GetID());
        m_list->SelectItem(0);
    }

    // Handles waiting Qt events first and then pending window messages, so that messages posted by
    // a command are in m_got before a test counts them.
    void Pump()
    {
        QCoreApplication::processEvents();
        win::PumpPendingMessages();
    }

    // Returns copies in the order of arrival, so a result stays valid after m_got is cleared for
    // the next round.
    std::vector<CGotMessage> Got(win::UINT message) const
    {
        std::vector<CGotMessage> found;
        for (const CGotMessage& got : m_got) {
            if (got.message == message)
                found.push_back(got);
        }
        return found;
    }

    kvtest::CLocalHttpServer m_server;
    std::unique_ptr<CStationsListCtrl> m_list;
};

TEST_F(StationsListOnline, FavouriteIsMarkedStoredOnlineOnlyWhenTheDirectoryTookIt)
{
    // One answer of the directory and its expected outcome. A null told means that one prompt must
    // appear but its wording is not compared.
    struct Case
    {
        const char* reply;
        int status;
        const char* told;
        bool marked;
    };
    // A violation of the favourites key means that the directory already has the station, so it
    // counts as stored just like OK. Any other exception text is shown without its prefixes, even
    // a doubled one: "Exception: Exception: disk full" is told as "disk full". Both that reply and
    // the status 500 leave the station unmarked.
    const Case cases[] = {
        {"OK", 200, "The favorite was stored online.", true},
        {"Exception: Violation of pk_Favorites", 200, "This station is already one of your favorites.", true},
        {"Exception: Exception: disk full", 200, "disk full", false},
        {"gone", 500, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The reply text doubles as the station's name, which gives each case a station of its own
        // with no mark left from the case before.
        CStation station = AddStation(QString::fromLatin1(c.reply));
        station.m_favorite = -1;
        // The favourite has to be in the catalogue before ShowOnly, because the list is asked for
        // the station by its ID alone.
        ASSERT_TRUE(CStationsRecordSet().AddToFavorites(station, false));
        kvtest::CHttpReply reply = kvtest::CHttpReply::Text(c.reply);
        reply.status = c.status;
        m_server.Route("/addstation.aspx", reply);
        ShowOnly(station);
        ASSERT_NE(m_list->GetSelectedStation()->m_favorite, 0);
        m_prompts->m_texts.clear();
        m_list->OnCommand(ID_STATION_STORE_FAV_ONLINE);
        // Exactly one prompt is due in each case, the failed request included.
        ASSERT_EQ(m_prompts->m_texts.size(), 1);
        if (c.told) {
            EXPECT_EQ(m_prompts->m_texts.last(), QString::fromLatin1(c.told));
        }
        // The mark is checked twice, since the catalogue and the station held by the list are
        // separate copies and both have to change.
        EXPECT_EQ(Stored(station.GetID()).GetFavUploaded(), c.marked);
        EXPECT_EQ(m_list->GetSelectedStation()->GetFavUploaded(), c.marked);
        const kvtest::CHttpRequestRecord sent = m_server.Requests().back();
        EXPECT_EQ(sent.method, "POST");
        // Only letters and digits go as they are.
        EXPECT_EQ(sent.body, "station_id=" + station.GetID().toLatin1() + "&action=512&user_email=me%40example%2Eorg");
    }
    // Without an e-mail address the directory cannot know whose favourite it is: nothing is sent, a message says so.
    media::SetServiceSetting(media::kUserEmail, QString());
    CStation unsent = AddStation("No Mail");
    unsent.m_favorite = -1;
    ASSERT_TRUE(CStationsRecordSet().AddToFavorites(unsent, false));
    ShowOnly(unsent);
    // The four cases above have already posted to this path, so the count is compared with its
    // value before the command and not with zero.
    const int before = m_server.RequestCount("/addstation.aspx");
    m_prompts->m_texts.clear();
    m_list->OnCommand(ID_STATION_STORE_FAV_ONLINE);
    EXPECT_EQ(m_server.RequestCount("/addstation.aspx"), before);
    EXPECT_EQ(m_prompts->m_texts, QStringList(stations::StationText("L_MESS_NO_USER_EMAIL")));
    EXPECT_FALSE(Stored(unsent.GetID()).GetFavUploaded());
    // A station that is no favourite is not sent.
    const int sent = m_server.RequestCount("/addstation.aspx");
    ShowOnly(AddStation("Plain"));
    m_list->OnCommand(ID_STATION_STORE_FAV_ONLINE);
    EXPECT_EQ(m_server.RequestCount("/addstation.aspx"), sent);
}

TEST_F(StationsListOnline, CheckForUpdatesOffersTheDirectorysDifferencesForReview)
{
    CStation station = AddStation("Jazz One");
    // The route's handler captures this by reference and answers with its current value, so each
    // step below only assigns a new text and needs no new route.
    QByteArray listed;
    m_server.Route("/stations.aspx", [&](const kvtest::CHttpRequestRecord& request) {
        EXPECT_EQ(request.target, "/stations.aspx?station_id=" + station.GetID().toLatin1());
        return kvtest::CHttpReply::Text(listed, "text/plain");
    });
    const QByteArray head = "#ID|Name|URL|Genre|Country|Bitrate\n";
    const QByteArray url = station.GetURL().toLatin1();
    ShowOnly(station);
    int reviews = 0;
    // Takes the place of the review dialog: it takes over the directory's genre and accepts. The
    // counter shows whether a review was offered at all.
    m_list->Hooks().reviewOnlineUpdate = [&](CStation& edited, const CStation& online) {
        ++reviews;
        edited.m_genre = online.m_genre;
        return true;
    };

    // A text without the header line and a station row counts as an empty result.
    listed = "nothing listed";
    m_list->OnCommand(ID_STATION_CHECK_ONLINE);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("Nothing found"));
    // This row has to agree with what AddStation stored, or the command would find a difference
    // and call the review.
    listed = head + station.GetID().toLatin1() + "|Jazz One|" + url + "|Jazz|Germany|128\n";
    m_list->OnCommand(ID_STATION_CHECK_ONLINE);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("The online directory holds no changes for this station."));
    EXPECT_EQ(reviews, 0);

    // Only the genre differs now, Swing for Jazz, which is enough for one review. The accepted
    // value must reach both the catalogue and the visible row.
    listed = head + station.GetID().toLatin1() + "|Jazz One|" + url + "|Swing|Germany|128\n";
    m_list->OnCommand(ID_STATION_CHECK_ONLINE);
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(Stored(station.GetID()).m_genre, QStringLiteral("Swing"));
    EXPECT_EQ(m_list->GetItemText(0, m_list->GetGenreColumn()), QStringLiteral("Swing"));

    // A cancelled review takes nothing from the directory over.
    m_list->Hooks().reviewOnlineUpdate = [](CStation&, const CStation&) { return false; };
    // The directory now says Blues, but Swing from the accepted review has to stay.
    listed = head + station.GetID().toLatin1() + "|Jazz One|" + url + "|Blues|Germany|128\n";
    m_list->OnCommand(ID_STATION_CHECK_ONLINE);
    EXPECT_EQ(Stored(station.GetID()).m_genre, QStringLiteral("Swing"));
}

TEST_F(StationsListOnline, PopularStationsAreListedByPlaysWithoutGroupsForThisListOnly)
{
    // The rows are out of order by plays (3, 90, 40), and the page markup after them must not
    // become a fourth station.
    m_server.Route("/stations.aspx", kvtest::CHttpReply::Text("#ID|Name|URL|Genre|Country|Bitrate|Played\n"
                                                              "A1|Seldom|http://a.example/|Pop|Chile|128|3\n"
                                                              "A2|Often|http://b.example/|Pop|Chile|128|90\n"
                                                              "A3|Middle|http://c.example/|Pop|Chile|128|40\n"
                                                              "<!DOCTYPE html><html></html>",
                                                              "text/plain"));
    // Sorting by name and grouping by genre are set first, so that the popular list has something
    // to override.
    m_list->SetSortColumn(m_list->GetNameColumn());
    m_list->SetGroupColumn(m_list->GetGenreColumn());
    m_list->EnableGroupView(true);

    m_list->ShowPopularOnline();
    EXPECT_EQ(m_server.Requests().back().target, "/stations.aspx?popular=1");
    ASSERT_EQ(m_list->GetItemCount(), 3);
    EXPECT_FALSE(m_list->IsGroupViewShown());
    QStringList names;
    for (int row = 0; row < 3; ++row) {
        names << m_list->GetItemText(row, m_list->GetNameColumn());
        // The reply has no UserID column, so each station gets the user ID 1.
        EXPECT_EQ(m_list->GetStationAt(row)->GetUserID(), QStringLiteral("1"));
    }
    // By plays the order is 90, 40, 3. The name sort set above would have given Middle, Often,
    // Seldom.
    EXPECT_EQ(names, QStringList({"Often", "Middle", "Seldom"}));
    // The user's own sort and group columns are still reported, although this list is shown
    // without them.
    EXPECT_EQ(m_list->GetSortColumn(), m_list->GetNameColumn());
    EXPECT_EQ(m_list->GetGroupColumn(), m_list->GetGenreColumn());

    // The next list has its groups again.
    m_list->ShowStationByID(AddStation("Local").GetID());
    EXPECT_TRUE(m_list->IsGroupViewShown());
}

TEST_F(StationsListOnline, RecentlyUpdatedStationsAreMarkedAsListedFromTheDirectory)
{
    // B1 leaves its UserID empty and gets 1, while B2 names 7 and keeps it.
    m_server.Route("/stations.aspx", kvtest::CHttpReply::Text("#ID|Name|URL|UserID\n"
                                                              "B1|Fresh|http://a.example/|\n"
                                                              "B2|Own|http://b.example/|7\n",
                                                              "text/plain"));
    // With zeros passed, the request falls back to seven days.
    m_list->ShowUpdatedOnline(0, 0);
    // Seven days back, in the US English form whatever the user's language.
    const QByteArray target = m_server.Requests().back().target;
    EXPECT_TRUE(target.startsWith("/stations.aspx?updated=7&DateAdded=")) << target.toStdString();
    // The 10 skips the length of "DateAdded=". The rest is unescaped and read back with the
    // program's own US date parser.
    const QDateTime since = CStation::ParseUSDate(
        QUrl::fromPercentEncoding(target.mid(target.indexOf("DateAdded=") + 10)));
    // Seven days are 604800 seconds. The two minutes of tolerance cover the time between building
    // the request and this check.
    EXPECT_NEAR(double(since.secsTo(QDateTime::currentDateTime())), 7 * 86400.0, 120.0);
    ASSERT_EQ(m_list->GetItemCount(), 2);
    EXPECT_EQ(m_list->FindStationByID("B1")->GetUserID(), QStringLiteral("1"));
    EXPECT_EQ(m_list->FindStationByID("B2")->GetUserID(), QStringLiteral("7"));
}

TEST_F(StationsListOnline, NewStationIsAddedWithItsOwnIDAndOptionallyShownAmongFavourites)
{
    for (const bool favorite : {false, true}) {
        SCOPED_TRACE(favorite);
        // The message counts below are per round, so the messages of the first round must not
        // carry over.
        m_got.clear();
        CBaseStations<CStation> array(true);
        auto* unsaved = new CStation;
        // The number in the address, 0 or 1, keeps the two rounds from adding the same station.
        unsaved->SetURL(QStringLiteral("http://127.0.0.1:1/new%1").arg(int(favorite)));
        // A play count other than zero is set on purpose: the stored station has to start again at
        // 0.
        unsaved->m_played = 9;
        array.Add(unsaved);
        m_list->FillStations(array, 0, 0, false);
        m_list->SelectItem(0);

        m_list->Hooks().editNewStation = [](CStation&, bool&) { return false; }; // Cancel
        // The station has no ID yet, so the properties command takes the path for new stations and
        // asks editNewStation. After a cancel the ID must still be empty.
        m_list->OnCommand(ID_STATION_PROPERTIES);
        EXPECT_TRUE(m_list->GetStationAt(0)->GetID().isEmpty());

        m_list->Hooks().editNewStation = [favorite](CStation& station, bool& addToFavorites) {
            station.m_name = QStringLiteral("Brand New %1").arg(int(favorite));
            addToFavorites = favorite;
            return true;
        };
        m_list->OnCommand(ID_STATION_PROPERTIES);
        Pump();
        // The ID is worked out after the edit, from the same station object that the list shows,
        // so it can be compared with the one the command assigned.
        const QString id = MakeStationID(*unsaved);
        EXPECT_EQ(m_list->GetStationAt(0)->GetID(), id);
        const CStation stored = Stored(id);
        EXPECT_EQ(stored.m_name, QStringLiteral("Brand New %1").arg(int(favorite)));
        EXPECT_EQ(stored.m_played, 0);
        EXPECT_EQ(stored.m_favorite != 0, favorite);
        ASSERT_EQ(Got(PanelMsg::UM_REFRESH_CURRENT).size(), 1u);
        EXPECT_EQ(Got(PanelMsg::UM_REFRESH_CURRENT)[0].station->GetID(), id);
        // The panel is asked to switch to the favourites folder only if the hook set
        // addToFavorites. Otherwise no view message may come.
        const auto views = Got(PanelMsg::UM_SHOW_VIEW);
        ASSERT_EQ(views.size(), favorite ? 1u : 0u);
        if (favorite) {
            EXPECT_EQ(views[0].lParam, navtree::kKindFavFolder);
        }
        CBaseStations<CStation> none;
        m_list->FillStations(none, 0, 0, false); // the rows go before their stations
    }
}

TEST_F(StationsListOnline, StationLogInIsStoredWithTheStation)
{
    CStation station = AddStation("Members Only");
    ShowOnly(station);
    m_list->Hooks().editLogin = [](const CStation&, QString& user, QString& password) {
        user = QStringLiteral("ann");
        password = QStringLiteral("s3cret");
        return true;
    };
    m_list->OnCommand(ID_STATION_LOGIN);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("The stations database was updated."));
    const CStation stored = Stored(station.GetID());
    EXPECT_EQ(stored.GetUserName(), QStringLiteral("ann"));
    EXPECT_EQ(stored.GetPassword(), QStringLiteral("s3cret"));
    // The password has to come back through GetPassword, but its plain text must not turn up in
    // the station's comment.
    EXPECT_FALSE(stored.m_comment.contains(QStringLiteral("s3cret")));
}

TEST_F(StationsListOnline, RatedStationsShowTheirStarsAndDevicesAreScheduledAsThemselves)
{
    CBaseStations<CStation> array(true);
    // A rating of 0 is the case without stars. The check below compares with the rating read back
    // from the station, so it does not depend on how SetRating treats 9.
    for (const int rating : {0, 3, 9}) {
        auto* station = new CStation;
        station->m_id = QStringLiteral("R%1").arg(rating);
        station->SetURL(QStringLiteral("http://127.0.0.1:1/r%1").arg(rating));
        station->SetRating(rating);
        array.Add(station);
    }
    // Added last, the device becomes row 3, after the three rated stations in rows 0 to 2. The
    // selection further down relies on this.
    auto* device = new CDeviceStation;
    device->m_id = QStringLiteral("Line In");
    device->m_name = QStringLiteral("Line In");
    array.Add(device);
    m_list->FillStations(array, 0, 0, false);
    for (int row = 0; row < 3; ++row) {
        const CStation* station = m_list->GetStationAt(row);
        EXPECT_EQ(m_list->CellHasImage(row, m_list->GetRatingColumn()), station->GetRating() > 0)
            << station->GetID().toStdString();
    }

    // The sound card here names no inputs: the device is scheduled as it is.
    QStringList scheduled;
    // An input is returned in case the list asks for one, yet the device must still be scheduled
    // under its plain ID.
    m_list->Hooks().chooseRecordInput = [](const CStation&) { return 1; };
    m_list->Hooks().scheduleStations = [&](QList<CStation*>& stations) {
        for (const CStation* station : stations)
            scheduled << station->GetID();
    };
    m_list->SelectItem(3);
    m_list->OnCommand(ID_DEVICE_SCHEDULE);
    EXPECT_EQ(scheduled, QStringList({"Line In"}));
    CBaseStations<CStation> none;
    m_list->FillStations(none, 0, 0, false);
}

TEST_F(StationsListOnline, PastedLogoIsOfferedForUploadOnlyWithACompleteAccount)
{
    m_server.Route("/logo.png", kvtest::CHttpReply::Png());
    CStation station = AddStation("Logo Radio");
    ShowOnly(station);
    m_prompts->m_texts.clear();
    ASSERT_TRUE(m_list->PasteLogoFromText(m_server.Url(QStringLiteral("/logo.png"))));
    // Only the upload question is ruled out here, as pasting may show other prompts. The fixture
    // has set an e-mail address but no further account data.
    EXPECT_FALSE(m_prompts->m_texts.contains(QStringLiteral("Do you wish to upload the logo to the server?")));

    QStringList offered;
    // With the hook in place the same paste under the same settings makes the offer through it.
    m_list->Hooks().offerLogoUpload = [&](const QString& file, const QString& name) { offered << file << name; };
    ASSERT_TRUE(m_list->PasteLogoFromText(m_server.Url(QStringLiteral("/logo.png"))));
    // Read after the second paste, so that the name belongs to the logo that was offered.
    const QString logo = Stored(station.GetID()).m_logo;
    // The hook gets the full path and then the bare file name. Comparing the whole list also
    // proves that it was called just once.
    EXPECT_EQ(offered, QStringList({CStation::LogosFolder() + logo, logo}));
}

} // namespace
