// The HTTP client against the local test server: what goes over the wire, how replies become pages and files, and
// how failures, log-ins, resumes, time-outs and cancels end.
#include <mutex>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include "core/net/core_messages.h"
#include "core/net/inet.h"
#include "core/net/inet_prompts.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;

namespace {

// Scripted answers instead of dialogs; remembers what was asked.
class CTestPrompts : public CInetPrompts
{
public:
    // The question is stored before the scripted answer goes back, so a test can count what was
    // asked even when the answer is no. The lock covers calls that come from a request's own
    // thread; the tests reach the public fields directly.
    bool Ask(const QString&, const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        questions.append(text);
        return answer;
    }
    // An empty loginUser plays the person who closes the dialog: the call is still counted in
    // logins, but user and password stay as they came in and the result is false.
    bool AskLogin(const QString&, bool proxy, QString& user, QString& password) override
    {
        std::lock_guard lock(m_mutex);
        ++logins;
        askedForProxy = proxy;
        if (loginUser.isEmpty())
            return false;
        user = loginUser;
        password = loginPassword;
        return true;
    }
    void ShowError(const QString&, const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        errors.append(text);
    }

    // No is the default, so a test that wants a resume or a confirmed stop has to set this first.
    bool answer = false;
    QString loginUser;
    QString loginPassword;
    QStringList questions;
    QStringList errors;
    int logins = 0;
    bool askedForProxy = false;

private:
    std::mutex m_mutex;
};

// A notify target on the test's thread that keeps every message it gets.
class CRecorder
{
public:
    // The handler holds this, so a recorder must stay where it was built and must not be copied.
    // Each message is copied into the vector, which keeps its data readable after the handler has
    // returned.
    CRecorder()
        : m_target([this](const win::Message& msg) {
            messages.push_back(msg);
            return win::LRESULT(0);
        })
    {
    }

    win::HWND Hwnd() const { return m_target.GetSafeHwnd(); }
    // Counts what has been handled since the vector was last cleared. Messages sent through the
    // event loop are not in it until events have run, which is why tests call RunEventsFor or
    // RunEventsUntil before they count.
    int Count(win::UINT message) const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [&](const win::Message& m) { return m.message == message; }));
    }
    // Searches from the newest message back and returns null if there is none. The pointer leads
    // into the vector, so it is good only until the next message is added or the vector is
    // cleared; use it before running events again.
    const win::Message* Last(win::UINT message) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (it->message == message)
                return &*it;
        }
        return nullptr;
    }
    // The texts come out in order of arrival. The any_cast throws if a status message carries
    // something other than a QString, so this also holds the client to that payload type.
    QStringList Statuses() const
    {
        QStringList texts;
        for (const auto& m : messages) {
            if (m.message == core::UM_INET_STATUS)
                texts.append(std::any_cast<QString>(m.data));
        }
        return texts;
    }

    // Declared before m_target, so it is built first and destroyed last: the handler never has a
    // dead vector to write to.
    std::vector<win::Message> messages;

private:
    win::CFunctionTarget m_target;
};

// Writes the counting numbers with commas, so Body(5) is "0,1,2": the loop reaches the six bytes
// "0,1,2," and the last one is cut off. As the content changes with the position, a lost, repeated
// or swapped piece shows in a comparison, which a run of one byte would hide.
QByteArray Body(int size)
{
    QByteArray body;
    for (int i = 0; body.size() < size; ++i)
        body += QByteArray::number(i) + ',';
    return body.left(size);
}

// A file that can't be opened reads as empty, just like a file of no bytes. Tests that must tell
// the two apart ask QFile::exists instead.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone; the calling test is marked as failed but runs on.
// The data is flushed when the QFile closes at the end of the scope.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Each test gets a new fixture from gtest, so the request log, the folder, the prompts and the
// recorded messages start empty, and Requests().at(0) is the test's own first request.
class InetTest : public testing::Test
{
protected:
    InetTest()
    {
        prompts = std::make_shared<CTestPrompts>();
        client.SetPrompts(prompts);
        client.SetNotifyWindow(recorder.Hwnd());
        client.Options().waitCursor = false;
    }

    QString FilePath(const QString& name) const { return dir.filePath(name); }

    CLocalHttpServer server;
    QTemporaryDir dir;
    std::shared_ptr<CTestPrompts> prompts;
    CRecorder recorder;
    // Declared last so that it is destroyed first, while the recorder's window, the prompts and
    // the server it talks to still exist. Keep it below them.
    CINet client;
};

