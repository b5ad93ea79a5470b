// System-wide hot keys of the real program on a private X server: keys pressed there act on the playing station,
// with Num Lock on too; a key turned on in Edit > Settings is grabbed on the X server and pressed there acts, and
// turned off it is the desktop's again; a combination another program holds is named in one box while the others
// act; without an X11 display one message says the keys are not available. In the key box of the settings page
// Tab and Esc stay the dialog's keys.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "core/records/hot_key.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/settings/hot_key_edit.h"
#include "mainwindow/settings/hot_key_settings_page.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "platform/hotkeys/global_hot_keys.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"

// Xlib's macros clash with Qt's names: X11 comes last.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// Waits end on the event; the bound only has to outlast a loaded machine.
constexpr int kWaitMs = 30000;

// Hot keys on, with the recording toggle (Ctrl+Shift+R) and the volume step (Ctrl+Shift+Right) enabled.
void EnableKeys(CAppSettings& settings)
{
    settings.SetHotKeysEnabled(true);
    for (const auto& hotKey : settings.GetHotKeys())
        if (hotKey->m_cmd == QLatin1String("ToggleRecording") || hotKey->m_cmd == QLatin1String("IncreaseVolume"))
            hotKey->m_enabled = true;
}

int Volume(kvtest::CRunningProgram& program)
{
    return program.Panel()->GetVolumeSlider()->value();
}

// Edit > Settings... with `drive` run on its Hot Keys page once the dialog shows; `drive` ends the dialog. False
// when no settings dialog came up.
bool OnHotKeysPage(kvtest::CRunningProgram& program, const std::function<void(CSettingsDlg*, CHotKeySettingsPage*)>& drive)
{
    auto seen = std::make_shared<bool>(false);
    kvtest::CRunningProgram::OnNextModal([drive, seen](QWidget* modal) {
        auto* dialog = qobject_cast<CSettingsDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "another window: " << modal->metaObject()->className();
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        *seen = true;
        dialog->SelectPage(CSettingsDlg::kPageHotKeys);
        drive(dialog, static_cast<CHotKeySettingsPage*>(dialog->GetSettingsPage(CSettingsDlg::kPageHotKeys)));
    });
    return program.Choose(toolbars::ID_SETTINGS) && *seen;
}

void Tick(QCheckBox* box, bool ticked)
{
    if (box->isChecked() != ticked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->isChecked(), ticked);
}

void ClickOk(QDialog* dialog)
{
    EXPECT_TRUE(kvtest::CRunningProgram::Click(qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId))));
}

// The file name the program's local stream plays now; empty when none.
QString PlayingFile(kvtest::CRunningProgram& program)
{
    auto* stream = dynamic_cast<CLocalStream*>(program.Panel()->GetCurrentStream());
    return stream ? QFileInfo(stream->GetCurrentSong().GetFilePath()).fileName() : QString();
}

} // namespace

TEST(HotKeysProgram, KeysPressedOnTheDesktopToggleRecordingAlsoWithNumLockAndStepTheVolume)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    x.MakeCurrent();
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join(u'|').toStdString();
    ASSERT_TRUE(program.StartStation(2, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    ASSERT_FALSE(stream->IsRecording());

    x.Key(XK_r, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kWaitMs)) << "Ctrl+Shift+R";
    // Num Lock on: the same keys still reach the program.
    x.Key(XK_Num_Lock);
    x.Key(XK_r, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }, kWaitMs)) << "with Num Lock";
    x.Key(XK_Num_Lock);

    program.Panel()->GetVolumeSlider()->setValue(40);
    x.Key(XK_Right, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Volume(program) > 40; }, kWaitMs)) << "Ctrl+Shift+Right";
    // The keys' own connection goes before its X server does.
    program.Stop();
    hotkeys::SetHotKeyBackend(nullptr);
}

TEST(HotKeysProgram, AKeyAnotherProgramHoldsIsNamedOnceAndTheOthersAct)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    x.MakeCurrent();
    ASSERT_TRUE(x.HoldKey(XK_r, ControlMask | ShiftMask));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    const QStringList boxes = program.Prompts().m_texts;
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Command: ToggleRecording"))) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Key: Ctrl+Shift+R"))) << boxes.front().toStdString();

    program.Panel()->GetVolumeSlider()->setValue(40);
    x.Key(XK_Right, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Volume(program) > 40; }, kWaitMs));
    program.Stop();
    hotkeys::SetHotKeyBackend(nullptr);
}

