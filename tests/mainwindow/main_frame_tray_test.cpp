// The frame's tray icon, minimise to the tray, new-song notifications, system-wide hot keys and the states of
// its commands.
#include <cerrno>
#include <set>

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/hot_key.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "kv_source_paths.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/now_playing.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/tray/tray_ctrl.h"
#include "mainwindow/tray/tray_icon.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "platform/hotkeys/global_hot_keys.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");

// Grabs what it is told it may; the test presses the keys.
class CFakeHotKeys : public hotkeys::CHotKeyBackend
{
public:
    // Mirrors a system grab: a pair listed in m_held is refused with EBUSY and not recorded, so
    // m_grabbed holds just the grabs that succeeded and have not been undone.
    int Grab(win::UINT modifiers, win::UINT key) override
    {
        if (m_held.count({modifiers, key}))
            return EBUSY;
        m_grabbed.insert({modifiers, key});
        return 0;
    }
    void Ungrab(win::UINT modifiers, win::UINT key) override { m_grabbed.erase({modifiers, key}); }
    // Calls the base class's m_pressed directly and does not check that the pair was grabbed, so a
    // test has to check m_grabbed itself.
    void Press(win::UINT modifiers, win::UINT key) { m_pressed(modifiers, key); }

    // Pairs another program is taken to hold. Fill it before the frame registers its keys, because
    // Grab looks at it only at that moment.
    std::set<std::pair<win::UINT, win::UINT>> m_held;
    std::set<std::pair<win::UINT, win::UINT>> m_grabbed;
};

// A stream that says it plays and records, and counts the splits asked of it.
class CSplitCountingStream : public CStream
{
public:
    bool IsActive() override { return true; }
    bool IsRecording() const override { return m_recording; }
    // Only counts the call; m_recording stays as the test set it.
    void RestartRecordingKeepMode() override { ++m_splits; }

    // Starts true, so a newly added stream counts as recording until the test clears this.
    bool m_recording = true;
    int m_splits = 0;
};

// The frame is built by the first Frame() call and not in SetUp, so a test can first change the
// settings, the hot key entries or the held keys that the frame meets at its creation. The
// settings object is shared between tests: SetUp resets only the switches it names, and a test
// that edits a hot key entry has to put it back.
class CFrameTray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        // SetUserPrompts hands back the prompts in use until now; they are kept so that TearDown
        // can reinstall them.
        m_previousPrompts = SetUserPrompts(m_prompts);
        CAppSettings& settings = streams::StreamSettings();
        settings.SetTrayIcon(true);
        settings.SetTrayToolTips(true);
        settings.SetToolTipMinimize(false);
        // The frame registers hot keys as it is created, so with this off a test that is not about
        // them grabs nothing.
        settings.SetHotKeysEnabled(false);
        if (settings.GetHotKeys().empty())
            settings.Load(); // the default hot keys come with a load
        auto backend = std::make_unique<CFakeHotKeys>();
        // The plain pointer is taken before the move, which leaves `backend` empty. The hot key
        // module owns the object from then on.
        m_hotKeys = backend.get();
        hotkeys::SetHotKeyBackend(std::move(backend));
    }
    void TearDown() override
    {
        // The frame goes first, while the fake backend and the prompt log it may still use are in
        // place.
        m_frame.reset();
        // Notifications a test left open would be found by the next test's FindTrayPopup. Only
        // this kind is cleared, so a test that opens another kind must delete it itself.
        while (TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification))
            delete popup;
        // m_hotKeys must not be used after this, as the backend it points to has been replaced.
        hotkeys::SetHotKeyBackend(nullptr);
        SetUserPrompts(m_previousPrompts);
    }

    CMainFrame& Frame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>(nullptr);
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning a reference cannot do.
            EXPECT_TRUE(m_frame->LoadFrame());
            m_frame->OnFrameCreated();
        }
        return *m_frame;
    }

    // Gives the settings' own entry, not a copy, so changes made through it outlast the test. The
    // result is null when no entry has the command.
    static CHotKey* FindHotKey(const QString& command)
    {
        for (const auto& hotKey : streams::StreamSettings().GetHotKeys())
            if (hotKey->m_cmd == command)
                return hotKey.get();
        return nullptr;
    }

    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    // Not owned; valid from SetUp until TearDown replaces the backend.
    CFakeHotKeys* m_hotKeys = nullptr;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(CFrameTray, TheIconShowsWhatPlaysAndWhetherAStreamRecords)
{
    CTrayIcon* icon = Frame().GetTrayIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetTooltipText(), "DulvoRadio - not playing");

    // The system's tooltip field holds 127 characters; a long title is cut, not refused.
    win::SendMessage(Frame().GetSafeHwnd(), frame::UM_SET_TRAY_TIP, 0, 0, QString(200, QLatin1Char('x')));
    EXPECT_EQ(icon->GetTooltipText(), QString(127, QLatin1Char('x')));
    // An empty text brings back the idle tip instead of leaving the tooltip blank.
    win::SendMessage(Frame().GetSafeHwnd(), frame::UM_SET_TRAY_TIP, 0, 0, QString());
    EXPECT_EQ(icon->GetTooltipText(), "DulvoRadio - not playing");

    // QIcon's cache key changes with its contents, so comparing keys shows that the picture itself
    // was swapped and not only the id.
    const qint64 normal = icon->GetIcon().icon().cacheKey();
    Frame().SetTrayPlaying(true);
    EXPECT_EQ(Frame().GetTrayIconId(), frame::kTrayIconRecording);
    EXPECT_NE(icon->GetIcon().icon().cacheKey(), normal);
    Frame().SetTrayPlaying(false);
    EXPECT_EQ(Frame().GetTrayIconId(), frame::kTrayIconNormal);

    // A click on the icon brings the window back unless the setting makes it mute.
    streams::StreamSettings().SetSingleClickMuteVolume(false);
    Frame().MinimizeToTray();
    ASSERT_FALSE(Frame().isVisible());
    // The signal is emitted by hand because no real tray is clicked here; Trigger is Qt's reason
    // for a plain single click.
    emit icon->GetIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_FALSE(Frame().IsHiddenInTray());
}

