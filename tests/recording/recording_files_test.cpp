// Finding recordings in the recording folder and deleting them: walks over a small tree with hidden entries, a
// link loop and pictures, and deletes into the test HOME's trash.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "recording/dir_walk.h"
#include "recording/recording_dir_walk.h"
#include "recording/recycle_bin.h"
#include "tests/support/temp_home.h"

namespace {

// Builds a small tree of one-byte files under the test HOME and checks which files a directory
// walk reports, which names count as pictures, and what a delete leaves in the tree and in the
// trash. SetUp writes the tree through Touch, which makes the parent folders first because opening
// a file for writing does not create them. CCountingWalk records what the walk's callbacks
// deliver. Relative then turns absolute paths into sorted relative ones, so the expected lists do
// not depend on the order in which a folder is read.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList Relative(const QString& root, const QStringList& paths)
{
    QStringList out;
    for (const QString& path : paths)
        out.append(QDir(root).relativeFilePath(path));
    // The sort is case-sensitive, capitals first, so expected lists must put "Top Song.mp3" before
    // "a.png.mp3".
    out.sort();
    return out;
}

class CCountingWalk : public CDirWalk
{
public:
    // Negative means no limit. The file is appended before the count is compared, so with 2 the
    // first call returns true (1 < 2) and the second returns false, leaving two files seen.
    int m_stopAfter = -1;
    QStringList m_seen;
    QStringList m_folders;

protected:
    bool OnFile(const QFileInfo& file) override
    {
        // The walk's current folder ends in a slash, which absolutePath() leaves off.
        EXPECT_EQ(GetCurrentFolder(), file.absolutePath() + "/");
        m_seen.append(file.absoluteFilePath());
        return m_stopAfter < 0 || m_seen.size() < m_stopAfter;
    }
    void OnDirectory(const QString& folder) override { m_folders.append(folder); }
};

// The recording folder of these tests: a tree with hidden entries, pictures and a link back to its top.
class RecordingFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = kvtest::CurrentHome() + "/Music/WexlaRadio";
        for (const char* name : {"Top Song.mp3", "a.png.mp3", "cover.PNG", "Jazz/Blue SONG.ogg",
                                 "Jazz/deep/x/song3.MP3", "Jazz/.hidden song.mp3", ".secret/song4.mp3", "Rock/readme"})
            Touch(m_root + "/" + name);
        // Made after the files, because Jazz/deep exists only once song3.MP3 has been written. A
        // walk that kept following the link would go through Jazz/deep/loop/Jazz/deep/loop without
        // end.
        ASSERT_TRUE(QFile::link(m_root, m_root + "/Jazz/deep/loop"));
    }

    QString m_root;
};

} // namespace

TEST_F(RecordingFiles, WalkSkipsHiddenEntriesEndsLinkLoopsAndKeepsTheCurrentDirectory)
{
    const QString before = QDir::currentPath();
    CCountingWalk walk;
    ASSERT_TRUE(walk.Walk(m_root, QString(), true));
    // The current directory belongs to the whole process, so a walk that changed it would shift
    // every relative path used elsewhere.
    EXPECT_EQ(QDir::currentPath(), before);
    // Eight files were written; the two hidden ones drop out, one by its own name and one by its
    // folder's, and the link adds no second sighting of the other six.
    EXPECT_EQ(Relative(m_root, walk.m_seen),
              QStringList({"Jazz/Blue SONG.ogg", "Jazz/deep/x/song3.MP3", "Rock/readme", "Top Song.mp3", "a.png.mp3",
                           "cover.PNG"}));
    EXPECT_EQ(walk.GetFileCount(), 6);
    EXPECT_FALSE(walk.m_folders.contains(m_root + "/.secret"));

    CCountingWalk flat;
    // The space after the semicolon must not become part of the second mask. Without recursion,
    // Jazz/Blue SONG.ogg stays out although "*.ogg" fits it.
    ASSERT_TRUE(flat.Walk(m_root, QStringLiteral("*.mp3; *.ogg"), false));
    EXPECT_EQ(Relative(m_root, flat.m_seen), QStringList({"Top Song.mp3", "a.png.mp3"}));

    CCountingWalk stopped;
    stopped.m_stopAfter = 2;
    // Stopping early from OnFile still counts as a successful walk; false is what a missing folder
    // or a plain file as the root gives.
    ASSERT_TRUE(stopped.Walk(m_root, QStringLiteral("*.*"), true));
    EXPECT_EQ(stopped.m_seen.size(), 2);

    EXPECT_FALSE(CCountingWalk().Walk(m_root + "/missing", QString(), true));
    EXPECT_FALSE(CCountingWalk().Walk(m_root + "/Rock/readme", QString(), true));
}

