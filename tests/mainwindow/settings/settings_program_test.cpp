// The Settings command in the running program, as a person reaches it: Edit > Settings..., Ctrl+P and the tool
// bar's Settings button open the dialog; OK takes the copy over, the program follows at once and the settings file
// holds it; Cancel, and OK without opening a page, leave the file as it was.
#include <algorithm>
#include <map>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkProxy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "core/net/program_proxy.h"
#include "core/records/encoder.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/lastfm/lastfm_settings_page.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/settings/network_settings_page.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "platform/audio/audio_engine.h"
#include "recording/encoder_command.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/base_settings_page.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/file_edit_ctrl.h"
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

// Text typed into an edit as a person types it: all of it selected with Ctrl+A, then the keys.
bool Type(QLineEdit* edit, const QString& text)
{
    if (!edit || !edit->isVisible() || !edit->isEnabled())
        return false;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    return edit->text() == text;
}

// The last entry of a drop-down list, chosen with the End key.
bool ChooseLast(QComboBox* box)
{
    if (!box || !box->isVisible() || !box->isEnabled() || box->count() < 2)
        return false;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    return box->currentIndex() == box->count() - 1;
}

// A page of the tree clicked, as a person opens it; `page` counts the tree's items from the top.
bool ClickPage(CSettingsDlg* dlg, int page)
{
    QTreeWidget* tree = dlg->GetTree();
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
        if (index != page)
            continue;
        tree->scrollToItem(*it);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
        return dlg->GetCurrentPageIndex() == page;
    }
    return false;
}

// The hot-key modules (Trelkin) running with this test's HOME, which is the test's own.
QList<qint64> HotKeyModulesOfThisHome()
{
    const QString module = QFileInfo(QCoreApplication::applicationDirPath() + "/Trelkin").canonicalFilePath();
    const QByteArray home = "HOME=" + QFile::encodeName(QDir::homePath());
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo("/proc/" + entry + "/exe").canonicalFilePath() != module)
            continue;
        QFile environment("/proc/" + entry + "/environ");
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(home))
            found << pid;
    }
    return found;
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

// The recording buffer and the playlist cache are taken by each station as it starts: changed while a station plays,
// OK says that the stations playing now keep what they have; with nothing playing there is nothing to say.
TEST_F(SettingsCommandProgram, OptionsAStationTakesAtItsStartAreToldWhileOnePlays)
{
    const QString notice = LangText("L_MESS_NEXT_STATIONS_ONLY");
    const auto toggle = [&](int controlId) {
        ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                              [&](CSettingsDlg* dlg) {
                                  const bool recording = controlId == IDC_CHECK_USE_RECORDING_BUFFER;
                                  const auto page = recording ? CSettingsDlg::kPageRecording : CSettingsDlg::kPageGeneral;
                                  ASSERT_TRUE(ClickPage(dlg, page));
                                  EXPECT_TRUE(Tick(Control<QCheckBox>(dlg, page, controlId)));
                                  kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
                              }));
    };
    toggle(IDC_CHECK_USE_RECORDING_BUFFER);
    EXPECT_EQ(m_program.Prompts().m_texts.count(notice), 0);
    ASSERT_TRUE(m_program.StartStation(2, 30));
    ASSERT_NE(m_program.Play(), nullptr);
    for (const int controlId : {IDC_CHECK_USE_RECORDING_BUFFER, IDC_CHECK_CACHE_PLAYLIST_FILES}) {
        const qsizetype before = m_program.Prompts().m_texts.count(notice);
        toggle(controlId);
        EXPECT_EQ(m_program.Prompts().m_texts.count(notice), before + 1) << controlId;
    }
}

namespace {

// A control of a page that no data exchange binds: typed into (an edit, or the edit of a file or folder box),
// ticked (a check box) or given its last entry (a list). `stored` reads what the program's settings then hold;
// `shown` says what the control then shows in the same form (by default: the typed text, the list entry's data).
struct CControlCase
{
    CSettingsDlg::EPage page;
    int controlId;
    QString typed;
    std::function<QString(CAppSettings&)> stored;
    std::function<QString(QWidget*)> shown = {};
};

QString Number(qint64 value)
{
    return QString::number(value);
}

QString ListText(QWidget* control)
{
    return qobject_cast<QComboBox*>(control)->currentText();
}

} // namespace

