// Last.fm: both handshakes against a stand-in service on loopback that checks the authentication token, the
// replies a log-in can get, the submissions the queue makes and what reaches the logs.
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/lastfm.h"
#include "media/md5_checksum.h"
#include "media/song.h"
#include "media/track_process_queue_thread.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using kvtest::CFakeLastFm;
const QString kPasswordMd5 = kvtest::kLastFmPasswordMd5;

// Stands in for the message boxes, so that nothing waits for a person. The texts are kept for the
// tests to read, and questions are answered with Cancel.
class CBoxes : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon) override
    {
        m_texts << text;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString&, EQuestionButtons) override { return kAnswerCancel; }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
    QStringList m_texts;
};

// Answers with the account `answers` times, then cancels.
class CScriptedLogin : public ILastFmLoginPrompt
{
public:
    explicit CScriptedLogin(int answers, QString password)
        : m_answers(answers)
        , m_password(std::move(password))
    {
    }
    bool AskLastFmLogin(QString& user, QString& password, bool& save) override
    {
        // Counted before the limit is checked, so the cancelled call is included: with two answers
        // m_asked ends at 3.
        ++m_asked;
        if (m_asked > m_answers)
            return false;
        user = QStringLiteral("me");
        password = m_password;
        save = true;
        return true;
    }
    int m_answers;
    QString m_password;
    int m_asked = 0;
};

// Messages can arrive from the log-in and queue threads as well as from the test's own, so each
// append takes this lock.
std::mutex g_logLock;
QStringList g_logLines;
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard lock(g_logLock);
    g_logLines << text;
}

// SetUp catches the log and the message boxes; TearDown restores them and searches what was
// written for the session key and the password digest. A test that leaks either one fails there
// even when its own checks pass.
class LastFm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_logLines.clear();
        m_previousHandler = qInstallMessageHandler(CaptureLog);
        m_previousPrompts = SetUserPrompts(m_boxes);
    }
    void TearDown() override
    {
        // The handler must go before g_logLock is taken below. Were it still installed, a message
        // logged by Save on this thread would wait for a mutex that the thread already holds.
        qInstallMessageHandler(m_previousHandler);
        SetUserPrompts(m_previousPrompts);
        SetLastFmLoginPrompt(nullptr);
        // No key, token or digest in the application log, the scrobble log or the settings file.
        std::lock_guard lock(g_logLock);
        // Written out now, so that an account stored during the test is part of the file searched
        // below.
        ASSERT_TRUE(m_fake.m_settings.Save());
        QFile settingsFile(m_fake.m_settings.GetSettingsFilePath());
        ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
        g_logLines << QString::fromUtf8(settingsFile.readAll());
        QFile scrobbleLog(m_fake.m_settings.GetDataFolder() + QStringLiteral("dv_scrobble.txt"));
        // A test that writes no scrobble log has no such file, so a failed open is no error here.
        if (scrobbleLog.open(QIODevice::ReadOnly))
            g_logLines << QString::fromUtf8(scrobbleLog.readAll());
        for (const QString& line : g_logLines) {
            EXPECT_FALSE(line.contains("SESSIONKEY")) << line.toStdString();
            EXPECT_FALSE(line.contains(kPasswordMd5)) << line.toStdString();
        }
    }

    // A session logged in to the fake services; null when that failed.
    std::shared_ptr<CLastFm> LoggedIn()
    {
        auto lastFm = std::make_shared<CLastFm>(m_fake.m_settings);
        return lastFm->LastFMLogin(QStringLiteral("me"), kPasswordMd5, false, false) ? lastFm : nullptr;
    }

    // Built before SetUp runs. Its constructor points both hosts in m_settings at the local
    // server, so a CLastFm made from these settings talks to the fake.
    CFakeLastFm m_fake;
    std::shared_ptr<CBoxes> m_boxes = std::make_shared<CBoxes>();
    QtMessageHandler m_previousHandler = nullptr;
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The seconds decide whether the song is long enough to be submitted; the duration of 200 is what
// the start time checks subtract.
CSong Played(const QString& artist, int seconds)
{
    CSong song;
    song.SetArtist(artist);
    song.SetTitle(QStringLiteral("Title"));
    song.SetSecondsPlayed(seconds);
    song.SetDuration(200);
    song.SetScrobbleRequested(true);
    return song;
}

} // namespace