// ---- pages ----

TEST_F(InetTest, GetSendsTheClientsHeadersAndReadsPageAndTitle)
{
    // The title tag is in capitals and its text has a blank on either side, so the check below
    // covers both the caseless search and the trimming. The route is named without the query, yet
    // the recorded target must still carry "?x=1".
    server.Route(
        "/page",
        CHttpReply::Text("<html><head><TITLE> Station list </TITLE></head>body</html>", "text/html; charset=utf-8"));
    ASSERT_TRUE(client.GetPage(server.Url("/page?x=1")));
    EXPECT_EQ(client.GetPageTitle(), "Station list");
    EXPECT_TRUE(client.GetPageText().endsWith("body</html>"));

    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/page?x=1");
    EXPECT_EQ(request.Header("User-Agent"), "InetURL/1.0");
    EXPECT_EQ(request.Header("Content-Type"), "text/*");
    EXPECT_EQ(request.Header("Accept"), "text/*");

    // The status texts reach the notify target as copies, and the last page progress says the total.
    kvtest::RunEventsFor(50);
    EXPECT_TRUE(recorder.Statuses().contains("Connecting..."));
    EXPECT_TRUE(recorder.Statuses().contains("Downloading"));
    const win::Message* last = recorder.Last(core::UM_INET_PAGE_PROGRESS);
    ASSERT_NE(last, nullptr);
    // The page's length in bytes: 12 for the two opening tags, 29 for the title element with its
    // blanks, 7 for the closing head tag, 4 for "body" and 7 for the end, 59 together.
    EXPECT_EQ(last->wParam, 59u);
    EXPECT_EQ(last->lParam, 0);
}

// The same text is posted in two encodings and compared as raw bytes, which also shows that the
// body is sent without percent escapes. The euro sign is the telling character: it is the byte 80
// in Windows-1252 and has no place at all in Latin-1, so a plain Latin-1 conversion would fail
// here.
TEST_F(InetTest, PostSendsTheFormBodyInItsEncoding)
{
    server.Route("/post", CHttpReply::Text("ok"));
    const QString body = QStringLiteral("artist=Bj\u00f6rk&title=\u20ac");
    struct Case
    {
        int encoding;
        QByteArray expected;
    };
    const Case cases[] = {
        {2, "artist=Bj\xC3\xB6rk&title=\xE2\x82\xAC"}, {1, "artist=Bj\xF6rk&title=\x80"}, // Windows-1252
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(client.GetPage(server.Url("/post"), body, c.encoding));
        // The log grows with each round, so back() is the request just made.
        const auto request = server.Requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.body, c.expected) << "encoding " << c.encoding;
        EXPECT_EQ(client.GetPageText(), "ok");
    }
}

// Pages and downloads both have to follow the 302. The saved file must hold the body of the second
// address, not that of the redirect.
TEST_F(InetTest, FollowsRedirects)
{
    server.Route("/old", CHttpReply::Redirect(302, "/new"));
    server.Route("/new", CHttpReply::Text("<title>New place</title>"));
    ASSERT_TRUE(client.GetPage(server.Url("/old")));
    EXPECT_EQ(client.GetPageTitle(), "New place");
    ASSERT_TRUE(client.DownloadFile(server.Url("/old"), FilePath("f")));
    EXPECT_EQ(ReadFile(FilePath("f")), "<title>New place</title>");
}

TEST_F(InetTest, ChunkedReplySplitInsideACharacterDecodesWhole)
{
    // "é" is C3 A9 and "€" E2 82 AC; the pieces end between their bytes, and only the meta tag names the set.
    const QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Caf\xC3\xA9</title></head>"
                            "<body>5 \xE2\x82\xAC</body></html>";
    CHttpReply reply = CHttpReply::Text(page, "text/html");
    reply.chunked = true;
    // The first cut comes after one of the two bytes of "é" (offset 45) and the second after two
    // of the three bytes of "€" (offset 71). Decoding piece by piece would leave replacement
    // characters at both places.
    const qsizetype e = page.indexOf('\xC3') + 1;
    const qsizetype euro = page.indexOf('\xE2') + 2;
    reply.splitAt = {e, euro};
    server.Route("/chunked", reply);

    ASSERT_TRUE(client.GetPage(server.Url("/chunked")));
    EXPECT_EQ(client.GetPageTitle(), QStringLiteral("Caf\u00e9"));
    EXPECT_TRUE(client.GetPageText().contains(QStringLiteral("5 \u20ac")));
    EXPECT_GE(recorder.Count(core::UM_INET_PAGE_PROGRESS), 3); // one per piece, and the final one
}

