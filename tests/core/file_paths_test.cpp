/*
 * Checks the helpers that make names and paths fit for the file system and those that compose
 * error texts. Names lose forbidden characters and are cut by their length in UTF-8 bytes, paths
 * get a trailing separator or have their links resolved, and error texts join a prefix with the
 * system's message. Most tests walk a table of inputs and expected results. The last one replaces
 * the global message box sink and has to put the old one back.
 */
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
    // Forbidden characters are dropped without a substitute, which is why two spaces remain where
    // the dash stood in "Björk – Jóga". Spaces at the ends are trimmed. A result that is empty,
    // "." or ".." becomes "_", while "..." is an ordinary name and stays.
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

TEST(FilePaths, LongNamesAreCutToFitTheFileSystem)
{
    const QString japanese = QString(99, QChar(0x65E5));                     // 297 bytes in UTF-8
    const QString wide = QString::fromUtf8("\xF0\xA0\x80\x80").repeated(80); // four bytes each
    // Hangul written as conjoining letters: each syllable is two letters that make one character together.
    const QString syllables = (QString(QChar(0x1100)) + QChar(0x1161)).repeated(100);
    const struct
    {
        const char* what;
        QString in;
        qsizetype reserved; // an extension the caller appends
        QString kept;       // the name's start that must stay
        QString end;        // what it must end with
    } cases[] = {
        {"japanese title, extension appended", "Tone C - " + japanese, 4, "Tone C - " + japanese.left(10), ""},
        {"own extension kept", japanese + ".mp3", 0, japanese.left(10), ".mp3"},
        {"letters beyond the first plane stay whole", wide, 4, wide.left(2), ""},
        {"syllables stay whole", syllables, 4, syllables.left(4), QString(QChar(0x1161))},
        {"ascii", QString(300, u'a') + ".ogg", 0, "aaaa", ".ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString name = c.in;
        MakeSafeFileName(name, c.reserved);
        const qsizetype bytes = name.toUtf8().size();
        // Room is left for the extension and the "(n)" of a unique name.
        EXPECT_LE(bytes + c.reserved + kUniqueNumberBytes, kMaxFileNameBytes);
        // The widest unit that must stay whole is a syllable of two letters with three bytes each,
        // 6 bytes together, so a tight cut leaves at most 5 bytes unused.
        EXPECT_GT(bytes + c.reserved + kUniqueNumberBytes, kMaxFileNameBytes - 7) << "cut no further than needed";
        EXPECT_TRUE(name.startsWith(c.kept));
        EXPECT_TRUE(name.endsWith(c.end));
        EXPECT_EQ(name.toUtf8(), QString::fromUtf8(name.toUtf8()).toUtf8()) << "no broken character";
        // A high surrogate at the end would mean that a four-byte character was split between its
        // two UTF-16 units.
        EXPECT_FALSE(name.back().isHighSurrogate());
        if (name.startsWith(QChar(0x1100))) {
            EXPECT_EQ(name.size() % 2, 0) << "no syllable cut in half";
        }
    }
    // A short name is left as it was.
    QString shortName = QStringLiteral("Artist - Title");
    MakeSafeFileName(shortName, 4);
    EXPECT_EQ(shortName, QStringLiteral("Artist - Title"));
}

TEST(FilePaths, TrailingSeparatorAndResolvedPaths)
{
    // A backslash at the end counts as a separator too, so nothing is added after it; the empty
    // path becomes "/".
    for (const auto& [in, out] : {std::pair{"a", "a/"}, {"a/", "a/"}, {"C:\\x\\", "C:\\x\\"}, {"", "/"}}) {
        QString path = in;
        AddTrailingBackslash(path);
        EXPECT_EQ(path, out);
    }

    const QString home = kvtest::CurrentHome();
    QString resolved;
    ASSERT_TRUE(QFile::link(home + "/tmp", home + "/link"));
    const int length = ResolveShellPath(home + "/link/../tmp", resolved);
    EXPECT_EQ(length, resolved.size());
    // The expected path is made canonical as well, because the home folder may itself lie behind a
    // link.
    EXPECT_EQ(resolved, QDir(home + "/tmp").canonicalPath());
    // A path that does not exist gives length 0 and clears the result left by the call before.
    EXPECT_EQ(ResolveShellPath(home + "/nowhere", resolved), 0);
    EXPECT_TRUE(resolved.isEmpty());
}

TEST(ErrorMessage, TextsComposeThePrefixAndTheSystemText)
{
    EXPECT_EQ(FormatErrorText("Cannot save /x/y", ENOENT), "Cannot save /x/y\nNo such file or directory");
    // Without a prefix there is no line break either.
    EXPECT_EQ(FormatErrorText(QString(), EACCES), "Permission denied");
    QString text = "Before. ";
    // The message is appended, so text already in the string stays in front.
    FormatSystemError(text, "Loading", ENOSPC);
    EXPECT_EQ(text, "Before. Loading\nNo space left on device");

    QStringList shown;
    EMessageBoxIcon icon = EMessageBoxIcon::None;
    // The sink refers to the local variables above, so it must be replaced before they go out of
    // scope. Its return value 1 is what ShowErrorMessageBox passes on.
    const MessageBoxSink previous = SetMessageBoxSink([&](const QString& t, EMessageBoxIcon i) {
        shown << t;
        icon = i;
        return 1;
    });
    // Set directly before the call, since other library calls in between could change errno.
    errno = EISDIR;
    EXPECT_EQ(ShowErrorMessageBox(0, "Registry"), 1);
    SetMessageBoxSink(previous);
    EXPECT_EQ(shown, QStringList{"Registry\nIs a directory"}) << "code 0 is the thread's last error";
    EXPECT_EQ(icon, EMessageBoxIcon::Error);
}