TEST_F(CFrameTray, WithoutTheIconMinimisingKeepsTheWindowOnTheTaskbar)
{
    // Set before the first Frame() call, so the frame is created without an icon.
    streams::StreamSettings().SetTrayIcon(false);
    Frame().show();
    Frame().showMinimized();
    // The change to minimised reaches the frame through events; without this wait the checks below
    // could pass before it had reacted.
    kvtest::RunEventsFor(100);
    EXPECT_EQ(Frame().GetTrayIcon(), nullptr);
    EXPECT_FALSE(Frame().IsHiddenInTray());
    // Qt still counts a minimised window as visible, so false here would mean that the frame had
    // hidden it.
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(CFrameTray, NotificationsEscapeTheirTextsAndReplaceTheOpenOne)
{
    const QString html =
        CMainFrame::MakeNotificationHtml("http://p/a\".png", "<b>Rock & Roll</b>", "It's <script>x</script>");
    EXPECT_TRUE(html.contains("&lt;b&gt;Rock &amp; Roll&lt;/b&gt;"));
    EXPECT_TRUE(html.contains("&lt;script&gt;x&lt;/script&gt;"));
    // The quote in the address becomes &quot; and so cannot end the src attribute early.
    EXPECT_TRUE(html.contains("src=\"http://p/a&quot;.png\""));
    EXPECT_TRUE(html.contains("wexla:body_click"));
    // The page comes from memory, which may load no file: a picture file goes into it; one that cannot be read is
    // named by its address.
    const QString picture = QDir::homePath() + "/logo #1.png";
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
    EXPECT_TRUE(CMainFrame::MakeNotificationHtml(picture, "t", "x").contains("src=\"data:image/png;base64,"));
    EXPECT_TRUE(CMainFrame::MakeNotificationHtml(picture + ".gone", "t", "x")
                    .contains("src=\"" + QUrl::fromLocalFile(picture + ".gone").toString(QUrl::FullyEncoded) + "\""));

    // With this off the notification comes as a CTrayMessageWnd, which FindTrayPopup can find.
    streams::StreamSettings().SetShowTrayOSTip(false);
    CSongNotification first;
    first.heading = "Station One";
    first.body = "First Song";
    Frame().ShowSongNotification(first);
    TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), QSize(frame::kNotificationWidth, frame::kNotificationHeight));
    EXPECT_EQ(popup->Record().displayTimeMs, frame::kNotificationDisplayMs);

    CSongNotification second = first;
    second.body = "Second Song";
    Frame().ShowSongNotification(second);
    // The same pointer and a count of one show that the open window was given the new text, not
    // closed and followed by another.
    EXPECT_EQ(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), popup);
    EXPECT_TRUE(popup->Record().text.contains("Second Song"));
    EXPECT_EQ(TRAY_MESSAGE::CountTrayPopups(), 1);
}

