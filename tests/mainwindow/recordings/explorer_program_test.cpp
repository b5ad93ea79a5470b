// The recordings explorer of the real program, reached as a person reaches it (View > Recordings, the bar's
// buttons, the keys, the item and background menus) on a recording folder of real files: sox-made MP3s with
// TagLib tags, a sub-folder, a symbolic link, a dot file and a script. Opens are caught by the desktop's URL
// handler; boxes and questions by the program's prompts.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/system/file_paths.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/recordings/explorer_ctrl.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/support/tagged_audio.h"
#include "tests/support/test_mp3.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_item_model.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/shell_settings.h"

namespace {

constexpr int kWaitMs = 20000;

// Every local file the desktop is asked to open while it lives.
class CFileOpens : public QObject
{
    Q_OBJECT
public:
    CFileOpens() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~CFileOpens() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url; }
};

class ExplorerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        m_folder = QDir::cleanPath(streams::StreamSettings().GetRecordingPath());
        ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Jazz")));
        QString error;
        ASSERT_TRUE(kvtest::MakeTestMp3(Path("song.mp3"), 2, false, &error)) << error.toStdString();
        ASSERT_TRUE(kvtest::WriteTestTags(Path("song.mp3"), QStringLiteral("Explorer Artist"),
                                          QStringLiteral("Explorer Title"), {}, {}, &error))
            << error.toStdString();
        ASSERT_TRUE(QFile::copy(Path("song.mp3"), Path("other.mp3")));
        ASSERT_TRUE(QFile::copy(Path("song.mp3"), Path(".hidden.mp3")));
        ASSERT_TRUE(QFile::link(Path("song.mp3"), Path("link.mp3")));
        QFile script(Path("run.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$HOME/ran\"\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QString Path(const char* name) const { return m_folder + u'/' + QString::fromUtf8(name); }

    // The start ends by selecting the tree's first node, whose view is posted: a view chosen before it shows
    // would be undone by it.
    void Settle()
    {
        CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
        kvtest::RunEventsUntil([&] { return tree->GetSelectedItem() != nullptr; }, kWaitMs);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // View > Recordings, and the explorer once it lists the folder.
    CExplorerCtrl* OpenExplorer(int rows = 6)
    {
        Settle();
        if (!m_program.Choose(frame::ID_VIEW_RECORDINGS))
            return nullptr;
        CExplorerCtrl* explorer = m_program.Panel()->FindExplorer();
        if (!explorer || m_program.Panel()->GetCurrentView() != explorer)
            return nullptr;
        if (!kvtest::RunEventsUntil([&] { return Model(explorer)->ItemCount() == rows; }, kWaitMs)) {
            ADD_FAILURE() << Rows(explorer).join(',').toStdString() << " in " << Address(explorer).toStdString();
            return nullptr;
        }
        return explorer;
    }

    static CShellItemModel* Model(CExplorerCtrl* explorer) { return explorer->GetView()->GetModel(); }
    static QAbstractItemView* List(CExplorerCtrl* explorer) { return explorer->GetView()->GetListWindow(); }
    static QString Address(CExplorerCtrl* explorer)
    {
        return static_cast<QLineEdit*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_ADDRESS))->text();
    }

    // A click on the item's row, as a person selects it.
    static bool ClickItem(CExplorerCtrl* explorer, const QString& path)
    {
        const QModelIndex index = Model(explorer)->IndexOf(path);
        QAbstractItemView* list = List(explorer);
        if (!index.isValid() || !list)
            return false;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        list->setFocus();
        return list->currentIndex().row() == index.row();
    }

    static void Key(CExplorerCtrl* explorer, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(List(explorer), key, modifiers);
        QCoreApplication::processEvents();
    }

    bool WaitForAddress(CExplorerCtrl* explorer, const QString& text)
    {
        return kvtest::RunEventsUntil([&] { return Address(explorer) == text; }, kWaitMs);
    }

    static QStringList Rows(CExplorerCtrl* explorer)
    {
        QStringList names;
        CShellItemModel* model = Model(explorer);
        const QModelIndex root = List(explorer)->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        return names;
    }

    kvtest::CRunningProgram m_program;
    QString m_folder;
};

} // namespace