// Each path is tried as a page and as a download, and both ways must give the same text and code.
// "/missing" fails because no route was set for it; "/broken" sends a body with status 500, which
// must not pass for a page.
TEST_F(InetTest, ErrorPagesFailWithTheStatusInTheErrorText)
{
    server.Route("/broken", [](const kvtest::CHttpRequestRecord&) {
        CHttpReply reply = CHttpReply::Text("oops");
        reply.status = 500;
        return reply;
    });
    struct Case
    {
        QString path;
        QString secondLine;
        int code;
    };
    const Case cases[] = {{"/missing", "File Not Found 404", 404}, {"/broken", "Status Code: = 500", 500}};
    for (const Case& c : cases) {
        EXPECT_FALSE(client.GetPage(server.Url(c.path)));
        // section('\n', 1) is everything after the first line break, so the first line of the
        // error text is left unchecked.
        EXPECT_EQ(client.GetLastErrorText().section('\n', 1), c.secondLine);
        EXPECT_FALSE(client.DownloadFile(server.Url(c.path), FilePath("err")));
        EXPECT_EQ(client.GetLastErrorText().section('\n', 1), c.secondLine);
        EXPECT_EQ(client.GetLastStatusCode(), c.code);
    }
    // The error box option shows each failure.
    EXPECT_EQ(prompts->errors.size(), 4);
}

TEST_F(InetTest, StopAtTitleEndsTheReadOnceTheTitleIsIn)
{
    // Both tags are split between pieces; the body after the title never reaches the page.
    const QByteArray page = "<html><head><TI"
                            "tle>Top 40</ti"
                            "TLE></head>"
                            "<body>the rest</body></html>";
    CHttpReply reply = CHttpReply::Text(page, "text/html");
    // The offsets are the ends of the literal's first three lines: 15, 15 + 14 = 29 and 29 + 11 =
    // 40. The closing title tag is whole only with the third piece, and the body is the fourth.
    reply.splitAt = {15, 29, 40};
    // Spaces the pieces out, so that they arrive as separate reads and the rest is still to come
    // when the title is complete.
    reply.pieceDelayMs = 100;
    server.Route("/title", reply);
    client.Options().stopAtTitle = true;
    ASSERT_TRUE(client.GetPage(server.Url("/title"))) << client.GetLastErrorText().toStdString();
    EXPECT_EQ(client.GetPageTitle(), "Top 40");
    EXPECT_FALSE(client.GetPageText().contains("the rest"));
}

// Reaching this limit isn't a failure: GetPage returns true and the first 524,288 of the 614,400
// bytes are kept. The page bound in the next test differs, since going past it fails the request.
TEST_F(InetTest, RawReplyStopsAt512KiB)
{
    server.Route("/big", CHttpReply::Text(Body(600 * 1024), "application/octet-stream"));
    client.Options().rawReply = true;
    ASSERT_TRUE(client.GetPage(server.Url("/big")));
    EXPECT_EQ(client.GetRawReply(), Body(600 * 1024).left(512 * 1024));
}

// A page past the client's bound fails with a box saying so, whether its length came first or not; the default
// bound reads far more than any page a person reads.
TEST_F(InetTest, APageLargerThanTheBoundIsRefused)
{
    client.Options().maxPageBytes = 1 << 20;
    // An announced length lets the client see the size before the body; a chunked reply has none,
    // so there the bytes must be counted as they come. Both ways must end in the same box and an
    // empty page.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "chunked");
        CHttpReply reply = CHttpReply::Text(Body(64 * 1024));
        reply.repeatBody = 1000; // 64 MB
        reply.chunked = !announced;
        server.Route("/big", reply);
        // Emptied for each round, so that the comparison below also proves there was exactly one
        // box.
        prompts->errors.clear();
        EXPECT_FALSE(client.GetPage(server.Url("/big")));
        EXPECT_EQ(prompts->errors, QStringList("The reply is larger than 1 MB and was refused."));
        EXPECT_TRUE(client.GetPageText().isEmpty());
    }
    // Body(1 << 20) is 1,048,576 bytes, equal to the bound, so the bound itself is still allowed
    // and one byte more is too many.
    server.Route("/page", CHttpReply::Text(Body(1 << 20)));
    EXPECT_TRUE(client.GetPage(server.Url("/page"))) << "exactly the bound is read";
    client.Options().maxPageBytes = kDefaultMaxPageBytes;
    server.Route("/page", CHttpReply::Text(Body(3 << 20)));
    EXPECT_TRUE(client.GetPage(server.Url("/page")));
    // The body is plain ASCII, so the number of characters equals the number of bytes, 3,145,728.
    EXPECT_EQ(client.GetPageText().size(), 3 << 20);
}