TEST_F(CFrameTray, NotificationsAreHeldBackUnlessForced)
{
    CAppSettings& settings = streams::StreamSettings();
    settings.SetShowTrayOSTip(false);
    CSongNotification note;
    note.heading = "Station";
    note.body = "Song";

    settings.SetTrayToolTips(false);
    Frame().ShowSongNotification(note);
    EXPECT_EQ(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), nullptr);
    settings.SetTrayToolTips(true);

    // While the cover-art window is open, only a forced notification shows.
    TRAY_MESSAGE::CTrayMessage cover;
    // A bare popup is enough here: its kind alone holds the notification back, with no cover page
    // loaded.
    cover.control = std::make_unique<TRAY_MESSAGE::CTrayStaticCtrl>();
    cover.kind = frame::kTrayPopupCoverArt;
    cover.displayTimeMs = 0;
    // The unique_ptr deletes the window at the end of the test, as TearDown clears only
    // notifications.
    std::unique_ptr<TRAY_MESSAGE::CTrayMessageWnd> coverWindow(TRAY_MESSAGE::CTrayMessageWnd::Create(cover));
    ASSERT_NE(coverWindow, nullptr);
    Frame().ShowSongNotification(note);
    EXPECT_EQ(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), nullptr);
    note.forced = true;
    Frame().ShowSongNotification(note);
    EXPECT_NE(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), nullptr);
}

TEST(TrayHtmlInfoCtrl, PageStepTextsAreScriptStringsNotCode)
{
    const QStringList scripts =
        TRAY_MESSAGE::CTrayHtmlInfoCtrl::PageStepScripts("Expand'); alert(1); ('", "Line\nTwo \\ </script>");
    ASSERT_EQ(scripts.size(), 2);
    // Each apostrophe gains a backslash, so the text stays one string literal and the alert call
    // inside it never becomes code. The backslashes are doubled here only for C++.
    EXPECT_EQ(scripts[0], "SetToggleExpand('Expand\\'); alert(1); (\\'')");
    // The line break becomes the two characters \n, a backslash is doubled, and < becomes \x3c so
    // that an HTML parser sees no closing script tag.
    EXPECT_EQ(scripts[1], "SetStatusText('Line\\nTwo \\\\ \\x3c/script>')");
}

TEST_F(CFrameTray, HotKeysFollowTheSettingAndABareKeyIsNeverGlobal)
{
    CAppSettings& settings = streams::StreamSettings();
    CHotKey* next = FindHotKey("NextStream");
    CHotKey* mute = FindHotKey("MuteSound");
    ASSERT_TRUE(next && mute);
    next->m_enabled = 1;
    mute->m_enabled = 1;
    const win::UINT muteModifier = mute->m_modifier;
    // Without a modifier the key would be taken from every program whenever it is typed, so the
    // entry must be skipped although it is enabled.
    mute->m_modifier = 0;

    settings.SetHotKeysEnabled(true);
    Frame(); // registers at creation
    // Two entries were enabled above, but only NextStream still has its modifier, hence one.
    EXPECT_EQ(hotkeys::CountHotKeys(Frame().GetSafeHwnd()), 1);
    EXPECT_TRUE(m_hotKeys->m_grabbed.count({next->m_modifier, next->m_key}));

    Frame().RegisterHotKeys(false); // the option turned off
    EXPECT_EQ(hotkeys::CountHotKeys(Frame().GetSafeHwnd()), 0);
    EXPECT_TRUE(m_hotKeys->m_grabbed.empty());

    // The entries belong to the shared settings, so later tests would otherwise meet the changed
    // ones.
    mute->m_modifier = muteModifier;
    next->m_enabled = 0;
    mute->m_enabled = 0;
}