// View > Recordings shows the folder (the program's CoverArt folder beside ours, no dot file), its path in the address
// box; Enter on a folder, Backspace, a typed folder with Go, Up from "/" to Computer and the desktop, and the
// recording-folder button each move it.
TEST_F(ExplorerProgram, BrowsesTheRecordingFolderLikeAFileManager)
{
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    EXPECT_EQ(Address(explorer), m_folder);
    const QStringList listed{"CoverArt", "Jazz", "link.mp3", "other.mp3", "run.sh", "song.mp3"};
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Rows(explorer) == listed; }, kWaitMs))
        << Rows(explorer).join(',').toStdString();
    EXPECT_FALSE(m_program.Panel()->GetGenreTree()->isVisibleTo(m_program.Panel()));

    ASSERT_TRUE(ClickItem(explorer, Path("Jazz")));
    Key(explorer, Qt::Key_Return);
    EXPECT_TRUE(WaitForAddress(explorer, Path("Jazz")));
    Key(explorer, Qt::Key_Backspace);
    EXPECT_TRUE(WaitForAddress(explorer, m_folder));

    auto* address = static_cast<QLineEdit*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_ADDRESS));
    address->setText(QStringLiteral("/"));
    ASSERT_TRUE(
        kvtest::CRunningProgram::Click(static_cast<QToolButton*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_GO))));
    EXPECT_TRUE(WaitForAddress(explorer, QStringLiteral("/")));
    auto* up = static_cast<QToolButton*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_UP));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(up));
    EXPECT_TRUE(WaitForAddress(explorer, QStringLiteral("Computer")));
    EXPECT_TRUE(Rows(explorer).contains(QStringLiteral("/")));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(up));
    EXPECT_TRUE(WaitForAddress(explorer, QStringLiteral("Desktop")));
    EXPECT_TRUE(Rows(explorer).contains(QStringLiteral("Computer")));

    ASSERT_TRUE(kvtest::CRunningProgram::Click(
        static_cast<QToolButton*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_RECORDING_FOLDER))));
    EXPECT_TRUE(WaitForAddress(explorer, m_folder));
    EXPECT_TRUE(m_program.Prompts().m_texts.isEmpty()) << m_program.Prompts().m_texts.join('\n').toStdString();
}

// The tree's Recordings node shows the explorer too, on the recording folder.
TEST_F(ExplorerProgram, TheTreesRecordingsNodeShowsTheExplorer)
{
    Settle();
    CGenreTreeCtrl* tree = m_program.Panel()->GetGenreTree();
    const HTREEITEM node = tree->GetFixedNode(navtree::kKindRecordings);
    ASSERT_TRUE(node);
    tree->SelectItem(node);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CExplorerCtrl* explorer = m_program.Panel()->FindExplorer();
            return explorer && m_program.Panel()->GetCurrentView() == static_cast<QWidget*>(explorer);
        },
        kWaitMs));
    EXPECT_TRUE(WaitForAddress(m_program.Panel()->FindExplorer(), m_folder));
}

