// The update check against the local HTTP server standing in for the maker's site: versions compared as
// major.minor.build, a page without a version or a dead server is a failure, and the automatic check asks only
// about a newer version, on the user-interface thread.
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "core/system/user_prompts.h"
#include "core/settings/app_settings.h"
#include "media/album_cover_thread.h"
#include "media/check_updates_thread.h"
#include "media/service_hosts.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

namespace {

// The parts compare as whole numbers, from left to right. "2.3" is older than "2.24" because 3 is
// less than 24, although it would be greater as a decimal or as text. "2.24" equals the current
// version and so is not newer, a build number makes "2.24.1" newer, and "2.x.5" with its
// unreadable part does not count as newer.
TEST(UpdateVersion, ComparesMajorMinorBuild)
{
    const struct
    {
        const char* latest;
        bool newer;
    } cases[] = {
        {"2.24.1", true}, {"2.3", false},   {"2.24", false}, {"3.0", true},
        {"2.25", true},   {"2.x.5", false}, {"1.99.99", false},
    };
    const UpdateVersion current = UpdateVersion::Parse(QStringLiteral("2.24"));
    for (const auto& c : cases)
        EXPECT_EQ(UpdateVersion::Parse(QString::fromLatin1(c.latest)) > current, c.newer) << c.latest;
}

// Stands in for the dialogs: it notes each question and answers No, so no test waits for a person.
class CAskRecorder : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString&, EMessageBoxIcon) override { return 1; }
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        m_questions << text;
        // Compares with the thread the application object lives in, which is the user-interface
        // thread. Only the latest question's result is kept, which is enough because the test
        // expects exactly one.
        m_onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return kAnswerNo;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
    QStringList m_questions;
    bool m_onMainThread = false;
};

