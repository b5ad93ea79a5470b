// The directory worker against a loopback HTTP server: what each action sends, which requests it refuses, how the
// directory's replies come back to the notify window (the text travels with 0x8047), and that a stop aborts the
// transfer under way.
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "media/service_hosts.h"
#include "platform/win/message_target.h"
#include "stations/online_database_thread.h"
#include "stations/station_services.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

using namespace onlinedb;

namespace {

// One notify message as it arrived, copied so that it can be checked after the message is gone.
struct CReply
{
    bool error = false;
    QString text;
};

// Sorts the worker's messages by their wParam: 1 goes to the box list, other values to the status
// bar list. Tests that expect a reply pump events until it has arrived here.
class CNotifyWindow : public win::CMessageTarget
{
public:
    std::vector<CReply> m_replies;       // for a box
    std::vector<CReply> m_statusReplies; // for the status bar

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        if (msg.message == UM_DIRECTORY_REPLY) {
            // The pointer form of any_cast gives null for a payload of another type instead of
            // throwing; such a message is still recorded, with an empty text, and then fails the
            // comparison of the texts.
            const auto* text = std::any_cast<QString>(&msg.data);
            (msg.wParam == 1 ? m_replies : m_statusReplies).push_back({msg.lParam != 0, text ? *text : QString()});
        }
        return 0;
    }
};

// The station holds values that are awkward to send: letters outside ASCII, an ampersand that
// would split a form field, two addresses in one URL text, and a rating of 9 that is expected to
// leave as 5.
CStation Listed(const QString& id)
{
    CStation station;
    station.m_id = id;
    station.m_name = QStringLiteral("Café ©, Жанр");
    station.m_genre = QStringLiteral("Jazz & Blues");
    station.m_country = QStringLiteral("DE");
    station.m_url = QStringLiteral("http://a.example/one|http://a.example/two");
    station.m_bitrate = 128;
    station.m_rating = 9;
    station.SetStreamType(CStation::TypeOGG);
    // Both 16-bit halves are 1, which makes 65537 in all; the metadata field is expected to carry
    // just 1.
    station.m_state = int((1u << 16) | 1u);
    station.SetComment(QStringLiteral("Late night"));
    // The password is here so that the body test can look for it and find it absent.
    station.SetCredentials(QStringLiteral("listener"), QStringLiteral("s3cret"));
    return station;
}

// Form encoding writes a space as a plus sign, which QUrlQuery leaves alone, so it is turned into
// %20 before parsing. A real plus sign arrives as %2B and is not touched. The replacement works on
// a copy, as the body is const.
QUrlQuery Fields(const QByteArray& body)
{
    QUrlQuery query;
    query.setQuery(QString::fromLatin1(QByteArray(body).replace('+', "%20")));
    return query;
}

// The worker is declared last and therefore destroyed first, while the window and the server it
// uses still exist.
class OnlineDatabaseThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are written anew for each test, because the tests below change them: one
        // clears the e-mail address, another moves the directory to a dead port.
        ASSERT_TRUE(media::SetServiceSetting(media::kDirectoryHost, m_server.Url(QString())));
        ASSERT_TRUE(media::SetServiceSetting(media::kUserEmail, QStringLiteral("me@example.org")));
        // A fixed address takes the place of a lookup, so the value sent with a request can be
        // compared with "client-7".
        m_thread.SetClientAddressProvider([](bool) { return QStringLiteral("client-7"); });
        m_thread.SetNotifyWindow(m_window.GetSafeHwnd());
    }
    // This runs after a failed assertion too, so the worker is stopped before the members it
    // reports to are destroyed.
    void TearDown() override { m_thread.StopOnlineDatabaseThread(); }

    kvtest::CLocalHttpServer m_server;
    CNotifyWindow m_window;
    COnlineDatabaseThread m_thread;
};

} // namespace

