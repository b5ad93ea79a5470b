// The effects inside the running program: the application started as a person starts it, the loopback Icecast
// station played through its main panel. The configured DSP plug-in loads at start and is heard on the stream,
// asks the Winamp-like window the panel keeps up to date, and presses the panel's buttons; plug-ins chosen by name
// go on the stream and a local file, and the frame switches and configures them; the level meters and the
// spectrum show the playing stream and switch places; the frame's equaliser and boost commands open their
// dialogs or say why not.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "audio/winamp_emulation.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "mainwindow/effects/equalizer_dlg.h"
#include "mainwindow/effects/plugin_commands.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/effects/vis_window.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "tests/mainwindow/effects/effects_test_support.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/x_gradient_zone_bar.h"

namespace {

using effectstest::MeanLevel;
constexpr char kMount[] = "/effects.mp3";
constexpr int kWaitMs = 20000;

class EffectsInProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousPrompts = SetUserPrompts(m_prompts);
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    void TearDown() override
    {
        if (m_app) {
            if (m_app->GetMainFrame())
                m_app->GetMainFrame()->close();
            m_app->ExitInstance();
            m_app.reset();
        }
        if (auto* server = kvtest::CIcecastFixture::Shared())
            server->StopSource();
        SetUserPrompts(m_previousPrompts);
    }

    static QString PluginFolder() { return GetUserDataFolder() + QStringLiteral("Plugins"); }
    static QString PluginPath(const char* name) { return PluginFolder() + u'/' + QLatin1String(name); }

    // The settings a person left at the last run, then the program started on them.
    void StartProgram(const std::function<void(CAppSettings&)>& configure)
    {
        QDir().mkpath(PluginFolder());
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/");
        for (const char* name : {"dsp_halve.so", "vis_bars.so", "vis_old.so"})
            ASSERT_TRUE(QFile::copy(built + QLatin1String(name), PluginPath(name))) << name;
        {
            CAppSettings settings;
            settings.EnsureFolders();
            settings.Load();
            settings.SetNetTimeout(5);
            settings.SetRecordingPath(QDir::homePath() + QStringLiteral("/rec"));
            configure(settings);
            ASSERT_TRUE(settings.Save());
        }
        m_app = std::make_unique<CKvStreamerApp>();
        // The application brings its own boxes; the test's answer in their place.
        SetUserPrompts(m_prompts);
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(m_app->GetMainDlg());
    }

    // The tone station played through the panel, with its first title heard.
    CStream* PlayStation()
    {
        auto* server = kvtest::CIcecastFixture::Shared();
        if (!server || !server->StartToneStation(kMount, "MP3", {{1000, "A", "T"}}, 60))
            return nullptr;
        CStream* stream = m_app->GetMainDlg()->StartUrl(QString::fromStdString(server->Url(kMount)), "Tone");
        if (!stream)
            return nullptr;
        kvtest::RunEventsUntil([&] { return !stream->GetCurrentSong().GetTitle().isEmpty(); }, kWaitMs);
        // The title reaches the panel's now-playing refresh as a posted message.
        kvtest::RunEventsFor(300);
        return stream;
    }

    std::shared_ptr<paneltest::CPromptLog> m_prompts = std::make_shared<paneltest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    std::unique_ptr<CKvStreamerApp> m_app;
};

} // namespace

TEST_F(EffectsInProgram, TheConfiguredDspLoadsAtStartIsHeardAsksThePanelsWindowAndPressesItsButtons)
{
    StartProgram([](CAppSettings& settings) {
        settings.SetWinAmpDSPPlugin(PluginPath("dsp_halve.so"));
        settings.SetWinampEmulation(true);
    });
    effects::CPluginHost* host = m_app->GetPluginHost();
    ASSERT_TRUE(host && host->GetDspPlugin()) << m_prompts->m_lines.join('\n').toStdString();
    const std::vector<int> icons = m_app->GetMainFrame()->GetPaneIcons(app::kPanePlugin);
    EXPECT_NE(std::find(icons.begin(), icons.end(), app::kIconPlugin), icons.end());

    CStream* stream = PlayStation();
    ASSERT_TRUE(stream);
    EXPECT_NE(stream->GetDspPlugin(), nullptr) << "the play step gives the current stream the plug-in";
    const double halved = MeanLevel(stream);
    ASSERT_GT(halved, 500);

    // What the plug-in learnt from the window, asking from the mixer thread.
    const effectstest::CDspReport report = effectstest::ReadDspReport(PluginPath("dsp_halve.so"));
    ASSERT_TRUE(report.loaded);
    EXPECT_EQ(report.version, 2);
    EXPECT_EQ(report.playState, 1);
    EXPECT_EQ(report.title, "1. A - T - T");

    // Unselected while it plays: the stream is heard at its full level again, and the pane loses its icon.
    ASSERT_TRUE(m_app->SelectDspPlugin(QString(), true));
    EXPECT_NEAR(MeanLevel(stream) / halved, 2.0, 0.3);
    EXPECT_TRUE(m_app->GetMainFrame()->GetPaneIcons(app::kPanePlugin).empty());

    // A plug-in's volume and stop buttons reach the panel.
    CWinampEmulation* emulation = m_app->GetWinampEmulation();
    emulation->Answer(KV_WM_USER, 100, KV_IPC_SETVOLUME);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_app->m_settings.GetVolume() == 40; }, 5000));
    emulation->Answer(KV_WM_COMMAND, KV_BUTTON_STOP, 0);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_app->GetMainDlg()->GetStreamCount() == 0; }, kWaitMs));
}