// Just the links that begin with a single slash get the origin in front. "c" is relative to the
// page and "//other/x" already names a host, though it begins with a slash too, so both stay. The
// spelling of the attribute and the kind of quotes are kept as well.
TEST_F(InetTest, OpenUrlPageMakesRootLinksAbsolute)
{
    server.Route("/links",
                 CHttpReply::Text("<a href=\"/a\">a</a><a HREF='/b'>b</a><a href=\"c\">c</a>"
                                  "<a href=\"//other/x\">x</a>"));
    client.Options().absoluteLinks = true;
    ASSERT_TRUE(client.OpenUrlPage(server.Url("/links")));
    // The address of an empty path is the bare origin with no slash at its end; the expected links
    // add their own.
    const QString origin = server.Url(QString());
    EXPECT_EQ(client.GetPageText(),
              QStringLiteral("<a href=\"%1/a\">a</a><a HREF='%1/b'>b</a><a href=\"c\">c</a>"
                             "<a href=\"//other/x\">x</a>")
                  .arg(origin));
}

// ---- addresses and TLS ----

TEST_F(InetTest, AddressWithoutSchemeGetsHttpAndHttpsStaysHttps)
{
    server.Route("/file", CHttpReply::Text("data"));
    ASSERT_TRUE(client.DownloadFile(QStringLiteral("127.0.0.1:%1/file").arg(server.Port()), FilePath("plain")));
    EXPECT_EQ(ReadFile(FilePath("plain")), "data");

    // An https address speaks TLS to the plain server: it fails, and the server never saw an HTTP request.
    const QString https = QStringLiteral("https://127.0.0.1:%1/file").arg(server.Port());
    EXPECT_FALSE(client.DownloadFile(https, FilePath("tls")));
    EXPECT_FALSE(client.GetLastErrorText().isEmpty());
    // The client may give up before the server has logged the connection, so the test waits for
    // the second entry. The first is the plain download above.
    ASSERT_TRUE(server.WaitForRequests(2));
    const auto requests = server.Requests();
    EXPECT_TRUE(requests.back().method.isEmpty());
    EXPECT_TRUE(requests.back().raw.startsWith("\x16\x03")); // a TLS handshake record
    EXPECT_FALSE(QFile::exists(FilePath("tls")));
}

// Needs the openssl tool and is skipped without it. Pages and downloads are both tried, as each
// must refuse the connection, and the download must leave no file.
TEST_F(InetTest, RefusesAServerWhoseCertificateIsNotTrusted)
{
    // A TLS server on loopback with a self-signed certificate, as a man in the middle would present.
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    const QString key = FilePath("key.pem");
    const QString cert = FilePath("cert.pem");
    // "-nodes" leaves the key without a passphrase, so the server started below doesn't stop to
    // ask for one.
    ASSERT_EQ(QProcess::execute(openssl,
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                 "/CN=127.0.0.1", "-keyout", key, "-out", cert}),
              0);
    // Listening without naming a port makes the system pick a free one. The probe must be closed
    // before s_server can bind the same port.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess tls;
    tls.start(openssl,
              {"s_server", "-quiet", "-www", "-accept", QString("127.0.0.1:%1").arg(port), "-cert", cert, "-key", key});
    ASSERT_TRUE(tls.waitForStarted());
    // waitForStarted only says that the process runs, not that it listens yet. Connecting is tried
    // again with a new socket until one gets through, so that the requests below fail over the
    // certificate and not over a refused connection.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(100);
    }));

    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    EXPECT_FALSE(client.GetPage(url));
    // Looking for this word tells a refused certificate from any other failed connection, which
    // would also return false.
    EXPECT_TRUE(client.GetLastErrorText().contains("certificate", Qt::CaseInsensitive))
        << client.GetLastErrorText().toStdString();
    EXPECT_FALSE(client.DownloadFile(url, FilePath("tls")));
    EXPECT_FALSE(QFile::exists(FilePath("tls")));
    // s_server runs until it is stopped. Waiting for its end keeps the QProcess from being
    // destroyed with the process still alive.
    tls.kill();
    tls.waitForFinished();
}