// Every action sends the station's ID and the code, then its own fields; the body is ASCII whatever the texts hold,
// the user's e-mail travels only with the codes that need it, and no password ever leaves.
TEST(OnlineDatabaseBody, EachActionSendsItsFieldsAsAsciiForm)
{
    const CStation station = Listed(QStringLiteral("ID 7"));
    // The order in both lists matters, since the names found in the body are compared as an
    // ordered list.
    const QStringList counters = {"station_rating", "station_type", "station_metadata", "station_bitrate"};
    const QStringList full = {"station_name",    "station_country", "station_country_state",
                              "station_network", "station_genre",   "station_comment",
                              "station_url",     "station_website", "station_rating",
                              "station_type",    "user_email"};
    struct Case
    {
        unsigned action;
        QStringList fields;
    };
    // kActionNothing is not in the table; its body is checked at the end of the test.
    const Case cases[] = {
        {kActionPlayed, counters},   {kActionRating, counters},
        {kActionOffline, counters},  {kActionStreamType, counters},
        {kActionMetadata, counters}, {kActionUpdate, full},
        {kActionAdd, full},          {kActionFavorite, {"user_email"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QByteArray body = BuildRequestBody(station, c.action, QStringLiteral("client 7"), "me@example.org");
        for (const char ch : body)
            EXPECT_TRUE(QChar::isLetterOrNumber(uchar(ch)) || QByteArray("%+&=_").contains(ch)) << ch;
        EXPECT_FALSE(body.contains("s3cret"));
        const QUrlQuery query = Fields(body);
        QStringList names;
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            names << item.first;
        // Three common fields come first, then the action's own. A missing, extra or moved field
        // fails here, so an e-mail address sent with a counter action would be noticed.
        EXPECT_EQ(names, QStringList({"station_id", "action", "address"}) + c.fields);
        EXPECT_EQ(query.queryItemValue("station_id", QUrl::FullyDecoded), "ID 7");
        EXPECT_EQ(query.queryItemValue("action").toUInt(), c.action);
        EXPECT_EQ(query.queryItemValue("address", QUrl::FullyDecoded), "client 7");
    }
    // Here the values are checked, not just the names: of the two addresses joined by a bar only
    // the first is sent, the rating 9 becomes 5, and the OGG type goes out as 4.
    const QUrlQuery add = Fields(BuildRequestBody(station, kActionAdd, QString(), "me@example.org"));
    EXPECT_EQ(add.queryItemValue("station_name", QUrl::FullyDecoded), QStringLiteral("Café ©, Жанр"));
    EXPECT_EQ(add.queryItemValue("station_genre", QUrl::FullyDecoded), QStringLiteral("Jazz & Blues"));
    EXPECT_EQ(add.queryItemValue("station_url", QUrl::FullyDecoded), QStringLiteral("http://a.example/one"));
    EXPECT_EQ(add.queryItemValue("station_comment", QUrl::FullyDecoded), QStringLiteral("Late night"));
    EXPECT_EQ(add.queryItemValue("station_rating"), "5");
    EXPECT_EQ(add.queryItemValue("station_type"), "4");
    EXPECT_EQ(add.queryItemValue("user_email", QUrl::FullyDecoded), "me@example.org");
    const QUrlQuery counted = Fields(BuildRequestBody(station, kActionPlayed, QString(), QString()));
    EXPECT_EQ(counted.queryItemValue("station_metadata"), "1");
    EXPECT_EQ(counted.queryItemValue("station_bitrate"), "128");
    // With an empty client address the body ends right at the action code, so neither an address
    // nor any further field follows it.
    EXPECT_TRUE(BuildRequestBody(station, kActionNothing, QString(), QString()).endsWith("&action=1024"));
}

// Both the scheme and the host count: plain http passes for the loopback names but not for another
// host, and ftp is refused even for the loopback address.
TEST(OnlineDatabaseBody, TheEmailTravelsOverHttpsOrToThisMachineOnly)
{
    EXPECT_TRUE(MayCarryEmail("https://directory.example/stations.aspx"));
    EXPECT_TRUE(MayCarryEmail("http://127.0.0.1:8080/stations.aspx"));
    EXPECT_TRUE(MayCarryEmail("http://localhost/stations.aspx"));
    EXPECT_FALSE(MayCarryEmail("http://directory.example/stations.aspx"));
    EXPECT_FALSE(MayCarryEmail("ftp://127.0.0.1/stations.aspx"));
}

// The directory's answers reach the notify window in order, each with its own text and error flag.
TEST_F(OnlineDatabaseThread, QueuedRequestsReportTheDirectorysAnswersInOrder)
{
    struct Case
    {
        unsigned action;
        const char* reply;
        const char* key; // null: the directory's own words
        const char* text;
        bool error;
    };
    // The same database error means different things by action. A primary key violation is no
    // error for an add, as the station is there already, but it is one for an update. The match
    // ignores case and looks inside the text, and repeated "Exception: " prefixes are cut off:
    // "Exception: Exception: disk full" gives "disk full".
    const Case cases[] = {
        {kActionAdd, "OK", "L_MESS_STATION_ADDED_ONLINE_DATABASE", nullptr, false},
        {kActionAdd, "Exception: Violation of Primary key", "L_MESS_STATION_ALREADY_ONLINE_DATABASE", nullptr, false},
        {kActionAdd, "Exception: timeout", nullptr, "timeout", true},
        {kActionUpdate, "done", "L_MESS_STATION_UPDATED_ONLINE_DATABASE", nullptr, false},
        {kActionUpdate, "Exception: Primary key", "L_MESS_STATION_ALREADY_ONLINE_UPDATE_QUEUE", nullptr, true},
        {kActionUpdate, "exception: fk_StationID_Update", "L_MESS_NO_STATIONS_FOUND", nullptr, true},
        {kActionFavorite, "Exception: pk_Favorites", "L_MESS_FAVORITE_EXIST", nullptr, false},
        {kActionFavorite, "Exception: Exception: disk full", nullptr, "disk full", true},
    };
    // Replies are handed out by order of arrival, so each case gets its own reply only if the
    // worker sends the requests in the order they were queued.
    int next = 0;
    m_server.Route("/addstation.aspx", [&](const kvtest::CHttpRequestRecord&) {
        // The counter report sent after the cases gets a plain answer.
        return kvtest::CHttpReply::Text(next < int(std::size(cases)) ? cases[next++].reply : "OK");
    });
    ASSERT_TRUE(m_thread.Start());
    for (const Case& c : cases)
        ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), c.action, true, true), 1);
    // The assertion also guards the loop below, which would index past the end if fewer replies
    // had come.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_window.m_replies.size() == std::size(cases); }, 20000));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].reply);
        // With a key the expected text is looked up through StationText, so the test does not
        // depend on the wording of the message.
        const QString expected = cases[i].key ? stations::StationText(QString::fromLatin1(cases[i].key))
                                              : QString::fromLatin1(cases[i].text);
        EXPECT_EQ(m_window.m_replies[i].text, expected);
        EXPECT_EQ(m_window.m_replies[i].error, cases[i].error);
    }
    const auto requests = m_server.Requests();
    // One request for each case: nothing was repeated or left out on the way.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(Fields(requests[0].body).queryItemValue("address"), "client-7");
    // Counter reports are sent and say nothing.
    m_window.m_replies.clear();
    ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionPlayed, true, false), 1);
    // The ninth request is the counter report, after the eight cases.
    ASSERT_TRUE(m_server.WaitForRequests(int(std::size(cases)) + 1));
    ASSERT_TRUE(m_server.WaitForIdle());
    // The condition is never true, so events run for the full time and a late message would have
    // its chance to arrive before the check.
    kvtest::RunEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(m_window.m_replies.empty());
}