// F2 selects the name without its extension and renames; a taken name is refused with both files kept; Delete
// moves into the trash with its .trashinfo; Shift+Delete removes for good after the question; with the trash
// blocked the file stays with the reason.
TEST_F(ExplorerProgram, RenamesAndTrashesKeepingEveryFileSafe)
{
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
    Key(explorer, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr;
        },
        kWaitMs));
    EXPECT_EQ(editor->selectedText(), u"song");
    QTest::keyClicks(editor, QStringLiteral("tune"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return QFile::exists(Path("tune.mp3")); }, kWaitMs));
    EXPECT_FALSE(QFile::exists(Path("song.mp3")));

    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Model(explorer)->IndexOf(Path("tune.mp3")).isValid(); }, kWaitMs));
    ASSERT_TRUE(ClickItem(explorer, Path("other.mp3")));
    Key(explorer, Qt::Key_F2);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr;
        },
        kWaitMs));
    QTest::keyClicks(editor, QStringLiteral("tune"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_program.Prompts().m_texts.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(QFile::exists(Path("tune.mp3")));
    EXPECT_TRUE(QFile::exists(Path("other.mp3")));
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains(QStringLiteral("already taken")));

    const QString trash = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    ASSERT_TRUE(ClickItem(explorer, Path("other.mp3")));
    Key(explorer, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(Path("other.mp3")));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/other.mp3")));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/info/other.mp3.trashinfo")));

    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return !Model(explorer)->IndexOf(Path("other.mp3")).isValid(); }, kWaitMs));
    ASSERT_TRUE(ClickItem(explorer, Path("tune.mp3")));
    m_program.Prompts().m_answer = kAnswerYes;
    const int asked = m_program.Prompts().m_texts.size();
    Key(explorer, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(m_program.Prompts().m_texts.size(), asked + 1);
    EXPECT_FALSE(QFile::exists(Path("tune.mp3")));
    EXPECT_FALSE(QFile::exists(trash + QStringLiteral("/files/tune.mp3")));

    // A file where the trash would be: nothing can take the next one.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    QFile blocker(trash);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(ClickItem(explorer, Path("run.sh")));
    Key(explorer, Qt::Key_Delete);
    EXPECT_TRUE(QFile::exists(Path("run.sh")));
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains(QStringLiteral("run.sh")));
}

// A name pasted with a NUL or a line break is refused with a box that shows where they are; the file keeps its
// name, and no file is named after the part before the NUL.
TEST_F(ExplorerProgram, ANameWithANulOrALineBreakIsRefused)
{
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    const QString badNames[] = {QStringLiteral("tu") + QChar(0) + QStringLiteral("ne.mp3"),
                                QStringLiteral("two\nlines.mp3")};
    for (const QString& bad : badNames) {
        SCOPED_TRACE(bad.toStdString());
        ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
        Key(explorer, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] {
                editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return editor != nullptr;
            },
            kWaitMs));
        // As a paste puts it there.
        editor->selectAll();
        editor->insert(bad);
        ASSERT_EQ(editor->text(), bad);
        m_program.Prompts().m_texts.clear();
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_program.Prompts().m_texts.isEmpty(); }, kWaitMs));
        EXPECT_EQ(m_program.Prompts().m_texts.last(),
                  FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_SHELL_BAD_NAME")),
                                   {ShowControlCharacters(bad)}));
        EXPECT_TRUE(QFile::exists(Path("song.mp3")));
        EXPECT_FALSE(QFile::exists(Path("tu")));
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 5);
    }
}

