// The Settings command in the running program, as a person reaches it: Edit > Settings..., Ctrl+P and the tool
// bar's Settings button open the dialog; OK takes the copy over, the program follows at once and the settings file
// holds it; Cancel, and OK without opening a page, leave the file as it was.
#include <algorithm>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/lastfm/lastfm_settings_page.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/settings/network_settings_page.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/running_program.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/x_gradient_zone_bar.h"

namespace {

using namespace settingsui;

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

template <class TControl>
TControl* Control(CSettingsDlg* dlg, CSettingsDlg::EPage page, int controlId)
{
    return qobject_cast<TControl*>(GetDlgItem(dlg->GetSettingsPage(page), controlId));
}

// A click on a check box's box, where a person aims (a wide check box does not take a click far right of its
// text).
bool Tick(QAbstractButton* box)
{
    if (!box || !box->isVisible() || !box->isEnabled())
        return false;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    return true;
}

QPushButton* DialogButton(QDialog* dlg, int controlId)
{
    return qobject_cast<QPushButton*>(GetDlgItem(dlg, controlId));
}

class SettingsCommandProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        ASSERT_TRUE(Settings().Save());
        m_file = Settings().GetSettingsFilePath();
        m_before = FileBytes();
        ASSERT_FALSE(m_before.isEmpty());
    }
    static QList<QByteArray> SortedLines(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    CAppSettings& Settings() { return m_program.App().m_settings; }
    QByteArray FileBytes() const
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // `drive` runs on the settings dialog once it shows; it ends the dialog itself (OK or Cancel). False when no
    // settings dialog came up.
    bool RunDialog(const std::function<void()>& open, const std::function<void(CSettingsDlg*)>& drive)
    {
        auto seen = std::make_shared<bool>(false);
        kvtest::CRunningProgram::OnNextModal([drive, seen](QWidget* modal) {
            auto* dlg = qobject_cast<CSettingsDlg*>(modal);
            if (!dlg) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            *seen = true;
            drive(dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
        open();
        kvtest::RunEventsUntil([&] { return *seen && !QApplication::activeModalWidget(); }, 10000);
        return *seen;
    }

    // Edit > Settings... as a click does it: the Edit popup opens (its items get their states), the item is
    // triggered, and Qt's menus pass that on to the menu bar, which the frame listens to.
    void ChooseSettings()
    {
        QAction* item = nullptr;
        for (QAction* top : m_program.Frame()->GetMenuBar()->actions()) {
            QMenu* popup = top->menu();
            if (!popup || !top->isEnabled())
                continue;
            emit popup->aboutToShow();
            for (QAction* action : popup->actions())
                if (int(GetActionCommandId(action)) == toolbars::ID_SETTINGS)
                    item = action;
            if (item)
                break;
            emit popup->aboutToHide();
        }
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled() && item->isVisible());
        item->activate(QAction::Trigger);
    }

    kvtest::CRunningProgram m_program;
    QString m_file;
    QByteArray m_before;
};

} // namespace

TEST_F(SettingsCommandProgram, TheMenuItemShowsTheTenPagesAndCancelChangesNothing)
{
    const bool peakMeter = Settings().GetPeakMeter();
    ASSERT_TRUE(RunDialog(
        [&] { ChooseSettings(); },
        [&](CSettingsDlg* dlg) {
            EXPECT_EQ(dlg->windowTitle(), LangText("L_TITLE_SETTINGS"));
            EXPECT_EQ(DialogButton(dlg, CBaseDlg::kCancelId)->text(), LangText("IDCANCEL"));
            // The tree: the pages in their order, "Show" below "General", "Tags" and "Encoders" below "Recording".
            QStringList texts;
            QStringList parents;
            for (QTreeWidgetItemIterator it(dlg->GetTree()); *it; ++it) {
                texts << (*it)->text(0);
                parents << ((*it)->parent() ? (*it)->parent()->text(0) : QString());
                EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
                EXPECT_TRUE(!(*it)->childCount() || (*it)->isExpanded());
            }
            const QStringList expected = {"General",  "Show",     "Network",     "Recording", "Tags",
                                          "Encoders", "Hot Keys", "Music Files", "TV",        "LastFM"};
            EXPECT_EQ(texts, expected);
            EXPECT_EQ(parents, QStringList({"", "General", "", "", "Recording", "Recording", "", "", "", ""}));
            EXPECT_EQ(dlg->GetCurrentPageIndex(), CSettingsDlg::kPageGeneral);
            // A change on a page, then Cancel.
            dlg->GetTree()->setCurrentItem(dlg->GetTree()->topLevelItem(0)->child(0));
            auto* meters = Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneralShow, IDC_CHECK_PEAK_METER);
            EXPECT_TRUE(Tick(meters));
            EXPECT_NE(meters->isChecked(), peakMeter);
            kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kCancelId));
        }));
    EXPECT_EQ(Settings().GetPeakMeter(), peakMeter);
    EXPECT_EQ(FileBytes(), m_before);
}

