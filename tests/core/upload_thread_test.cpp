// The FTP upload against a loopback FTP server: files arrive byte for byte, refused connections are retried, a name
// ending in "/" makes a folder, Cancel during the copy or the retry wait fails the upload and leaves nothing behind,
// and the password shows nowhere. The server is plain FTP, as a user's "ftp://" server setting asks for.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/net/core_messages.h"
#include "core/net/upload_thread.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_ftp_server.h"

using kvtest::CLocalFtpServer;

namespace {

// The status window of an upload: keeps every line and the end; may act on a line.
class CUploadWatch
{
public:
    // The handler takes the line from the message data as a QString, and any_cast throws if the
    // data holds another type. A status message with wParam 1 goes to the first list and one with
    // another value to the second.
    CUploadWatch()
        : m_target([this](const win::Message& msg) {
            if (msg.message == core::UM_FTP_STATUS) {
                const QString text = std::any_cast<QString>(msg.data);
                (msg.wParam == 1 ? first : second).append(text);
                // The line is stored before the callback runs, and the callback runs inside the
                // message handler, so a test can cancel the upload while it is still going on.
                if (onLine)
                    onLine(text);
            } else if (msg.message == core::UM_FTP_DONE) {
                done = true;
                uploaded = msg.wParam == 1;
            }
            return win::LRESULT(0);
        })
    {
    }

    // Returns true once the end message has come in, whether the upload succeeded or not; the
    // outcome is in uploaded. False means the upload did not start or did not end in time. Since
    // done is not reset, each upload needs a watch of its own.
    bool Run(CUploadThread& upload, int timeoutMs = 60000)
    {
        // The window must be known before the start, or the first status lines would have nowhere
        // to go.
        upload.SetStatusWindow(m_target.GetSafeHwnd());
        if (!upload.StartUpload())
            return false;
        return kvtest::RunEventsUntil([this] { return done; }, timeoutMs);
    }

    QStringList first;
    QStringList second;
    bool done = false;
    bool uploaded = false;
    std::function<void(const QString&)> onLine;

private:
    // Declared last, so it is built after the members its handler writes and destroyed before
    // them. The handler holds this, so a watch must stay where it was built.
    win::CFunctionTarget m_target;
};

void Configure(CUploadThread& upload, const CLocalFtpServer& server, const QString& localPath, const QString& name)
{
    CUploadSetup& setup = upload.Setup();
    setup.server = server.Server();
    setup.port = server.Port();
    setup.userName = CLocalFtpServer::User();
    setup.password = CLocalFtpServer::Password();
    setup.caFile = server.CaFile();
    setup.localPath = localPath;
    setup.remoteName = name;
    // One second keeps the retry tests short. A test that needs another delay must set it after
    // this call.
    setup.retryDelaySeconds = 1;
}

QByteArray RandomBytes(qsizetype size)
{
    // The array starts with undefined content, so the loop has to write each byte. The upper bound
    // of bounded() is excluded, which gives 0 to 255, zero bytes and line ends included.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Returns the full path. The file is closed as the function returns, so the bytes are flushed
// before the caller hands the path to an upload.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

} // namespace

TEST(UploadThread, FilesArriveByteForByteAndThePasswordShowsNowhere)
{
    // Plain FTP as the server setting can ask for it, and FTPS with the server's certificate checked (active mode
    // asked for: an encrypted session connects passively all the same).
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "FTPS" : "FTP");
        // Each mode gets a fresh server, which then takes both files.
        CLocalFtpServer server({.tls = tls});
        ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
        QTemporaryDir local;
        // Two full blocks and the empty read; three full blocks and a short one.
        for (const qsizetype size : {qsizetype(8192), qsizetype(4096 * 3 + 1)}) {
            SCOPED_TRACE(size);
            const QByteArray bytes = RandomBytes(size);
            // The size in the name, as in logo_8192.png, keeps the second upload from meeting the
            // file of the first, both locally and on the server.
            const QString name = QStringLiteral("logo_%1.png").arg(size);
            CUploadThread upload;
            Configure(upload, server, WriteFile(local, name, bytes), name);
            CUploadWatch watch;
            ASSERT_TRUE(watch.Run(upload));
            EXPECT_TRUE(watch.uploaded) << upload.GetResultText().toStdString();
            EXPECT_EQ(upload.GetResultText(), QStringLiteral("\"%1\" successfully uploaded.").arg(name));
            EXPECT_EQ(upload.GetFileSize(), size);
            QFile arrived(QDir(server.Root()).filePath(name));
            ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
            EXPECT_EQ(arrived.readAll(), bytes);
            // The last progress line shows the full size twice, since arg() fills both places
            // marked %2: for the smaller file it ends in "(8192 of 8192  bytes transferred)", with
            // two spaces.
            EXPECT_TRUE(watch.first.contains(
                QStringLiteral("%1 (%2 of %2  bytes transferred)").arg(upload.Setup().localPath).arg(size)));
            EXPECT_EQ(watch.first.last(), QStringLiteral("Finished"));
            // Both lists and the result text are searched as one string, so the password turning
            // up in any of them fails the test.
            const QString everything = (watch.first + watch.second).join('\n') + upload.GetResultText();
            EXPECT_FALSE(everything.contains(CLocalFtpServer::Password()));
        }
    }
}

