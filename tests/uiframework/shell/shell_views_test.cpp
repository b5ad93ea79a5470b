// The shell views' companions on real files: the item menu's verbs (numbered from 1, help texts, Escape runs
// nothing), the drop effects the keys choose and where a drop may land, the details' columns, and the rules every
// file command keeps (nothing overwritten, new names taken exclusively, a recording file left alone).
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "recording/recording_files.h"
#include "tests/support/prompt_log.h"
#include "uiframework/shell/ie_shell_drag_drop.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_context_menu.h"
#include "uiframework/shell/shell_details.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/widget_ids.h"

using namespace shell;
using namespace shellui;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShellViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
        m_previous = SetUserPrompts(m_prompts);
        ASSERT_TRUE(m_dir.isValid());
        m_root = QDir::cleanPath(m_dir.path());
        QDir(m_root).mkdir(QStringLiteral("Folder"));
        WriteFile(Path("a.mp3"), "first");
        WriteFile(Path("b.mp3"), "second");
    }
    void TearDown() override
    {
        SetUserPrompts(m_previous);
        SetRecordingFilesQuery({});
    }

    QString Path(const char* name) const { return m_root + u'/' + QString::fromUtf8(name); }

    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previous;
    QTemporaryDir m_dir;
    QString m_root;
};

} // namespace

