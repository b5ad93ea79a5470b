// The frame's commands on what plays, as a person reaches them in the running program: the volume steps of the
// Play menu, the status panes of the boost, the equaliser and the plug-ins, the metadata summary key, web addresses
// from wherever they are asked for, and the TV program's two messages from another process.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "audio/global_stream_volume.h"
#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/records/bass_compressor.h"
#include "core/records/network.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/registered_messages.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tray/volume_tip.h"
#include "media/song.h"
#include "platform/win/message_target.h"
#include "platform/win/window_registry.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"

namespace {

// Upper limit for the slow waits, in milliseconds; a wait ends as soon as its condition holds, so
// a larger value costs time only when something fails.
constexpr int kWaitMs = 60000;
// SendFromChild writes these three variables and FrameTvProgramChild reads them. The first also
// serves as the switch: while it is empty, the child test skips itself.
constexpr char kChildMessage[] = "KV_TEST_TV_MESSAGE";
constexpr char kChildWParam[] = "KV_TEST_TV_WPARAM";
constexpr char kChildRuntime[] = "KV_TEST_TV_RUNTIME";

// Expected prompts are looked up through the language manager instead of being spelled out here,
// so the comparisons don't depend on one wording.
QString Text(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

bool ClickPane(CMainFrame* frame, int pane)
{
    // A missing pane gives false, so ASSERT_TRUE at the call tells "no such pane" apart from a
    // click that had no effect.
    QLabel* label = frame->GetPane(pane);
    if (!label)
        return false;
    QTest::mouseClick(label, Qt::LeftButton);
    return true;
}

int Level(CStream* stream)
{
    // Compares only the low 16 bits, so anything held above them is ignored: 0x10003 would read as
    // 3.
    return stream->GetStation().m_compressorLevel & 0xFFFF;
}

// Receives what would go to the desktop's browser.
class COpenCatcher : public QObject
{
    Q_OBJECT
public:
    COpenCatcher()
    {
        // Qt sends openUrl for a registered scheme to the named slot instead of the desktop. The
        // two schemes that must be refused are caught as well, so one that slipped through would
        // show up in m_opened rather than start a real application. The slot is found by name
        // through the meta-object, which is why Q_OBJECT and the .moc include are needed.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~COpenCatcher() override
    {
        // The handlers are registered for the whole process, so they are taken back here;
        // otherwise the registration would reach beyond the test that made it.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList m_opened;

public slots:
    // Kept as text for direct comparison with the address that was asked for, so test addresses
    // must come through QUrl unchanged.
    void Open(const QUrl& url) { m_opened << url.toString(); }
};

void SetCtrl(CMainFrame* frame, bool held)
{
    // The press carries the Control modifier and the release carries none, which leaves Qt's
    // modifier state matching the key. Each press needs its release, or the next case starts with
    // Ctrl still down.
    if (held)
        QTest::keyPress(frame, Qt::Key_Control, Qt::ControlModifier);
    else
        QTest::keyRelease(frame, Qt::Key_Control, Qt::NoModifier);
}

} // namespace

TEST(FrameStreamCommands, PlayVolumeStepsByFiveAndShowsTheTip)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetVolume(50); }));
    // Fixes the starting point for the arithmetic below: one step up gives 55, then two steps down
    // give 50 and 45.
    program.Panel()->SetVolume(50, false);
    ASSERT_TRUE(program.Choose(frame::ID_VOLUME_INCREASE));
    EXPECT_EQ(GetGlobalStreamVolume(), 55);
    const QString tip = program.Frame()->GetVolumeTipText();
    // Only the end of the text is compared, because the words before the number are not this
    // test's concern.
    EXPECT_TRUE(tip.endsWith(QStringLiteral(": 55"))) << tip.toStdString();
    // The tip window shows that text near the cursor, and goes by itself.
    CVolumeTip* shown = program.Frame()->GetVolumeTip();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->GetText(), tip);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !shown->isVisible(); }, 10000));
    ASSERT_TRUE(program.Choose(frame::ID_VOLUME_DECREASE));
    ASSERT_TRUE(program.Choose(frame::ID_VOLUME_DECREASE));
    // Ending below the starting 50 shows that the downward step is five too and does not merely
    // undo the increase.
    EXPECT_EQ(GetGlobalStreamVolume(), 45);
    EXPECT_TRUE(program.Frame()->GetVolumeTipText().endsWith(QStringLiteral(": 45")));
}