TEST_F(EffectsInProgram, APluginThatIsRefusedIsNamedWithItsReasonAndNothingIsKept)
{
    StartProgram([](CAppSettings&) {});
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/dsp_no_entry.so"),
                            PluginPath("dsp_no_entry.so")));
    EXPECT_EQ(m_app->FindDspPlugins(false).size(), 2u);
    EXPECT_FALSE(m_app->SelectDspPlugin(PluginPath("dsp_no_entry.so"), true));
    ASSERT_EQ(m_prompts->m_lines.filter(QStringLiteral("winampDSPGetHeader2")).size(), 1)
        << m_prompts->m_lines.join('\n').toStdString();
    EXPECT_TRUE(m_app->m_settings.GetWinAmpDSPPlugin().isEmpty());
    EXPECT_TRUE(m_app->GetMainFrame()->GetPaneIcons(app::kPanePlugin).empty());
}

TEST_F(EffectsInProgram, TheSpectrumDrawsThePlayingStreamAndKeepsWhatItsDialogGives)
{
    StartProgram([](CAppSettings& settings) { settings.SetGradientMeters(true); });
    CMainDlg* panel = m_app->GetMainDlg();
    CSpectrumWnd* spectrum = panel->GetSpectrumWnd();
    ASSERT_TRUE(spectrum);
    EXPECT_TRUE(spectrum->isHidden()) << "nothing plays yet";

    CStream* stream = PlayStation();
    ASSERT_TRUE(stream);
    // The 75 ms tick shows the spectrum and draws the tone's bar in the playing colour.
    const QColor playing = ColorRefToQColor(spectrum->GetPlayingColor());
    const auto litColumns = [&] {
        const QImage& frame = spectrum->GetFrame();
        int lit = 0;
        for (int x = 0; x < frame.width(); ++x)
            lit += frame.pixelColor(x, frame.height() - 1) == playing;
        return lit;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !spectrum->isHidden() && litColumns() > 0; }, kWaitMs));
    spectrum->GetFrame().save(kvtest::PicturePath(QStringLiteral("panel_spectrum_playing.png")));

    // A right click asks for the dialog; 8 bars are shown and kept in the settings file.
    kvtest::OnModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CSpectrumBarsDlg*>(modal);
        ASSERT_TRUE(dialog);
        dialog->GetBarsEdit()->setText(QStringLiteral("8"));
        dialog->accept();
    });
    QTest::mouseClick(spectrum, Qt::RightButton);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return spectrum->GetBarCount() == 8; }, 10000));
    {
        CAppSettings saved;
        saved.Load();
        EXPECT_EQ(saved.GetPeakMeterMain().m_bars, 8u);
    }

    // A settings change gives the spectrum the stored bars again.
    CPeakMeterSettings main = m_app->m_settings.GetPeakMeterMain();
    main.m_bars = 12;
    m_app->m_settings.SetPeakMeterMain(main);
    win::SendMessage(panel->GetSafeHwnd(), app::UM_SETTINGS_CHANGED, 0, 0);
    EXPECT_EQ(spectrum->GetBarCount(), 12);

    // A left click goes back to the level meters: the spectrum hides.
    QTest::mouseClick(spectrum, Qt::LeftButton);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return spectrum->isHidden(); }, 5000));
}