// Verb n answers to id n + 1; every verb has a help text for the status bar; Escape chooses nothing and runs
// nothing; the "New" submenu adds nothing.
TEST_F(ShellViews, ItemMenuVerbsHelpTextsAndEscape)
{
    CShellPidl pidl;
    CShellFolderPtr folder = pidl.BindToFolderByPath(m_root);
    ASSERT_TRUE(folder);
    CShellContextMenu menu;
    QMenu popup;
    popup.addAction(QStringLiteral("Owner"));
    menu.QueryMenu(QString(), {CItemIdList::FromItems({"a.mp3"})}, folder, &popup, 1);
    QList<int> ids;
    for (QAction* action : popup.actions())
        if (!action->isSeparator())
            ids << int(GetActionCommandId(action));
    EXPECT_EQ(ids, QList<int>({0, 1, 2, 3, 4, 5})); // the owner's item first
    for (int id = 1; id <= 5; ++id) {
        QString text;
        EXPECT_TRUE(menu.GetHelpText(id, text)) << id;
        EXPECT_FALSE(text.isEmpty());
    }
    QString text;
    EXPECT_FALSE(menu.GetHelpText(0, text));
    EXPECT_FALSE(menu.InvokeCommand(0));
    EXPECT_FALSE(menu.InvokeCommand(kLastVerbId));
    EXPECT_EQ(menu.GetPaths(), QStringList({Path("a.mp3")}));

    // Hovering Rename puts its help text into the status bar; Escape then closes the menu.
    QString status;
    const StatusTextHandler before = SetMainStatusTextHandler([&](const QString& text, int) { status = text; });
    QTimer::singleShot(100, [&popup] {
        for (QAction* action : popup.actions())
            if (GetActionCommandId(action) == win::UINT(kFirstVerbId + kVerbRename))
                popup.setActiveAction(action);
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    EXPECT_EQ(menu.TrackMenu(&popup, nullptr, QPoint(10, 10)), 0);
    SetMainStatusTextHandler(before);
    EXPECT_EQ(status, GetLangManager().GetPrompt(QString::fromLatin1(L_SHELL_VERB_RENAME)));
    EXPECT_TRUE(QFile::exists(Path("a.mp3")));
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());

    // Several items: no Rename and no Open Containing Folder.
    QMenu several;
    menu.QueryMenu(QString(), {CItemIdList::FromItems({"a.mp3"}), CItemIdList::FromItems({"b.mp3"})}, folder, &several,
                   0);
    ids.clear();
    for (QAction* action : several.actions())
        if (!action->isSeparator())
            ids << int(GetActionCommandId(action));
    EXPECT_EQ(ids, QList<int>({1, 4, 5}));
    QMenu none;
    menu.AddNewMenu(folder->GetIDList(), &none, 0);
    EXPECT_TRUE(none.actions().isEmpty());
}

// The keys choose the effect; a drop on a folder row or the empty area lands, on a file row it is refused; a
// link drop makes a symbolic link; no folder and no item answers false.
TEST_F(ShellViews, DropEffectsFollowTheKeysAndLandOnlyInFolders)
{
    struct Case
    {
        bool control;
        bool shift;
        unsigned effect;
    };
    for (const Case c : {Case{true, true, DROPEFFECT_LINK}, Case{true, false, DROPEFFECT_COPY},
                         Case{false, true, DROPEFFECT_MOVE}, Case{false, false, 7u}}) {
        SCOPED_TRACE(testing::Message() << c.control << c.shift);
        EXPECT_EQ(DropEffectForKeys(c.control, c.shift), c.effect);
    }

    QTemporaryDir outside;
    const QString source = outside.path() + QStringLiteral("/dropped.mp3");
    WriteFile(source, "dropped");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    CShellPidl pidl;
    CShellFolderPtr folder = pidl.BindToFolderByPath(m_root);
    CIEShellDragDrop dragDrop;
    CShellDropInfo info{nullptr, {}, true, true, &data, 0};
    EXPECT_FALSE(dragDrop.DragOver(info, nullptr, CItemIdList()));
    ASSERT_TRUE(dragDrop.DragOver(info, folder, CItemIdList::FromItems({"a.mp3"})));
    EXPECT_EQ(info.effect, 0u);
    ASSERT_TRUE(dragDrop.Drop(info, folder, CItemIdList::FromItems({"Folder"})));
    EXPECT_EQ(info.effect, DROPEFFECT_LINK);
    EXPECT_TRUE(QFileInfo(Path("Folder/dropped.mp3")).isSymLink());

    info = {nullptr, {}, false, false, &data, 0};
    ASSERT_TRUE(dragDrop.Drop(info, folder, CItemIdList()));
    EXPECT_EQ(info.effect, DROPEFFECT_MOVE); // one file system
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(ReadFile(Path("dropped.mp3")), "dropped");
}

// Details come from the folder: the headings, a file's cell, shown by default; nothing without a folder.
TEST_F(ShellViews, DetailsAnswerOnlyWhenAttached)
{
    CShellDetails details;
    SHELLDETAILS cell;
    EXPECT_EQ(details.GetDetailsOf(nullptr, 0, cell), E_FAIL);
    EXPECT_FALSE(details.IsAttached());
    CShellPidl pidl;
    ASSERT_EQ(details.Attach(pidl.BindToFolderByPath(m_root)), S_OK);
    bool shown = false;
    ASSERT_EQ(details.GetDetailsOf(nullptr, 3, cell, &shown), S_OK);
    EXPECT_EQ(cell.str, u"Modified");
    EXPECT_TRUE(shown);
    const CItemIdList item = CItemIdList::FromItems({"a.mp3"});
    ASSERT_EQ(details.GetDetailsOf(&item, 1, cell), S_OK);
    EXPECT_EQ(cell.str, u"1 KB");
    int sort = -1;
    int display = -1;
    EXPECT_EQ(details.GetDefaultColumn(&sort, &display), S_OK);
    EXPECT_EQ(sort, 0);
    details.Release();
    EXPECT_EQ(details.GetDefaultColumn(&sort, &display), E_FAIL);
}

// Renames, copies and moves never overwrite; new items take the next free name and leave a taken one untouched;
// a file being recorded into is neither renamed, moved nor trashed, and each refusal says why.
TEST_F(ShellViews, FileCommandsNeverOverwriteAndLeaveRecordingsAlone)
{
    EXPECT_TRUE(RenameShellItem(Path("a.mp3"), QStringLiteral("b.mp3"), false).isEmpty());
    EXPECT_EQ(ReadFile(Path("a.mp3")), "first");
    EXPECT_EQ(ReadFile(Path("b.mp3")), "second");
    ASSERT_FALSE(m_prompts->m_texts.isEmpty());
    EXPECT_TRUE(m_prompts->m_texts.last().contains(QStringLiteral("b.mp3")));
    // Extensions hidden: the new name keeps the old extension.
    EXPECT_EQ(RenameShellItem(Path("a.mp3"), QStringLiteral("c"), true), Path("c.mp3"));
    EXPECT_TRUE(RenameShellItem(Path("c.mp3"), QStringLiteral("x/y"), false).isEmpty());

    WriteFile(Path("Folder/b.mp3"), "inside");
    EXPECT_EQ(TransferShellItems({Path("b.mp3")}, Path("Folder"), DROPEFFECT_COPY), 0);
    EXPECT_EQ(ReadFile(Path("Folder/b.mp3")), "inside");
    EXPECT_EQ(TransferShellItems({Path("Folder")}, Path("Folder"), DROPEFFECT_COPY), 0); // into itself

    WriteFile(Path("New File"), "kept");
    EXPECT_EQ(CreateNewShellItem(m_root, QStringLiteral("New File"), false), Path("New File2"));
    EXPECT_EQ(CreateNewShellItem(m_root, QStringLiteral("New File"), false), Path("New File3"));
    EXPECT_EQ(ReadFile(Path("New File")), "kept");
    EXPECT_EQ(CreateNewShellItem(m_root, QStringLiteral("New Folder"), true), Path("New Folder"));
    QString error;
    EXPECT_TRUE(
        CreateNewShellItem(m_root + QStringLiteral("/missing"), QStringLiteral("New File"), false, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    SetRecordingFilesQuery([this] { return QStringList{Path("c.mp3")}; });
    const int before = m_prompts->m_texts.size();
    EXPECT_TRUE(RenameShellItem(Path("c.mp3"), QStringLiteral("d.mp3"), false).isEmpty());
    EXPECT_EQ(TransferShellItems({Path("c.mp3")}, Path("Folder"), DROPEFFECT_MOVE), 0);
    EXPECT_EQ(DeleteShellItems({Path("c.mp3")}, false), 0);
    EXPECT_TRUE(QFile::exists(Path("c.mp3")));
    EXPECT_EQ(m_prompts->m_texts.size(), before + 3);
    for (int i = before; i < m_prompts->m_texts.size(); ++i)
        EXPECT_TRUE(m_prompts->m_texts.at(i).contains(QStringLiteral("being recorded"))) << i;
    // Its folder holds a recording too.
    EXPECT_EQ(DeleteShellItems({m_root}, false), 0);
}