// ---- downloads ----

TEST_F(InetTest, DownloadCountsBytesAndReportsProgress)
{
    // Five pieces of 1,000 bytes: each is less than 1 KB, so a count that rounded every piece down
    // before adding would stay at 0.
    CHttpReply reply = CHttpReply::Text(Body(5000), "application/octet-stream");
    reply.splitAt = {1000, 2000, 3000, 4000};
    reply.pieceDelayMs = 20;
    server.Route("/logo.png", reply);
    client.Options().progressText = true;

    ASSERT_TRUE(client.DownloadFile(server.Url("/logo.png"), FilePath("logo.png"), 77, true));
    EXPECT_EQ(ReadFile(FilePath("logo.png")), Body(5000));
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.version, "HTTP/1.0");
    EXPECT_EQ(request.Header("Content-Type"), "*/*");
    EXPECT_EQ(request.Header("Referer"), "127.0.0.1");
    EXPECT_EQ(client.GetHeaderValue("content-type"), "application/octet-stream");

    kvtest::RunEventsFor(50);
    const win::Message* start = recorder.Last(core::UM_INET_DOWNLOAD_START);
    ASSERT_NE(start, nullptr);
    // The start message gives the total in whole KB (5,000 / 1,024 = 4.88, so 4) in wParam, and in
    // lParam the 77 passed to DownloadFile.
    EXPECT_EQ(start->wParam, 4u);
    EXPECT_EQ(start->lParam, 77);
    // Pieces of 1,000 bytes add up: 5,000 bytes are 4 KB, not 0.
    const win::Message* last = recorder.Last(core::UM_INET_DOWNLOAD_PROGRESS);
    ASSERT_NE(last, nullptr);
    // any_cast gives a copy here, so the values no longer depend on the recorder's vector.
    const auto progress = std::any_cast<CDownloadProgress>(last->data);
    EXPECT_EQ(progress.kbDone, 4u);
    EXPECT_EQ(progress.totalKb, 4u);
    EXPECT_EQ(progress.percent, 100);
    EXPECT_TRUE(progress.text.startsWith("4KB of 4KB at ")) << progress.text.toStdString();
}

// Three steps on one route: a closed dialog, a correct log-in, then a page request. The route's
// function looks at each request's Authorization header, so the 401 goes on until the right name
// and password arrive.
TEST_F(InetTest, DeclinedLoginFailsAndWritesNothing)
{
    server.Route("/private", [](const kvtest::CHttpRequestRecord& r) {
        if (r.Header("Authorization") == "Basic " + QByteArray("dj:secret").toBase64())
            return CHttpReply::Text("members only");
        return CHttpReply::Unauthorized("radio");
    });

    EXPECT_FALSE(client.DownloadFile(server.Url("/private"), FilePath("p")));
    EXPECT_EQ(prompts->logins, 1);
    EXPECT_FALSE(prompts->askedForProxy);
    EXPECT_FALSE(QFile::exists(FilePath("p")));
    EXPECT_EQ(client.GetLastStatusCode(), 401);

    prompts->loginUser = "dj";
    prompts->loginPassword = "secret";
    ASSERT_TRUE(client.DownloadFile(server.Url("/private"), FilePath("p")));
    EXPECT_EQ(ReadFile(FilePath("p")), "members only");
    // The password never shows in a text the user or a log could see.
    EXPECT_FALSE(client.GetResponseHeaders().contains("secret"));

    // A page request has no log-in dialog: the 401 is a failure.
    EXPECT_FALSE(client.GetPage(server.Url("/private")));
}

