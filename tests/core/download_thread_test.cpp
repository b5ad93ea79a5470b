#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include "core/net/file_download_thread.h"
#include "core/net/http_download_thread.h"
#include "core/net/inet.h"
#include "core/net/inet_prompts.h"
#include "tests/support/local_http_server.h"

using kvtest::CHttpReply;

namespace {

class CSilentPrompts : public CInetPrompts
{
public:
    void ShowError(const QString&, const QString&) override { ++errors; }
    std::atomic<int> errors{0};
};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

    CFileDownloadThread toCache;
    toCache.SetUrl(server.Url("/logos/radio.png"));
    EXPECT_EQ(RunToEnd(toCache), 0);
    const QString cached = toCache.GetFileName();
    EXPECT_TRUE(cached.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                  + "/WexlaRadio/"));
    EXPECT_TRUE(cached.endsWith("_radio.png"));
    EXPECT_EQ(ReadFile(cached), "PNG");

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
    for (const QString url : {"http://host/a/..", "http://host/", "http://host/x%2F..%2F..%2Fetc%2Fpasswd",
                              "http://host/we:ird*name?.mp3"}) {
        const QString path = CFileDownloadThread::CacheFilePath(url);
        EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
        EXPECT_FALSE(path.mid(folder.size()).contains('/')) << path.toStdString();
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
    thread.SetRequestBody("s=session&a[0]=Artist");
    EXPECT_EQ(RunToEnd(thread), 0);
    EXPECT_EQ(thread.Client().GetPageText(), QStringLiteral("OK\n\u2713"));
    EXPECT_EQ(server.Requests().at(0).method, "POST");
    EXPECT_EQ(server.Requests().at(0).body, "s=session&a[0]=Artist");

    CHttpDownloadThread failing;
    failing.Client().SetPrompts(prompts);
    failing.SetUrl(server.Url("/gone"));
    EXPECT_EQ(RunToEnd(failing), 1);
    EXPECT_EQ(failing.GetResult(), 1);
    EXPECT_EQ(prompts->errors, 1); // its error box is on
}

} // namespace