TEST_F(SettingsCommandProgram, CtrlPThenOkWithoutOpeningAPageLeavesTheFileAsItWas)
{
    CMainFrame* frame = m_program.Frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_TRUE(RunDialog([&] { QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier); },
                          [&](CSettingsDlg* dlg) {
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                              EXPECT_FALSE(dlg->isVisible());
                          }));
    // A save writes the record elements (meters, sleep timer...) after the values it updated, so the lines may
    // come in another order; each line is as it was.
    EXPECT_EQ(SortedLines(FileBytes()), SortedLines(m_before));
    EXPECT_TRUE(m_program.Prompts().m_texts.isEmpty()) << m_program.Prompts().m_texts.join("\n").toStdString();
}

// What OK is seen to do at once, and what the file then holds: the proxy (its password in the secret store only),
// the time-out with its one restart notice, the record button and meters of the main panel and the Winamp window.
// (Hot keys turned on here are grabbed on an X server: HotKeysProgram.)
TEST_F(SettingsCommandProgram, TheToolBarButtonOpensItAndOkIsAppliedAtOnceAndSaved)
{
    CToolBarEx* bar = m_program.Frame()->GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    // A window wide enough for the whole tool bar, as on a desktop: on a narrow screen the last buttons go behind
    // the bar's extension arrow.
    m_program.Frame()->resize(1800, m_program.Frame()->height());
    kvtest::RunEventsFor(100);
    QAction* settingsAction = bar->FindCommandAction(toolbars::ID_SETTINGS);
    ASSERT_NE(settingsAction, nullptr);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(settingsAction));
    ASSERT_NE(button, nullptr);
    Settings().SetShowRecordingButton(false);
    Settings().SetWinampEmulation(false);
    Settings().SetNetTimeout(20);
    const QString secret = QStringLiteral("pr0xy-s3cret");
    ASSERT_TRUE(RunDialog(
        [&] { EXPECT_TRUE(kvtest::CRunningProgram::Click(button)); },
        [&](CSettingsDlg* dlg) {
            dlg->SelectPage(CSettingsDlg::kPageNetwork);
            Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_PROXY_SERVER)->setText("proxy.invalid");
            Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_PROXY_PORT)->setText("3128");
            auto* password = Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_PROXY_PASSWORD);
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            password->setText(secret);
            Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT)->setText("30");
            dlg->SelectPage(CSettingsDlg::kPageGeneralShow);
            Tick(Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneralShow, IDC_CHECK_SHOW_RECORDING_BUTTON));
            dlg->SelectPage(CSettingsDlg::kPageGeneral);
            Tick(Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneral, IDC_CHECK_WINAMP_EMULATION));
            kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
            EXPECT_FALSE(dlg->isVisible());
        }));
    // The program follows at once.
    EXPECT_EQ(Settings().GetProxyServer(), "proxy.invalid");
    EXPECT_EQ(Settings().GetNetTimeout(), 30);
    EXPECT_EQ(m_program.Prompts().m_texts.count(LangText("L_MESS_RESTART_REQUIRED")), 1);
    EXPECT_TRUE(m_program.Panel()->GetPanelButton(PanelMsg::ID_RECORD)->isVisibleTo(m_program.Panel()));
    EXPECT_TRUE(m_program.App().GetWinampEmulation()->IsOpen());
    // The file holds it; the password went to the secret store only.
    const QByteArray file = FileBytes();
    EXPECT_NE(file, m_before);
    EXPECT_FALSE(file.contains(secret.toUtf8()));
    CAppSettings reread;
    reread.EnsureFolders();
    reread.Load();
    EXPECT_EQ(reread.GetProxyServer(), "proxy.invalid");
    EXPECT_EQ(reread.GetProxyPort(), "3128");
    EXPECT_EQ(reread.GetProxyPassword(), secret);
    EXPECT_EQ(reread.GetNetTimeout(), 30);
    EXPECT_TRUE(reread.GetShowRecordingButton());
    EXPECT_TRUE(reread.GetWinampEmulation());
    // Keys of pages never opened are as they were.
    EXPECT_EQ(reread.GetRecordingPath(), Settings().GetRecordingPath());
    EXPECT_EQ(reread.GetDownloadCoverArtLocalFiles(), Settings().GetDownloadCoverArtLocalFiles());

    // Turned off again: the window closes.
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
                              dlg->SelectPage(CSettingsDlg::kPageGeneral);
                              Tick(Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneral, IDC_CHECK_WINAMP_EMULATION));
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                          }));
    EXPECT_FALSE(m_program.App().GetWinampEmulation()->IsOpen());
}

