#include <cerrno>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "core/system/error_message.h"
#include "core/system/file_paths.h"
#include "core/system/message_box.h"
#include "tests/support/temp_home.h"

TEST(FilePaths, MakeSafeFileName)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"  AC/DC: Back?in*Black  ", "ACDC BackinBlack"},
        {"Björk – Jóga", "Björk  Jóga"},
        {"a\tb|c\"d<e>f", "abcdef"},
        {"漢語 𠀀 Русский", "漢語 𠀀 Русский"},
        {"Track_01-final.mp3", "Track_01-final.mp3"},
        {"../../etc/passwd", "....etcpasswd"},
        {"", "_"},
        {" ?* ", "_"},
        {".", "_"},
        {" .. ", "_"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        QString name = QString::fromUtf8(c.in);
        MakeSafeFileName(name);
        EXPECT_EQ(name, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(FilePaths, TrailingSeparatorTemporaryAndResolvedPaths)
{
    for (const auto& [in, out] : {std::pair{"a", "a/"}, {"a/", "a/"}, {"C:\\x\\", "C:\\x\\"}, {"", "/"}}) {
        QString path = in;
        AddTrailingBackslash(path);
        EXPECT_EQ(path, out);
    }

    const QString home = kvtest::CurrentHome();
    QString resolved;
    EXPECT_EQ(GetTempFilePath("kv_1.tmp"), QDir(home + "/tmp").canonicalPath() + "/kv_1.tmp");
    ASSERT_TRUE(QFile::link(home + "/tmp", home + "/link"));
    const int length = ResolveShellPath(home + "/link/../tmp", resolved);
    EXPECT_EQ(length, resolved.size());
    EXPECT_EQ(resolved, QDir(home + "/tmp").canonicalPath());
    EXPECT_EQ(ResolveShellPath(home + "/nowhere", resolved), 0);
    EXPECT_TRUE(resolved.isEmpty());

    QDir(home + "/tmp").removeRecursively();
    EXPECT_EQ(GetTempFilePath("kv_1.tmp"), "") << "no temporary folder, no path";
}

TEST(ErrorMessage, TextsComposeThePrefixAndTheSystemText)
{
    EXPECT_EQ(FormatErrorText("Cannot save /x/y", ENOENT), "Cannot save /x/y\nNo such file or directory");
    EXPECT_EQ(FormatErrorText(QString(), EACCES), "Permission denied");
    QString text = "Before. ";
    FormatSystemError(text, "Loading", ENOSPC);
    EXPECT_EQ(text, "Before. Loading\nNo space left on device");

    QStringList shown;
    EMessageBoxIcon icon = EMessageBoxIcon::None;
    const MessageBoxSink previous = SetMessageBoxSink([&](const QString& t, EMessageBoxIcon i) {
        shown << t;
        icon = i;
        return 1;
    });
    errno = EISDIR;
    EXPECT_EQ(ShowErrorMessageBox(0, "Registry"), 1);
    SetMessageBoxSink(previous);
    EXPECT_EQ(shown, QStringList{"Registry\nIs a directory"}) << "code 0 is the thread's last error";
    EXPECT_EQ(icon, EMessageBoxIcon::Error);
}
