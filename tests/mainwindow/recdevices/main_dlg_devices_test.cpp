// The main panel with recording-device stations (ALSA's null input, tests/support/null_input.h) and the question
// how a recorded station stops, answered by the test.
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include "audio/device_stream.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "stations/device_station.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/null_input.h"
#include "tests/support/running_program.h"

namespace {

// Fixture for tests that open device stations on the panel and watch what it does with the stream.
// A station's ID is built from the device number found in SetUp, then reaches the panel either as
// a posted message through OpenDevice or by a direct OpenDeviceStation call.
class DevicePanel : public paneltest::MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_settings.SetRecordNativeFormat(true);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an
        // unusable device number. The input is named before it is looked up.
        ASSERT_TRUE(kvtest::NameNullInput());
        m_device = kvtest::NullInputDevice();
        ASSERT_GE(m_device, 0) << "PortAudio lists no null input";
    }

    // `input` as the station ID names it (",0"); empty leaves the input to be asked.
    CStream* OpenDevice(const QString& input = QStringLiteral(",0"))
    {
        // With device 2, the default argument gives the ID "2,0", and an empty one gives just "2".
        CDeviceStation station;
        station.m_id = QString::number(m_device) + input;
        station.m_name = QStringLiteral("Line In");
        // The message is handled later, when events run, so it carries a shared copy of the
        // station instead of pointing at the local one.
        win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_OPEN_DEVICE_STATION, 0, 0,
                         std::shared_ptr<const CStation>(std::make_shared<const CDeviceStation>(station)));
        // The result of the wait is dropped on purpose: when the panel refuses the station, the
        // wait runs out and the caller gets null. A stream that is already open satisfies the
        // condition at once and would be returned as if new, so tests close the old one before
        // calling again.
        kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() != nullptr; }, 5000);
        return Panel().GetCurrentStream();
    }

    int m_device = -1;
};

TEST_F(DevicePanel, OpensOneDeviceStreamAndRecordsAtOnce)
{
    CStream* stream = OpenDevice();
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(stream->GetTypeId(), typeid(CDeviceStream));
    EXPECT_TRUE(stream->IsRecording()) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    // A second device station is not opened beside it.
    CDeviceStation other;
    other.m_id = QString::number(m_device) + QStringLiteral(",0");
    // Called directly because OpenDevice would return the stream already open and hide the
    // refusal.
    EXPECT_EQ(Panel().OpenDeviceStation(other), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 1);
}

TEST_F(DevicePanel, TheStationsInputIsUsedOrOfferedAtTheStart)
{
    // A station that names its input records from it without a question; one that names an input the card does
    // not have says so and opens nothing.
    CStream* stream = OpenDevice(QStringLiteral(",0"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    EXPECT_TRUE(stream->IsRecording());
    Panel().CloseStream(stream, true);
    // Emptied so that the check below sees only what the refused input adds.
    m_prompts->m_lines.clear();
    EXPECT_EQ(OpenDevice(QStringLiteral(",3")), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_FALSE(m_prompts->m_lines.isEmpty()) << "the refused input is told";

    // A station without an input offers the device's inputs; cancelling opens nothing, choosing one records.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        QStringList offered;
        bool inputMode = false;
        // The answer has to be in place before OpenDevice, because the modal dialog comes up while
        // that call runs events. The handler notes the mode and the entries first, then ends the
        // dialog.
        kvtest::CRunningProgram::OnNextModalOf<CRecDevicesDlg>([&](CRecDevicesDlg* dialog) {
            inputMode = dialog->m_inputMode;
            for (int i = 0; i < dialog->GetChoiceBox()->count(); ++i)
                offered << dialog->GetChoiceBox()->itemText(i);
            choose ? dialog->accept() : dialog->reject();
        });
        stream = OpenDevice(QString());
        EXPECT_TRUE(inputMode);
        EXPECT_EQ(offered.size(), 1) << offered.join(u',').toStdString();
        EXPECT_EQ(stream != nullptr, choose);
        // In the cancelled round the stream is null, so the expression is false without touching
        // it and equals `choose`.
        EXPECT_EQ(stream && stream->IsRecording(), choose);
        if (stream)
            Panel().CloseStream(stream, true);
    }
}

TEST_F(DevicePanel, ADeviceThatDoesNotStartLeavesNoStream)
{
    CDeviceStation station;
    station.m_id = QStringLiteral("99"); // no input device has that number
    station.m_name = QStringLiteral("Gone");
    // The direct call gives the refusal as a return value, with no wait for a stream that will not
    // come.
    EXPECT_EQ(Panel().OpenDeviceStation(station), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_EQ(Panel().GetCurrentStream(), nullptr);
    EXPECT_FALSE(m_prompts->m_lines.isEmpty()) << "the failure is told";
}

TEST_F(DevicePanel, StoppingARecordedStationDoesWhatTheDialogAnswers)
{
    // Each row holds the asker's answer, the expected return value of CloseStream, and whether the
    // stream is still recording and still open. With kStopNow, for example, CloseStream returns 0
    // and the stream stays open but no longer records.
    const struct
    {
        int answer;
        int closed;
        bool recording;
        bool open;
    } cases[] = {
        {-1, 0, true, true},
        {CStopRecordingDlg::kStopNow, 0, false, true},
        {CStopRecordingDlg::kStopAtSongEnd, 0, true, true},
        {CStopRecordingDlg::kStopRecordingAndPlaying, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        int asked = 0;
        // Set anew in each round, since the lambda refers to that round's `c` and `asked`.
        Panel().SetStopRecordingAsker([&] {
            ++asked;
            return c.answer;
        });
        CStream* stream = OpenDevice();
        ASSERT_TRUE(stream);
        ASSERT_TRUE(stream->IsRecording());
        EXPECT_EQ(Panel().CloseStream(stream, false), c.closed);
        EXPECT_EQ(asked, 1);
        // Only the pointer's value is passed here. The stream is used again only if the row says
        // it stayed open, since the last answer closes it.
        EXPECT_EQ(Panel().IsStreamOpen(stream), c.open);
        if (c.open) {
            EXPECT_EQ(stream->IsRecording(), c.recording);
            if (c.answer == CStopRecordingDlg::kStopAtSongEnd) {
                // By the checks above, this answer looks the same as -1: open and still recording.
                // The record mode tells them apart.
                EXPECT_EQ(stream->GetRecordMode(), 1u);
            }
            // Passing true closes the stream whatever the asker answers, even -1, which kept it
            // open a moment ago.
            Panel().CloseStream(stream, true);
        }
        // Fatal, because a leftover stream would be taken for the new one in the next round.
        ASSERT_EQ(Panel().GetStreamCount(), 0);
    }
}

} // namespace