TEST_F(RecordingFiles, RecordingWalkFindsNamesAtEveryDepthWhateverTheCase)
{
    CRecordingDirWalk walk(QStringLiteral("song"));
    ASSERT_TRUE(walk.Walk(m_root, QString(), true));
    EXPECT_EQ(Relative(m_root, walk.GetFiles()),
              QStringList({"Jazz/Blue SONG.ogg", "Jazz/deep/x/song3.MP3", "Top Song.mp3"}));

    // Pictures are told by their last extension alone.
    CRecordingDirWalk all(QString{});
    // An empty search text excludes no name, so only the picture rule is left: cover.PNG goes and
    // a.png.mp3 stays.
    ASSERT_TRUE(all.Walk(m_root, QString(), false));
    EXPECT_EQ(Relative(m_root, all.GetFiles()), QStringList({"Top Song.mp3", "a.png.mp3"}));
}

TEST(RecordingPictures, FinalExtensionDecides)
{
    const struct
    {
        const char* path;
        bool picture;
    } cases[] = {{"a.png.mp3", false}, {"cover.JPG", true},         {"x/y.ico", true},
                 {"gif", false},       {"folder.bmp/z.ogg", false}, {"pic.Gif", true}};
    // "gif" has no dot and so no extension, and the dot in "folder.bmp/z.ogg" belongs to the
    // folder, not to the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsPictureFile(QString::fromUtf8(c.path)), c.picture);
    }
}

TEST_F(RecordingFiles, DeleteMovesFilesAndFoldersIntoTheTrash)
{
    const QString trash = kvtest::CurrentHome() + "/.local/share/Trash";
    ASSERT_TRUE(DeleteToRecycleBin(m_root + "/Top Song.mp3", true));
    EXPECT_FALSE(QFile::exists(m_root + "/Top Song.mp3"));
    EXPECT_TRUE(QFile::exists(trash + "/files/Top Song.mp3"));
    EXPECT_TRUE(QFile::exists(trash + "/info/Top Song.mp3.trashinfo"));

    ASSERT_TRUE(DeleteToRecycleBin(m_root + "/Rock", true));
    // The folder moves as one item under its own name, with its contents still inside.
    EXPECT_TRUE(QFileInfo(trash + "/files/Rock/readme").isFile());

    QString error;
    EXPECT_FALSE(DeleteToRecycleBin(m_root + "/gone.mp3", true, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RecordingFiles, OnlyNoUndoDeletesForGoodAndShiftDecidesNothing)
{
    const QString trash = kvtest::CurrentHome() + "/.local/share/Trash";
    ASSERT_TRUE(DeleteToRecycleBin(m_root + "/Jazz", false));
    EXPECT_FALSE(QFile::exists(m_root + "/Jazz"));
    // The link inside pointed at the top: deleting the folder removed the link, not what it pointed at.
    EXPECT_TRUE(QFile::exists(m_root + "/Top Song.mp3"));

    // Shift held while an undoable delete runs (a menu item chosen with Shift down): still the trash.
    QWindow window;
    window.show();
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    // Guards the test itself: if Qt did not see Shift as held, the delete below would prove
    // nothing.
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    // The result is kept and checked only after the key is released; a failing ASSERT here would
    // leave the test with Shift still down.
    const bool deleted = DeleteToRecycleBin(m_root + "/Top Song.mp3", true);
    QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(QFile::exists(m_root + "/Top Song.mp3"));
    EXPECT_TRUE(QFile::exists(trash + "/files/Top Song.mp3"));
}

TEST_F(RecordingFiles, WithoutATrashTheFileStaysAndTheReasonIsGiven)
{
    // A trash folder that cannot be made: its place is taken by a plain file.
    const QString share = kvtest::CurrentHome() + "/.local/share";
    QDir().mkpath(share);
    Touch(share + "/Trash");
    QString error;
    EXPECT_FALSE(DeleteToRecycleBin(m_root + "/a.png.mp3", true, &error));
    // An undoable delete must not fall back to removing the file for good when the trash cannot be
    // used.
    EXPECT_TRUE(QFile::exists(m_root + "/a.png.mp3"));
    EXPECT_FALSE(error.isEmpty());
}