TEST(FrameStreamCommands, TheBoostPaneWalksTheLevelsPastEmptyCustomPresets)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    CAppSettings& settings = program.App().m_settings;
    // No stream: the click does nothing.
    ASSERT_TRUE(ClickPane(frame, app::kPaneStreamType));
    // Unlike the equaliser pane, this one stays silent without a stream: no prompt explains why
    // nothing happened.
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty());

    ASSERT_TRUE(program.StartStation(2, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    // A preset that sets something takes the high level's values (the compressor refuses values out of range).
    const auto setPreset = [&](int id, bool set) {
        // All six values are written in both cases, so a preset filled for one case is empty again
        // for the next. A preset counts as empty here when all six are zero.
        CBassCompressor* preset = settings.FindCustomCompressor(std::uint32_t(id));
        ASSERT_NE(preset, nullptr) << id;
        const CBassCompressor& high = settings.GetCompressorHigh();
        preset->m_gain = set ? high.m_gain : 0;
        preset->m_attack = set ? high.m_attack : 0;
        preset->m_release = set ? high.m_release : 0;
        preset->m_threshold = set ? high.m_threshold : 0;
        preset->m_ratio = set ? high.m_ratio : 0;
        preset->m_predelay = set ? high.m_predelay : 0;
    };
    // The click moves up one level, skips custom presets that set nothing and returns to 0 past
    // the last. From 3 with only preset 5 filled, 4 is skipped and the result is 5; from 3 with
    // none filled it is 0; from 4 with 5 empty it is 6. From 6 it is 0 even when all three are
    // filled.
    const struct
    {
        int from;
        bool set[3]; // custom presets 4, 5 and 6
        int expected;
    } cases[] = {
        {0, {false, false, false}, 1}, {2, {false, false, false}, 3}, {3, {false, true, false}, 5},
        {3, {false, false, false}, 0}, {4, {true, false, true}, 6},   {6, {true, true, true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.expected);
        for (int i = 0; i < 3; ++i)
            setPreset(4 + i, c.set[i]);
        // Puts the stream straight on the starting level, after the presets are in place. The
        // check that follows stops the test if the level did not take, since the click would then
        // be judged from the wrong start.
        program.Panel()->ApplyCompressor(stream, c.from);
        ASSERT_EQ(Level(stream), c.from);
        ASSERT_TRUE(ClickPane(frame, app::kPaneStreamType));
        EXPECT_EQ(Level(stream), c.expected);
    }
}

TEST(FrameStreamCommands, TheEqualiserPaneOpensTheEqualiserOnlyWhileAStreamPlays)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    ASSERT_TRUE(ClickPane(frame, app::kPaneEqualizer));
    // Comparing the whole list also proves that the click gave exactly one prompt.
    EXPECT_EQ(program.Prompts().m_texts, QStringList{Text("L_MESS_HELP_EQUALIZER")});

    ASSERT_TRUE(program.StartStation(2, 60));
    ASSERT_NE(program.Play(), nullptr);
    QString opened;
    // The handler has to be in place before the click, because a modal dialog holds the click
    // until it is closed. It notes the class name and rejects the dialog so that the click can
    // return.
    kvtest::CRunningProgram::OnNextModal([&](QWidget* dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(ClickPane(frame, app::kPaneEqualizer));
    // Had no dialog come up, the name would still be empty and this would fail.
    EXPECT_EQ(opened, QStringLiteral("CEqualizerDlg"));
}

TEST(FrameStreamCommands, ThePluginPaneAsksForEachPluginAndYesStopsThem)
{
    const QString folder = GetUserDataFolder() + QStringLiteral("Plugins");
    QDir().mkpath(folder);
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/");
    // The copies must exist before the program starts, because the settings name them and both
    // plug-ins are expected to be loaded right after Start. QFile::copy does not overwrite, so a
    // file already there would fail the test.
    for (const char* name : {"dsp_halve.so", "vis_bars.so"})
        ASSERT_TRUE(QFile::copy(built + QLatin1String(name), folder + u'/' + QLatin1String(name))) << name;
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetWinAmpDSPPlugin(folder + QStringLiteral("/dsp_halve.so"));
        settings.SetWinAmpVisPlugin(folder + QStringLiteral("/vis_bars.so"));
    }));
    effects::CPluginHost* host = program.App().GetPluginHost();
    ASSERT_TRUE(host && host->GetDspPlugin() && host->GetVisPlugin())
        << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_NE(program.Frame()->GetPane(app::kPanePlugin)->cursor().shape(), Qt::ArrowCursor) << "clickable";

    // No keeps both; Yes stops both.
    ASSERT_TRUE(ClickPane(program.Frame(), app::kPanePlugin));
    // The order matters: the DSP plug-in is asked about first, then the visual one. The harness's
    // initial answer stands for No here.
    EXPECT_EQ(program.Prompts().m_texts, (QStringList{Text("L_MESS_STOP_DSP_PLUGIN"), Text("L_MESS_STOP_VIS_PLUGIN")}));
    EXPECT_TRUE(host->GetDspPlugin() && host->GetVisPlugin());
    // Prompts pile up in this list, so it is emptied to let the count of 2 below cover the second
    // click alone.
    program.Prompts().m_texts.clear();
    program.Prompts().m_answer = kAnswerYes;
    ASSERT_TRUE(ClickPane(program.Frame(), app::kPanePlugin));
    EXPECT_EQ(program.Prompts().m_texts.size(), 2);
    EXPECT_EQ(host->GetDspPlugin(), nullptr);
    EXPECT_EQ(host->GetVisPlugin(), nullptr);
    // Yes does more than unload the DSP plug-in: its path is removed from the settings as well.
    EXPECT_TRUE(program.App().m_settings.GetWinAmpDSPPlugin().isEmpty());
}

