// The DSP and visualisation plug-ins of tests/support/plugins on a stream of the loopback Icecast server: found
// without loading, loaded when selected, heard on the stream, asking the emulation window from the mixer thread,
// freed while playing, refused with a reason, and back after a restart.
#include <dlfcn.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "audio/winamp_emulation.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/vis_window.h"
#include "platform/audio/audio_engine.h"
#include "tests/mainwindow/effects/effects_test_support.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"

using namespace paneltest;

namespace {

// Puts the panel of MainPanel together with what a plug-in host needs: settings, an emulation
// window and a fresh folder of copied test libraries. Tests build a host with MakeHost, start a
// station on the loopback server and select plug-ins by full path. The outcome is judged from
// outside the host too, by the stream's measured level and by asking the dynamic loader what is
// mapped. A host holds pointers to the fixture's members and callbacks that use the fixture, so it
// must not outlive the test body.
class PluginHost : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_settings.Load();
        m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
        m_settings.SetNetTimeout(5);
        m_folder = m_dir.filePath(QStringLiteral("Plugins"));
        QDir().mkpath(m_folder);
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/");
        // Three DSP libraries, two of them unusable as plug-ins, and one visualisation: the counts
        // of 3 and 1 that the first test expects from listing depend on this set.
        for (const char* name : {"dsp_halve.so", "dsp_no_entry.so", "dsp_old_version.so", "vis_bars.so"})
            ASSERT_TRUE(QFile::copy(built + QLatin1String(name), PluginPath(name))) << name;
        ASSERT_TRUE(m_emulation.Create());
    }

    QString PluginPath(const char* name) const { return m_folder + u'/' + QLatin1String(name); }

    std::unique_ptr<effects::CPluginHost> MakeHost()
    {
        auto host = std::make_unique<effects::CPluginHost>(&m_settings, m_folder);
        host->SetEmulation(&m_emulation);
        // The callbacks ask the panel at each call, so a host sees streams opened after it was
        // made; the first test builds its host before the station starts.
        host->SetStreams(
            [this] {
                std::vector<CStream*> streams;
                Panel().GetStreams(streams);
                return streams;
            },
            [this] { return Panel().GetCurrentStream(); });
        return host;
    }

    // Whether the process holds the library now (asking loads nothing).
    bool IsLoaded(const char* name) const
    {
        void* library = dlopen(QFile::encodeName(PluginPath(name)).constData(), RTLD_NOW | RTLD_NOLOAD);
        // A successful query adds a reference to the library. Without giving it back, the query
        // itself would keep the library mapped, and later checks that it was closed would fail.
        if (library)
            dlclose(library);
        return library != nullptr;
    }

    static double Level(CStream* stream) { return effectstest::MeanLevel(stream); }

    QString m_folder;
    CWinampEmulation m_emulation;
};

} // namespace

TEST_F(PluginHost, ADspPluginHalvesTheStreamAsksTheWindowAndIsFreedWhilePlaying)
{
    ASSERT_TRUE(StartServer());
    auto host = MakeHost();
    const std::vector<QString> found = host->FindDspPlugins(false);
    // The two unusable libraries are listed as well, since their faults show only once they are
    // opened.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[0].endsWith(QStringLiteral("dsp_halve.so")));
    EXPECT_FALSE(IsLoaded("dsp_halve.so")) << "listing loads nothing";
    EXPECT_EQ(host->FindVisPlugins(false).size(), 1u);

    CStream* stream = Start(QStringLiteral("301"));
    ASSERT_TRUE(stream);
    for (int waited = 0; stream->GetCurrentSong().GetTitle().isEmpty() && waited < kPlayWaitMs; waited += 100)
        kvtest::RunEventsFor(100);
    m_emulation.UpdateTitle(stream); // as the panel's now-playing refresh does
    const double bare = Level(stream);
    // Both ratios below divide by this level, so a nearly silent stream has to stop the test here.
    ASSERT_GT(bare, 1000);

    ASSERT_TRUE(host->SelectDspPlugin(PluginPath("dsp_halve.so"), true)) << host->GetError().toStdString();
    EXPECT_EQ(m_settings.GetWinAmpDSPPlugin(), PluginPath("dsp_halve.so"));
    EXPECT_EQ(host->GetDspPlugin()->GetName(), QStringLiteral("Test DSP: half level"));
    // The sound measured is what the mixer gave out after it began to call the plug-in.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return effectstest::ReadDspReport(PluginPath("dsp_halve.so")).calls > 0; },
                                       kPlayWaitMs));
    const double halved = Level(stream);
    // A bare level of 4000 should become about 2000; the tolerance accepts 1600 to 2400, as the
    // two measurements hear different moments of the stream.
    EXPECT_NEAR(halved / bare, 0.5, 0.1);

    const effectstest::CDspReport report = effectstest::ReadDspReport(PluginPath("dsp_halve.so"));
    ASSERT_TRUE(report.loaded);
    EXPECT_EQ(report.version, 2);
    EXPECT_EQ(report.playState, 1);
    EXPECT_GT(report.calls, 0);
    const CSong& song = stream->GetCurrentSong();
    // Artist A and title T must give "1. A - T - T", with the title twice.
    EXPECT_EQ(QString::fromStdString(report.title),
              QStringLiteral("1. ") + song.GetArtist() + " - " + song.GetTitle() + " - " + song.GetTitle());

    // Unselected while the mixer calls it: taken off the stream, ended once, the library closed.
    ASSERT_TRUE(host->SelectDspPlugin(QString(), true));
    EXPECT_EQ(host->GetDspPlugin(), nullptr);
    // The stream has to let go before the library is closed, or the mixer thread would call into
    // unmapped code.
    EXPECT_EQ(stream->GetDspPlugin(), nullptr);
    EXPECT_TRUE(m_settings.GetWinAmpDSPPlugin().isEmpty());
    EXPECT_FALSE(IsLoaded("dsp_halve.so"));
    // A plug-in still at work would give about 0.5, far outside the accepted 0.85 to 1.15.
    EXPECT_NEAR(Level(stream) / bare, 1.0, 0.15);
}