TEST(UploadThread, RefusedConnectionIsRetriedAndTwoRefusalsFail)
{
    QTemporaryDir local;
    const QString path = WriteFile(local, "logo.png", RandomBytes(100));
    {
        // One refusal uses up attempt 1 of 2, so the second attempt gets through and the upload
        // still succeeds.
        CLocalFtpServer server({.refuseConnections = 1});
        ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
        CUploadThread upload;
        Configure(upload, server, path, QStringLiteral("logo.png"));
        CUploadWatch watch;
        ASSERT_TRUE(watch.Run(upload));
        EXPECT_TRUE(watch.uploaded) << upload.GetResultText().toStdString();
        EXPECT_TRUE(watch.first.contains(QStringLiteral("Failed to connect to ftp://127.0.0.1 (Attempt 1 of 2)")));
        EXPECT_TRUE(watch.second.contains(QStringLiteral("Retrying after 1 seconds...")));
        EXPECT_TRUE(watch.first.contains(QStringLiteral("Connecting to ftp://127.0.0.1 (Attempt 2 of 2)")));
    }
    {
        // Two refusals use up both attempts.
        CLocalFtpServer server({.refuseConnections = 2});
        ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
        CUploadThread upload;
        Configure(upload, server, path, QStringLiteral("logo.png"));
        CUploadWatch watch;
        // A failed upload sends its end message too, so Run returns true here and the failure
        // shows in uploaded.
        ASSERT_TRUE(watch.Run(upload));
        EXPECT_FALSE(watch.uploaded);
        EXPECT_TRUE(upload.HasFailed());
        // The library's own message for the second refusal.
        EXPECT_FALSE(upload.GetResultText().isEmpty());
        EXPECT_NE(upload.GetResultText(), QStringLiteral("Internal Error!"));
        EXPECT_NE(upload.GetResultText(), QStringLiteral("Upload Cancelled"));
        EXPECT_FALSE(QFile::exists(QDir(server.Root()).filePath("logo.png")));
    }
}

TEST(UploadThread, NameEndingInSlashCreatesTheFolderOnly)
{
    CLocalFtpServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    CUploadThread upload;
    // The local path does not exist, so success shows that no local file is needed when the name
    // asks for a folder. The name has two levels, and both have to be made.
    Configure(upload, server, QStringLiteral("/nonexistent/never-read.png"), QStringLiteral("stations/logos/"));
    CUploadWatch watch;
    ASSERT_TRUE(watch.Run(upload));
    EXPECT_TRUE(watch.uploaded) << upload.GetResultText().toStdString();
    // No file was read, so the size stays at -1 rather than 0, which would mean an empty file.
    EXPECT_EQ(upload.GetFileSize(), -1);
    const QDir folder(QDir(server.Root()).filePath("stations/logos"));
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.isEmpty());
}

TEST(UploadThread, CancelDuringTheCopyFailsAndLeavesNoFile)
{
    // The slow server and the 24 MiB file together keep the copy going long enough for the cancel
    // to land in the middle of it.
    CLocalFtpServer server({.slowUploads = true, .tls = true});
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    QTemporaryDir local;
    const QString path = WriteFile(local, "big.png", QByteArray(24 * 1024 * 1024, 'x'));
    CUploadThread upload;
    Configure(upload, server, path, QStringLiteral("big.png"));
    CUploadWatch watch;
    // Cancels at the first progress line, when the copy has begun. Later progress lines may call
    // Cancel again.
    watch.onLine = [&](const QString& line) {
        if (line.contains(QLatin1String("bytes transferred")))
            upload.Cancel();
    };
    ASSERT_TRUE(watch.Run(upload));
    EXPECT_FALSE(watch.uploaded);
    EXPECT_EQ(upload.GetResultText(), QStringLiteral("Upload Cancelled"));
    EXPECT_FALSE(QFile::exists(QDir(server.Root()).filePath("big.png")));
}

TEST(UploadThread, CancelEndsTheWaitBetweenAttempts)
{
    CLocalFtpServer server({.refuseConnections = 2});
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    QTemporaryDir local;
    CUploadThread upload;
    Configure(upload, server, WriteFile(local, "logo.png", "png"), QStringLiteral("logo.png"));
    // Ten minutes is far more than the 120 seconds Run waits below, so the test can only pass if
    // Cancel cuts the wait short. It is set after Configure, which writes 1.
    upload.Setup().retryDelaySeconds = 600;
    CUploadWatch watch;
    watch.onLine = [&](const QString& line) {
        // The whole line has to match, so the countdown lines such as "Retrying after 1
        // seconds..." do not trigger the cancel.
        if (line == QLatin1String("Retrying"))
            upload.Cancel();
    };
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(watch.Run(upload, 120000));
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_EQ(upload.GetResultText(), QStringLiteral("Upload Cancelled"));
}