TEST_F(CFrameTray, AKeyAnotherProgramHoldsIsReportedAndTheOthersStillWork)
{
    CHotKey* record = FindHotKey("ToggleRecording");
    CHotKey* stop = FindHotKey("StopAllStreams");
    ASSERT_TRUE(record && stop);
    record->m_enabled = 1;
    stop->m_enabled = 1;
    m_hotKeys->m_held.insert({record->m_modifier, record->m_key});

    // SetUp turned the setting off, so creating the frame here registers nothing and the single
    // logged text comes from this call.
    Frame().RegisterHotKeys(true);
    ASSERT_EQ(m_prompts->m_texts.size(), 1);
    EXPECT_TRUE(m_prompts->m_texts[0].contains("Command: ToggleRecording\nKey: Ctrl+Shift+R\n"))
        << m_prompts->m_texts[0].toStdString();
    EXPECT_TRUE(m_hotKeys->m_grabbed.count({stop->m_modifier, stop->m_key}));

    // Pressed anywhere, the key reaches the frame as WM_HOTKEY and runs its action.
    CMainDlg panel;
    Frame().SetMainPanel(&panel);
    panel.AddStream(std::make_unique<CSplitCountingStream>());
    ASSERT_EQ(panel.GetStreamCount(), 1);
    // Stopping all streams asks before it ends a recording (and whether to keep them for the next start).
    m_prompts->m_answer = kAnswerYes;
    m_hotKeys->Press(stop->m_modifier, stop->m_key);
    // The stream does not have to be gone when Press returns, so the event loop runs until the
    // panel is empty.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel.GetStreamCount() == 0; }));

    record->m_enabled = 0;
    stop->m_enabled = 0;
    Frame().RegisterHotKeys(false);
    // The panel is a local and dies before TearDown destroys the frame, so the frame has to let go
    // of it first.
    Frame().SetMainPanel(nullptr);
}

TEST_F(CFrameTray, HotKeysSplitTheRecordingAndOpenTheTrayMenuWithoutAnEntry)
{
    CMainDlg panel;
    Frame().SetMainPanel(&panel);
    auto owned = std::make_unique<CSplitCountingStream>();
    CSplitCountingStream* stream = owned.get();
    panel.AddStream(std::move(owned));
    // The split is asked of the current stream, so adding it to the panel is not enough.
    panel.MakeCurrent(stream, false);

    const int split = int(FindHotKey("SplitRecording")->m_id);
    // Calling OnHotKey directly skips registration, so the entry need not be enabled or grabbed;
    // its id is all that matters.
    Frame().OnHotKey(split);
    EXPECT_EQ(stream->m_splits, 1);
    stream->m_recording = false; // nothing to split
    Frame().OnHotKey(split);
    EXPECT_EQ(stream->m_splits, 1);
    Frame().OnHotKey(999); // no entry: nothing
    EXPECT_EQ(stream->m_splits, 1);

    Frame().show();
    Frame().OnHotKey(frame::kHotKeyTrayMenu);
    // The menu is still open once OnHotKey has returned, which is why it can be looked up as the
    // active popup and must be closed below.
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    menu->close();
    Frame().SetMainPanel(nullptr);
}

TEST_F(CFrameTray, CommandsAreEnabledByWhatTheStreamsDo)
{
    CMainDlg panel;
    Frame().SetMainPanel(&panel);
    struct CCase
    {
        bool recording;
        bool startRecording;
        bool stopRecording;
    };
    // No stream; one that does not record; one that records.
    EXPECT_TRUE(Frame().IsCommandEnabled(frame::ID_START_RECORDING));
    EXPECT_FALSE(Frame().IsCommandEnabled(frame::ID_STOP_RECORDING));
    EXPECT_FALSE(Frame().IsCommandEnabled(frame::ID_REFRESH_TAGS));
    auto owned = std::make_unique<CSplitCountingStream>();
    CSplitCountingStream* stream = owned.get();
    panel.AddStream(std::move(owned));
    panel.MakeCurrent(stream, false);
    // The same stream is switched from not recording to recording, so start and stop must swap:
    // true and false first, then false and true.
    for (const CCase& c : {CCase{false, true, false}, CCase{true, false, true}}) {
        SCOPED_TRACE(c.recording);
        stream->m_recording = c.recording;
        EXPECT_EQ(Frame().IsCommandEnabled(frame::ID_START_RECORDING), c.startRecording);
        EXPECT_EQ(Frame().IsCommandEnabled(frame::ID_STOP_RECORDING), c.stopRecording);
        // The tool bar and the keys share the router's actions.
        Frame().UpdateCommandStates();
        EXPECT_EQ(Frame().CommandAction(frame::ID_STOP_RECORDING)->isEnabled(), c.stopRecording);
        EXPECT_EQ(CToolBarMain::GetSource().IsCurrentStreamRecording(), c.recording);
    }
    EXPECT_TRUE(Frame().IsCommandEnabled(1064)); // always

    // The tray menu shows its items' states when it opens.
    std::unique_ptr<QMenu> menu(Frame().MakeTrayMenu());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (GetActionCommandId(action) == win::UINT(frame::ID_START_RECORDING)) {
            // The last case above left the stream recording, so starting a recording must be
            // greyed out.
            EXPECT_FALSE(action->isEnabled());
        }
    }
    Frame().SetMainPanel(nullptr);
}