TEST(Md5Checksum, MeetsTheRfc1321Vectors)
{
    // The 62-byte text leaves no room in its 64-byte block for the padding byte and the 8-byte
    // length, and the 80-byte text is longer than a block, so hashing over several blocks is
    // covered too.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(CMD5Checksum::Md5Hex(text), QString::fromLatin1(digest)) << text;

    // A password beyond 16 bits hashes its real UTF-8 bytes.
    QString password = QStringLiteral("p\U0001F600");
    HashPasswordMd5(password);
    EXPECT_EQ(password, CMD5Checksum::Md5Hex("p\xF0\x9F\x98\x80"));
    // An empty password stays empty instead of becoming the digest of nothing; as a digest it
    // would no longer be recognised as a missing password at log-in.
    QString empty;
    HashPasswordMd5(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(LastFm, LoginPerformsBothHandshakes)
{
    CLastFm lastFm(m_fake.m_settings);
    ASSERT_TRUE(lastFm.LastFMLogin(QStringLiteral("me"), kPasswordMd5, false, false))
        << m_boxes->m_texts.join('\n').toStdString();
    const CLastFmSessionValues values = lastFm.GetSessionValues();
    EXPECT_EQ(values.radioKey, QStringLiteral("RADIOKEY"));
    EXPECT_EQ(values.scrobbleKey, QStringLiteral("SESSIONKEY"));
    // The service sends the now-playing address on the third line and the submission address on
    // the fourth, so a swap would show here.
    EXPECT_EQ(values.submissionUrl, m_fake.m_server.Url("/submit"));
    EXPECT_EQ(values.nowPlayingUrl, m_fake.m_server.Url("/np"));
    EXPECT_EQ(lastFm.GetLoginAttempts(), 1);

    const auto requests = m_fake.m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target,
              "/radio/handshake.php?version=1.4.2.58376&platform=win32&platformversion=Windows%20Vista&username=me"
              "&passwordmd5=" +
                  kPasswordMd5.toLatin1() + "&language=en&player=winamp");
    // Only the start can be compared, as t depends on the time and a on t. The fake has already
    // recomputed a and would have answered BADAUTH to a wrong one.
    EXPECT_TRUE(requests[1].target.startsWith("/?hs=true&p=1.2&c=tst&v=1.3.1.1&u=me&t="));

    lastFm.ResetLastFMSession();
    EXPECT_EQ(lastFm.GetLoginAttempts(), 0);
    EXPECT_TRUE(lastFm.GetScrobbleSessionKey().isEmpty());
}

TEST_F(LastFm, RefusedLoginsTellWhyAndBadAuthAsksAgainUntilCancel)
{
    const struct
    {
        const char* status;
        const char* box;
    } cases[] = {{"BANNED", "BANNED"}, {"BADTIME", "clock"}, {"FAILED Plugin bug", "FAILED Plugin bug"}};
    for (const auto& c : cases) {
        m_fake.m_status = c.status;
        m_boxes->m_texts.clear();
        CLastFm lastFm(m_fake.m_settings);
        EXPECT_FALSE(lastFm.LastFMLogin(QStringLiteral("me"), kPasswordMd5, false, false)) << c.status;
        ASSERT_EQ(m_boxes->m_texts.size(), 1) << c.status;
        EXPECT_TRUE(m_boxes->m_texts[0].contains(QString::fromLatin1(c.box))) << m_boxes->m_texts[0].toStdString();
        // The radio handshake has succeeded by the time the submission service refuses, so its key
        // stays while the scrobble key is empty.
        EXPECT_EQ(lastFm.GetSessionValues().radioKey, QStringLiteral("RADIOKEY")) << c.status;
        EXPECT_TRUE(lastFm.GetScrobbleSessionKey().isEmpty()) << c.status;
    }

    // A wrong password: the prompt is asked until the person cancels.
    m_fake.m_status = "OK";
    auto prompt = std::make_shared<CScriptedLogin>(2, QStringLiteral("wrong"));
    SetLastFmLoginPrompt(prompt);
    CLastFm lastFm(m_fake.m_settings);
    // The digest passed in fails, the two typed answers fail, and the third question is cancelled:
    // three attempts and three questions. BADAUTH comes from the fake's token check, as m_status
    // is OK.
    EXPECT_FALSE(lastFm.LastFMLogin(QStringLiteral("me"), CMD5Checksum::Md5Hex("wrong"), false, false));
    EXPECT_EQ(prompt->m_asked, 3);
    EXPECT_EQ(lastFm.GetLoginAttempts(), 3);

    // The right one typed at the prompt is kept, as its digest.
    auto right = std::make_shared<CScriptedLogin>(1, QStringLiteral("s3cret"));
    SetLastFmLoginPrompt(right);
    // With no account and the last argument true, the account comes from the prompt. The typed
    // password is hashed, and as the prompt set save, both values end up in the settings.
    EXPECT_TRUE(lastFm.LastFMLogin(QString(), QString(), false, true));
    EXPECT_EQ(m_fake.m_settings.GetLastFMUserName(), QStringLiteral("me"));
    EXPECT_EQ(m_fake.m_settings.GetLastFMPassword(), kPasswordMd5);
}

TEST_F(LastFm, NothingIsSentWithoutAnAccountUnlessAsked)
{
    CLastFm lastFm(m_fake.m_settings);
    EXPECT_FALSE(lastFm.LastFMLogin(QString(), kPasswordMd5, false, false));
    EXPECT_FALSE(lastFm.LastFMLogin(QStringLiteral("me"), QString(), false, false));
    // Asked, with nobody to ask: as a Cancel.
    EXPECT_FALSE(lastFm.LastFMLogin(QString(), QString(), false, true));
    // Neither handshake may go out: a missing account has to be noticed before the first request.
    EXPECT_TRUE(m_fake.m_server.Requests().empty());
}

TEST_F(LastFm, SubmissionsCarryTheSongAndShortOnesAreOnlyLogged)
{
    const auto lastFm = LoggedIn();
    ASSERT_TRUE(lastFm);
    CTrackProcessQueueThread queue(m_fake.m_settings, lastFm);

    // Thirty seconds is the shortest play that is submitted: 30 and 31 go out, 29 is only logged.
    // Scrobble is called directly, so each submission is done when the call returns.
    CSong radio = Played(QStringLiteral("Кино"), 30);
    radio.SetTrackAuth(QStringLiteral("ab12"));
    // The start time sent is the current time minus the 200 seconds of duration, not minus the 30
    // played. Two clock readings bracket the call, since the second may change during it: with
    // 1000 before and 1001 after, both 800 and 801 are right.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    queue.Scrobble(radio);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    queue.Scrobble(Played(QStringLiteral("Short"), 29));
    queue.Scrobble(Played(QStringLiteral("Plain"), 31));

    const auto requests = m_fake.m_server.Requests();
    std::vector<kvtest::CHttpRequestRecord> submissions;
    for (const auto& request : requests)
        if (request.path == "/submit")
            submissions.push_back(request);
    ASSERT_EQ(submissions.size(), 2u);
    const QList<QByteArray> fields = submissions[0].body.split('&');
    QList<QByteArray> keys;
    for (const QByteArray& field : fields)
        keys << field.left(field.indexOf('='));
    EXPECT_EQ(keys, (QList<QByteArray>{"s", "a[0]", "t[0]", "i[0]", "o[0]", "r[0]", "l[0]", "b[0]", "n[0]", "m[0]"}));
    EXPECT_EQ(fields[0], "s=SESSIONKEY");
    EXPECT_EQ(fields[1], "a[0]=%D0%9A%D0%B8%D0%BD%D0%BE");
    const qint64 start = fields[3].mid(5).toLongLong();
    EXPECT_GE(start, before - 200);
    EXPECT_LE(start, after - 200);
    // A track with an auth code is sent as L followed by that code, one without as a bare U, as
    // the second submission shows.
    EXPECT_EQ(fields[4], "o[0]=Lab12");
    EXPECT_EQ(fields[6], "l[0]=200");
    EXPECT_TRUE(submissions[1].body.contains("o[0]=U&"));

    // The lambda returns a value, so it has to use EXPECT_TRUE; ASSERT_TRUE works only in
    // functions that return void.
    const QStringList lines = [&] {
        QFile log(queue.GetScrobbleLogPath());
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Кино - Title - OK|"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" - Short - Title|"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Plain - Title - OK|")));

    // Each run starts the log anew.
    CTrackProcessQueueThread nextRun(m_fake.m_settings, lastFm);
    nextRun.Scrobble(Played(QStringLiteral("Next"), 40));
    QFile log(nextRun.GetScrobbleLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One line only: the three written by the first queue are gone.
    EXPECT_EQ(log.readAll().count('\n'), 1);
}