// AddRequest answers 0 for a request it turns away and 1 for one it queues. The request count at
// the end covers the whole test, so none of these attempts may have reached the server.
TEST_F(OnlineDatabaseThread, RefusedRequestsSendNothing)
{
    m_server.Route("/addstation.aspx", kvtest::CHttpReply::Text("OK"));
    // Queued while the worker does not run.
    EXPECT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionPlayed, true, false), 0);
    ASSERT_TRUE(m_thread.Start());
    // An ID of "0" is treated like an empty one: there is no station to report on.
    EXPECT_EQ(m_thread.AddRequest(Listed(QStringLiteral("0")), kActionPlayed, true, false), 0);
    EXPECT_EQ(m_thread.AddRequest(Listed(QString()), kActionPlayed, true, false), 0);
    EXPECT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionNothing, false, false), 0);
    // A favourite without an address to keep it under is refused, and said so.
    ASSERT_TRUE(media::SetServiceSetting(media::kUserEmail, QString()));
    // This request is queued, hence the 1, and is refused only later: the error arrives as a
    // message while the server sees no request.
    ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionFavorite, true, true), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_window.m_replies.empty(); }));
    EXPECT_TRUE(m_window.m_replies[0].error);
    EXPECT_EQ(m_window.m_replies[0].text, stations::StationText(QStringLiteral("L_MESS_NO_USER_EMAIL")));
    EXPECT_EQ(m_server.Requests().size(), 0u);
}