// Enter opens a document by its type and never a script (the box says why); the panel's Play plays the selected
// MP3 with its tags and, on a folder, says no song is selected; Alt+Enter shows the file's size and type; the item
// menu leads with Play and runs nothing on Escape.
TEST_F(ExplorerProgram, OpensPlaysAndShowsProperties)
{
    CFileOpens opens;
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
    Key(explorer, Qt::Key_Return);
    ASSERT_EQ(opens.m_opened.size(), 1);
    EXPECT_EQ(opens.m_opened.front(), QUrl::fromLocalFile(Path("song.mp3")));

    ASSERT_TRUE(ClickItem(explorer, Path("run.sh")));
    Key(explorer, Qt::Key_Return);
    EXPECT_EQ(opens.m_opened.size(), 1);
    ASSERT_FALSE(m_program.Prompts().m_texts.isEmpty());
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains(QStringLiteral("never programs or scripts")));
    EXPECT_FALSE(QFile::exists(QDir::homePath() + QStringLiteral("/ran")));

    ASSERT_TRUE(ClickItem(explorer, Path("Jazz")));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(m_program.Panel()->GetPanelButton(PanelMsg::ID_PLAY)));
    EXPECT_EQ(m_program.Prompts().m_texts.last(),
              GetLangManager().GetString(QStringLiteral("L_MESS_NO_SONG_SELECTED")));

    ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
    QString size;
    QString type;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CShellPropertiesDlg*>(modal);
        if (dlg) {
            size = dlg->GetValueText(CShellPropertiesDlg::kSizeId);
            type = dlg->GetValueText(CShellPropertiesDlg::kTypeId);
        }
        static_cast<QDialog*>(modal)->accept();
    });
    Key(explorer, Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !size.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(size.contains(QLocale::system().toString(QFileInfo(Path("song.mp3")).size()))) << size.toStdString();
    EXPECT_FALSE(type.isEmpty());

    // The item menu, pictured, closed with Escape: nothing runs.
    const int boxes = m_program.Prompts().m_texts.size();
    QStringList items;
    QImage picture;
    auto* poll = new QTimer(explorer);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (!menu || !menu->isVisible())
                continue;
            poll->stop();
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    items << action->text();
            picture = menu->grab().toImage();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll->start(20);
    QAbstractItemView* list = List(explorer);
    const QPoint at = list->visualRect(Model(explorer)->IndexOf(Path("song.mp3"))).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items, QStringList({"Play", "Open", "Open Containing Folder", "Rename", "Move to Trash", "Properties"}));
    EXPECT_FALSE(picture.isNull());
    picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/explorer_item_menu.png"));
    EXPECT_EQ(opens.m_opened.size(), 1);
    EXPECT_EQ(m_program.Prompts().m_texts.size(), boxes);
    EXPECT_TRUE(QFile::exists(Path("song.mp3")));

    ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
    ASSERT_TRUE(kvtest::CRunningProgram::Click(m_program.Panel()->GetPanelButton(PanelMsg::ID_PLAY)));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return dynamic_cast<CLocalStream*>(m_program.Panel()->GetCurrentStream()); }, kWaitMs));
    const CSong& played = m_program.Panel()->GetCurrentStream()->GetCurrentSong();
    EXPECT_EQ(played.GetFilePath(), Path("song.mp3"));
    EXPECT_EQ(played.GetTitle(), u"Explorer Title");
    EXPECT_EQ(m_program.Prompts().m_texts.size(), boxes);
}

// A view mode chosen in the background menu for one folder comes back after a restart in the same HOME; another
// folder keeps the default details view.
TEST_F(ExplorerProgram, KeepsAViewModePerFolderAcrossRestarts)
{
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    ASSERT_TRUE(qobject_cast<QTreeView*>(List(explorer)));
    kvtest::CRunningProgram::ChooseInNextMenu(shellui::ID_VIEW_LIST);
    QAbstractItemView* list = List(explorer);
    const QPoint empty(list->viewport()->width() - 5, list->viewport()->height() - 5);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, empty, list->viewport()->mapToGlobal(empty));
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return qobject_cast<QListView*>(List(explorer)) != nullptr; }, kWaitMs));

    m_program.Stop();
    ASSERT_TRUE(m_program.Start());
    explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    EXPECT_TRUE(qobject_cast<QListView*>(List(explorer)));
    ASSERT_TRUE(ClickItem(explorer, Path("Jazz")));
    Key(explorer, Qt::Key_Return);
    ASSERT_TRUE(WaitForAddress(explorer, Path("Jazz")));
    EXPECT_TRUE(qobject_cast<QTreeView*>(List(explorer)));
}