TEST_F(EffectsInProgram, TheEqualizerCommandNeedsAPlayingStreamAndTheBoostCommandOpensItsDialog)
{
    StartProgram([](CAppSettings&) {});
    CMainFrame* frame = m_app->GetMainFrame();
    frame->OnCmdMsg(frame::ID_EDIT_EQUALIZER);
    EXPECT_EQ(m_prompts->m_lines.filter(GetLangManager().GetString(QStringLiteral("L_MESS_HELP_EQUALIZER"))).size(), 1)
        << m_prompts->m_lines.join('\n').toStdString();

    QString opened;
    const auto closeModal = [&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->grab().save(kvtest::PicturePath(opened + QStringLiteral(".png")));
        qobject_cast<QDialog*>(modal)->reject();
    };
    kvtest::OnModal(closeModal);
    frame->OnCmdMsg(frame::ID_EDIT_DB_CONFIGURE);
    EXPECT_EQ(opened, QStringLiteral("CBassCompressorPropertiesDlg"));

    ASSERT_TRUE(PlayStation());
    opened.clear();
    kvtest::OnModal(closeModal);
    frame->OnCmdMsg(frame::ID_EDIT_EQUALIZER);
    EXPECT_EQ(opened, QStringLiteral("CEqualizerDlg"));
}

TEST_F(EffectsInProgram, TheLevelMetersShowThePlayingLevelSwitchWithTheSpectrumAndFillSolidOnRequest)
{
    StartProgram([](CAppSettings& settings) { settings.SetGradientMeters(false); });
    CMainDlg* panel = m_app->GetMainDlg();
    CXGradientZoneBar* left = panel->GetLevelMeter(0);
    CXGradientZoneBar* right = panel->GetLevelMeter(1);
    CSpectrumWnd* spectrum = panel->GetSpectrumWnd();
    ASSERT_TRUE(left && right && spectrum);
    EXPECT_TRUE(left->isHidden() && right->isHidden()) << "nothing plays yet";
    // The spectrum takes the meters' place and 50 pixels left of it.
    EXPECT_EQ(spectrum->geometry().left(), left->geometry().left() - 50);
    EXPECT_EQ(spectrum->geometry().top(), left->geometry().top());
    EXPECT_EQ(spectrum->geometry().bottom(), right->geometry().bottom() + 5);
    EXPECT_LT(left->geometry().bottom(), right->geometry().top());

    ASSERT_TRUE(PlayStation());
    // The tone, at half of full scale, shows on both meters; the spectrum stays hidden.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !left->isHidden() && !right->isHidden() && left->m_level >= 10 && right->m_level >= 10; },
        kWaitMs))
        << left->m_level << " " << right->m_level;
    EXPECT_LE(left->m_level, 80);
    EXPECT_TRUE(spectrum->isHidden());
    const QRect both = left->geometry().united(right->geometry());
    panel->grab(both).save(kvtest::PicturePath(QStringLiteral("panel_level_meters_gradient.png")));
    const QColor lime = ColorRefToQColor(0x0032CD32);
    EXPECT_GT(left->grab().toImage().pixelColor(2, 7).red(), 200) << "the gradient starts yellow";

    // The frame's spectrum command reaches the meters: both fill solid with the zone's end colour.
    m_app->GetMainFrame()->OnCmdMsg(frame::ID_EDIT_SPECTRUM_BARS);
    EXPECT_EQ(left->grab().toImage().pixelColor(2, 7), lime);
    EXPECT_EQ(right->grab().toImage().pixelColor(2, 7), lime);
    panel->grab(both).save(kvtest::PicturePath(QStringLiteral("panel_level_meters_solid.png")));

    // A click on a meter brings the spectrum in their place and keeps the choice.
    QTest::mouseClick(left, Qt::LeftButton);
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return left->isHidden() && right->isHidden() && !spectrum->isHidden(); }, 5000));
    CAppSettings saved;
    saved.Load();
    EXPECT_TRUE(saved.IsGradientMeters());
}