TEST(FrameStreamCommands, TheMetadataSummaryKeyIsGreyedUntilAStreamAndTheDialogAreThere)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    EXPECT_FALSE(frame->IsCommandEnabled(frame::ID_SHOW_METADATA_SUMMARY));
    ASSERT_TRUE(program.StartStation(2, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    // The case "stream but no dialog" can be checked only while the seam is empty; if a dialog is
    // already installed, the command may rightly be enabled.
    if (!program.Panel()->Seams().metadataDialog) {
        EXPECT_FALSE(frame->IsCommandEnabled(frame::ID_SHOW_METADATA_SUMMARY)) << "no dialog to show it";
    }

    std::vector<std::pair<CStream*, int>> shown;
    // Stands in for the dialog and records the stream and mode it was called with, so nothing
    // modal opens.
    program.Panel()->Seams().metadataDialog = [&](CStream& s, int mode) { shown.emplace_back(&s, mode); };
    ASSERT_TRUE(frame->IsCommandEnabled(frame::ID_SHOW_METADATA_SUMMARY));
    // A disabled action ignores its shortcut, so the command states are refreshed before the key
    // is sent.
    frame->UpdateCommandStates();
    frame->activateWindow();
    // Qt delivers a window's shortcuts only while that window is active, hence the wait before the
    // key click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, stream);
    EXPECT_EQ(shown[0].second, frame::kMetadataSummaryMode);
}

TEST(FrameWebAddress, OnlyWebAddressesReachTheBrowserWhateverTheSwitches)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    COpenCatcher catcher;
    const QString refused = Text("L_MESS_NOT_WEB_ADDRESS");
    const struct
    {
        QString address;
        bool opens;
    } addresses[] = {
        {"http://127.0.0.1:9/a", true},
        {"https://127.0.0.1:9/b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    // Runs every combination of setting, Ctrl and message flag against the four addresses, 32
    // cases in all, to show that no switch lets a refused address through.
    for (const bool external : {false, true})
        for (const bool ctrl : {false, true})
            for (const int flag : {0, 1})
                for (const auto& a : addresses) {
                    SCOPED_TRACE(testing::Message() << "external " << external << " ctrl " << ctrl << " flag " << flag
                                                    << " " << a.address.toStdString());
                    program.App().m_settings.SetUseExternalBrowser(external);
                    catcher.m_opened.clear();
                    program.Prompts().m_texts.clear();
                    SetCtrl(frame, ctrl);
                    // Makes sure Ctrl is seen as intended before the message goes out, as the
                    // choice of browser depends on it.
                    ASSERT_EQ(QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier), ctrl);
                    // The answer is 0 for opened and refused addresses alike, so the outcome has
                    // to be read from the panel, the catcher and the prompts.
                    EXPECT_EQ(win::SendMessage(frame->GetSafeHwnd(), frame::UM_OPEN_WEB_ADDRESS, 0, flag, a.address),
                              0);
                    SetCtrl(frame, false);
                    // Inside (the setting and the flag say so, or Ctrl turns it round) the browser panel shows it.
                    const bool inside = (external || flag != 0) == ctrl;
                    CKvStreamerView* view = program.App().GetView();
                    EXPECT_EQ(view->IsWebBrowserShown(), a.opens && inside);
                    // Returns to the main panel so that a browser shown in this case is not
                    // mistaken for the result of the next.
                    view->ShowMainPanel();
                    if (a.opens && inside) {
                        EXPECT_TRUE(catcher.m_opened.isEmpty());
                        EXPECT_TRUE(program.Prompts().m_texts.isEmpty());
                    } else if (a.opens) {
                        EXPECT_EQ(catcher.m_opened, QStringList{a.address});
                        EXPECT_TRUE(program.Prompts().m_texts.isEmpty());
                    } else {
                        EXPECT_TRUE(catcher.m_opened.isEmpty());
                        // The refusal names the address: the %s of the translated text is replaced
                        // by it.
                        EXPECT_EQ(program.Prompts().m_texts,
                                  QStringList{QString(refused).replace(QLatin1String("%s"), a.address)});
                    }
                }
}

TEST(FrameWebAddress, TheStationsWebSiteAndAWebSitesMenuEntryOpenInTheBrowser)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    COpenCatcher catcher;
    // A copy, so setting the web site leaves the program's own station as it was.
    CStation station = program.Station();
    station.m_webSite = QStringLiteral("https://radio.example.org/");
    program.Panel()->GetStationsList()->GoToWebsite(station);
    EXPECT_EQ(catcher.m_opened, QStringList{QStringLiteral("https://radio.example.org/")});

    // A site of the menu opens in the browser panel while the setting keeps pages inside, else outside.
    catcher.m_opened.clear();
    CAppSettings& settings = program.App().m_settings;
    settings.GetNetworks().push_back(
        std::make_unique<CNetwork>(QStringLiteral("Example"), QStringLiteral("http://127.0.0.1:9/site"), 1));
    // The new entry is chosen by its menu id below, so ids must be assigned after it is added.
    settings.GetNetworks().AssignMenuIds();
    settings.SetUseExternalBrowser(true);
    ASSERT_TRUE(program.Choose(int(settings.GetNetworks().back()->m_menuId)));
    EXPECT_EQ(catcher.m_opened, QStringList{QStringLiteral("http://127.0.0.1:9/site")});
    settings.SetUseExternalBrowser(false);
    ASSERT_TRUE(program.Choose(int(settings.GetNetworks().back()->m_menuId)));
    EXPECT_TRUE(program.App().GetView()->IsWebBrowserShown());
    // Still the one address from before: the page shown inside did not go to the desktop as well.
    EXPECT_EQ(catcher.m_opened.size(), 1);
}

