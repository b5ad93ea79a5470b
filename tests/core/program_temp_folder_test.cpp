// The program's temporary folder is the user's own: never a name in a shared folder someone else made first or
// pointed elsewhere with a link.
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "core/system/file_paths.h"
#include "core/system/program_temp_folder.h"
#include "tests/support/temp_home.h"

namespace {

// Uses lstat, so a link reports its own mode and not that of its target. The mask keeps the
// permission and special bits and drops the file type; -1 means the path could not be examined.
int ModeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A file that cannot be opened reads as empty, so the tests compare with content that is not
// empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder with a file in it, for a link to point at: whatever the program does, it stays as it was.
QString MakeVictim(const QString& home)
{
    const QString victim = home + QStringLiteral("/victim");
    QDir().mkpath(victim);
    QFile canary(victim + QStringLiteral("/canary"));
    // The file is closed, and its text written out, when canary goes out of scope at the return.
    canary.open(QIODevice::WriteOnly);
    canary.write("kept");
    return victim;
}

} // namespace

TEST(ProgramTempFolder, TheRuntimeFolderHoldsItPrivateAndALinkThereIsNotFollowed)
{
    const QString home = kvtest::CurrentHome();
    const QString runtime = home + QStringLiteral("/runtime/");
    const QString folder = GetProgramTempFolder();
    EXPECT_EQ(folder, runtime + QStringLiteral("WexlaRadio/"));
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_TRUE(IsPrivateFolder(folder));
    // The expected path is built from the canonical folder, since the function gives the path with
    // links resolved.
    EXPECT_EQ(GetTempFilePath(QStringLiteral("kv_1.tmp")), QDir(folder).canonicalPath() + QStringLiteral("/kv_1.tmp"));

    // Opened up by someone: made private again before use.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(GetProgramTempFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700);

    // A link in its place: a folder of this run elsewhere, and the link's target untouched.
    const QString victim = MakeVictim(home);
    // The real folder has to go first, because a link cannot be made under a name that is taken.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The link is named without the slash at the end; with it the path would mean what the link
    // leads to.
    ASSERT_TRUE(QFile::link(victim, runtime + QStringLiteral("WexlaRadio")));
    const QString fresh = GetProgramTempFolder();
    EXPECT_TRUE(fresh.startsWith(home + QStringLiteral("/tmp/WexlaRadio-"))) << fresh.toStdString();
    EXPECT_TRUE(IsPrivateFolder(fresh));
    // The choice is remembered: a second call must return the folder already made and not another
    // one.
    EXPECT_EQ(GetProgramTempFolder(), fresh) << "the same folder for the whole run";
    RemoveProgramTempFolder();
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // Had the removal followed the link, the canary would be missing from this list.
    EXPECT_EQ(QDir(victim).entryList(QDir::Files), QStringList{QStringLiteral("canary")});
}

TEST(ProgramTempFolder, WithoutARuntimeFolderEachRunMakesAFreshOne)
{
    const QString home = kvtest::CurrentHome();
    const QString victim = MakeVictim(home);
    // What the shared folder held before: a name taken by a link (another user's, or left by a root run).
    ASSERT_TRUE(QFile::link(victim, home + QStringLiteral("/tmp/WexlaRadio")));
    // Three values that cannot serve as a runtime folder: empty, not absolute, and absolute but
    // not there.
    for (const char* runtime : {"", "relative/runtime", "/nonexistent/runtime"}) {
        SCOPED_TRACE(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        const QString folder = GetProgramTempFolder();
        EXPECT_TRUE(folder.startsWith(home + QStringLiteral("/tmp/WexlaRadio-"))) << folder.toStdString();
        EXPECT_EQ(ModeOf(folder), 0700);
        // Without this the folder remembered from one round would answer the next, and the new
        // value would never be looked at.
        RemoveProgramTempFolder();
    }
    // A runtime folder others may enter is not the user's own.
    QDir().mkpath(home + QStringLiteral("/open"));
    // Gives mode 0705: the owner has full access, but others may list and enter the folder, and
    // that rules it out.
    QFile::setPermissions(home + QStringLiteral("/open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/open")).constData(), 1);
    const QString first = GetProgramTempFolder();
    EXPECT_TRUE(first.startsWith(home + QStringLiteral("/tmp/WexlaRadio-"))) << first.toStdString();
    RemoveProgramTempFolder();
    const QString second = GetProgramTempFolder();
    // The name differs each time, so a folder put under the old name after its removal is not
    // picked up.
    EXPECT_NE(second, first) << "a folder removed is made anew, never taken back by its name";
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(ReadAll(victim + QStringLiteral("/canary")), "kept");
    RemoveProgramTempFolder();
}

TEST(ProgramTempFolder, AFileWrittenInPlaceReplacesALinkInsteadOfWritingThroughIt)
{
    const QString home = kvtest::CurrentHome();
    const QString victim = MakeVictim(home);
    // The folder is returned with a slash at its end, so a file name can be added directly.
    const QString page = GetProgramTempFolder() + QStringLiteral("countries.html");
    // The page's name now leads to the canary. Opening it for writing in the usual way would
    // overwrite the canary's text, while replacing the name leaves it alone.
    ASSERT_TRUE(QFile::link(victim + QStringLiteral("/canary"), page));
    QString error;
    ASSERT_TRUE(WriteFileInPlace(page, "<html/>", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(page).isSymLink());
    EXPECT_EQ(ReadAll(page), "<html/>");
    EXPECT_EQ(ReadAll(victim + QStringLiteral("/canary")), "kept");
    EXPECT_EQ(ModeOf(page), 0600);
    // Hidden files are listed too, so a leftover with a leading dot would also be seen.
    EXPECT_EQ(QDir(GetProgramTempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"countries.html"})
        << "no half-written file left beside it";

    // The folder does not exist, so the write fails, and the error text begins with the path for
    // the user to see.
    EXPECT_FALSE(WriteFileInPlace(home + QStringLiteral("/nowhere/page.html"), "x", &error));
    EXPECT_TRUE(error.startsWith(home + QStringLiteral("/nowhere/page.html"))) << error.toStdString();
}

TEST(FilePaths, ControlCharactersAreFoundAndShown)
{
    // Codes below 32 are shown as the picture at U+2400 plus the code, so a line feed, 0x0A,
    // becomes U+240A. Delete has its own picture, U+2421, and the range from 0x80 has none, so
    // 0x85 becomes the replacement character. Letters with accents and the long dash are not
    // control characters.
    const struct
    {
        QString text;
        bool has;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain name.mp3"), false, QStringLiteral("plain name.mp3")},
        {QStringLiteral("Björk – Jóga"), false, QStringLiteral("Björk – Jóga")},
        {QStringLiteral("cut") + QChar(0) + QStringLiteral("here"), true, QStringLiteral("cut\u2400here")},
        {QStringLiteral("two\nlines"), true, QStringLiteral("two\u240Alines")},
        {QStringLiteral("tab\there"), true, QStringLiteral("tab\u2409here")},
        {QStringLiteral("del") + QChar(0x7F), true, QStringLiteral("del\u2421")},
        {QStringLiteral("c1") + QChar(0x85), true, QStringLiteral("c1\uFFFD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(HasControlCharacters(c.text), c.has);
        EXPECT_EQ(ShowControlCharacters(c.text), c.shown);
    }
}