TEST_F(EffectsInProgram, PluginsChosenByNameGoOnTheStreamAndTheFrameSwitchesThemOffAndOn)
{
    StartProgram([](CAppSettings& settings) { settings.SetWinampEmulation(true); });
    CMainFrame* frame = m_app->GetMainFrame();
    for (const int id : effects::kPluginCommands)
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id << " without a plug-in";
    CMainDlg* panel = m_app->GetMainDlg();
    const auto showView = [&](int code, const char* name) {
        win::SendMessage(panel->GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, code, QString::fromLatin1(name));
    };
    effects::CPluginHost* host = m_app->GetPluginHost();
    ASSERT_TRUE(host);
    showView(14, "dsp_halve");
    EXPECT_EQ(host->GetDspPlugin(), nullptr) << "no current stream to give it to";

    CStream* stream = PlayStation();
    ASSERT_TRUE(stream);
    const double full = MeanLevel(stream);
    ASSERT_GT(full, 1000);
    showView(14, "dsp_halve");
    ASSERT_TRUE(host->GetDspPlugin());
    winamp::DSPPlugin* dsp = host->GetDspPlugin();
    EXPECT_NEAR(MeanLevel(stream) / full, 0.5, 0.1);
    showView(14, "dsp_halve");
    EXPECT_EQ(host->GetDspPlugin(), dsp) << "the current one is not selected again";

    // Switched off the stream is heard whole, the plug-in stays current; switched on it halves again.
    EXPECT_TRUE(frame->IsCommandEnabled(effects::ID_DSP_TURN_OFF));
    EXPECT_EQ(effects::PluginSwitchText(effects::ID_DSP_TURN_OFF), QStringLiteral("Turn Off Test DSP: half level"));
    frame->OnCmdMsg(effects::ID_DSP_TURN_OFF);
    EXPECT_EQ(stream->GetDspPlugin(), nullptr);
    EXPECT_EQ(host->GetDspPlugin(), dsp);
    EXPECT_NEAR(MeanLevel(stream) / full, 1.0, 0.15);
    EXPECT_EQ(effects::PluginSwitchText(effects::ID_DSP_TURN_OFF), QStringLiteral("Turn On Test DSP: half level"));
    frame->OnCmdMsg(effects::ID_DSP_TURN_OFF);
    EXPECT_NEAR(MeanLevel(stream) / full, 0.5, 0.1);

    // The visualisation by name learns the song, hides while switched off, and is current no more once its
    // window is closed (the setting still names it for the next start).
    showView(13, "no_such_vis");
    EXPECT_EQ(host->GetVisPlugin(), nullptr);
    showView(13, "vis_bars");
    ASSERT_TRUE(host->GetVisPlugin()) << host->GetError().toStdString();
    EXPECT_EQ(host->GetDspPlugin(), dsp) << "the DSP stays";
    using Info = void (*)(char*, int);
    void* library = dlopen(QFile::encodeName(PluginPath("vis_bars.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(library);
    char info[256];
    reinterpret_cast<Info>(dlsym(library, "kvtest_vis_info"))(info, sizeof info);
    dlclose(library);
    EXPECT_STREQ(info, "A - T");
    CVisWindow* window = host->GetVisWindow();
    ASSERT_TRUE(window && window->isVisible());
    frame->OnCmdMsg(effects::ID_VIS_TURN_OFF);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stream->GetVisPlugin(), nullptr);
    frame->OnCmdMsg(effects::ID_VIS_TURN_OFF);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(stream->GetVisPlugin(), nullptr);
    window->close();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return host->GetVisPlugin() == nullptr; }, 5000));
    EXPECT_EQ(stream->GetVisPlugin(), nullptr);
    EXPECT_EQ(m_app->m_settings.GetWinAmpVisPlugin(), PluginPath("vis_bars.so"));
    EXPECT_FALSE(frame->IsCommandEnabled(effects::ID_VIS_CONFIGURE));
}

TEST_F(EffectsInProgram, ALocalFileGetsTheCurrentPlugins)
{
    StartProgram([](CAppSettings& settings) {
        settings.SetWinAmpDSPPlugin(PluginPath("dsp_halve.so"));
        settings.SetWinAmpVisPlugin(PluginPath("vis_old.so"));
    });
    effects::CPluginHost* host = m_app->GetPluginHost();
    ASSERT_TRUE(host && host->GetDspPlugin() && host->GetVisPlugin());
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    CSong song;
    song.SetFilePath(
        server->MakeMp3(QStringLiteral("local_effects"), 20, 1000, 128, QStringLiteral("A"), QStringLiteral("T")));
    ASSERT_TRUE(m_app->GetMainDlg()->PlaySong(song, true));
    CStream* stream = m_app->GetMainDlg()->GetCurrentStream();
    ASSERT_TRUE(stream);
    EXPECT_NE(stream->GetDspPlugin(), nullptr);
    EXPECT_NE(stream->GetVisPlugin(), nullptr);
    const int before = effectstest::ReadDspReport(PluginPath("dsp_halve.so")).calls;
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return effectstest::ReadDspReport(PluginPath("dsp_halve.so")).calls > before; }, kWaitMs))
        << "the file's samples pass through the plug-in";
    // A visualisation of the older interface draws the file without being told the song.
    CVisWindow* window = host->GetVisWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return window->RenderFrame(); }, kWaitMs));
    EXPECT_EQ(window->GetImage().pixelColor(5, 5), QColor(128, 128, 128, 128));
}
