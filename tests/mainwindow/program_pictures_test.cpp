// The running program's pictures: its own icon on the frame, a dialog the person opens from the menu and the tray;
// a picture on every button of the main tool bar, presets included; and no picture id asked for that the
// program's table of pictures lacks.
#include <QtCore/QSet>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_icon.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

namespace {

QImage Picture(const QIcon& icon, int side)
{
    return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The menu item of the command, looked for through every menu and submenu as a person would open them.
QAction* FindMenuItem(const QList<QAction*>& actions, int commandId)
{
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow();
            if (QAction* found = FindMenuItem(menu->actions(), commandId))
                return found;
        } else if (int(GetActionCommandId(action)) == commandId) {
            return action;
        }
    }
    return nullptr;
}

class CProgramPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUserPrompts(m_prompts);
        ASSERT_TRUE(m_app.InitInstance());
        // The running program answers with its own boxes; this test reads what they would have said.
        SetUserPrompts(m_prompts);
        m_frame = m_app.GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        if (m_frame) {
            m_app.m_exitRequested = true;
            m_app.m_closeWithoutQuestions = true;
            m_frame->close();
            m_app.ExitInstance();
        }
    }

    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    CKvStreamerApp m_app;
    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(CProgramPictures, TheFrameADialogAndTheTrayShowTheProgramIcon)
{
    const QIcon program = LoadResourceIcon(kProgramIconId);
    for (const int side : kProgramIconSizes) {
        SCOPED_TRACE(side);
        EXPECT_EQ(Picture(m_frame->windowIcon(), side), Picture(program, side));
    }

    // New Toolbar from the menu: its dialog carries the icon too.
    QAction* item = FindMenuItem(m_frame->GetMenuBar()->actions(), toolbars::ID_NEW_TOOLBAR);
    ASSERT_NE(item, nullptr);
    QImage dialogIcon;
    kvtest::OnModal([&](QWidget* modal) {
        dialogIcon = Picture(modal->windowIcon(), 32);
        modal->close();
    });
    item->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !dialogIcon.isNull(); }, 5000));
    EXPECT_EQ(dialogIcon, Picture(program, 32));

    CTrayIcon* tray = m_frame->GetTrayIcon();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(Picture(tray->GetIcon().icon(), 22), Picture(program, 22));
}

TEST_F(CProgramPictures, EveryButtonOfTheMainToolBarAndEveryPictureAskedForHasOne)
{
    m_frame->resize(1200, 700);
    CToolBarEx* toolbar = m_frame->GetMainToolBar();
    ASSERT_NE(toolbar, nullptr);
    // Every button the bar offers, the presets' among them, on the bar at once.
    toolbar->SetShownButtons(toolbar->GetButtonTable());
    for (const CToolButtonRecord& button : toolbar->GetButtonTable()) {
        if (button.commandId == 0 || button.commandId >= toolbars::ID_FIRST_WEBSITE)
            continue; // a separator; web sites show the site's own picture or the browser's
        SCOPED_TRACE(button.commandId);
        EXPECT_FALSE(toolbar->GetImage(toolbar->GetCommandImage(button)).isNull());
    }
    kvtest::RunEventsUntil([] { return false; }, 200);
    m_frame->grab().save(kvtest::PicturePath("program_main_window_tool_bar.png"));
    // Wide enough for every button at once.
    m_frame->resize(4000, 700);
    kvtest::RunEventsUntil([] { return false; }, 200);
    toolbar->grab().save(kvtest::PicturePath("program_main_tool_bar.png"));

    // What the start, the bars, the lists and the tray asked for is all in the table.
    EXPECT_TRUE(GetResourceIconsWithoutPicture().empty())
        << "ids without a picture: " << ::testing::PrintToString(GetResourceIconsWithoutPicture());
}

// The picture a cover shows while it downloads turns: every frame reads, and each has its own brightest dot.
TEST(ProgramPictures, TheBusyPictureIsAnAnimationWhoseFramesAllRead)
{
    QImageReader reader(CMainDlg::BusyPictureFile());
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.loopCount(), -1);
    QSet<QByteArray> frames;
    for (int i = 0; i < reader.imageCount(); ++i) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(frame.isNull()) << i << reader.errorString().toStdString();
        EXPECT_EQ(frame.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(frame.pixel(8, 8)), 0) << "the middle is clear";
        frames.insert(QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()));
    }
    EXPECT_EQ(frames.size(), 8);
}
