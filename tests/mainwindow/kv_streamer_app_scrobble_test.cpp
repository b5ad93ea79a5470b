// The running program's track queue and Last.fm session: installed once the settings are loaded, reported in the
// status bar and the busy flag while a log-in runs, and taken out again at the end.
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "media/song.h"
#include "media/track_queue.h"
#include "tests/support/event_loop.h"

namespace {

// The box a failed log-in shows: what the program looked like while it was up.
class CBoxWitness : public IUserPrompts
{
public:
    explicit CBoxWitness(CKvStreamerApp& app)
        : m_app(app)
    {
    }
    int ShowMessageBox(const QString&, const QString&, EMessageBoxIcon) override
    {
        ++m_boxes;
        m_busy = m_app.m_busy;
        const QLabel* pane = m_app.GetMainFrame() ? m_app.GetMainFrame()->GetPane(app::kPaneText) : nullptr;
        m_statusText = pane ? pane->text() : QString();
        return kAnswerOk;
    }
    int Ask(const QString&, const QString&, EQuestionButtons) override { return kAnswerNo; }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    CKvStreamerApp& m_app;
    int m_boxes = 0;
    bool m_busy = false;
    QString m_statusText;
};

} // namespace

TEST(KvStreamerApp, RunsTheTrackQueueAndLastFmSessionFromStartToEnd)
{
    CKvStreamerApp app;
    auto witness = std::make_shared<CBoxWitness>(app);
    const auto previous = SetUserPrompts(witness);
    ASSERT_TRUE(app.InitInstance());
    const auto session = GetLastFmSession();
    ASSERT_TRUE(session);
    // The start-up's own status texts (the stations list filled with the favourites) come before the log-in's.
    kvtest::RunEventsFor(300);

    // A log-in that cannot reach the service: busy, with its progress in the status bar, until it ends.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString deadHost = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    app.m_settings.SetLastFMRadioHost(deadHost);
    auto* lastFm = dynamic_cast<CLastFm*>(session.get());
    ASSERT_TRUE(lastFm);
    witness->m_boxes = 0;
    EXPECT_FALSE(lastFm->LastFMLogin(QStringLiteral("me"), QStringLiteral("0123456789abcdef0123456789abcdef"), true,
                                     false));
    EXPECT_EQ(witness->m_boxes, 1);
    EXPECT_TRUE(witness->m_busy);
    // A dead radio service does not end the log-in: its last step, the account check, is what the bar says.
    EXPECT_EQ(witness->m_statusText, GetLangManager().GetString(QStringLiteral("L_MESS_VERIFYING")));
    EXPECT_FALSE(app.m_busy);

    app.ExitInstance();
    EXPECT_FALSE(GetLastFmSession());
    CSong song;
    song.SetArtist(QStringLiteral("After"));
    song.SetTitle(QStringLiteral("The End"));
    EXPECT_FALSE(PushTrack(song, nullptr));
    SetUserPrompts(previous);
}
