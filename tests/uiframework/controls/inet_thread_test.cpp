// The page fetched under its progress window, against the local test server: the page and its status texts, the
// failures that end the wait, Cancel while the server still holds its reply, and the body's encoding.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/net/core_messages.h"
#include "kv_source_paths.h"
#include "tests/support/local_http_server.h"
#include "uiframework/controls/inet_thread.h"

using kvtest::CHttpReply;
using kvtest::CLocalHttpServer;

namespace {

// Loads the English texts before each test, since the tests compare status and error texts word
// for word. It also collects the status texts in the order they arrive.
class INetThread : public testing::Test
{
protected:
    void SetUp() override { GetLangManager().Load(QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng"), false); }

    // Keeps every status text the window is sent, then lets the window handle it.
    void RecordStatusTexts(CINetThread& dlg)
    {
        // The hook comes before the window's own handling, so it has to pass every message on.
        // Otherwise the label would not change and the window would never learn how the fetch is
        // going. It has to be set before GetPage, or the first texts are missed.
        win::SetWindowProcHook(dlg.GetSafeHwnd(), [this](const win::Message& msg) {
            if (msg.message == core::UM_INET_STATUS)
                m_statusTexts.append(std::any_cast<QString>(msg.data));
            return win::CallTargetWindowProc(msg);
        });
    }

    QStringList m_statusTexts;
};

// A port nobody listens on: bound, then closed again.
quint16 RefusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // The port is read while the server still listens, because serverPort() returns 0 once it is
    // closed.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

TEST_F(INetThread, ReturnsThePageWithItsStatusTextsShown)
{
    CLocalHttpServer server;
    // The two escaped bytes are the UTF-8 form of one letter, which must come out of GetPageText
    // as U+00F6.
    server.Route("/list", CHttpReply::Text("<html><title>Stations</title>K\xc3\xb6ln</html>"));
    CINetThread dlg;
    RecordStatusTexts(dlg);
    ASSERT_TRUE(dlg.GetPage(server.Url("/list")));
    EXPECT_TRUE(dlg.GetClient().GetPageText().contains(QStringLiteral("K\u00f6ln")));
    EXPECT_TRUE(m_statusTexts.contains(QStringLiteral("Connecting...")));
    EXPECT_EQ(dlg.windowTitle(), GetLangManager().GetString(QStringLiteral("L_MESS_INET_PROGRESS")));
    // The label keeps the last status text after the window has been hidden, so it can still be
    // read here.
    EXPECT_EQ(dlg.GetStatusLabel()->text(), QStringLiteral("Finished"));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(INetThread, FailuresEndTheWaitWithTheErrorText)
{
    CLocalHttpServer server;
    // No route is set for this path, so the server answers but has no page. The refused address
    // fails earlier, as no connection is made at all.
    const QString missing = server.Url("/missing");
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(RefusedPort());
    for (const QString& url : {missing, refused}) {
        SCOPED_TRACE(url.toStdString());
        CINetThread dlg;
        EXPECT_FALSE(dlg.GetPage(url));
        EXPECT_TRUE(dlg.HasFailed());
        // Failure and cancelling are separate outcomes, so a failed fetch must not count as
        // cancelled.
        EXPECT_FALSE(dlg.WasCancelled());
        EXPECT_FALSE(dlg.GetClient().GetLastErrorText().isEmpty());
    }
    CINetThread dlg;
    dlg.GetPage(missing);
    EXPECT_TRUE(dlg.GetClient().GetLastErrorText().contains(QStringLiteral("File Not Found")))
        << dlg.GetClient().GetLastErrorText().toStdString();
}

TEST_F(INetThread, CancelAnswersBeforeTheHeldReplyEnds)
{
    CLocalHttpServer server;
    CHttpReply held = CHttpReply::Text("late");
    // The reply is held for 60 seconds and the test allows 30, so a pass shows that Cancel ended
    // the wait and not the reply.
    held.delayMs = 60000;
    server.Route("/slow", held);
    CINetThread dlg;
    // Cancel as a person would, once the server has the request.
    QTimer poll;
    // The timer fires while GetPage waits, every 20 ms. It stops itself before clicking, so Cancel
    // is pressed only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.RequestCount("/slow") > 0) {
            poll.stop();
            if (auto* cancel = dlg.findChild<QPushButton*>())
                cancel->click();
        }
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(dlg.GetPage(server.Url("/slow")));
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(dlg.WasCancelled());
}

TEST_F(INetThread, AnotherClientMadeDuringTheWaitDoesNotSilenceTheWindow)
{
    CLocalHttpServer server;
    CHttpReply slow = CHttpReply::Text("page");
    // The delay keeps the first fetch waiting while the second client is created and does its own.
    slow.delayMs = 300;
    server.Route("/page", slow);
    server.Route("/other", CHttpReply::Text("other"));
    CINetThread dlg;
    RecordStatusTexts(dlg);
    // Declared outside the callback so that the second client lives on until its page is checked.
    std::unique_ptr<CINetKv> other;
    // The callback cannot run until GetPage processes events, so the second client is made in the
    // middle of the first one's wait.
    QTimer::singleShot(0, [&] {
        other = std::make_unique<CINetKv>();
        other->Options().errorBox = false;
        other->GetPage(server.Url("/other"));
    });
    ASSERT_TRUE(dlg.GetPage(server.Url("/page")));
    EXPECT_EQ(dlg.GetClient().GetPageText(), QStringLiteral("page"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetPageText(), QStringLiteral("other"));
    EXPECT_FALSE(m_statusTexts.isEmpty());
}

TEST_F(INetThread, BodyWithEncodingZeroIsSentAsWindows1252)
{
    CLocalHttpServer server;
    server.Route("/submit", CHttpReply::Text("ok"));
    CINetThread dlg;
    ASSERT_TRUE(dlg.GetPage(server.Url("/submit"), nullptr, QStringLiteral("name=Z\u00fcrich \u20ac"), 0));
    ASSERT_EQ(server.Requests().size(), 1u);
    // In Windows-1252 U+00FC is the byte FC and the euro sign is 80. UTF-8 would send C3 BC and E2
    // 82 AC, and Latin-1 has no euro sign, so these two characters tell the encodings apart.
    EXPECT_EQ(server.Requests().front().body, QByteArray("name=Z\xfcrich \x80"));
}