// The TV program's half: it finds the frame by its window class and sends the message named in its environment.
TEST(FrameTvProgramChild, SendsTheMessage)
{
    // In an ordinary run of all tests the variable is not set and the test is skipped; it does its
    // work only in the process SendFromChild starts.
    const QByteArray name = qgetenv(kChildMessage);
    if (name.isEmpty())
        GTEST_SKIP() << "run by FrameTvProgram";
    // The test main gave this test a HOME of its own: the frame listens in the parent test's runtime folder.
    qputenv("XDG_RUNTIME_DIR", qgetenv(kChildRuntime));
    const win::HWND frame = win::FindWindow(QString::fromLatin1(app::kWindowClassName), QString());
    ASSERT_NE(frame, nullptr);
    // Both processes must get the same number for the same name, so the message is registered by
    // name and no number is passed along.
    const win::UINT message = win::RegisterWindowMessage(QString::fromLatin1(name));
    const win::LRESULT result = win::SendMessage(frame, message, win::WPARAM(qgetenv(kChildWParam).toInt()), 0);
    // SendFromChild looks for this exact prefix in the child's output, so the two must be changed
    // together.
    std::printf("RESULT %lld\n", static_cast<long long>(result));
}

namespace {

// The answer of the frame to the TV program's message, sent from a process of its own.
long long SendFromChild(const char* message, int wParam)
{
    // Starts this same test program again, filtered to the one child test, and reads the frame's
    // answer from its output. It gives -1 when the child does not end in time and -2 when no
    // result line was printed, for example because an assertion stopped it; neither can be
    // confused with the expected 1.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMessage), QString::fromLatin1(message));
    environment.insert(QString::fromLatin1(kChildWParam), QString::number(wParam));
    // Passed under a name of its own because the child's test main sets up its own surroundings;
    // the child copies it back to XDG_RUNTIME_DIR before looking for the frame.
    environment.insert(QString::fromLatin1(kChildRuntime), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FrameTvProgramChild.*")});
    // Events must keep running during the wait: the frame lives in this process and has to answer
    // while the child is held in SendMessage. A blocking wait would leave both sides waiting for
    // each other.
    if (!kvtest::RunEventsUntil([&] { return child.state() == QProcess::NotRunning; }, kWaitMs))
        return -1;
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const qsizetype at = output.indexOf(QStringLiteral("RESULT "));
    // The 7 is the length of "RESULT ". From "RESULT 1" and its line end, the text up to the line
    // end is "1"; whatever the test framework prints around it is ignored.
    return at < 0 ? -2 : output.mid(at + 7).section(u'\n', 0, 0).toLongLong();
}

} // namespace

TEST(FrameTvProgram, MuteMovesToTheNextStreamAndCloseWithoutATvStreamChangesNothing)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(2, 60));
    CMainDlg* panel = program.Panel();
    CStream* radio = program.Play();
    ASSERT_NE(radio, nullptr);
    // A second open stream: a song of this computer, made current.
    const QString file = QDir::homePath() + QStringLiteral("/song.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(file, 30, false));
    CSong song;
    song.SetFilePath(file);
    ASSERT_TRUE(panel->PlaySong(song, true));
    // Waits for all three: the song has opened, it has replaced the radio as current, and the
    // panel has finished working, so that the messages below meet a settled state.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetStreamCount() == 2 && panel->GetCurrentStream() != radio && !panel->IsBusy(); },
        kWaitMs));
    CStream* local = panel->GetCurrentStream();

    // The answer is 1 even though there is no TV stream to close, so the count and the current
    // stream are checked separately.
    EXPECT_EQ(SendFromChild("WM_WEXLATV_CLOSE", 0), 1);
    EXPECT_EQ(panel->GetStreamCount(), 2);
    EXPECT_EQ(panel->GetCurrentStream(), local);

    EXPECT_EQ(SendFromChild("WM_WEXLATV_MUTE", 1), 1);
    // The switch is awaited, not read at once, since it may finish after the message has been
    // answered.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() == radio; }, kWaitMs));
    // Without a TV stream, wParam 0 has nothing to make current.
    EXPECT_EQ(SendFromChild("WM_WEXLATV_MUTE", 0), 1);
    EXPECT_EQ(panel->GetCurrentStream(), radio);
    EXPECT_EQ(panel->GetStreamCount(), 2);
}

#include "main_frame_stream_commands_test.moc"