// A file the panel records into is neither renamed nor trashed, and the box says why.
TEST_F(ExplorerProgram, RefusesTheFileBeingRecorded)
{
    ASSERT_TRUE(m_program.StartStation(2, 60));
    CStream* stream = m_program.Play(QStringLiteral("PlayAndRecordSplit"));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return stream->IsRecording() && QFile::exists(stream->GetRecordFileName()); }, 60000));
    const QString recording = stream->GetRecordFileName();
    CExplorerCtrl* explorer = m_program.Choose(frame::ID_VIEW_RECORDINGS) ? m_program.Panel()->FindExplorer() : nullptr;
    ASSERT_TRUE(explorer);
    const QString folder = QFileInfo(recording).absolutePath();
    static_cast<QLineEdit*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_ADDRESS))->setText(folder);
    ASSERT_TRUE(
        kvtest::CRunningProgram::Click(static_cast<QToolButton*>(GetDlgItem(explorer->GetBar(), CExplorerBar::ID_GO))));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Model(explorer)->IndexOf(recording).isValid(); }, kWaitMs));
    ASSERT_TRUE(ClickItem(explorer, recording));
    Key(explorer, Qt::Key_Delete);
    EXPECT_TRUE(QFile::exists(recording));
    ASSERT_FALSE(m_program.Prompts().m_texts.isEmpty());
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains(QStringLiteral("being recorded")));
    EXPECT_TRUE(m_program.Prompts().m_texts.last().contains(QFileInfo(recording).fileName()));
}

// Shift held while Move to Trash is chosen from the item menu changes nothing: the file goes to the trash (only
// Shift+Delete, with its question, deletes for good).
TEST_F(ExplorerProgram, ShiftHeldWhileMoveToTrashIsChosenStillMovesToTheTrash)
{
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    ASSERT_TRUE(ClickItem(explorer, Path("other.mp3")));
    // The item menu, its Move to Trash clicked with Shift down.
    bool chosen = false;
    auto* poll = new QTimer(explorer);
    QObject::connect(poll, &QTimer::timeout, poll, [&chosen, poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (!menu || !menu->isVisible())
                continue;
            poll->stop();
            for (QAction* action : menu->actions()) {
                if (int(GetActionCommandId(action)) == shellui::kFirstVerbId + shellui::kVerbDelete) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::ShiftModifier, menu->actionGeometry(action).center());
                    chosen = true;
                }
            }
            menu->close();
        }
    });
    poll->start(20);
    QAbstractItemView* list = List(explorer);
    const QPoint at = list->visualRect(Model(explorer)->IndexOf(Path("other.mp3"))).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    ASSERT_TRUE(chosen);
    const QString trash = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    EXPECT_FALSE(QFile::exists(Path("other.mp3")));
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/other.mp3")));
    EXPECT_TRUE(m_program.Prompts().m_texts.isEmpty()) << m_program.Prompts().m_texts.join('\n').toStdString();
}

// With the person's shell setting that hides extensions, files show without theirs and a rename typed with F2 keeps
// the extension.
TEST_F(ExplorerProgram, WithExtensionsHiddenARenameKeepsTheExtension)
{
    CShellSettings::Store(false, false);
    CExplorerCtrl* explorer = OpenExplorer();
    ASSERT_TRUE(explorer);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Rows(explorer).contains(QStringLiteral("song")); }, kWaitMs))
        << Rows(explorer).join(',').toStdString();
    EXPECT_TRUE(Rows(explorer).contains(QStringLiteral("Jazz")));
    ASSERT_TRUE(ClickItem(explorer, Path("song.mp3")));
    Key(explorer, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr;
        },
        kWaitMs));
    EXPECT_EQ(editor->text(), u"song");
    EXPECT_EQ(editor->selectedText(), u"song");
    QTest::keyClicks(editor, QStringLiteral("tune"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return QFile::exists(Path("tune.mp3")); }, kWaitMs));
    EXPECT_FALSE(QFile::exists(Path("tune")));
    EXPECT_FALSE(QFile::exists(Path("song.mp3")));
}

#include "explorer_program_test.moc"
