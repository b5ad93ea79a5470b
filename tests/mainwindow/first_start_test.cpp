// A newcomer's first start of the program, as scripts/run starts it: the window opens showing the whole panel and
// keeps its place after that; it repaints after the commands a person chooses; the menu items reach what they name;
// the status bar's clock moves and its REC pane shows while a stream records; the web browser command and the tray.
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "mainwindow/app_constants.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/panel/panel_layout.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "mainwindow/scheduling/schedule_list_dlg.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_icon.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "platform/scheduler/crontab.h"
#include "recording/task_scheduler.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/base_dlg.h"

namespace {

// The menu bar's popup holding the command, by the titles of the popups on the way (without their "&").
QStringList MenuPath(const QList<QAction*>& actions, int commandId)
{
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu()) {
            emit popup->aboutToShow();
            const QStringList inner = MenuPath(popup->actions(), commandId);
            if (!inner.isEmpty())
                return QStringList{QString(action->text()).remove(u'&')} + inner;
        } else if (int(GetActionCommandId(action)) == commandId) {
            return {QString(action->text()).remove(u'&')};
        }
    }
    return {};
}

// Share of the pixels in which what the window shows on screen differs from what it paints when asked to paint
// itself whole: areas nobody painted keep whatever the memory or an earlier picture held.
double UnpaintedShare(const QImage& onScreen, const QImage& painted)
{
    const QImage a = onScreen.convertToFormat(QImage::Format_RGB32);
    const QImage b = painted.convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            different += (left[x] & 0xFFFFFF) != (right[x] & 0xFFFFFF);
    }
    return double(different) / (double(a.width()) * a.height());
}

} // namespace

TEST(FirstStart, TheWindowOpensShowingTheWholePanelAndTheNextStartKeepsItsPlace)
{
    QRect placed;
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        CMainDlg* panel = program.Panel();
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->isVisible(); }));
        EXPECT_GE(panel->width(), panellayout::kDesignedSize.width());
        EXPECT_GE(panel->height(), panellayout::kDesignedSize.height());
        // The panel's lists lie inside the window, not cut off by its edge.
        const QRect inside = panel->rect();
        for (QWidget* part : {static_cast<QWidget*>(panel->GetStationsList())}) {
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->isVisible());
            EXPECT_TRUE(inside.contains(QRect(part->mapTo(panel, QPoint(0, 0)), part->size())));
        }
        program.Frame()->grab().save(kvtest::PicturePath("first_start_window.png"));
        // The person moves and sizes the window.
        placed = QRect(program.Frame()->geometry().topLeft() + QPoint(10, 10), QSize(900, 700));
        program.Frame()->setGeometry(placed);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Frame()->geometry() == placed; }));
    }
    kvtest::CRunningProgram next;
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.Frame()->geometry(), placed);
}

TEST(FirstStart, TheWindowRepaintsAfterTheLayoutCommands)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->isVisible() && !program.ScreenShot().isNull(); }));
    kvtest::RunEventsFor(500);
    const struct
    {
        int command;
        const char* name;
    } commands[] = {{frame::ID_INFO_PAGE_REFRESH, "refresh"}, {frame::ID_REFRESH_PICTURE, "search_album_cover"}};
    int round = 0;
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Whatever the command opens is closed again, as a person would.
        kvtest::OnModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }, 3000);
        const bool chosen = program.Choose(c.command);
        kvtest::RunEventsFor(300);
        // Something a person sees changes: the status bar's text.
        const QImage before = program.ScreenShot();
        const QString text = QStringLiteral("Repaint check %1").arg(++round);
        program.App().SetStatusText(text, 1);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.ScreenShot() != before; }, 5000))
            << "the window did not repaint (command chosen: " << chosen << ")";
        const QImage after = program.ScreenShot();
        after.save(kvtest::PicturePath(QStringLiteral("repaint_after_%1.png").arg(QLatin1String(c.name))));
        EXPECT_LT(UnpaintedShare(after, frame->grab().toImage()), 0.01) << "areas of the window were never painted";
    }
}