TEST_F(LastFm, ABadSessionResetsItAndTheSongGoesOutAfterTheNextLogin)
{
    const auto lastFm = LoggedIn();
    ASSERT_TRUE(lastFm);
    CTrackProcessQueueThread queue(m_fake.m_settings, lastFm);
    m_fake.m_submitReply = "BADSESSION\n";
    ASSERT_TRUE(queue.PushTrack(Played(QStringLiteral("Again"), 60), nullptr));
    // PushTrack hands the song to the queue's thread, so the test polls for the effect: the
    // BADSESSION answer empties the session key.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return lastFm->GetScrobbleSessionKey().isEmpty(); }, 20000));
    EXPECT_EQ(lastFm->GetLoginAttempts(), 0);

    // Set before the log-in, because the waiting song may go out as soon as there is a session
    // again.
    m_fake.m_submitReply = "OK\n";
    ASSERT_TRUE(lastFm->LastFMLogin(QStringLiteral("me"), kPasswordMd5, false, false));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_fake.m_server.RequestCount("/submit") == 2; }, 20000));
    // The request count says that the server was reached, not that its answer has been logged, so
    // the queue is stopped before the log is read.
    queue.StopTrackQueue();
    QFile log(queue.GetScrobbleLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Again - Title - BADSESSION|"));
    EXPECT_TRUE(text.contains("Again - Title - OK|"));
    EXPECT_FALSE(text.contains("SESSIONKEY"));
}