TEST_F(PluginHost, LibrariesThatAreNoPluginsAreRefusedWithTheReason)
{
    auto host = MakeHost();
    struct Case
    {
        const char* file;
        const char* reason;
    };
    // Each file fails at a different step: the entry function is absent, the version is wrong, or
    // there is no file to open. The second text must occur in the error.
    for (const Case& c : {Case{"dsp_no_entry.so", "winampDSPGetHeader2"}, Case{"dsp_old_version.so", "interface version 4"},
                          Case{"dsp_missing.so", "dsp_missing.so"}}) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(host->SelectDspPlugin(PluginPath(c.file), true));
        EXPECT_TRUE(host->GetError().contains(QLatin1String(c.reason))) << host->GetError().toStdString();
        EXPECT_EQ(host->GetDspPlugin(), nullptr);
        EXPECT_FALSE(IsLoaded(c.file));
    }
    // The same call with true stored the path in the first test, so a refused plug-in must not
    // reach the settings.
    EXPECT_TRUE(m_settings.GetWinAmpDSPPlugin().isEmpty());
}

TEST_F(PluginHost, AVisualisationDrawsThePlayingStreamAndBothComeBackAfterARestart)
{
    ASSERT_TRUE(StartServer());
    CStream* stream = Start(QStringLiteral("302"));
    ASSERT_TRUE(stream);
    {
        // The inner scope destroys the host while the stream still plays, which the checks after
        // it rely on.
        auto host = MakeHost();
        ASSERT_TRUE(host->SelectVisPlugin(PluginPath("vis_bars.so"), true)) << host->GetError().toStdString();
        ASSERT_TRUE(host->SelectDspPlugin(PluginPath("dsp_halve.so"), true));
        EXPECT_TRUE(host->GetDspPlugin()->IsActive()) << "choosing the DSP leaves the visualisation alone";
        CVisWindow* window = host->GetVisWindow();
        ASSERT_TRUE(window);
        window->resize(160, 100);
        kvtest::RunEventsFor(500);
        ASSERT_TRUE(window->RenderFrame());
        const QImage& image = window->GetImage();
        int lit = 0;
        // Bars stand on the bottom row, so counting its white pixels finds a bar of whatever
        // height.
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixelColor(x, image.height() - 1) == Qt::white;
        EXPECT_GT(lit, 0) << "the tone's bar is drawn";
        image.save(kvtest::PicturePath(QStringLiteral("vis_plugin_bars.png")));
    }
    EXPECT_EQ(stream->GetVisPlugin(), nullptr) << "the host took its plug-ins off the stream when it ended";
    EXPECT_EQ(stream->GetDspPlugin(), nullptr);

    // The settings still name both; a new start loads them again.
    auto restarted = MakeHost();
    // The first host ended without a deselection, so both paths are still stored.
    restarted->LoadConfiguredPlugins();
    ASSERT_TRUE(restarted->GetDspPlugin());
    ASSERT_TRUE(restarted->GetVisPlugin());
    EXPECT_TRUE(restarted->GetVisPlugin()->IsRunning());

    // A configured library outside the plug-in folder is not loaded.
    const QString outside = m_dir.filePath(QStringLiteral("dsp_halve.so"));
    // A copy of the working library, so that only its location can be the reason it is not loaded.
    ASSERT_TRUE(QFile::copy(PluginPath("dsp_halve.so"), outside));
    m_settings.SetWinAmpDSPPlugin(outside);
    m_settings.SetWinAmpVisPlugin(QString());
    // The new host is constructed before the assignment destroys the old one; the old plug-ins are
    // gone by the time the next line loads.
    restarted = MakeHost();
    restarted->LoadConfiguredPlugins();
    EXPECT_EQ(restarted->GetDspPlugin(), nullptr);
}