// The first download is cut at 70 of 200 KB; it fails but keeps what arrived. The second finds
// that file, asks once and fetches only the rest. The first asks nothing, as there is no file yet,
// so the total is one question.
TEST_F(InetTest, DownloadResumesAfterACut)
{
    const QByteArray body = Body(200 * 1024);
    CHttpReply reply = CHttpReply::Text(body, "audio/mpeg");
    reply.honourRange = true;
    reply.cutAfter = 70 * 1024;
    server.Route("/song.mp3", reply);

    EXPECT_FALSE(client.DownloadFile(server.Url("/song.mp3"), FilePath("song.mp3")));
    EXPECT_EQ(ReadFile(FilePath("song.mp3")), body.left(70 * 1024));

    reply.cutAfter = -1;
    server.Route("/song.mp3", reply);
    prompts->answer = true; // resume
    ASSERT_TRUE(client.DownloadFile(server.Url("/song.mp3"), FilePath("song.mp3")))
        << client.GetLastErrorText().toStdString();
    EXPECT_EQ(prompts->questions.size(), 1);
    // 70 * 1024 = 71,680 bytes are on disk at offsets 0 to 71,679, so the next byte needed is
    // 71,680. One off either way would repeat or lose a byte, which the comparison of the whole
    // file would catch.
    EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=71680-");
    EXPECT_EQ(ReadFile(FilePath("song.mp3")), body);
    // The progress counts the 70 KB already on disk as well as the 130 KB just fetched.
    EXPECT_EQ(client.GetProgress().kbDone, 200u);
}

// With resume true the server answers with the whole file all the same, so the client must start
// the file again. Appending would give 20 KB of "x" followed by the 50 KB body.
TEST_F(InetTest, ResumeIgnoredOrDeclinedWritesTheFileAfresh)
{
    const QByteArray body = Body(50 * 1024);
    server.Route("/list.xml", CHttpReply::Text(body, "text/xml")); // no range support
    for (bool resume : {true, false}) {
        // A partial file whose stale bytes must not survive.
        WriteFile(FilePath("list.xml"), QByteArray(20 * 1024, 'x'));
        prompts->answer = resume;
        ASSERT_TRUE(client.DownloadFile(server.Url("/list.xml"), FilePath("list.xml")))
            << client.GetLastErrorText().toStdString();
        EXPECT_EQ(ReadFile(FilePath("list.xml")), body) << "resume " << resume;
    }
}

// AcceptDownload is given the reply's type and length before anything is written: "12345" is five
// bytes, hence "image/png5". A refusal makes the download return false but is no error, so there
// is no file and no error text.
TEST_F(InetTest, AcceptDownloadCanRefuse)
{
    class CPicky : public CINet
    {
    public:
        bool AcceptDownload(const QString&, qint64 length, const QString& type, win::LPARAM) override
        {
            seen = type + QString::number(length);
            return false;
        }
        QString seen;
    } picky;
    picky.SetPrompts(prompts);
    server.Route("/x", CHttpReply::Text("12345", "image/png"));
    EXPECT_FALSE(picky.DownloadFile(server.Url("/x"), FilePath("x")));
    EXPECT_EQ(picky.seen, "image/png5");
    EXPECT_FALSE(QFile::exists(FilePath("x")));
    EXPECT_TRUE(picky.GetLastErrorText().isEmpty());
}

// ---- time-outs, threads and cancels ----

TEST_F(InetTest, SilentServerTimesOut)
{
    CHttpReply reply = CHttpReply::Text("late");
    // Far longer than the 300 ms idle time-out, so the request can only end by the time-out and
    // not by the late reply.
    reply.delayMs = 8000;
    server.Route("/slow", reply);
    client.SetIdleTimeout(300);
    EXPECT_FALSE(client.GetPage(server.Url("/slow")));
    EXPECT_FALSE(client.GetLastErrorText().isEmpty());
    EXPECT_EQ(client.GetPageText(), QString());
}

// FetchPage returns once the request has started, and the outcome comes as messages. The tag 42
// comes back in lParam of both, and wParam 0 of the finish message means success. The title is
// read only after that message.
TEST_F(InetTest, ThreadedRequestReportsStartAndFinishWithItsTag)
{
    server.Route("/page", CHttpReply::Text("<title>Threaded</title>"));
    ASSERT_TRUE(client.FetchPage(server.Url("/page"), {}, 42, 1));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return recorder.Count(core::UM_INET_REQUEST_DONE) == 1; }));
    EXPECT_EQ(recorder.Last(core::UM_INET_REQUEST_START)->lParam, 42);
    EXPECT_EQ(recorder.Last(core::UM_INET_REQUEST_DONE)->lParam, 42);
    EXPECT_EQ(recorder.Last(core::UM_INET_REQUEST_DONE)->wParam, 0u);
    EXPECT_EQ(client.GetPageTitle(), "Threaded");
}

