// Last.fm in the running program, against the stand-in service on loopback: a Last.fm station's track page
// (Ctrl+Shift+D) shows the shipped page with the station's tracks, and another account typed on the settings' Last.fm
// page is used at once: the old session is dropped on OK.
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "audio/lastfm_stream.h"
#include "htmlpanels/browser_dlg.h"
#include "htmlpanels/images_html_view.h"
#include "media/lastfm_session.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "stations/station_id.h"
#include "stations/stations_record_set1.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_lastfm_radio.h"
#include "tests/support/running_program.h"
#include "uiframework/base_dlg.h"
#include "uiframework/base_settings_page.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/widget_ids.h"

namespace {

// Runs the whole program against local fakes and follows two paths through it. One opens a station
// by a second start, waits for its playlist, presses the shortcut and reads the track rows out of
// the page by script. The other logs in, confirms the settings dialog twice and watches the
// scrobble session key. A modal dialog holds up whoever opens it, so its handler is registered
// before the key or command that brings it up.
constexpr int kWaitMs = 60000;

// The program on the stand-in service, logged in as "me".
bool StartOnStandIn(kvtest::CRunningProgram& program, kvtest::CFakeLastFm& fake)
{
    // The hosts and the account go in through Start's settings callback, so the program never has
    // to be pointed at the fake after it is up. The password is given as its MD5 digest.
    return program.Start([&](CAppSettings& settings) {
        settings.SetLastFMRadioHost(fake.m_server.Url(""));
        settings.SetLastFMScrobbleHost(fake.m_server.Url("/"));
        settings.SetLastFMUserName(QStringLiteral("me"));
        settings.SetLastFMPassword(kvtest::kLastFmPasswordMd5);
    });
}

} // namespace

TEST(LastFmProgram, CtrlShiftDShowsTheStationsTracksOnTheShippedPage)
{
    // Locals are destroyed in reverse order, so the program goes first, while the servers it talks
    // to still exist.
    kvtest::CFakeLastFm fake;
    kvtest::CFakeLastFmRadio radio(fake.m_server);
    kvtest::CRunningProgram program;
    ASSERT_TRUE(StartOnStandIn(program, fake));
    CStation station;
    station.m_name = QStringLiteral("Two Words Radio");
    station.m_url = QStringLiteral("lastfm://artist/Two+Words");
    // The id is made from the station, so name and address must be filled in before this.
    station.m_id = MakeStationID(station);
    ASSERT_TRUE(CStationsRecordSet1().AddStation(station, false, false));
    ASSERT_TRUE(kvtest::RunSecondStart({QStringLiteral("StationID=") + station.m_id, QStringLiteral("Action=PlayOnly")}));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            // The cast gives null for no stream or another kind of stream, so the wait lasts until
            // a Last.fm stream has its playlist reply.
            auto* stream = dynamic_cast<CLastFM*>(program.Panel()->GetCurrentStream());
            return stream && !stream->GetPlaylistReply().isEmpty();
        },
        kWaitMs))
        << program.Prompts().m_texts.join(u'\n').toStdString();

    QString rows;
    bool shown = false;
    kvtest::CRunningProgram::OnNextModalOf<CBrowserDlg>([&](CBrowserDlg* dialog) {
        shown = dialog != nullptr;
        CImagesHtmlView* view = dialog ? dialog->GetView() : nullptr;
        if (view) {
            // The page may still be loading when the dialog opens. A busy view or a failed script
            // counts as "not yet", and the script returns an empty text while the element is
            // absent.
            kvtest::RunEventsUntil(
                [&] {
                    QVariant value;
                    if (view->IsBusy() || !view->ExecScript(QStringLiteral("(function(){var t=document.getElementById("
                                                                           "'idTrackRows');return t?t.innerText:'';})()"),
                                                            QString(), &value))
                        return false;
                    rows = value.toString();
                    // The third track is awaited, so the checks on the first do not read a
                    // half-filled table. innerText gives a plain "&", not the HTML entity.
                    return rows.contains(QLatin1String("Song & 3"));
                },
                kWaitMs);
        }
        // Rejected even when the wait ran out, otherwise the dialog would stay open and block the
        // test.
        if (dialog)
            dialog->reject();
    });
    CMainFrame* frame = program.Frame();
    frame->activateWindow();
    // The shortcut is sent to the frame, which has to be the active window first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // Waiting for the dialog to be gone as well means the handler has finished and rows is final.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return shown && !QApplication::activeModalWidget(); }, kWaitMs));
    EXPECT_TRUE(rows.contains(QLatin1String("Artist 1"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QLatin1String("Song & 1"))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QLatin1String("0:02"))) << rows.toStdString();
}

// OK with the same account keeps the session; OK with another drops it, so the next song logs in as the new one.
TEST(LastFmProgram, AnotherAccountOnTheSettingsPageDropsTheOldSession)
{
    kvtest::CFakeLastFm fake;
    kvtest::CRunningProgram program;
    ASSERT_TRUE(StartOnStandIn(program, fake));
    const std::shared_ptr<ILastFmSession> session = GetLastFmSession();
    ASSERT_NE(session, nullptr);
    session->LoginFromSettings(false);
    // A login that is not pending may simply not have begun or have failed, so the key must be
    // there too.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !session->IsLoginPending() && !session->GetScrobbleSessionKey().isEmpty(); }, kWaitMs));

    // The order matters: "me" must be confirmed while there is still a key to keep, as the second
    // name drops it.
    for (const QString& user : {QStringLiteral("me"), QStringLiteral("someone else")}) {
        SCOPED_TRACE(user.toStdString());
        kvtest::CRunningProgram::OnNextModalOf<CSettingsDlg>([&](CSettingsDlg* dlg) {
            ASSERT_TRUE(dlg->SelectPage(CSettingsDlg::kPageLastFM));
            auto* edit = qobject_cast<QLineEdit*>(
                GetDlgItem(dlg->GetSettingsPage(CSettingsDlg::kPageLastFM), ctl::IDC_EDIT_USERNAME));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            // Selecting all makes the typed name replace the old one; otherwise the second round
            // could give both names run together.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, user);
            kvtest::CRunningProgram::Click(qobject_cast<QPushButton*>(GetDlgItem(dlg, CBaseDlg::kOkId)));
        });
        ASSERT_TRUE(program.Choose(toolbars::ID_SETTINGS));
        ASSERT_TRUE(kvtest::RunEventsUntil([] { return !QApplication::activeModalWidget(); }, kWaitMs));
        ASSERT_EQ(program.App().m_settings.GetLastFMUserName(), user);
        // For "me" both sides are false, the key is kept; for "someone else" both are true, the
        // key is gone.
        EXPECT_EQ(session->GetScrobbleSessionKey().isEmpty(), user != QLatin1String("me"));
    }
    EXPECT_EQ(session->GetLoginAttempts(), 0);
}
