// The effects inside the running program: the application started as a person starts it, the loopback Icecast
// station played through its main panel. The configured DSP plug-in loads at start and is heard on the stream,
// asks the Winamp-like window the panel keeps up to date, and presses the panel's buttons; the spectrum shows the
// playing stream and keeps what its dialog gives; the frame's equaliser and boost commands open their dialogs or
// say why not.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "audio/winamp_emulation.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "mainwindow/effects/equalizer_dlg.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/spectrum_bars_dlg.h"
#include "mainwindow/effects/spectrum_wnd.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "tests/mainwindow/effects/effects_test_support.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"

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

    static QString PluginFolder() { return GetUserDataFolder() + QStringLiteral("/Plugins"); }
    static QString PluginPath(const char* name) { return PluginFolder() + u'/' + QLatin1String(name); }

    // The settings a person left at the last run, then the program started on them.
    void StartProgram(const std::function<void(CAppSettings&)>& configure)
    {
        QDir().mkpath(PluginFolder());
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/");
        for (const char* name : {"dsp_halve.so", "vis_bars.so"})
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