// A directory that does not answer is a failure, told as one; it is never reported as sent.
TEST_F(OnlineDatabaseThread, ADeadDirectoryIsAReportedFailure)
{
    // The host has to be changed before the worker starts. The connection to port 1 is expected to
    // fail, so no server reply is involved.
    ASSERT_TRUE(media::SetServiceSetting(media::kDirectoryHost, QStringLiteral("http://127.0.0.1:1")));
    ASSERT_TRUE(m_thread.Start());
    ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionAdd, true, true), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_window.m_replies.empty(); }, 20000));
    EXPECT_TRUE(m_window.m_replies[0].error);
    EXPECT_FALSE(m_window.m_replies[0].text.isEmpty());
    // The worker keeps the text of its last reply, which has to agree with what the window was
    // sent.
    EXPECT_EQ(m_thread.GetReply(), m_window.m_replies[0].text);
    // A report the program sends by itself fails into the status bar, not a box.
    ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionPlayed, true, false), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_window.m_statusReplies.empty(); }, 20000));
    EXPECT_TRUE(m_window.m_statusReplies[0].error);
    // Still the one reply from the add: the failed counter report has not gone to the box list as
    // well.
    EXPECT_EQ(m_window.m_replies.size(), 1u);
}

// Stopping the worker ends the transfer under way: the server sees the connection closed long before its reply.
TEST_F(OnlineDatabaseThread, StoppingAbortsTheTransferUnderWay)
{
    // A reply that trickles in for a minute.
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text(QByteArray(200, 'x'));
    // Cutting at 1 to 199 gives 200 pieces of one byte; with 300 ms between them the reply takes
    // about 199 * 0.3 = 60 seconds.
    for (qsizetype at = 1; at < 200; ++at)
        slow.splitAt << at;
    slow.pieceDelayMs = 300;
    m_server.Route("/addstation.aspx", slow);
    ASSERT_TRUE(m_thread.Start());
    ASSERT_EQ(m_thread.AddRequest(Listed(QStringLiteral("S1")), kActionAdd, true, true), 1);
    // The stop must come after the request has reached the server; any earlier and it would merely
    // drop a queued request, with no transfer to abort.
    ASSERT_TRUE(m_server.WaitForRequests(1));
    m_thread.StopOnlineDatabaseThread();
    EXPECT_FALSE(m_thread.IsRunning());
    // The limit is far shorter than the minute the reply would take, so an idle server within it
    // means that the connection was closed early.
    EXPECT_TRUE(m_server.WaitForIdle(10000));
    EXPECT_TRUE(m_window.m_replies.empty());
}
