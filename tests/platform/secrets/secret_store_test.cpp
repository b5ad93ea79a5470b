/*
 * Writes, reads and removes secrets by key, then looks at the file behind the store for its path,
 * permission bits and raw bytes. The tests name the file-only backend, apart from the last, which
 * takes the default one with the D-Bus session removed. The secrets live in the file and not in
 * the store object, so separate objects, also on different threads, see the same ones. Several
 * checks need a home folder without an earlier secrets file, as they expect a key or the file to
 * be absent at first.
 */
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "platform/secrets/secret_store.h"
#include "tests/support/temp_home.h"

namespace {

// Returns the permission bits without the file type, so the result compares directly with an octal
// mode. A missing file gives 0, which fails a comparison with 0600.
unsigned FileMode(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SecretStore, TheFileLivesInTheUsersWexlaSoftConfigFolder)
{
    // The expected path is built from the home folder the test runs with, so no real user's folder
    // is named.
    EXPECT_EQ(CSecretStore::FallbackFilePath(), kvtest::CurrentHome() + "/.config/WexlaSoft/secrets.json");
}

TEST(SecretStore, FileKeepsWhatWasWritten)
{
    CSecretStore store(CSecretStore::Backend::FileOnly);
    // A key that was never written gives no value, which is different from an empty secret.
    EXPECT_FALSE(store.Read("ProxyPassword").has_value());
    ASSERT_TRUE(store.Write("ProxyPassword", "s3cret"));
    EXPECT_EQ(store.Read("ProxyPassword"), QString("s3cret"));
    ASSERT_TRUE(store.Write("ProxyPassword", "changed"));
    EXPECT_EQ(store.Read("ProxyPassword"), QString("changed"));
    EXPECT_TRUE(QFile::exists(CSecretStore::FallbackFilePath()));
    // Another store object reads the same file.
    EXPECT_EQ(CSecretStore(CSecretStore::Backend::FileOnly).Read("ProxyPassword"), QString("changed"));
}

TEST(SecretStore, FileIsReadableByTheUserAlone)
{
    CSecretStore store(CSecretStore::Backend::FileOnly);
    // The slash is an ordinary character of the key.
    ASSERT_TRUE(store.Write("LastFM/SessionKey", "abc"));
    EXPECT_EQ(FileMode(CSecretStore::FallbackFilePath()), 0600u);

    // A file someone opened up is narrowed again by the next write.
    QFile::setPermissions(CSecretStore::FallbackFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(store.Write("LastFM/SessionKey", "def"));
    EXPECT_EQ(FileMode(CSecretStore::FallbackFilePath()), 0600u);
}

TEST(SecretStore, RemoveTakesOneKeyAndTheLastTakesTheFile)
{
    CSecretStore store(CSecretStore::Backend::FileOnly);
    ASSERT_TRUE(store.Write("FTP/home", "one"));
    ASSERT_TRUE(store.Write("FTP/work", "two"));
    EXPECT_TRUE(store.Remove("FTP/home"));
    EXPECT_FALSE(store.Read("FTP/home").has_value());
    EXPECT_EQ(store.Read("FTP/work"), QString("two"));
    // The raw bytes are searched, because a removed secret must leave the file and not merely
    // become unreachable. Neither the other key nor its value contains "one", so a match could
    // only be the old secret.
    EXPECT_FALSE(FileBytes(CSecretStore::FallbackFilePath()).contains("one"));
    // Removing a key that is not there counts as success, so callers need not check first.
    EXPECT_TRUE(store.Remove("FTP/missing"));
    EXPECT_TRUE(store.Remove("FTP/work"));
    EXPECT_FALSE(QFile::exists(CSecretStore::FallbackFilePath()));
}

TEST(SecretStore, UnicodeAndAwkwardSecretsComeBackUnchanged)
{
    CSecretStore store(CSecretStore::Backend::FileOnly);
    const QStringList secrets = {
        QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd"),                            // Latin-1 range
        QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81 \xD0\xBF\xD0\xB0\xD1\x80"), // CJK and Cyrillic
        QString::fromUtf8("\xF0\x9F\x8E\xB5 outside the BMP"),                  // a surrogate pair in UTF-16
        QStringLiteral("quote \" backslash \\ newline \n tab \t"),
        QString(QChar(0)) + QStringLiteral("nul inside"),
        QString(),
    };
    // Everything is written before anything is read, so each write also has to preserve the
    // secrets stored earlier. The keys hold a letter outside ASCII, which tests their encoding
    // too.
    for (int i = 0; i < secrets.size(); ++i)
        ASSERT_TRUE(store.Write(QStringLiteral("Station/%1/\u00e9").arg(i), secrets[i]));
    for (int i = 0; i < secrets.size(); ++i)
        EXPECT_EQ(store.Read(QStringLiteral("Station/%1/\u00e9").arg(i)), secrets[i]) << i;
    // The empty secret is there, not missing.
    EXPECT_TRUE(store.Read(QStringLiteral("Station/%1/\u00e9").arg(secrets.size() - 1)).has_value());
}

TEST(SecretStore, AnEmptyKeyIsRefused)
{
    CSecretStore store(CSecretStore::Backend::FileOnly);
    EXPECT_FALSE(store.Write(QString(), "x"));
    EXPECT_FALSE(store.Read(QString()).has_value());
    // A refused write must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(CSecretStore::FallbackFilePath()));
}

TEST(SecretStore, AnUnreadableFileHoldsNoSecretAndIsReplacedOnWrite)
{
    const QString path = CSecretStore::FallbackFilePath();
    // Opening a file for writing does not create its folder, and no store has written here yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    CSecretStore store(CSecretStore::Backend::FileOnly);
    EXPECT_FALSE(store.Read("ProxyPassword").has_value());
    // Content that cannot be parsed must not block later writes: the new secret replaces it.
    ASSERT_TRUE(store.Write("ProxyPassword", "new"));
    EXPECT_EQ(store.Read("ProxyPassword"), QString("new"));
}

TEST(SecretStore, WritesFromSeveralThreadsAreAllKept)
{
    // A write has to read the file, add one key and save it whole. Two such rounds that overlap
    // would lose a key, and each thread has its own store object, so the objects must share their
    // locking. All 40 keys are checked at the end.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop variable changes while the
        // threads run.
        threads.emplace_back([t] {
            CSecretStore store(CSecretStore::Backend::FileOnly);
            for (int i = 0; i < 10; ++i)
                store.Write(QStringLiteral("k%1-%2").arg(t).arg(i), QStringLiteral("v%1").arg(i));
        });
    }
    // All writers have to be done before the check, and destroying a thread that was not joined
    // would end the process.
    for (auto& thread : threads)
        thread.join();
    CSecretStore store(CSecretStore::Backend::FileOnly);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(store.Read(QStringLiteral("k%1-%2").arg(t).arg(i)), QStringLiteral("v%1").arg(i));
}

// As on CI: no D-Bus session, so the keyring answers with an error at once and the file keeps the secret.
TEST(SecretStore, WithoutAKeyringTheFileKeepsTheSecret)
{
    // Never reach a developer's real keyring from a test.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DISPLAY");
    const auto start = std::chrono::steady_clock::now();
    CSecretStore store;
    ASSERT_TRUE(store.Write("ProxyPassword", QString::fromUtf8("k\xC3\xA9y")));
    EXPECT_EQ(store.Read("ProxyPassword"), QString::fromUtf8("k\xC3\xA9y"));
    EXPECT_EQ(FileMode(CSecretStore::FallbackFilePath()), 0600u);
    EXPECT_TRUE(store.Remove("ProxyPassword"));
    EXPECT_FALSE(store.Read("ProxyPassword").has_value());
    // The limit catches a store that waits for an absent keyring to time out instead of going to
    // the file at once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}