TEST(FirstStart, TheBoostsConfigureSitsInTheBoostMenuAndIsOffered)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const QStringList path = MenuPath(program.Frame()->GetMenuBar()->actions(), frame::ID_EDIT_DB_CONFIGURE);
    ASSERT_EQ(path.size(), 3) << path.join(" > ").toStdString();
    EXPECT_EQ(path[0], "Play");
    EXPECT_EQ(path[1], "Dynamic Boost");
    EXPECT_EQ(path[2], "Configure...");

    // Offered, not greyed (what it opens is tested with the effects).
    EXPECT_TRUE(program.Frame()->IsCommandEnabled(frame::ID_EDIT_DB_CONFIGURE));
}

TEST(FirstStart, TheScheduleListsNewIsOfferedAndWithoutAStationSaysHowToChooseOne)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.Panel()->GetStationsList()->GetSelectedStation(), nullptr);
    QList<CSchedule> schedules;
    CScheduleListDlg list(program.Frame());
    list.m_schedules = &schedules;
    list.OnInitDialog();
    list.show();
    EXPECT_TRUE(kvtest::CRunningProgram::Click(list.GetButton(CBaseListDlg::kNewId)));
    EXPECT_EQ(program.Prompts().m_texts.filter(GetLangManager().GetString("L_MESS_SCHEDULE_STATION")).size(), 1)
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(list.GetList()->topLevelItemCount(), 0);
}

TEST(FirstStart, TheClockMovesAndRecShowsWhileAStreamRecords)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    const auto recShown = [&] {
        const std::vector<int> icons = frame->GetPaneIcons(app::kPaneRecording);
        return std::find(icons.begin(), icons.end(), app::kIconRecording) != icons.end();
    };
    EXPECT_FALSE(recShown());
    const QDateTime started = program.App().m_clockTime;

    ASSERT_TRUE(program.StartStation(3, 20));
    CStream* stream = program.Play(QStringLiteral("PlayAndRecordSplit"));
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, 30000));
    EXPECT_TRUE(kvtest::RunEventsUntil(recShown, 5000));
    // The clock is set again while the program runs, and shows the time of day it was set to.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.App().m_clockTime > started; }, 15000));
    EXPECT_EQ(
        frame->GetPaneText(app::kPaneClock),
        CKvStreamerApp::FormatClockText(program.App().m_clockTime.time(), program.App().m_settings.GetHour24Clock()));
    frame->grab().save(kvtest::PicturePath("first_start_recording.png"));

    program.Panel()->CloseAllStreams();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !recShown(); }, 5000));
}

TEST(FirstStart, TheWebBrowserCommandShowsABrowserOrIsGreyed)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CKvStreamerView* view = program.App().GetView();
    ASSERT_NE(view, nullptr);
    QWidget* shown = view->GetShownWindow();
    // Offered, the command must show something; a command the program cannot answer is not offered.
    if (program.Choose(toolbars::ID_WEB_BROWSER)) {
        EXPECT_NE(view->GetShownWindow(), shown) << "View > Web Browser was offered and showed nothing";
    }
    EXPECT_EQ(program.Prompts().m_texts, QStringList());
}

// Offscreen there is no notification area, as on a desktop without a tray: the icon does not count as shown,
// minimising only minimises (the window stays where the window manager shows it, without the tray's hint), and
// closing with close-to-tray on closes rather than hiding the window for good.
TEST(FirstStart, WithoutATrayMinimisingOnlyMinimisesAndClosingCloses)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) {
        settings.SetTrayIcon(true);
        settings.SetToolTipMinimize(true);
        settings.SetCloseToTray(true);
    }));
    CMainFrame* frame = program.Frame();
    ASSERT_NE(frame->GetTrayIcon(), nullptr);
    ASSERT_FALSE(CTrayIcon::IsTrayAvailable());
    EXPECT_FALSE(frame->IsTrayIconShown());

    frame->showMinimized();
    kvtest::RunEventsFor(300);
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->IsHiddenInTray());
    EXPECT_EQ(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), nullptr);
    EXPECT_TRUE(program.App().m_settings.GetToolTipMinimize()); // the hint is kept for a desktop with a tray

    frame->showNormal();
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(program.App().GetMainWnd(), nullptr);
}
