/*
 * Tests starting a program with a list of arguments, and listing and deleting a folder tree. The
 * program tests let /bin/sh check its own arguments and answer through the exit code. The tree
 * test puts a link inside the tree to show that neither listing nor deletion goes through it.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "core/system/folder_tree.h"
#include "core/system/run_program.h"
#include "tests/support/temp_home.h"

TEST(RunProgram, ArgumentsArriveAsTheyAreAndTheExitCodeComesBack)
{
    CRunProgramOptions wait;
    wait.wait = true;
    // Blanks, quotes and shell characters stay inside their one argument: no shell ever reads them.
    const QString odd = QStringLiteral("a \"b\" c; rm -rf $HOME `x`");
    // The shell takes the word after its script as $0, so the two odd texts are $1 and $2; 7 comes
    // back only if they arrived equal.
    EXPECT_EQ(RunProgram("/bin/sh", {"-c", "test \"$1\" = \"$2\" && exit 7", "sh", odd, odd}, wait), 7);
    EXPECT_EQ(RunProgram("/bin/sh", {"-c", "test $# = 1", "sh", odd}, wait), 0);
    EXPECT_EQ(RunProgram("/nonexistent/program", {}, wait), -1);
    EXPECT_EQ(RunProgram(QString(), {}), -1);
    EXPECT_EQ(RunProgram("/bin/true", {}), 0); // started, not waited for

    wait.waitLimitMs = 50; // the wait ends; the program runs on by itself
    // Running out of time gives the same -1 as a program that could not be started.
    EXPECT_EQ(RunProgram("/bin/sleep", {"5"}, wait), -1);
}

TEST(FolderTree, DeletesTheTreeButNeverWhatALinkInsideItPointsTo)
{
    const QString home = kvtest::CurrentHome();
    const QString tree = home + "/tree";
    ASSERT_TRUE(QDir().mkpath(tree + "/a/b"));
    ASSERT_TRUE(QDir().mkpath(home + "/elsewhere"));
    QFile keep(home + "/elsewhere/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(home + "/elsewhere", tree + "/a/link"));

    QStringList folders;
    QString error;
    ASSERT_TRUE(EnumerateSubfolders(error, tree, folders));
    EXPECT_EQ(folders.size(), 2) << folders.join(", ").toStdString(); // a and a/b, not the link

    EXPECT_TRUE(DeleteFolderTree(error, tree)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(home + "/elsewhere/keep.txt"));

    // The tree is already gone, and a missing folder is an error, not a silent success.
    EXPECT_FALSE(DeleteFolderTree(error, tree));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DeleteFolderTree(error, QString()));
    EXPECT_EQ(error, "CDiskObject internal error");
}