TEST_F(SettingsCommandProgram, OkStaysOnTheNetworkPageWhileItsTimeOutIsRefused)
{
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
                              dlg->SelectPage(CSettingsDlg::kPageNetwork);
                              dlg->SelectPage(CSettingsDlg::kPageGeneral);
                              Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT)->setText("0");
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                              EXPECT_TRUE(dlg->isVisible());
                              EXPECT_EQ(dlg->GetCurrentPageIndex(), CSettingsDlg::kPageNetwork);
                              Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT)->setText("60");
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                              EXPECT_FALSE(dlg->isVisible());
                          }));
    const QString refusal = QStringLiteral("%1 cannot be empty.").arg(LangText("IDC_STATIC_NET_TIMEOUT"));
    EXPECT_TRUE(m_program.Prompts().m_texts.contains(refusal)) << m_program.Prompts().m_texts.join("\n").toStdString();
    CAppSettings reread;
    reread.EnsureFolders();
    reread.Load();
    EXPECT_EQ(reread.GetNetTimeout(), 60);
}

// The preset buttons are laid out again only when their options changed.
TEST_F(SettingsCommandProgram, PresetButtonsFollowOnlyAChangeOfTheirOptions)
{
    CToolBarEx* bar = m_program.Frame()->GetMainToolBar();
    ASSERT_TRUE(bar->SetButtonIds({toolbars::ID_FIRST_PRESET, toolbars::ID_SETTINGS}));
    QAction* preset = bar->FindCommandAction(toolbars::ID_FIRST_PRESET);
    ASSERT_NE(preset, nullptr);
    preset->setIconText("as laid out before");
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
                              dlg->SelectPage(CSettingsDlg::kPageGeneral);
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                          }));
    preset = bar->FindCommandAction(toolbars::ID_FIRST_PRESET);
    EXPECT_EQ(preset->iconText(), "as laid out before");
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
                              dlg->SelectPage(CSettingsDlg::kPageGeneral);
                              Tick(Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneral, IDC_CHECK_PRESETS_SHOW_NAMES));
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                          }));
    preset = bar->FindCommandAction(toolbars::ID_FIRST_PRESET);
    EXPECT_EQ(preset->iconText(), "P1");
}

// The longest time-out the page accepts is the one the engine gets at the next start (the page says a restart is
// needed).
TEST(SettingsTimeOutProgram, AMinuteTakenByThePageReachesTheEngineAtTheNextStart)
{
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetNetTimeout(20); }));
        EXPECT_EQ(audio::GetConfig(audio::CONFIG_NET_TIMEOUT), 20000u);
    }
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetNetTimeout(60); }));
    EXPECT_EQ(audio::GetConfig(audio::CONFIG_NET_TIMEOUT), 60000u);
}

// While a station plays, the meters follow the level-meter option as soon as the dialog closes with OK.
TEST_F(SettingsCommandProgram, TheMetersOfAPlayingStationFollowTheOptionAtOnce)
{
    ASSERT_TRUE(m_program.StartStation(2, 30));
    ASSERT_NE(m_program.Play(), nullptr);
    CMainDlg* panel = m_program.Panel();
    const auto metersShown = [panel] {
        QWidget* meter = panel->GetMetersMode() == 1 ? static_cast<QWidget*>(panel->GetLevelMeter(0))
                                                     : static_cast<QWidget*>(panel->GetSpectrumWnd());
        return meter && meter->isVisibleTo(panel);
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Settings().GetPeakMeter() == metersShown(); }, 10000));
    const bool before = Settings().GetPeakMeter();
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
                              dlg->SelectPage(CSettingsDlg::kPageGeneralShow);
                              Tick(Control<QCheckBox>(dlg, CSettingsDlg::kPageGeneralShow, IDC_CHECK_PEAK_METER));
                              kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                          }));
    EXPECT_EQ(Settings().GetPeakMeter(), !before);
    EXPECT_EQ(metersShown(), !before);
}