// Stops a page request and a download on the same client, each in the middle of its body. A
// declined stop must change nothing; a confirmed one must end the thread, set an error text and
// leave "Download Stopped" as the last status, with no finish message.
TEST_F(InetTest, CancelDuringAReadFailsWithoutAFinishMessage)
{
    CHttpReply reply = CHttpReply::Text(Body(4000), "application/octet-stream");
    reply.splitAt = {1000};
    reply.pieceDelayMs = 20000; // the rest never comes while the test runs
    server.Route("/stall", reply);

    struct Case
    {
        bool download;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        // Without this, progress left over from the first round would end the wait below before
        // the second request had read anything.
        recorder.messages.clear();
        const bool started = c.download ? client.DownloadToFile(server.Url("/stall"), FilePath("s"), 0, true)
                                        : client.FetchPage(server.Url("/stall"), {}, 7, 1);
        ASSERT_TRUE(started);
        const win::UINT progress = c.download ? core::UM_INET_DOWNLOAD_PROGRESS : core::UM_INET_PAGE_PROGRESS;
        // Progress means that the first 1,000 bytes are in and the request is now waiting for the
        // rest, which is the state to be cancelled.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return recorder.Count(progress) > 0; }));

        EXPECT_TRUE(client.StopDownload(false) == false); // asked, and the prompt says no
        EXPECT_TRUE(client.IsRunning());
        prompts->answer = true;
        ASSERT_TRUE(client.StopDownload(false));
        // Five seconds is well under the 20-second gap between the pieces, so the thread can end
        // in time only because of the stop.
        EXPECT_TRUE(client.WaitForThread(5000));
        // Gives a wrongly sent finish message the time to arrive before the count of 0 is checked.
        kvtest::RunEventsFor(100);
        EXPECT_EQ(recorder.Count(core::UM_INET_REQUEST_DONE), 0);
        EXPECT_EQ(recorder.Statuses().last(), "Download Stopped");
        EXPECT_FALSE(client.GetLastErrorText().isEmpty());
        // The next round again begins with a stop that must be declined.
        prompts->answer = false;
    }
}

// Unlike a confirmed stop, Kill does send a finish message, with wParam 1 for failure and the
// request's own tag in lParam. IsRunning must be false as soon as Kill returns.
TEST_F(InetTest, KillReportsTheRequestFailedOnce)
{
    CHttpReply reply = CHttpReply::Text(Body(4000));
    reply.splitAt = {1000};
    reply.pieceDelayMs = 20000;
    server.Route("/stall", reply);
    ASSERT_TRUE(client.FetchPage(server.Url("/stall"), {}, 9, 1));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return recorder.Count(core::UM_INET_PAGE_PROGRESS) > 0; }));

    client.Kill(0);
    EXPECT_FALSE(client.IsRunning());
    // The request given up still ends on its own (its transfer sees the stop) and must not report a second time.
    kvtest::RunEventsFor(1500);
    // ASSERT and not EXPECT, because Last returns null when there is no such message and the next
    // two lines use its result unchecked.
    ASSERT_EQ(recorder.Count(core::UM_INET_REQUEST_DONE), 1);
    EXPECT_EQ(recorder.Last(core::UM_INET_REQUEST_DONE)->wParam, 1u);
    EXPECT_EQ(recorder.Last(core::UM_INET_REQUEST_DONE)->lParam, 9);
}

// The second client sets its window after the first. If the target were shared, the later one
// would win, and both GetNotifyWindow and the status messages would point to the wrong recorder.
TEST_F(InetTest, EachClientKeepsItsOwnNotifyTarget)
{
    server.Route("/page", CHttpReply::Text("x"));
    CRecorder otherRecorder;
    CINet other;
    other.SetPrompts(prompts);
    other.SetNotifyWindow(otherRecorder.Hwnd());
    EXPECT_EQ(client.GetNotifyWindow(), recorder.Hwnd());

    ASSERT_TRUE(client.GetPage(server.Url("/page")));
    kvtest::RunEventsFor(50);
    EXPECT_GT(recorder.Count(core::UM_INET_STATUS), 0);
    EXPECT_EQ(otherRecorder.Count(core::UM_INET_STATUS), 0);
}

} // namespace