// Each case sets up the page anew and runs a fresh check. A version tag with unusable text,
// "soon", is a failure too, yet that text is still reported as the latest version, while a page
// without the tag leaves it empty.
TEST(UpdateCheck, ReadsTheVersionAndFailsWithoutOne)
{
    kvtest::CLocalHttpServer server;
    const struct
    {
        const char* page; // null: no route (404)
        CUpdateCheck::EResult result;
        const char* latest;
    } cases[] = {
        {"<update><version>2.24.1</version></update>", CUpdateCheck::EResult::Newer, "2.24.1"},
        {"<update><version>2.3</version></update>", CUpdateCheck::EResult::UpToDate, "2.3"},
        {"<html>Maintenance</html>", CUpdateCheck::EResult::Failed, ""},
        {"<version>soon</version>", CUpdateCheck::EResult::Failed, "soon"},
        {nullptr, CUpdateCheck::EResult::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page ? c.page : "no page");
        if (c.page) {
            // The same path is routed again in every round, so each check must see the newest page
            // and not the one before.
            server.Route("/downloads.aspx", kvtest::CHttpReply::Text(c.page));
        } else {
            server.Route("/downloads.aspx", [](const kvtest::CHttpRequestRecord&) {
                kvtest::CHttpReply reply = kvtest::CHttpReply::Text("gone");
                reply.status = 404;
                return reply;
            });
        }
        CUpdateCheck check(server.Url(QStringLiteral("/")));
        EXPECT_EQ(check.CheckNow(), c.result);
        EXPECT_EQ(check.GetLatestVersion(), QString::fromLatin1(c.latest));
        // An error text is present exactly when the check failed; being up to date is not an
        // error.
        EXPECT_EQ(check.GetErrorText().isEmpty(), c.result != CUpdateCheck::EResult::Failed);
    }
    EXPECT_TRUE(server.Requests().front().target == "/downloads.aspx?version=dulvoradio");

    // A server that is not there.
    CUpdateCheck gone(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(gone.CheckNow(), CUpdateCheck::EResult::Failed);
}

TEST(UpdateCheck, AutomaticCheckAsksOnlyAboutANewerVersionOnTheUiThread)
{
    kvtest::CLocalHttpServer server;
    // The test keeps its own share of the recorder, so the questions can still be read after the
    // previous prompts are back.
    auto prompts = std::make_shared<CAskRecorder>();
    const auto previous = SetUserPrompts(prompts);
    for (const char* version : {"2.3", "2.24.1"}) {
        SCOPED_TRACE(version);
        server.Route("/downloads.aspx",
                     kvtest::CHttpReply::Text(QByteArray("<version>") + version + QByteArray("</version>")));
        const int requests = int(server.Requests().size());
        CCheckUpdatesThread thread;
        thread.SetMakerSite(server.Url(QString()));
        thread.SetAutomatic(true);
        ASSERT_TRUE(thread.Start());
        ASSERT_TRUE(thread.WaitForThread(15000));
        EXPECT_EQ(int(server.Requests().size()), requests + 1);
        // The check's thread has already ended, but its question has to be put on this thread,
        // which needs events to run. For "2.3" the same pause gives an unwanted question time to
        // show up.
        kvtest::RunEventsFor(100);
    }
    SetUserPrompts(previous);
    // Two rounds ran and both sent a request, but only 2.24.1 is newer than 2.24, so one question
    // is right.
    ASSERT_EQ(prompts->m_questions.size(), 1);
    EXPECT_TRUE(prompts->m_onMainThread);
    EXPECT_TRUE(prompts->m_questions.front().contains(QStringLiteral("Current Version: 2.24\nNew Version: 2.24.1")));

    // Asked for by the person without an interactive check installed: nothing is checked.
    CCheckUpdatesThread thread;
    thread.SetMakerSite(server.Url(QString()));
    const int requests = int(server.Requests().size());
    // Run is called directly, on this thread and without SetAutomatic. It returns 0 and the
    // request count stays as it was.
    EXPECT_EQ(thread.Run(), 0);
    EXPECT_EQ(int(server.Requests().size()), requests);
}

TEST(ServiceSettings, EveryHostIsASettingWithAnHttpsDefault)
{
    CAppSettings settings;
    // Read before any service setting is changed, so these are the built-in values.
    const CAlbumCoverServices defaults = CAlbumCoverServices::FromSettings(settings);
    EXPECT_EQ(defaults.catalogueKey, QStringLiteral("4QHPK9TWMN2DLRJ5GUY6"));
    for (const QString& host : {defaults.catalogueSites[0], defaults.catalogueSites[5], defaults.imageSearchHost,
                                defaults.lyricsHost, media::ServiceSetting(media::kMakerSite)})
        EXPECT_TRUE(host.startsWith(QStringLiteral("https://"))) << host.toStdString();

    kvtest::CLocalHttpServer server;
    server.Route("/downloads.aspx", kvtest::CHttpReply::Text("<version>2.24</version>"));
    const QString local = server.Url(QString());
    // SetServiceSetting is not given the settings object, yet the one made above must see the new
    // values. Both therefore have to work on the same stored settings.
    for (const media::CServiceSetting& s : media::kCatalogueSites)
        ASSERT_TRUE(media::SetServiceSetting(s, local));
    for (const media::CServiceSetting& s : {media::kImageSearchHost, media::kLyricsHost, media::kMakerSite})
        ASSERT_TRUE(media::SetServiceSetting(s, local));
    ASSERT_TRUE(media::SetServiceSetting(media::kCatalogueKey, QStringLiteral("MINE")));
    const CAlbumCoverServices set = CAlbumCoverServices::FromSettings(settings);
    EXPECT_EQ(set.catalogueSites[3], local);
    EXPECT_EQ(set.lyricsHost, local);
    EXPECT_EQ(set.catalogueKey, QStringLiteral("MINE"));
    // Built without an address, the check has to take the site from the setting changed above. The
    // single request on the local server proves that it did, and a page naming the current version
    // 2.24 counts as up to date.
    CUpdateCheck check;
    EXPECT_EQ(check.CheckNow(), CUpdateCheck::EResult::UpToDate);
    EXPECT_EQ(server.RequestCount("/downloads.aspx"), 1);
}

} // namespace
