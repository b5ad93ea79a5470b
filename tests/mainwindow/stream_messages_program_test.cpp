// What a playing station costs the program's message loop: a station whose title changes every few seconds, played
// in the running program for about a minute, posts a few messages per title and nothing that feeds itself. Each
// song change puts up the "Downloading album cover..." status line, the text that once went round between the
// stream and the panel for as long as the stream played, and tells the tool bar the record state, which once built
// every button anew.
#include <algorithm>
#include <map>
#include <set>

#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "audio/posted_message_count.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "platform/win/echoed_posts.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/bars/tool_bar_ex.h"

namespace {

constexpr int kSongs = 12;
constexpr double kSongSeconds = 5;
// The whole station plays in about a minute; the wait ends as soon as its last title has come.
constexpr int kPlayAllMs = 150000;

// The widgets made inside one window.
class CChildCount : public QObject
{
public:
    int m_added = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++m_added;
        return false;
    }
};

} // namespace

TEST(StreamMessagesProgram, AStationWithChangingTitlesPostsPerTitleNotPerMoment)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(kSongs, kSongSeconds));
    const std::uint64_t echoedBefore = win::GetEchoedPostCount();
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);

    CToolBarEx* bar = program.Frame()->GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    CChildCount barWidgets;
    std::set<QString> titles;
    const QString last = QStringLiteral("Tone %1").arg(kSongs);
    const bool heardAll = kvtest::RunEventsUntil(
        [&] {
            CStream* current = program.Panel()->GetCurrentStream();
            if (current != stream)
                return true; // the stream went: checked below
            const QString title = stream->GetCurrentSong().GetTitle();
            if (!title.isEmpty() && titles.insert(title).second && titles.size() == 2)
                bar->installEventFilter(&barWidgets);
            return title == last;
        },
        kPlayAllMs);
    bar->removeEventFilter(&barWidgets);
    ASSERT_EQ(program.Panel()->GetCurrentStream(), stream) << "the station stopped playing";
    ASSERT_TRUE(heardAll) << titles.size() << " titles heard";
    ASSERT_GE(titles.size(), size_t(kSongs / 2));

    const BASS::CPostedMessageCount& posted = BASS::PostedMessagesOf(stream);
    const std::uint64_t perTitle = posted.Count(StreamMsg::UM_STATUS_TEXT);
    // Messages of the clock and of the download come with time, not with titles; all others come with titles.
    const std::uint64_t timed = posted.Count(StreamMsg::UM_DATA_DOWNLOADED) +
        posted.Count(StreamMsg::UM_STREAM_COUNTERS) + posted.Count(StreamMsg::UM_CONNECTING_SECONDS);
    const std::uint64_t untimed = posted.Total() - timed;
    std::printf("titles %zu, status texts %llu, posts %llu (%llu of the clock and download), peak %llu a second\n",
                titles.size(), static_cast<unsigned long long>(perTitle),
                static_cast<unsigned long long>(posted.Total()), static_cast<unsigned long long>(timed),
                static_cast<unsigned long long>(posted.PeakPerSecond()));

    EXPECT_EQ(win::GetEchoedPostCount(), echoedBefore) << "a handler posted its own message back to itself";
    EXPECT_LE(perTitle, 2 * titles.size() + 2);
    EXPECT_LE(untimed, 8 * titles.size() + 8);
    // A minute of 128 kbit/s arrives in a few hundred blocks a minute; a message going round arrives thousands of
    // times a second.
    EXPECT_LT(posted.PeakPerSecond(), 500u);

    // The bar is built again when what it shows of the streams changes (the station's bitrate once known), not for
    // each title: every build makes all its buttons.
    std::printf("tool bar widgets made: %d (%lld actions)\n", barWidgets.m_added,
                static_cast<long long>(bar->actions().size()));
    EXPECT_LE(barWidgets.m_added, bar->actions().size());
    const QList<QAction*> actions = bar->actions();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const QAction* action) {
        return action->toolTip().startsWith(QStringLiteral("1 stations are playing"));
    })) << "the currently-playing button's tip follows the playing streams";
}

namespace {

// Counts the timer events the program's thread handles, by the timer's owner (a QTimer's parent, or the object
// itself).
class CTimerEventCount : public QObject
{
public:
    std::map<QString, int> m_counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            const QObject* owner = qobject_cast<QTimer*>(watched) && watched->parent() ? watched->parent() : watched;
            ++m_counts[QString::fromLatin1(owner->metaObject()->className())];
        }
        return false;
    }
};

// Paint events of one window.
class CPaintCount : public QObject
{
public:
    int m_paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }
};

} // namespace

// Idle, the window wakes for its tick and nothing else: no repaint of what did not change, no timer without work
// (the lists' hover timers wait for the mouse, the commands' states for a change), and with nothing open the tick
// comes only as often as its panes need it, every ten seconds. A station played brings the seconds back.
TEST(StreamMessagesProgram, AnIdleWindowWakesEveryTenSecondsAndAStationBringsTheSecondsBack)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Frame()));
    // What the start left to do (the session, the first fill of the lists, the pages the browser engine loads) is
    // done before counting: on a loaded machine that takes a while, so the count begins once a whole second passed
    // with no owner waking more than twice. A timer that never rests fails below, with its counts.
    for (int second = 0; second < 60; ++second) {
        CTimerEventCount settling;
        qApp->installEventFilter(&settling);
        kvtest::RunEventsFor(1000);
        qApp->removeEventFilter(&settling);
        int busiest = 0;
        for (const auto& [owner, n] : settling.m_counts)
            busiest = std::max(busiest, n);
        if (second >= 2 && busiest <= 2)
            break;
    }
    CTimerEventCount count;
    qApp->installEventFilter(&count);
    // Timers cannot catch up: a loaded machine only makes the counts smaller.
    constexpr int kSeconds = 21;
    constexpr int kMostWakes = kSeconds / 10 + 1;
    kvtest::RunEventsFor(kSeconds * 1000);
    qApp->removeEventFilter(&count);
    int total = 0;
    for (const auto& [owner, n] : count.m_counts) {
        std::printf("%s: %d\n", qPrintable(owner), n);
        total += n;
        EXPECT_LE(n, kMostWakes) << qPrintable(owner) << " wakes more often than every ten seconds";
    }
    EXPECT_LE(total, 2 * kMostWakes);

    // A station starts: the tick counts its seconds one by one again (ten-second steps would count two at most).
    ASSERT_TRUE(program.StartStation(1, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    const int playedBefore = stream->GetPlayedSeconds();
    CPaintCount spectrumPaints;
    CSpectrumWnd* spectrum = program.Panel()->GetSpectrumWnd();
    ASSERT_NE(spectrum, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return spectrum->isVisible(); }));
    kvtest::RunEventsFor(2000);
    spectrum->installEventFilter(&spectrumPaints);
    kvtest::RunEventsFor(13000);
    spectrum->removeEventFilter(&spectrumPaints);
    EXPECT_GE(stream->GetPlayedSeconds() - playedBefore, 5);
    // The station's steady tone draws the same spectrum at every meter tick: it is painted no more (13 s of the
    // meters' 75 ms ticks would be 173 paints).
    std::printf("spectrum paints: %d\n", spectrumPaints.m_paints);
    EXPECT_LE(spectrumPaints.m_paints, 20);
}
