// A station played from the loopback server as a person plays it, then looked at the two ways the program offers:
// View > Connect Log lists the connect's own lines, and a search for "status:Playing" lists the station.
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/lastfm/log_dlg.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/lists/ui_od_list_ctrl.h"

namespace {

// Each test starts with the station already playing: SetUp starts the program, brings up the
// station and plays it, and a failed ASSERT there keeps the test body from running. Both tests
// then prepare the answer to a window first, choose the menu command, and run the event loop until
// the result can be seen.
class ConnectAndStatusProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        ASSERT_TRUE(m_program.StartStation());
        ASSERT_NE(m_program.Play(), nullptr);
    }

    kvtest::CRunningProgram m_program;
};

TEST_F(ConnectAndStatusProgram, TheConnectLogWindowShowsTheConnectsLines)
{
    QStringList entries;
    // Registered before the command is chosen, so it is in place when the window appears. The
    // failed cast returns from this lambda alone: entries then stays empty and the wait below
    // fails too.
    kvtest::CRunningProgram::OnNextModal([&entries](QWidget* modal) {
        auto* dialog = qobject_cast<CLogDlg*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        CUIODListCtrl* list = dialog->GetList();
        for (int row = 0; row < list->GetItemCount(); ++row)
            entries << list->GetItemText(row, 0);
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(lastfmui::ID_VIEW_CONNECT_LOG));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !entries.isEmpty(); }));
    EXPECT_TRUE(entries.contains(QStringLiteral("Connecting to Loopback Radio"))) << entries.join(u'\n').toStdString();
}

TEST_F(ConnectAndStatusProgram, AStatusSearchListsThePlayingStation)
{
    kvtest::CRunningProgram::OnNextSearch(CSearchItem::kFieldName, QStringLiteral("status:Playing"));
    ASSERT_TRUE(m_program.Choose(frame::ID_EDIT_SEARCH));
    CStationsListCtrl* list = m_program.Panel()->GetStationsList();
    // Waiting for exactly one row also makes index 0 valid for the name check that follows.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() == 1; }));
    EXPECT_EQ(list->GetStationAt(0)->m_name, m_program.Station().m_name);
}

} // namespace
