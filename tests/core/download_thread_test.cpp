/*
 * Runs the download threads against a local HTTP server and checks what they leave behind: the
 * exit code, the result, and the file or the page text. A thread gets its URL and options first,
 * is then started and waited for, and is questioned only after it has ended. The last test needs
 * neither thread nor server: it hands byte counts and seconds to the progress calculation and
 * compares the rate and the time left.
 */
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/net/file_download_thread.h"
#include "core/net/http_download_thread.h"
#include "core/net/inet.h"
#include "core/net/inet_prompts.h"
#include "core/net/inet_request.h"
#include "tests/support/local_http_server.h"

using kvtest::CHttpReply;

namespace {

// Stands in for the error box and counts the calls. The counter is atomic because the client works
// on the download thread while the test reads it from its own.
class CSilentPrompts : public CInetPrompts
{
public:
    void ShowError(const QString&, const QString&) override { ++errors; }
    std::atomic<int> errors{0};
};

// A file that cannot be opened gives empty bytes, so a missing download shows up as a content
// mismatch.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The wait has a limit, so a download that hangs fails the check instead of blocking the test run.
int RunToEnd(CThreadImpl& thread)
{
    EXPECT_TRUE(thread.Start());
    EXPECT_TRUE(thread.WaitForThread(10000));
    return thread.ExitCode();
}

TEST(FileDownloadThread, DownloadsIntoTheFileOrTheCacheAndReportsFailure)
{
    kvtest::CLocalHttpServer server;
    server.Route("/logos/radio.png", CHttpReply::Text("PNG", "image/png"));
    QTemporaryDir dir;

    CFileDownloadThread toFile;
    toFile.SetUrl(server.Url("/logos/radio.png"));
    toFile.SetFileName(dir.filePath("logo.png"));
    EXPECT_EQ(RunToEnd(toFile), 0);
    EXPECT_EQ(toFile.GetResult(), 0);
    EXPECT_EQ(ReadFile(dir.filePath("logo.png")), "PNG");

    // With no file name set, the thread picks a path in the cache folder itself; GetFileName tells
    // which one after the run.
    CFileDownloadThread toCache;
    toCache.SetUrl(server.Url("/logos/radio.png"));
    EXPECT_EQ(RunToEnd(toCache), 0);
    const QString cached = toCache.GetFileName();
    EXPECT_TRUE(
        cached.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/WexlaRadio/"));
    EXPECT_TRUE(cached.endsWith("_radio.png"));
    EXPECT_EQ(ReadFile(cached), "PNG");

    // A failed request must give 1 both with a target file and with the cache path.
    for (const QString& file : {dir.filePath("missing"), QString()}) {
        CFileDownloadThread missing;
        missing.SetUrl(server.Url("/nothing.png"));
        missing.SetFileName(file);
        EXPECT_EQ(RunToEnd(missing), 1);
        EXPECT_EQ(missing.GetResult(), 1);
    }
}

TEST(FileDownloadThread, CacheNamesStayInsideTheCacheFolder)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/WexlaRadio/";
    // The last URL parts are awkward as file names: "..", nothing at all, slashes written as %2F,
    // and a name with a colon and an asterisk.
    for (const QString url : {"http://host/a/..", "http://host/", "http://host/x%2F..%2F..%2Fetc%2Fpasswd",
                              "http://host/we:ird*name?.mp3"}) {
        const QString path = CFileDownloadThread::CacheFilePath(url);
        EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
        EXPECT_FALSE(path.mid(folder.size()).contains('/')) << path.toStdString();
        // Section 1 onwards is what follows the first underscore, the part taken from the URL.
        EXPECT_NE(path.mid(folder.size()).section('_', 1), "..");
    }
}

TEST(HttpDownloadThread, PostsOnItsThreadAndLeavesThePageInItsClient)
{
    kvtest::CLocalHttpServer server;
    server.Route("/submit", CHttpReply::Text("OK\n\xE2\x9C\x93", "text/plain"));
    auto prompts = std::make_shared<CSilentPrompts>();

    CHttpDownloadThread thread;
    thread.Client().SetPrompts(prompts);
    thread.SetUrl(server.Url("/submit"));
    // Setting a body is what turns the request into a POST, as the server's record shows below.
    thread.SetRequestBody("s=session&a[0]=Artist");
    EXPECT_EQ(RunToEnd(thread), 0);
    // The three bytes E2 9C 93 are UTF-8 for U+2713, so the page text must be decoded and not
    // taken byte by byte.
    EXPECT_EQ(thread.Client().GetPageText(), QStringLiteral("OK\n\u2713"));
    EXPECT_EQ(server.Requests().at(0).method, "POST");
    EXPECT_EQ(server.Requests().at(0).body, "s=session&a[0]=Artist");

    CHttpDownloadThread failing;
    failing.Client().SetPrompts(prompts);
    failing.SetUrl(server.Url("/gone"));
    EXPECT_EQ(RunToEnd(failing), 1);
    EXPECT_EQ(failing.GetResult(), 1);
    // Both threads share these prompts, so a count of 1 also means that the successful download
    // reported nothing.
    EXPECT_EQ(prompts->errors, 1); // its error box is on
}

} // namespace

