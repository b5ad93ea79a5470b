// The page fetcher against the local test server and local files: titles and their entities, what failures leave
// in the error text, the save file, and a fetch on its own thread that reports its end.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "core/net/core_messages.h"
#include "core/net/download_exception.h"
#include "core/net/process_web_page.h"
#include "core/net/ufp_internet_session.h"
#include "core/system/user_prompts.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;

namespace {

// A port nobody listens on.
quint16 DeadPort()
{
    // Listening without a port number lets the system choose a free one. The server closes when it
    // goes out of scope, which leaves the returned port without a listener.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Keeps each message it receives with a text, in order of arrival, so that tests can compare whole
// sequences.
class CRecordingTarget : public win::CMessageTarget
{
public:
    // Done here and not left to the base class: by the time a base destructor runs, m_heard is
    // gone and WindowProc no longer reaches this override.
    ~CRecordingTarget() override { DestroyTarget(); }
    std::vector<std::pair<win::UINT, QString>> m_heard;
    QStringList Texts(win::UINT message) const
    {
        QStringList texts;
        for (const auto& [m, text] : m_heard)
            if (m == message)
                texts << text;
        return texts;
    }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        // The pointer form of any_cast gives null instead of throwing when the message carries no
        // QString; wParam then stands in as decimal text, so an id of 42 is heard as "42".
        const QString* text = std::any_cast<QString>(&msg.data);
        m_heard.emplace_back(msg.message, text ? *text : QString::number(msg.wParam));
        return 0;
    }
};

TEST(WebPageTitle, EntityRuleKeepsFourEntitiesAndDropsTheRest)
{
    // The amp, quot, lt and gt entities are decoded, in lower case only, so &AMP; is dropped. An
    // ampersand with letters after it goes with those letters even without a semicolon, which
    // turns Rock&Roll Radio into Rock Radio, while one followed by a blank stays. A tag that
    // merely begins with the word title does not count.
    struct Case
    {
        const char* page;
        const char* title;
    } cases[] = {
        {"<html><TITLE>A &amp; B</TITLE>", "A & B"},
        {"<title>A & B</title>", "A & B"},
        {"<title>Rock&Roll Radio</title>", "Rock Radio"},
        {"<title>x&nbsp;y</title>", "xy"},
        {"<title>&quot;Q&quot; &lt;1&gt;</title>", "\"Q\" <1>"},
        {"<title>&AMP; caps</title>", " caps"},
        {"<title lang=en>Spaced</title>", "Spaced"},
        {"<titlebar>no</titlebar><title>yes</title>", "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CProcessWebPage::FindTitle(QString::fromUtf8(c.page)), QString::fromUtf8(c.title));
    }
    // Starts as true so that the check proves FindTitle cleared it; a title without its closing
    // tag counts as not found.
    bool found = true;
    EXPECT_TRUE(CProcessWebPage::FindTitle("<title>cut off", &found).isEmpty());
    EXPECT_FALSE(found);
}

TEST(WebPageFetch, TitleOnlyStopsAtTheTitleAndReportsTheSteps)
{
    CLocalHttpServer server;
    CHttpReply reply = CHttpReply::Text("<html><head><title>Radio &amp; More</title></head><body>" +
                                        QByteArray(200000, 'x') + "</body></html>");
    // The markup before the filler is 56 bytes long and the title ends at byte 43, so the first
    // piece of 80 already holds the whole title.
    reply.splitAt = {80};
    server.Route("/page", reply);
    CRecordingTarget target;
    CProcessWebPage page(0, true);
    // The window has to be known before Start, because the status steps are sent while the fetch
    // runs.
    page.SetNotifyWindow(target.GetSafeHwnd());
    page.SetTitleMode(true, true);
    // With 0 as the second argument the fetch is over when Start returns, so title and data can be
    // read straight away.
    ASSERT_TRUE(page.Start(server.Url("/page"), 0));
    EXPECT_EQ(page.GetTitle(), "Radio & More");
    // Less than the filler alone has been kept, which shows that the fetch broke off after the
    // title.
    EXPECT_LT(page.GetPageData().size(), 200000);
    // The messages reach the target through the event loop, so it has to run before they can be
    // compared.
    kvtest::RunEventsUntil([&] { return !target.Texts(core::UM_WEBPAGE_DONE).isEmpty(); });
    const QStringList steps = target.Texts(core::UM_INET_STATUS);
    const QString site = server.Url("/page");
    EXPECT_EQ(steps,
              (QStringList{"Finding site: " + site, "Connected to " + site, "Request sent",
                           "Response received from " + site, "Finished"}));
}

TEST(WebPageFetch, FailuresSetTheirErrorText)
{
    CLocalHttpServer server;
    server.Route("/locked", CHttpReply::Unauthorized("radio"));
    struct Case
    {
        QString address;
        QString error;
    } cases[] = {
        {"ftp://127.0.0.1/x", "Failed to connect: Not a valid URL or file"},
        {"not an address", "Failed to connect: Not a valid URL or file"},
        {server.Url("/locked"), "Failed to connect: Invalid password"},
        {server.Url("/missing"), "Failed to connect: 404 Not Found"},
        {QStringLiteral("http://127.0.0.1:%1/").arg(DeadPort()), "Failed to connect: "},
        {"file:///no/such/file.html", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // A new object for each case, so no error text is left over from the one before.
        CProcessWebPage page(0, true);
        EXPECT_FALSE(page.Start(c.address, 0));
        // Only the beginning is compared: for the dead port the words after the prefix are not
        // fixed here.
        EXPECT_TRUE(page.GetErrorText().startsWith(c.error)) << page.GetErrorText().toStdString();
    }
    // No log-in was offered for the locked page: one request, no retry with credentials.
    EXPECT_EQ(server.RequestCount("/locked"), 1);
    EXPECT_EQ(CDownloadException(7).GetErrorMessage(), "");
}

// A page or file past the bound ends the fetch with an error, whether the length was announced or not.
TEST(WebPageFetch, APageLargerThanTheBoundIsRefused)
{
    CLocalHttpServer server;
    CHttpReply announced = CHttpReply::Text(QByteArray(64 * 1024, 'x'));
    // One body of 64 KiB would stay under the bound of 1 MiB; a hundred of them make 6,553,600
    // bytes.
    announced.repeatBody = 100;
    server.Route("/announced", announced);
    CHttpReply chunked = announced;
    // A chunked reply carries no length in its header, so here the bound can only be noticed by
    // counting the bytes as they come.
    chunked.chunked = true;
    server.Route("/chunked", chunked);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("big.html"));
    QFile big(file);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(2 << 20, 'x'));
    // Closing flushes the 2 MiB to disk before the fetch opens the same file.
    big.close();
    for (const QString& address :
         {server.Url("/announced"), server.Url("/chunked"), QUrl::fromLocalFile(file).toString()}) {
        SCOPED_TRACE(address.toStdString());
        CProcessWebPage page(0, true);
        page.SetMaxBytes(1 << 20);
        EXPECT_FALSE(page.Start(address, 0));
        EXPECT_EQ(page.GetErrorText(), "The page is larger than 1 MB and was refused.");
        // Refusal must not come after the fact: the data kept stays within the bound too.
        EXPECT_LE(page.GetPageData().size(), 1 << 20);
    }
}

TEST(WebPageFetch, SaveFileHoldsExactlyTheBytesReceivedFromAPageOrAFile)
{
    QTemporaryDir dir;
    QByteArray body;
    for (int i = 0; i < 70000; ++i)
        body += char(i % 251);
    CLocalHttpServer server;
    server.Route("/data.bin", CHttpReply::Text(body, "application/octet-stream"));
    CProcessWebPage page(0, true);
    ASSERT_TRUE(page.DownloadToFile(server.Url("/data.bin"), dir.filePath("saved")));
    QFile saved(dir.filePath("saved"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    EXPECT_FALSE(page.IsBusy());

    QFile local(dir.filePath("page.html"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("<title>Local &lt;file&gt;</title>");
    local.close();
    // The same object is used again for another kind of source, which works because the download
    // before it has ended.
    page.SetTitleMode(true, false);
    ASSERT_TRUE(page.Start(QUrl::fromLocalFile(local.fileName()).toString(), 0));
    EXPECT_EQ(page.GetTitle(), "Local <file>");
    QByteArray memory;
    qint64 size = 0;
    // The title mode is still set from the local page, yet all 70,000 bytes must arrive.
    ASSERT_TRUE(page.DownloadToMemory(server.Url("/data.bin"), memory, size));
    EXPECT_EQ(size, body.size());
}

TEST(WebPageFetch, OwnThreadPostsItsEndAndStopsOnRequest)
{
    CLocalHttpServer server;
    CHttpReply slow = CHttpReply::Text(QByteArray(4000, 'y'));
    slow.splitAt = {100, 200, 300};
    // The pieces are two seconds apart, so the whole reply takes longer than the three seconds
    // allowed for the end message after Stop.
    slow.pieceDelayMs = 2000;
    server.Route("/slow", slow);
    // Declared before the page and so destroyed after it: the window outlives the object that
    // posts to it.
    CRecordingTarget target;
    CProcessWebPage page(0, true);
    page.SetNotifyWindow(target.GetSafeHwnd());
    // An id other than 0 makes Start return while the fetch goes on in its own thread; the id
    // comes back with the end message.
    ASSERT_TRUE(page.Start(server.Url("/slow"), 42));
    EXPECT_FALSE(page.Start(server.Url("/slow"), 43)); // one fetch at a time
    // Waits for the first progress message, so that Stop meets a fetch that is under way.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !target.Texts(core::UM_WEBPAGE_PROGRESS).isEmpty(); }));
    page.Stop();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !target.Texts(core::UM_WEBPAGE_DONE).isEmpty(); }, 3000));
    // Exactly one end message, with the id of the first call: the refused second call posted
    // nothing.
    EXPECT_EQ(target.Texts(core::UM_WEBPAGE_DONE), QStringList{"42"});
    EXPECT_LT(page.GetPageData().size(), 4000);
}

TEST(WebPageSession, StatusTextsByCode)
{
    // The address appears only in texts that name one; the other calls leave it out, and an
    // unlisted code gets a fixed text.
    EXPECT_EQ(CUFP_InternetSession::StatusText(20, "s", "10.0.0.1"), "Connecting to address: 10.0.0.1");
    EXPECT_EQ(CUFP_InternetSession::StatusText(51, "s"), "Disconnected");
    EXPECT_EQ(CUFP_InternetSession::StatusText(99, "s"), "Unknown status");
}

} // namespace