TEST_F(LastFm, NowPlayingNamesTheSongAndAlbum)
{
    const auto lastFm = LoggedIn();
    ASSERT_TRUE(lastFm);
    CTrackProcessQueueThread queue(m_fake.m_settings, lastFm);
    CSong song = Played(QStringLiteral("A&B"), 0);
    song.SetAlbum(QStringLiteral("Ü"));
    queue.SendNowPlaying(song);
    ASSERT_EQ(m_fake.m_server.RequestCount("/np"), 1);
    for (const auto& request : m_fake.m_server.Requests()) {
        if (request.path == "/np") {
            // The & in the artist must become %26 or it would start a new field, and Ü goes out as
            // its two UTF-8 bytes. The fields l, n and m are present though empty.
            EXPECT_EQ(request.body, "s=SESSIONKEY&a=A%26B&t=Title&b=%C3%9C&l=&n=&m=");
        }
    }
}

TEST_F(LastFm, ALogInShowsItsProgressAndIsBusyUntilItEndsWhateverTheOutcome)
{
    const QString loggingIn =
        FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_LOGGING_IN")), {QStringLiteral("me")});
    const QString verifying = GetLangManager().GetString(QStringLiteral("L_MESS_VERIFYING"));
    const struct
    {
        const char* name;
        const char* status;
        bool serviceDown;
        const char* user;
        bool result;
        QStringList texts;
    } cases[] = {
        {"accepted", "OK", false, "me", true, {loggingIn, verifying}},
        {"refused", "BANNED", false, "me", false, {loggingIn, verifying}},
        // Scrobbling never depends on the radio service.
        {"radio service down", "OK", true, "me", true, {loggingIn, verifying}},
        {"no account: nothing starts", "OK", false, "", false, {}},
    };
    QStringList texts;
    // The handler refers to the local list, so the previous one has to be put back before the test
    // ends.
    const StatusTextHandler previous = SetMainStatusTextHandler([&](const QString& text, int) { texts << text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        m_fake.m_status = c.status;
        m_fake.m_settings.SetLastFMRadioHost(c.serviceDown
                                                 ? QStringLiteral("http://127.0.0.1:%1").arg(kvtest::CIcecastFixture::FreePort())
                                                 : m_fake.m_server.Url(""));
        CLastFm lastFm(m_fake.m_settings);
        std::vector<bool> busy;
        lastFm.SetBusyHandler([&](bool on) { busy.push_back(on); });
        EXPECT_EQ(lastFm.LastFMLogin(QString::fromLatin1(c.user), kPasswordMd5, true, false), c.result);
        EXPECT_EQ(texts, c.texts);
        // Busy goes on once and off once, also after a refusal; without an account it is not
        // raised at all.
        const std::vector<bool> expectedBusy =
            QString::fromLatin1(c.user).isEmpty() ? std::vector<bool>{} : std::vector<bool>{true, false};
        EXPECT_EQ(busy, expectedBusy);
        if (c.serviceDown) {
            EXPECT_FALSE(lastFm.GetScrobbleSessionKey().isEmpty()) << "the submissions' session all the same";
        }
    }

    // From the connect worker the texts are handed to this thread.
    texts.clear();
    m_fake.m_status = "OK";
    m_fake.m_settings.SetLastFMRadioHost(m_fake.m_server.Url(""));
    m_fake.m_settings.SetLastFMUserName(QStringLiteral("me"));
    m_fake.m_settings.SetLastFMPassword(kPasswordMd5);
    CLastFm lastFm(m_fake.m_settings);
    lastFm.LoginFromSettings(false);
    lastFm.WaitForLogin();
    // The log-in has ended, but its texts were handed over to this thread and appear only when its
    // event loop runs, hence this wait after WaitForLogin.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return texts.size() == 2; }, 5000));
    EXPECT_EQ(texts, (QStringList{loggingIn, verifying}));
    SetMainStatusTextHandler(previous);
}

TEST_F(LastFm, TheFirstSongWaitsForTheLogInThatItsEndStarted)
{
    m_fake.m_settings.SetLastFMUserName(QStringLiteral("me"));
    m_fake.m_settings.SetLastFMPassword(kPasswordMd5);
    // A slow radio service keeps the log-in under way while the song reaches the queue.
    m_fake.m_radioDelayMs = 1500;
    auto lastFm = std::make_shared<CLastFm>(m_fake.m_settings);
    CTrackProcessQueueThread queue(m_fake.m_settings, lastFm);
    lastFm->LoginFromSettings(false);
    lastFm->LoginFromSettings(false); // asked again meanwhile: still one log-in
    EXPECT_TRUE(lastFm->IsLoginPending());
    // The song arrives while there is no session yet. The queue must hold it instead of dropping
    // it or logging a failure, so the log checked below starts with the OK line.
    ASSERT_TRUE(queue.PushTrack(Played(QStringLiteral("First"), 40), nullptr));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_fake.m_server.RequestCount("/submit") == 1; }, 20000));
    EXPECT_TRUE(m_fake.Submissions()[0].body.contains("&a[0]=First&"));
    // Two calls to LoginFromSettings gave one handshake: the second found the log-in pending and
    // started nothing.
    EXPECT_EQ(m_fake.m_server.RequestCount("/radio/handshake.php"), 1);
    queue.StopTrackQueue();
    EXPECT_TRUE(ReadAll(queue.GetScrobbleLogPath()).startsWith("First - Title - OK|"));

    // Stopping the queue ends a song's wait for a log-in: it is logged as not sent, and nothing hangs.
    m_fake.m_radioDelayMs = 3000;
    // Without the reset, the session from the first part would still be there and Late would have
    // nothing to wait for.
    lastFm->ResetLastFMSession();
    lastFm->LoginFromSettings(false);
    ASSERT_TRUE(queue.PushTrack(Played(QStringLiteral("Late"), 40), nullptr));
    // Gives the queue time to take the song and start waiting, well inside the 3000 ms that hold
    // the log-in back.
    kvtest::RunEventsFor(300);
    queue.StopTrackQueue();
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_EQ(m_fake.m_server.RequestCount("/submit"), 1);
    // The delay may still hold the log-in open, so the test waits for it before the fake service
    // goes away.
    lastFm->WaitForLogin();
}