TEST(HotKeysProgram, WithoutAnX11DisplayOneMessageSaysTheKeysAreNotAvailable)
{
    const QByteArray old = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    EXPECT_EQ(program.Prompts().m_texts,
              QStringList{GetLangManager().GetString(QStringLiteral("L_MESS_HOTKEYS_NOT_AVAILABLE"))});
    EXPECT_FALSE(program.Prompts().m_texts.front().isEmpty());
    program.Stop();
    if (!old.isNull())
        qputenv("DISPLAY", old);
}

// SkipSong's default key is Ctrl+Shift and the code of ">". Turned on in the settings it is grabbed without a box,
// pressed on the desktop the playlist moves on; while the program holds it nobody else can take it, and turned off
// it is free again for other programs.
TEST(HotKeysProgram, TheSkipKeyTurnedOnInTheSettingsIsGrabbedOnTheDesktopAndReleasedWhenOff)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    x.MakeCurrent();
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CPlayListCtrl* playlist = program.Panel()->GetPlaylistView();
    for (const char* name : {"first.mp3", "second.mp3", "third.mp3"}) {
        const QString path = QDir::home().filePath(QLatin1String(name));
        ASSERT_TRUE(kvtest::MakeTestMp3(path, 30, false));
        playlist->AddFile(path);
    }
    ASSERT_TRUE(playlist->PlayRow(0, 0));
    ASSERT_EQ(PlayingFile(program), QStringLiteral("first.mp3"));

    QString shownKey;
    ASSERT_TRUE(OnHotKeysPage(program, [&](CSettingsDlg* dialog, CHotKeySettingsPage* page) {
        Tick(page->GetEnableCheck(), true);
        QComboBox* commands = page->GetCommandBox();
        for (int i = 0; i < commands->count(); ++i) {
            commands->setCurrentIndex(i);
            if (page->GetSelectedHotKey() && page->GetSelectedHotKey()->m_cmd == QStringLiteral("SkipSong"))
                break;
        }
        ASSERT_NE(page->GetSelectedHotKey(), nullptr);
        ASSERT_EQ(page->GetSelectedHotKey()->m_cmd, QStringLiteral("SkipSong"));
        Tick(page->GetDisableCommandCheck(), false);
        shownKey = page->GetKeyEdit()->text();
        ClickOk(dialog);
    }));
    EXPECT_EQ(shownKey, QStringLiteral(">"));
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join(u'|').toStdString();

    x.Key(XK_greater, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return PlayingFile(program) == QStringLiteral("second.mp3"); }, kWaitMs))
        << "Ctrl+Shift+>: " << PlayingFile(program).toStdString();
    EXPECT_FALSE(x.HoldKey(XK_greater, ControlMask | ShiftMask)) << "the program holds it";

    ASSERT_TRUE(OnHotKeysPage(program, [&](CSettingsDlg* dialog, CHotKeySettingsPage* page) {
        Tick(page->GetEnableCheck(), false);
        ClickOk(dialog);
    }));
    EXPECT_TRUE(x.HoldKey(XK_greater, ControlMask | ShiftMask)) << "released";
    program.Stop();
    hotkeys::SetHotKeyBackend(nullptr);
}

// In the key box Tab moves on and Esc closes the dialog without taking anything; other keys are captured.
TEST(HotKeysProgram, TabAndEscInTheKeyBoxAreTheDialogsKeys)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const CHotKey& first = *program.App().m_settings.GetHotKeys().front();
    const win::UINT keyBefore = first.m_key;
    bool closedByEsc = false;
    ASSERT_TRUE(OnHotKeysPage(program, [&](CSettingsDlg* dialog, CHotKeySettingsPage* page) {
        Tick(page->GetEnableCheck(), true);
        Tick(page->GetDisableCommandCheck(), false);
        CHotKeyEdit* edit = page->GetKeyEdit();
        const QString shown = edit->text();
        edit->setFocus();
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return edit->hasFocus(); }, kWaitMs));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus()) << "Tab leaves the box";
        EXPECT_EQ(edit->text(), shown);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(edit->hasFocus()) << "Shift+Tab leaves the box";
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F5);
        EXPECT_EQ(edit->text(), QStringLiteral("F5"));
        EXPECT_EQ(page->GetSelectedHotKey()->m_key, 0x74u);
        QTest::keyClick(edit, Qt::Key_Escape);
        closedByEsc = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
        if (dialog->isVisible())
            dialog->reject();
    }));
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(program.App().m_settings.GetHotKeys().front()->m_key, keyBefore) << "Esc took nothing over";
}