// The time left follows the rate at every piece: a download that slows below 1 KB/s must not keep the estimate of
// its faster start.
TEST(DownloadProgress, TimeLeftFollowsTheRateAlsoWhenItSlowsBelowOneKilobyte)
{
    const struct
    {
        const char* what;
        // The rate is thisRunBytes / seconds in KB/s, and the time left is (totalBytes -
        // doneBytes) / rate. For the slowed download 101 KB / 200 s = 0.505 KB/s, and 899 / 0.505
        // is about 1780 s, or 29 min 40 s. For the resumed one 100 / 10 = 10 KB/s, and the 400 KB
        // left take 40 s.
        qint64 doneBytes, thisRunBytes, totalBytes, seconds;
        double rate;
        int hours, minutes, secondsLeft;
    } steps[] = {
        // 1000 KB file: 100 KB in 1 s leaves 900 KB at 100 KB/s.
        {"fast start", 100 * 1024, 100 * 1024, 1000 * 1024, 1, 100.0, 0, 0, 9},
        // Then it nearly stops: 101 KB after 200 s is about 0.5 KB/s, 899 KB left take about half an hour.
        {"slowed down", 101 * 1024, 101 * 1024, 1000 * 1024, 200, 0.505, 0, 29, 40},
        // A resumed part counts as done but not into this run's rate.
        {"resumed", 600 * 1024, 100 * 1024, 1000 * 1024, 10, 10.0, 0, 0, 40},
        // Unknown size: no estimate, the rate still shows.
        {"unknown size", 300 * 1024, 300 * 1024, 0, 3, 100.0, 0, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        CDownloadProgress progress;
        UpdateDownloadProgress(progress, step.doneBytes, step.thisRunBytes, step.totalBytes, step.seconds, true);
        EXPECT_NEAR(progress.rate, step.rate, 0.01);
        EXPECT_EQ(progress.hoursLeft, step.hours);
        EXPECT_EQ(progress.minutesLeft, step.minutes);
        EXPECT_EQ(progress.secondsLeft, step.secondsLeft);
    }

    // One record through the whole download, as the client keeps it.
    CDownloadProgress kept;
    UpdateDownloadProgress(kept, 100 * 1024, 100 * 1024, 1000 * 1024, 1, false);
    // The second call has to replace the 9 seconds estimated by the first one in the same record.
    UpdateDownloadProgress(kept, 101 * 1024, 101 * 1024, 1000 * 1024, 200, true);
    EXPECT_EQ(kept.minutesLeft, 29);
    EXPECT_TRUE(kept.text.contains("0.5 KB/s")) << kept.text.toStdString();
}
