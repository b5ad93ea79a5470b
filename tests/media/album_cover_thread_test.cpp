// The cover worker against the local HTTP server speaking the catalogue's ItemSearch XML, the image-search page and
// the lyrics page: which result is chosen, what reaches the disk, what the lyrics keep, and how a newer request
// replaces a slow one.
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "core/system/status_text.h"
#include "media/album_cover_thread.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

namespace {

// The counter reacts to this one message number, and Run waits on the counter. If the worker sent
// another number, each Run would end in its 15 second timeout.
constexpr win::UINT kCoverReady = 0x807C;

// Encodes a real picture in memory, so that a downloaded cover can be loaded back with QImage and
// the tests need no image file on disk.
QByteArray PngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it makes the served bytes the same on every
    // run.
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Stands in for the window that receives the worker's messages. The count never goes down, so a
// test has to compare it with an earlier value or start from zero.
class CReadyCounter : public win::CMessageTarget
{
public:
    int m_count = 0;
    // The wParam of the latest ready message, which should be the value given to SetOwnerValue.
    win::WPARAM m_owner = 0;

protected:
    // Messages with another number are swallowed with result 0 and leave both fields as they were.
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        if (msg.message == kCoverReady) {
            ++m_count;
            m_owner = msg.wParam;
        }
        return 0;
    }
};

struct CItem
{
    QString artist;
    QString title;
    QString image; // path on the server; empty: no image
    // In disc order: CataloguePage numbers them from 1, so the second entry is served as track 2.
    QStringList tracks;
};

// Builds the reply from the items in list order, so an item's index here is the index that
// GetChosenIndex should report. The addresses contain the running server's base, which is why the
// page is built at run time.
QByteArray CataloguePage(const kvtest::CLocalHttpServer& server, const QList<CItem>& items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ItemSearchResponse><Items>");
    for (const CItem& item : items) {
        xml += QStringLiteral("<Item><ASIN>B0</ASIN><DetailPageURL>%1</DetailPageURL>").arg(server.Url("/detail"));
        // An item without an image gets none of the three size elements, which is how the tests
        // express a result that has no picture. Otherwise all three sizes carry the same address,
        // so it does not matter which size the worker prefers.
        if (!item.image.isEmpty())
            for (const char* size : {"SmallImage", "MediumImage", "LargeImage"})
                xml += QStringLiteral("<%1><URL>%2</URL><Height>120</Height></%1>")
                           .arg(QString::fromLatin1(size), server.Url(item.image));
        // Names must be escaped, since a raw ampersand as in "Simon & Garfunkel" would make the
        // XML malformed. The two-argument arg() fills both places in one pass, so a percent sign
        // followed by a digit in the artist is not taken for a place marker.
        xml += QStringLiteral("<ItemAttributes><Artist>%1</Artist><Title>%2</Title></ItemAttributes>")
                   .arg(item.artist.toHtmlEscaped(), item.title.toHtmlEscaped());
        xml += QStringLiteral("<Tracks><Disc Number=\"1\">");
        for (int t = 0; t < item.tracks.size(); ++t)
            xml += QStringLiteral("<Track Number=\"%1\">%2</Track>").arg(t + 1).arg(item.tracks[t].toHtmlEscaped());
        xml += QStringLiteral("</Disc></Tracks></Item>");
    }
    xml += QStringLiteral("</Items></ItemSearchResponse>");
    return xml.toUtf8();
}

