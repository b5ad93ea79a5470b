// The recording-device and stop-recording dialogs on the offscreen platform, against ALSA's null input
// (tests/support/null_input.h); a stream stands in as the error reporter and keeps what it is told.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include "audio/bass_error_text.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/null_input.h"
#include "tests/uiframework/ui_test_helpers.h"

namespace {

// Fixture that runs the device dialog against the null input and collects its error reports. A
// dialog tells its reporter stream, whose line goes through the shared logInfo service into
// m_reported. Both that service and the opened recording device are global, so TearDown puts them
// back after each test.
class RecDevicesDlg : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loaded once for this suite, because titles and messages are compared with the language
        // file's texts. The tests outside the fixture load it themselves.
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }
    void SetUp() override
    {
        // The lambda holds `this`, so the services have to be reset before the fixture object goes
        // away.
        streams::GetStreamServices().logInfo = [this](const QString& line) { m_reported << line; };
        ASSERT_TRUE(kvtest::NameNullInput());
        m_device = kvtest::NullInputDevice();
        ASSERT_GE(m_device, 0) << "PortAudio lists no null input";
    }
    void TearDown() override
    {
        streams::ResetStreamServices();
        // Without this, a device opened by one test would still be open in the next, and opening
        // it again would be refused.
        audio::RecordFree();
    }

    // Chooses the null device in a dialog reporting to `reporter` and presses OK.
    static bool ChooseNull(CRecDevicesDlg& dlg, int device)
    {
        dlg.OnInitDialog();
        // Searched by the device number stored with the entry, since its row need not equal that
        // number. False means only that the device is not listed; whether OK was accepted has to
        // be read from the dialog's result.
        const int index = dlg.GetChoiceBox()->findData(device);
        if (index < 0)
            return false;
        dlg.GetChoiceBox()->setCurrentIndex(index);
        dlg.show();
        dlg.accept();
        return true;
    }

    int m_device = -1;
    QStringList m_reported;
};

} // namespace

TEST_F(RecDevicesDlg, ListsTheDevicesAndOpensTheChoiceOrStaysWithTheReason)
{
    CStream reporter;
    CRecDevicesDlg first;
    first.m_reporter = &reporter;
    ASSERT_TRUE(ChooseNull(first, m_device));
    EXPECT_EQ(first.windowTitle(), GetLangManager().GetString(QStringLiteral("L_TITLE_REC_DEVICES")));
    first.grab().save(kvtest::PicturePath(QStringLiteral("rec_devices_dlg.png")));
    EXPECT_EQ(first.result(), QDialog::Accepted);
    // When devices are listed, m_chosen is the device number; in input mode it is the number of
    // the input.
    EXPECT_EQ(first.m_chosen, m_device);
    EXPECT_TRUE(m_reported.isEmpty()) << m_reported.join(u'\n').toStdString();

    // The device is open now: a second open is refused, and the dialog waits for another choice.
    CRecDevicesDlg second;
    second.m_reporter = &reporter;
    // True here although the dialog refuses the choice: the device was listed and OK was pressed.
    ASSERT_TRUE(ChooseNull(second, m_device));
    EXPECT_TRUE(second.isVisible());
    EXPECT_NE(second.result(), QDialog::Accepted);
    // Comparing the whole list also proves that the refusal is reported exactly once.
    EXPECT_EQ(m_reported, QStringList{GetBassErrorText(audio::ERROR_ALREADY)});

    // Without a reporter OK only keeps the choice.
    CRecDevicesDlg quiet;
    // The device is still open from the first dialog, so being accepted shows that no open was
    // tried. The single report left from the second dialog confirms it.
    ASSERT_TRUE(ChooseNull(quiet, m_device));
    EXPECT_EQ(quiet.result(), QDialog::Accepted);
    EXPECT_EQ(quiet.m_chosen, m_device);
    EXPECT_EQ(m_reported.size(), 1);
}

TEST_F(RecDevicesDlg, TheDeviceIsItsOneInputAndOkSwitchesItOn)
{
    // The test opens the device itself, because in input mode the dialog offers inputs and not
    // devices to open. TearDown frees it.
    ASSERT_TRUE(audio::RecordInit(m_device));
    CStream reporter;
    CRecDevicesDlg dlg;
    // Set before OnInitDialog, which fills the box and the title according to the mode.
    dlg.m_inputMode = true;
    dlg.m_reporter = &reporter;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.GetChoiceBox()->count(), 1);
    audio::DeviceInfo info;
    ASSERT_TRUE(audio::RecordGetDeviceInfo(m_device, &info));
    EXPECT_EQ(dlg.GetChoiceBox()->itemText(0), QString::fromStdString(info.name));
    EXPECT_EQ(dlg.windowTitle(), GetLangManager().GetString(QStringLiteral("IDC_STATIC_REC_DEVICE_INPUT")));
    dlg.show();
    dlg.accept();
    // This is input 0 of the device, whatever number the device itself has.
    EXPECT_EQ(dlg.m_chosen, 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << m_reported.join(u'\n').toStdString();
}

TEST(RecDevicesDlgWithoutCard, SaysThatThereIsNoDeviceAndReportsItOnOk)
{
    audio::DeviceInfo info;
    // The test needs a machine with no recording device, and finding number 0 is enough to skip
    // it. Nothing global has been changed yet, so leaving here needs no cleaning up.
    if (audio::RecordGetDeviceInfo(0, &info))
        GTEST_SKIP() << "this machine has a recording device: " << info.name;
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    QStringList reported;
    streams::GetStreamServices().logInfo = [&](const QString& line) { reported << line; };
    const QString noDevice = GetLangManager().GetString(QStringLiteral("L_MESS_NO_RECORDING_DEVICE"));
    // Every string contains the empty one, so a missing text would let both `contains` checks
    // below pass without proving anything.
    ASSERT_FALSE(noDevice.isEmpty());
    CStream reporter;
    CRecDevicesDlg dlg;
    dlg.m_reporter = &reporter;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetChoiceBox()->count(), 0);
    EXPECT_TRUE(dlg.findChild<QLabel*>()->text().contains(noDevice));
    dlg.show();
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(reported.join(u'\n').contains(noDevice)) << reported.join(u'\n').toStdString();
    // The logger refers to the local `reported`, so it is removed before that list is destroyed.
    streams::ResetStreamServices();
}

TEST(StopRecordingDlg, AnswersTheChosenWayToStop)
{
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    for (int option : {0, 1, 2}) {
        SCOPED_TRACE(option);
        // A new dialog for each option, so every round starts from the default choice and not from
        // the previous answer.
        CStopRecordingDlg dlg;
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.GetOption(0)->isChecked()) << "the first way is offered first";
        // Options count from 0 while the text keys end in a number one higher: option 2 shows the
        // text whose key ends in 3.
        EXPECT_EQ(dlg.GetOption(2)->text(), GetLangManager().GetString(QStringLiteral("IDC_RADIO_RECORD_STOP_NOW3")));
        // The picture is saved once, before the choice is changed, so it shows the dialog as it
        // opens.
        if (option == 0)
            dlg.grab().save(kvtest::PicturePath(QStringLiteral("stop_recording_dlg.png")));
        // Radio buttons exclude each other, so checking option 2 unchecks option 0 and OK then
        // leaves 2 in m_option.
        dlg.GetOption(option)->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_option, option);
    }
}