// Each page of Edit > Settings... in the running program, every control changed as a person changes it: each page
// opened by a click in the tree, check boxes clicked, text typed, list entries chosen with the keyboard. After OK
// the program's settings hold every value, the settings file holds them, and what the program does at once
// follows: the tray icon goes, the record button shows, the Winamp window opens, the web requests take the proxy.
// (The hot-key page's keys are grabbed on an X server by HotKeysProgram.)
TEST_F(SettingsCommandProgram, EveryControlOfEveryPageIsTakenAndObeyed)
{
    // Boxes that enable other controls start so that each click below meets its control usable: the clicks turn
    // these on (or, for the tray icon, off after the box it enables was clicked).
    Settings().SetAllowMultipleStreams(false);
    Settings().SetPresetsShowNames(false);
    Settings().SetMouseWheelChangesVolume(1);
    Settings().SetTrayIcon(true);
    Settings().SetTrayToolTips(true);
    Settings().SetUseRecordingBuffer(true);
    Settings().SetShowRecordingButton(false);
    Settings().SetAutoSaveAlbumCoverYesNo(false);
    Settings().SetAutoSaveAlbumCovers(0);
    Settings().SetWinampEmulation(false);
    Settings().SetHotKeysEnabled(true);
    Settings().SetNetTimeout(20);
    m_program.Frame()->ShowTrayIcon(true);
    ASSERT_NE(m_program.Frame()->GetTrayIcon(), nullptr);
    const QString home = QDir::homePath();
    // Bound texts that mean something to the program get values of their kind; the rest a path or a number.
    const std::map<int, QString> typedFor = {
        {kSettingProxyServer, QStringLiteral("proxy.invalid")},
        {kSettingProxyPort, QStringLiteral("3128")},
        {kSettingProxyUserName, QStringLiteral("kv")},
        {kSettingProxyPassword, QStringLiteral("pr0xy-s3cret")},
        {kSettingRecDateFormat, QStringLiteral("%Y-%m-%d")},
        {kSettingExternalTVApp, home + QStringLiteral("/bin/tv player")},
    };
    const std::vector<CControlCase> unbound = {
        {CSettingsDlg::kPageGeneral, IDC_EDIT_PRESETS_TEXT_LEN, "7", [](CAppSettings& s) { return Number(s.GetPresetsTextLen()); }},
        {CSettingsDlg::kPageGeneral, IDC_EDIT_AUTO_ROTATE, "12", [](CAppSettings& s) { return Number(s.GetAutoRotateInterval()); }},
        {CSettingsDlg::kPageGeneral, IDC_EDIT_MAX_STREAMS, "5", [](CAppSettings& s) { return Number(s.GetMaxStreams()); }},
        {CSettingsDlg::kPageGeneral, IDC_COMBO_ACTION, {}, [](CAppSettings& s) { return Number(s.GetMouseWheelChangesVolume()); }},
        {CSettingsDlg::kPageGeneralShow, IDC_COMBO_COVER_SIZE, {},
         [](CAppSettings& s) { return Number(s.GetAlbumCoverSize()); },
         [](QWidget*) { return QString(); }},
        {CSettingsDlg::kPageGeneralShow, IDC_EDIT_COVER_WIDTH, "123",
         [](CAppSettings& s) { return s.GetCurrentAlbumCover() ? Number(s.GetCurrentAlbumCover()->m_width) : QString(); }},
        {CSettingsDlg::kPageGeneralShow, IDC_EDIT_COVER_HEIGHT, "77",
         [](CAppSettings& s) { return s.GetCurrentAlbumCover() ? Number(s.GetCurrentAlbumCover()->m_height) : QString(); }},
        {CSettingsDlg::kPageGeneralShow, IDC_COMBO_ACTION, {}, [](CAppSettings& s) { return Number(s.GetRecordButtonAction()); }},
        {CSettingsDlg::kPageGeneralShow, IDC_EDIT_TRACK_LIST_HEIGHT, "140", [](CAppSettings& s) { return Number(s.GetHorzOffset2()); }},
        {CSettingsDlg::kPageNetwork, IDC_EDIT_NET_TIMEOUT, "45", [](CAppSettings& s) { return Number(s.GetNetTimeout()); }},
        {CSettingsDlg::kPageRecording, IDC_COMBO_REC_FORMAT, {}, [](CAppSettings& s) { return s.GetRecFileFormat(); }, ListText},
        {CSettingsDlg::kPageRecording, IDC_COMBO_SPLIT, {}, [](CAppSettings& s) { return s.GetSplitTime(); }, ListText},
        {CSettingsDlg::kPageRecording, IDC_COMBO_METADATA_LOG, {}, [](CAppSettings& s) { return Number(s.GetCreateMetadataLog()); }},
        {CSettingsDlg::kPageRecording, IDC_COMBO_DIR_NAME, {}, [](CAppSettings& s) { return Number(s.GetRecFolderName()); }},
        {CSettingsDlg::kPageTags, IDC_CHECK_AUTO_SAVE_LYRICS, {}, [](CAppSettings& s) { return Number(s.GetAutoSaveAlbumCovers() != 0); },
         [](QWidget* box) { return Number(qobject_cast<QAbstractButton*>(box)->isChecked()); }},
        {CSettingsDlg::kPageTags, IDC_COMBO_COVER_DEST, {}, [](CAppSettings& s) { return Number(s.GetAutoSaveAlbumCoversFolder()); }},
        {CSettingsDlg::kPageTags, IDC_COMBO_LYRICS_DEST, {}, [](CAppSettings& s) { return Number(s.GetAutoSaveAlbumCovers()); }},
        {CSettingsDlg::kPageTags, IDC_EDIT_COVER_FOLDER, home + "/covers", [](CAppSettings& s) { return s.GetCoverArtFolder(); }},
        {CSettingsDlg::kPageTags, IDC_EDIT_LYRICS_FOLDER, home + "/lyrics", [](CAppSettings& s) { return s.GetLyricsFolder(); }},
        {CSettingsDlg::kPageEncoders, IDC_COMBO_ENCODER, {},
         [](CAppSettings& s) { return recording::EncoderProgram(s.GetDefaultEncoderName()); }, ListText},
        {CSettingsDlg::kPageEncoders, IDC_COMBO_ENCODER_PARAMS, "-V 4",
         [](CAppSettings& s) { return s.GetDefaultEncoder() ? s.GetDefaultEncoder()->GetDefParam() : QString(); }},
        {CSettingsDlg::kPageMusicFiles, IDC_COMBO_COVER_LOCAL, {}, [](CAppSettings& s) { return Number(s.GetDownloadCoverArtLocalFiles()); }},
        {CSettingsDlg::kPageLastFM, ctl::IDC_EDIT_USERNAME, "listener", [](CAppSettings& s) { return s.GetLastFMUserName(); }},
        {CSettingsDlg::kPageLastFM, lastfmui::IDC_CHECK_ENABLE_SCROBBLING, {}, [](CAppSettings& s) { return Number(s.GetLastFMScrobbling()); },
         [](QWidget* box) { return Number(qobject_cast<QAbstractButton*>(box)->isChecked()); }},
    };

    std::map<int, QString> expectedBound; // setting key -> the value text the settings must give back
    std::vector<QString> expectedUnbound(unbound.size());
    QStringList missed;
    ASSERT_TRUE(RunDialog([&] { ChooseSettings(); },
                          [&](CSettingsDlg* dlg) {
        for (int page = 0; page < CSettingsDlg::kPageCount; ++page) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(ClickPage(dlg, page));
            CBaseSettingsPage* shown = dlg->GetSettingsPage(CSettingsDlg::EPage(page));
            // Last to first: a box that enables another comes after the box it enables.
            const std::vector<CBaseSettingsPage::CBinding>& bindings = shown->GetBindings();
            for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
                QWidget* control = GetDlgItem(shown, binding->controlId);
                const QString name = QString::fromUtf16(GetSettingKeys()[std::size_t(binding->settingKey)].m_name);
                if (binding->check) {
                    auto* box = qobject_cast<QAbstractButton*>(control);
                    if (!Tick(box)) {
                        missed << name;
                        continue;
                    }
                    expectedBound[binding->settingKey] = box->isChecked() ? "true" : "false";
                    continue;
                }
                QLineEdit* edit = qobject_cast<QLineEdit*>(control);
                if (auto* path = qobject_cast<CFileEditCtrl*>(control))
                    edit = path->GetEdit();
                const auto key = ESetting(binding->settingKey);
                const bool text = GetSettingKeys()[std::size_t(key)].m_type == ESettingType::Text;
                QString value = text ? QStringLiteral("%1/typed %2").arg(home).arg(binding->controlId)
                                     : Number(binding->controlId % 50 + 2);
                if (const auto special = typedFor.find(binding->settingKey); special != typedFor.end())
                    value = special->second;
                if (!Type(edit, value)) {
                    missed << name;
                    continue;
                }
                expectedBound[binding->settingKey] = value;
            }
            for (std::size_t i = 0; i < unbound.size(); ++i) {
                const CControlCase& c = unbound[i];
                if (c.page != page)
                    continue;
                QWidget* control = GetDlgItem(shown, c.controlId);
                bool done = false;
                if (auto* box = qobject_cast<QComboBox*>(control); box && box->isEditable())
                    done = Type(box->lineEdit(), c.typed);
                else if (auto* list = qobject_cast<QComboBox*>(control))
                    done = ChooseLast(list);
                else if (auto* check = qobject_cast<QAbstractButton*>(control))
                    done = Tick(check);
                else if (auto* path = qobject_cast<CFileEditCtrl*>(control))
                    done = Type(path->GetEdit(), c.typed);
                else
                    done = Type(qobject_cast<QLineEdit*>(control), c.typed);
                if (!done) {
                    missed << QStringLiteral("page %1 control %2").arg(page).arg(c.controlId);
                    continue;
                }
                if (c.shown)
                    expectedUnbound[i] = c.shown(control);
                else if (auto* list = qobject_cast<QComboBox*>(control); list && !list->isEditable())
                    expectedUnbound[i] = list->currentData().toString();
                else
                    expectedUnbound[i] = c.typed;
            }
        }
        // The Last.fm password, typed, is kept as its MD5 digest.
        ASSERT_TRUE(Type(Control<QLineEdit>(dlg, CSettingsDlg::kPageLastFM, ctl::IDC_EDIT_PASSWORD), "listen"));
        kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
        EXPECT_FALSE(dlg->isVisible()) << m_program.Prompts().m_texts.join("\n").toStdString();
    }));
    EXPECT_TRUE(missed.isEmpty()) << "not usable: " << missed.join(", ").toStdString();
    ASSERT_GT(expectedBound.size(), 40u);

    // The program's settings hold every value...
    for (const auto& [key, value] : expectedBound) {
        SCOPED_TRACE(QString::fromUtf16(GetSettingKeys()[std::size_t(key)].m_name).toStdString());
        EXPECT_EQ(Settings().GetValueText(ESetting(key)), value);
    }
    for (std::size_t i = 0; i < unbound.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("page %1 control %2").arg(unbound[i].page).arg(unbound[i].controlId).toStdString());
        if (!expectedUnbound[i].isEmpty()) {
            EXPECT_EQ(unbound[i].stored(Settings()), expectedUnbound[i]);
        }
    }
    EXPECT_EQ(Settings().GetLastFMPassword(), QString::fromLatin1(QCryptographicHash::hash("listen", QCryptographicHash::Md5).toHex()));
    // ...and so does the file (the password only in the secret store).
    CAppSettings reread;
    reread.EnsureFolders();
    reread.Load();
    for (const auto& [key, value] : expectedBound) {
        SCOPED_TRACE(QString::fromUtf16(GetSettingKeys()[std::size_t(key)].m_name).toStdString());
        EXPECT_EQ(reread.GetValueText(ESetting(key)), value);
    }
    EXPECT_FALSE(FileBytes().contains("pr0xy-s3cret"));

    // What the program does at once.
    EXPECT_EQ(m_program.Frame()->GetTrayIcon(), nullptr) << "the tray icon went with its option";
    EXPECT_TRUE(m_program.Panel()->GetPanelButton(PanelMsg::ID_RECORD)->isVisibleTo(m_program.Panel()));
    EXPECT_TRUE(m_program.App().GetWinampEmulation()->IsOpen());
    EXPECT_EQ(ProgramProxy().server, "proxy.invalid");
    EXPECT_EQ(ProgramProxy().password, "pr0xy-s3cret");
    EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), "proxy.invalid");
    EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 3128);
    EXPECT_EQ(m_program.Prompts().m_texts.count(LangText("L_MESS_RESTART_REQUIRED")), 1);

    // The wheel's new mode started the hot-key module; it ends with the program, also when the program ends before
    // the module is up.
    m_program.Stop();
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return HotKeyModulesOfThisHome().isEmpty(); }, 5000));
}