// Gives each test its own server, services, message target and worker. Tests add their routes and
// then either call Run or, where two requests must overlap, drive SetSong, SetRequestFlags and
// Wake themselves.
class AlbumCoverWorker : public testing::Test
{
protected:
    void SetUp() override
    {
        m_services.catalogueKey = QStringLiteral("KEY");
        // Each catalogue site leads to the same server, so a test may use any of the sources 1 to
        // 6 and still be answered by its "/onca/xml" route.
        for (QString& site : m_services.catalogueSites)
            site = m_server.Url(QString());
        m_services.imageSearchHost = m_server.Url(QString());
        m_services.imageThumbnailHost = m_server.Url(QStringLiteral("/thumbs"));
        m_services.lyricsHost = m_server.Url(QString());
        m_services.cacheFolder = QDir::homePath() + QStringLiteral("/cache");
        m_services.appDataFolder = QDir::homePath() + QStringLiteral("/data");
        m_server.Route("/img/cover.png", kvtest::CHttpReply::Text(PngBytes(), "image/png"));
        // The name has a picture's extension but the body is HTML, so only a look at the content
        // can refuse it.
        m_server.Route("/img/page.jpg", kvtest::CHttpReply::Text("<html>not a picture</html>"));
        // The reverse case: the body is a valid PNG, so a refusal has to come from the address.
        m_server.Route("/x.php", kvtest::CHttpReply::Text(PngBytes(), "image/png"));
        // The callback returns a copy of m_services as it is at the time of the call, so a test
        // can change a setting after SetUp and have a later request see it.
        m_worker = std::make_unique<CAlbumCoverThread>(m_target.GetSafeHwnd(), [this] { return m_services; });
        m_worker->SetOwnerValue(0xBEEF);
    }

    // One request, waited for to its message.
    void Run(int source, const QString& artist, const QString& title, int flags)
    {
        // Read before the wake, so that messages of earlier runs in the same test cannot satisfy
        // the wait.
        const int before = m_target.m_count;
        m_worker->SetSong(source, artist, title, 77);
        m_worker->SetRequestFlags(flags);
        m_worker->Wake();
        // Events must be pumped here for the message to reach the target. A failed ASSERT leaves
        // Run only; the calling test goes on to its own checks.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_target.m_count > before; }, 15000));
        // The worker must already count as idle when its message is handled, so that a receiver
        // can start the next request at once.
        EXPECT_FALSE(m_worker->IsBusy());
    }

    // Members are destroyed in reverse order, so the worker goes first, while the server, the
    // services its callback reads and the target it notifies still exist. Keep m_worker last.
    kvtest::CLocalHttpServer m_server;
    CAlbumCoverServices m_services;
    CReadyCounter m_target;
    std::unique_ptr<CAlbumCoverThread> m_worker;
};