TEST_F(LastFm, ASubmissionTheServiceDidNotTakeGoesOutAgainOnceItAnswersWithItsStartTime)
{
    const auto lastFm = LoggedIn();
    ASSERT_TRUE(lastFm);
    {
        // The fake's submit handler takes the same lock to pop a reply. The single 503 is used up
        // by the first submission; later ones get the OK of m_submitReply.
        std::lock_guard lock(m_fake.m_lock);
        kvtest::CHttpReply down;
        down.status = 503;
        m_fake.m_submitReplies.push_back(down);
    }
    CTrackProcessQueueThread queue(m_fake.m_settings, lastFm);
    ASSERT_TRUE(queue.PushTrack(Played(QStringLiteral("Kept"), 60), nullptr));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_fake.m_server.RequestCount("/submit") == 1; }, 20000));
    // About a second passes, so a start time computed afresh for the second try would differ from
    // the first one. It also lets the 503 be dealt with before the next song comes.
    kvtest::RunEventsFor(1000);
    ASSERT_TRUE(queue.PushTrack(Played(QStringLiteral("Next"), 60), nullptr));
    // The three requests are Kept answered with 503, Next accepted, then Kept again: the accepted
    // song is what brings the kept one out.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_fake.m_server.RequestCount("/submit") == 3; }, 20000));
    queue.StopTrackQueue();

    const auto submissions = m_fake.Submissions();
    ASSERT_EQ(submissions.size(), 3u);
    const auto field = [](const QByteArray& body, const QByteArray& key) {
        for (const QByteArray& item : body.split('&')) {
            if (item.startsWith(key + '='))
                return item.mid(key.size() + 1);
        }
        return QByteArray();
    };
    EXPECT_EQ(field(submissions[0].body, "a[0]"), "Kept");
    EXPECT_EQ(field(submissions[1].body, "a[0]"), "Next");
    EXPECT_EQ(field(submissions[2].body, "a[0]"), "Kept");
    // The resent song carries the start time of its first try, so the play is not moved to the
    // moment of the resend.
    EXPECT_EQ(field(submissions[2].body, "i[0]"), field(submissions[0].body, "i[0]"));
    const QByteArray log = ReadAll(queue.GetScrobbleLogPath());
    EXPECT_TRUE(log.contains("Kept - Title - OK|")) << log.toStdString();
    EXPECT_EQ(m_fake.m_server.RequestCount("/"), 1); // no new handshake was needed
}