// Stations > Popular Stations Online.
constexpr int kPopularStationsOnline = 33056;

// Every web request of the program goes through the proxy the network page names, from the moment OK closes the
// dialog: the cover search of the next song, the station directory and the web-browser panel. The proxy here is a
// loopback server that answers every address itself: the sites' names (".invalid") resolve nowhere, so a request
// it sees came through it. The password travels beside the addresses, never inside them.
TEST(ProxyProgram, CoversTheDirectoryAndTheBrowserGoThroughTheProxyOfTheSettings)
{
    kvtest::CLocalHttpServer proxy;
    const QString services = QStringLiteral("http://services.invalid");
    const QString site = QStringLiteral("http://site.invalid/");
    proxy.Route((services + QStringLiteral("/onca/xml")).toUtf8(),
                kvtest::CHttpReply::Text("<?xml version=\"1.0\"?><ItemSearchResponse><Items/></ItemSearchResponse>",
                                         "text/xml"));
    proxy.Route((services + QStringLiteral("/stations.aspx")).toUtf8(),
                kvtest::CHttpReply::Text("#ID|Name|URL|Genre|Country|Bitrate|Played\n"
                                         "P1|Proxied|http://a.invalid/|Pop|Chile|128|3\n",
                                         "text/plain"));
    proxy.Route(site.toUtf8(), kvtest::CHttpReply::Text("<html><body>through the proxy</body></html>"));
    ASSERT_TRUE(kvtest::PointServiceHostsAt(services));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetUseExternalBrowser(false);
        settings.AddWebsite(QStringLiteral("Proxied"), site, true);
    }));
    ASSERT_TRUE(program.StartStation(4, 8));
    ASSERT_NE(program.Play(), nullptr);

    const QString password = QStringLiteral("pr0xy-s3cret");
    kvtest::CRunningProgram::OnNextModalOf<CSettingsDlg>([&](CSettingsDlg* dlg) {
        ASSERT_TRUE(ClickPage(dlg, CSettingsDlg::kPageNetwork));
        const auto edit = [dlg](int id) { return Control<QLineEdit>(dlg, CSettingsDlg::kPageNetwork, id); };
        EXPECT_TRUE(Type(edit(IDC_EDIT_PROXY_SERVER), QStringLiteral("127.0.0.1")));
        EXPECT_TRUE(Type(edit(IDC_EDIT_PROXY_PORT), QString::number(proxy.Port())));
        EXPECT_TRUE(Type(edit(IDC_EDIT_PROXY_USER), QStringLiteral("kv")));
        EXPECT_TRUE(Type(edit(IDC_EDIT_PROXY_PASSWORD), password));
        kvtest::CRunningProgram::Click(DialogButton(dlg, CBaseDlg::kOkId));
    });
    ASSERT_TRUE(program.Choose(toolbars::ID_SETTINGS));
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return !ProgramProxy().server.isEmpty(); }, 10000));
    const auto asked = [&](const QString& address) {
        return kvtest::RunEventsUntil(
            [&] {
                for (const kvtest::CHttpRequestRecord& request : proxy.Requests())
                    if (request.path == address.toUtf8())
                        return true;
                return false;
            },
            kvtest::CRunningProgram::kPlayWaitMs);
    };
    // View > Web Sites > Proxied, at once: the page's request is the web engine's first since the change.
    ASSERT_TRUE(program.Choose(2700));
    EXPECT_TRUE(asked(site)) << [&] {
        // What the proxy saw instead, so that a miss tells whether the page went another way.
        std::string seen;
        for (const kvtest::CHttpRequestRecord& request : proxy.Requests())
            seen += request.method.toStdString() + ' ' + request.target.toStdString() + '\n';
        return seen;
    }();
    // The next song's cover.
    EXPECT_TRUE(asked(services + QStringLiteral("/onca/xml")));
    // Stations > Popular Stations Online.
    ASSERT_TRUE(program.Choose(kPopularStationsOnline));
    EXPECT_TRUE(asked(services + QStringLiteral("/stations.aspx")));
    for (const kvtest::CHttpRequestRecord& request : proxy.Requests())
        EXPECT_FALSE(request.raw.contains(password.toUtf8())) << request.raw.toStdString();
}