// The joining words and the ampersand vanish together with the blanks around them, so both
// spellings of the duo give "simongarfunkel". A hyphen turns into a blank instead, as in "jay z".
TEST(AlbumCoverNames, NormaliseSoSpellingsOfOneArtistMatch)
{
    const struct
    {
        const char* name;
        const char* normalised;
    } cases[] = {
        {"Simon & Garfunkel", "simongarfunkel"},
        {"Simon and Garfunkel", "simongarfunkel"},
        {"The Beatles", "the beatles"}, // a leading "the" has no blank before it
        {"Crosby, Stills & Nash", "crosby stillsnash"},
        {"Jay-Z", "jay z"},
        {"Guns N' Roses", "guns n roses"},
        {" Mr. Bungle ", "mr bungle"},
        // " the " goes before " with " is looked for, so this " with " has lost its blank after it.
        {"Bob Marley with the Wailers", "bob marley withwailers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CAlbumCoverThread::NormaliseName(QString::fromUtf8(c.name)), QString::fromUtf8(c.normalised));
    }
}

TEST(AlbumCoverNames, RequestUrlsPerSourceAndSafeCoverNames)
{
    CAlbumCoverServices s;
    // Sites are numbered from 1 in the address but from 0 in the array, so source 6 must pick
    // element 5, which is site6.
    for (int i = 0; i < 6; ++i)
        s.catalogueSites[i] = QStringLiteral("https://site%1/").arg(i + 1);
    // The ampersand shows that the key is percent-encoded: raw, it would end the parameter after
    // "K".
    s.catalogueKey = QStringLiteral("K&1");
    s.imageSearchHost = QStringLiteral("https://images");
    EXPECT_EQ(CAlbumCoverThread::BuildRequestUrl(s, 6, QStringLiteral("abba")),
              QStringLiteral("https://site6/onca/xml?Service=AWSECommerceService&AWSAccessKeyId=K%261"
                             "&Operation=ItemSearch&SearchIndex=Music&Keywords=abba&ItemPage=1"
                             "&ResponseGroup=ItemAttributes,Small,Tracks,Images"));
    // The search words come out exactly as passed in, so the caller has to encode them beforehand;
    // encoding them again would turn %20 into %2520.
    EXPECT_EQ(CAlbumCoverThread::BuildRequestUrl(s, 8, QStringLiteral("a%20-%20b")),
              QStringLiteral("https://images/images?q=a%20-%20b&hl=en&lr=&start=&sa=N&safe=on&filter=0"));
    // These sources have no search page. The empty address is how a caller learns that.
    for (int source : {0, 7, 9})
        EXPECT_TRUE(CAlbumCoverThread::BuildRequestUrl(s, source, QStringLiteral("x")).isEmpty()) << source;

    // A name is built from the owner value in hex, the result index and the lower-cased extension,
    // so nothing else of the remote address reaches the disk. The extension comes from the last
    // path segment without the query: "a.b/cover.png?size=2" gives png, while "a.jpg/.." gives no
    // name because its last segment is "..".
    const struct
    {
        const char* url;
        const char* name;
    } names[] = {
        {"http://h/a/Cover.JPG", "kv_BEEF(2).jpg"},
        {"http://h/a.b/cover.png?size=2", "kv_BEEF(2).png"},
        {"http://h/x.php?f=../../a", ""},
        {"http://h/a.jpg/..", ""},
        {"http://h/cover", ""},
        {"http://h/cover.exe", ""},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.url);
        EXPECT_EQ(CAlbumCoverThread::CoverFileName(0xBEEF, 2, QString::fromLatin1(n.url)), QString::fromLatin1(n.name));
    }
    // Entity names match in any case, &nbsp; becomes a plain blank, and an entity that is not
    // known, here &copy;, stays as written.
    EXPECT_EQ(CAlbumCoverThread::DecodeEntities(QStringLiteral("A &AMP; B &quot;x&quot; &lt;&gt;&nbsp;&apos;&copy;")),
              QStringLiteral("A & B \"x\" <> '&copy;"));
}

TEST_F(AlbumCoverWorker, ChoosesByTitleThenArtistThenFirstAndDownloadsItsCover)
{
    // Item 1 has the right artist and the track "The Boxer" but no picture, so it must lose to
    // item 3 in the title case and to item 2 in the artist case. Item 0 matches neither and is the
    // fallback.
    const QList<CItem> items = {
        {QStringLiteral("Someone Else"), QStringLiteral("Other"), QStringLiteral("/img/cover.png"), {}},
        {QStringLiteral("Simon and Garfunkel"), QStringLiteral("No Picture"), QString(), {QStringLiteral("The Boxer")}},
        {QStringLiteral("Simon & Garfunkel"), QStringLiteral("Greatest"), QStringLiteral("/img/cover.png"),
         {QStringLiteral("Mrs. Robinson")}},
        {QStringLiteral("Simon and Garfunkel"), QStringLiteral("Bridge"), QStringLiteral("/img/cover.png"),
         {QStringLiteral("Cecilia"), QStringLiteral("The Boxer")}},
    };
    m_server.Route("/onca/xml", kvtest::CHttpReply::Text(CataloguePage(m_server, items), "text/xml"));

    // In the last row reading stops at the match, item 2, so three results remain instead of four.
    // A track of 0 means that no track matched the title.
    const struct
    {
        const char* artist;
        const char* title;
        int chosen;
        int results;
        int track;
        const char* why;
    } cases[] = {
        {"Simon & Garfunkel", "the boxer", 3, 4, 2, "a track with the title wins, case-blind"},
        {"Simon and Garfunkel", "Unknown Song", 2, 4, 0, "else the first artist match that has a picture"},
        {"Nobody Known", "Unknown Song", 0, 4, 0, "else the first result"},
        {"Simon and Garfunkel", "", 2, 3, 0, "no title: the first artist match, and nothing after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Run(1, QString::fromUtf8(c.artist), QString::fromUtf8(c.title), 0x03);
        EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kChosen) << m_worker->GetErrorText().toStdString();
        EXPECT_EQ(m_worker->GetChosenIndex(), c.chosen);
        EXPECT_EQ(m_worker->GetResultCount(), c.results);
        const auto result = m_worker->GetChosenResult();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->trackNumber, c.track);
        EXPECT_TRUE(result->imageFile.startsWith(m_services.cacheFolder + u'/')) << result->imageFile.toStdString();
        // Loading the file shows that a complete, decodable picture was written, not just that a
        // name was recorded.
        EXPECT_FALSE(QImage(result->imageFile).isNull());
        EXPECT_EQ(m_worker->GetRequestSongId(), 77);
    }
    EXPECT_EQ(m_target.m_owner, win::WPARAM(0xBEEF));
    EXPECT_TRUE(m_server.Requests().front().target.contains("AWSAccessKeyId=KEY&"));

    // Another result of the same search, by choice.
    ASSERT_TRUE(m_worker->SelectResult(0));
    // Waits for the worker to fall idle instead of for a message, as Run does.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_worker->IsBusy(); }, 15000));
    EXPECT_EQ(m_worker->GetChosenIndex(), 0);
    EXPECT_EQ(m_worker->GetChosenResult()->albumTitle, QStringLiteral("Other"));
    // Depends on the order of the table: its last row keeps results 0 to 2, so 3 is one past the
    // end. A row added after it could make this index valid.
    EXPECT_FALSE(m_worker->SelectResult(3)) << "the last search kept three results";
}

TEST_F(AlbumCoverWorker, StoresOnlyPicturesUnderKnownImageNames)
{
    const struct
    {
        const char* image;
        const char* why;
    } cases[] = {
        {"/img/page.jpg", "an HTML reply named like a picture"},
        {"/x.php?f=../../a", "a script address with a path in its query"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Both folders are cleared for each case, so the emptiness checks below cannot be upset by
        // files from an earlier run.
        QDir(m_services.cacheFolder).removeRecursively();
        QDir(m_services.appDataFolder).removeRecursively();
        const QList<CItem> items = {{QStringLiteral("Abba"), QStringLiteral("Gold"), QString::fromLatin1(c.image), {}}};
        m_server.Route("/onca/xml", kvtest::CHttpReply::Text(CataloguePage(m_server, items), "text/xml"));
        Run(2, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
        EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kRunFailed);
        EXPECT_FALSE(m_worker->GetErrorText().isEmpty());
        // The result stays chosen although its picture was refused; just the file name is left
        // empty.
        EXPECT_TRUE(m_worker->GetChosenResult()->imageFile.isEmpty());
        EXPECT_TRUE(QDir(m_services.cacheFolder).isEmpty());
        EXPECT_TRUE(QDir(m_services.appDataFolder).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/a")));
    }
}

TEST_F(AlbumCoverWorker, RefusedOrUnknownSearchesFailWithAReason)
{
    // The refusal arrives as a well-formed XML document, so the worker has to recognise the error
    // element and pass its message on as the error text.
    m_server.Route("/onca/xml", kvtest::CHttpReply::Text(
                                    "<ItemSearchErrorResponse><Error><Code>InvalidClientTokenId</Code>"
                                    "<Message>The key is not valid</Message></Error></ItemSearchErrorResponse>",
                                    "text/xml"));
    Run(3, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
    EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kRunFailed);
    EXPECT_TRUE(m_worker->GetErrorText().contains(QStringLiteral("The key is not valid")));
    EXPECT_EQ(m_worker->GetResultCount(), 0);

    // Here the failure lies in the HTTP status, and the body is not XML that could supply a
    // reason. The new route replaces the one above.
    kvtest::CHttpReply forbidden = kvtest::CHttpReply::Text("denied");
    forbidden.status = 403;
    m_server.Route("/onca/xml", forbidden);
    Run(4, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
    EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kRunFailed);
    EXPECT_FALSE(m_worker->GetErrorText().isEmpty());

    // Source 7 has no request address, so the run must fail with a text of its own.
    Run(7, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
    EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kRunFailed);
    EXPECT_FALSE(m_worker->GetErrorText().isEmpty());

    // An answered search that found nothing is not a failure: the status stays at the fetched page
    // and no result is chosen.
    m_server.Route("/onca/xml", kvtest::CHttpReply::Text("<ItemSearchResponse><Items/></ItemSearchResponse>"));
    Run(5, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
    EXPECT_EQ(m_worker->GetStatus(), CAlbumCoverThread::kPageFetched) << "a page without items";
    EXPECT_FALSE(m_worker->GetChosenResult());
}

TEST_F(AlbumCoverWorker, ImageSearchListsThumbnailsWithTheirSizes)
{
    const QString thumbs = m_server.Url(QStringLiteral("/thumbs"));
    // Three images, two results. The first has two colons before the picture's address and the
    // second has one, and both must yield the bare address. The third is dropped because its host
    // is not the configured thumbnail host. The second also lacks a width, which must not cost it
    // its height.
    const QString page = QStringLiteral("<html><a href=x><img src=%1/images?q=tbn:AbC::%2 width=120 height=90></a>"
                                        "<img src=%1/images?q=tbn:Zz:%3 height=50>"
                                        "<img src=http://elsewhere/images?q=tbn:Q:%2></html>")
                             .arg(thumbs, m_server.Url(QStringLiteral("/img/cover.png")),
                                  m_server.Url(QStringLiteral("/img/two.png")));
    m_server.Route("/images", kvtest::CHttpReply::Text(page.toUtf8()));
    Run(8, QStringLiteral("Abba"), QStringLiteral("Waterloo"), 0x03);
    const std::vector<AlbumInfo> results = m_worker->GetResults();
    // An ASSERT, because the lines below index both results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].m_mediumImageUrl, m_server.Url(QStringLiteral("/img/cover.png")));
    EXPECT_EQ(results[0].m_width, 120);
    EXPECT_EQ(results[0].m_height, 90);
    EXPECT_EQ(results[1].m_smallImageUrl, m_server.Url(QStringLiteral("/img/two.png")));
    EXPECT_EQ(results[1].m_height, 50);
    // Artist and title are joined with " - " and percent-encoded before they go into the query.
    EXPECT_TRUE(m_server.Requests().front().target.contains("q=Abba%20-%20Waterloo&"));
    EXPECT_FALSE(m_worker->GetChosenResult()->imageFile.isEmpty());
}

TEST_F(AlbumCoverWorker, LyricsAreStoredAsTextBelowAnEscapedHeading)
{
    // The handler picks its page by the title in the request, so one route serves both the song
    // with lyrics and the one without.
    m_server.Route("/plugin/", [](const kvtest::CHttpRequestRecord& request) {
        if (request.target.contains("title=Silent"))
            return kvtest::CHttpReply::Text("<html><body>No lyrics here</body></html>");
        return kvtest::CHttpReply::Text(
            "<html><div id=\"lyrics\">First line<br>\n<script>alert(1)</script>"
            "&lt;img src=x onerror=alert(1)&gt;<br><b>Last</b> line</div></html>");
    });
    m_services.downloadLyrics = true;
    // The status bar hears of the lyrics fetch on the thread that owns it.
    m_services.lyricsStatusText = QStringLiteral("Fetching lyrics");
    QStringList shown;
    // The handler writes to the local list through a reference, so the previous one must be put
    // back before this test returns. For that reason the body uses EXPECT, which does not leave
    // early.
    const StatusTextHandler previous = SetMainStatusTextHandler([&shown](const QString& text, int) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        shown << text;
    });
    Run(0, QStringLiteral("AC/DC <live>"), QStringLiteral("Thunder (Remastered)"), 0x08);
    // The status text has its own wait, since it need not have been delivered by the time the
    // ready message arrives.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Fetching lyrics")});
    EXPECT_TRUE(m_worker->HasLyrics());
    // Line breaks survive and other tags go, so "<b>Last</b> line" becomes "Last line", and the
    // script disappears with its content. Markup that arrived escaped must stay escaped, or it
    // would come alive when the text is shown as HTML. The heading drops "(Remastered)" and
    // escapes "<live>".
    EXPECT_EQ(m_worker->GetLyrics(), QStringLiteral("<u><b>AC/DC &lt;live&gt; - Thunder</b></u><br>First line<br>\n"
                                                    "&lt;img src=x onerror=alert(1)&gt;<br>\nLast line"));

    Run(0, QStringLiteral("Abba"), QStringLiteral("Silent"), 0x08);
    EXPECT_FALSE(m_worker->HasLyrics());
    // Without lyrics the text still holds the heading, so HasLyrics, not an empty string, tells
    // the two cases apart.
    EXPECT_EQ(m_worker->GetLyrics(), QStringLiteral("<u><b>Abba - Silent</b></u><br>"));

    // A request with the lyrics flag follows the setting; later ones keep what it chose.
    m_services.downloadLyrics = false;
    const int asked = m_server.RequestCount("/plugin/");
    Run(0, QStringLiteral("Abba"), QStringLiteral("Gold"), 0x08);
    Run(0, QStringLiteral("Abba"), QStringLiteral("Gold"), 0x04);
    EXPECT_EQ(m_server.RequestCount("/plugin/"), asked);
    // Gives a late status text time to arrive; without the pause the count below could pass too
    // early.
    kvtest::RunEventsFor(100);
    // One text from each of the first two runs, and none from the two made with the setting off.
    EXPECT_EQ(shown.size(), 2);
    SetMainStatusTextHandler(previous);
}

TEST_F(AlbumCoverWorker, ANewRequestCancelsASlowRunAndIsCarriedOut)
{
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text(
        CataloguePage(m_server, {{QStringLiteral("Slow"), QStringLiteral("Slow"), QString(), {}}}), "text/xml");
    // The reply stalls after 10 bytes for 20 seconds, longer than the 15 seconds waited below, so
    // the test passes only if the stalled run is given up.
    slow.splitAt = {10};
    slow.pieceDelayMs = 20000;
    m_server.Route("/onca/xml", slow);
    const QList<CItem> fast = {{QStringLiteral("Abba"), QStringLiteral("Gold"), QStringLiteral("/img/cover.png"), {}}};
    m_server.Route("/images", [&](const kvtest::CHttpRequestRecord&) {
        return kvtest::CHttpReply::Text(
            QStringLiteral("<img src=%1/images?q=tbn:A:%2>")
                .arg(m_server.Url(QStringLiteral("/thumbs")), m_server.Url(QStringLiteral("/img/cover.png")))
                .toUtf8());
    });
    m_worker->SetSong(1, QStringLiteral("Slow"), QStringLiteral("Slow"), 1);
    m_worker->SetRequestFlags(0x03);
    m_worker->Wake();
    // The first run must have reached the server before it is replaced. Otherwise the second
    // request could simply overwrite the first and nothing would be cancelled.
    ASSERT_TRUE(m_server.WaitForRequests(1));
    EXPECT_TRUE(m_worker->IsBusy());

    m_worker->SetSong(8, QStringLiteral("Abba"), QStringLiteral("Gold"), 2);
    m_worker->SetRequestFlags(0x03);
    m_worker->Wake();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_target.m_count > 0; }, 15000));
    // Leaves time for a message from the cancelled run, which would raise the count to 2.
    kvtest::RunEventsFor(200);
    EXPECT_EQ(m_target.m_count, 1) << "only the request carried out is told";
    EXPECT_EQ(m_worker->GetRequestSongId(), 2);
    // Either search would give one result, so this count does not tell them apart; the song id and
    // the stored picture do, as the slow item has no image.
    EXPECT_EQ(m_worker->GetResultCount(), 1);
    EXPECT_FALSE(m_worker->GetChosenResult()->imageFile.isEmpty());
}

} // namespace
