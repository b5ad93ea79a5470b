// The tray's cover window shows the same now-playing page as the panel's view: while a station plays in the running
// program, the panel keeps that page's record and playing icons and its song label in step, as it does its own.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/main_frame_constants.h"
#include "tests/support/running_program.h"

namespace {

// Record > Record, the panel's record button.
constexpr int kRecordCommand = 1053;

// The display style of the page's element, once the page holds it; "missing" while it does not.
QString StyleDisplay(CHtmlCurrentlyPlayingCtrl* page, const QString& id)
{
    QVariant value;
    if (!page ||
        !page->ExecScript(QStringLiteral("(function(e){return e ? e.style.display : 'missing';})"
                                         "(document.getElementById('%1'))")
                              .arg(id),
                          QStringLiteral("JavaScript"), &value))
        return QStringLiteral("missing");
    return value.toString();
}

QString InnerText(CHtmlCurrentlyPlayingCtrl* page, const QString& id)
{
    QVariant value;
    if (!page ||
        !page->ExecScript(QStringLiteral("(function(e){return e ? e.innerText : '';})"
                                         "(document.getElementById('%1'))")
                              .arg(id),
                          QStringLiteral("JavaScript"), &value))
        return QString();
    return value.toString();
}

} // namespace

TEST(NowPlayingPages, TheTrayCoverWindowFollowsRecordingMutingAndTheSong)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 12));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    CMainFrame* frame = program.Frame();

    // View > Cover Art Window from the tray's menu.
    win::SendMessage(frame->GetSafeHwnd(), win::WM_COMMAND, frame::ID_COVER_ART_WINDOW, 0);
    CHtmlTrayCurrentlyPlayingCtrl* page = frame->GetCoverHtml();
    ASSERT_NE(page, nullptr);
    const QString key = program.Station().m_id;
    const QString record = QStringLiteral("idRecord_") + key;
    const QString playing = QStringLiteral("idPlaying_") + key;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return StyleDisplay(page, record) == "none"; }, 30000))
        << StyleDisplay(page, record).toStdString();
    EXPECT_EQ(StyleDisplay(page, playing), "block");

    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Record > Record: the record icon shows in the cover window; Ctrl+R, the same command, ends the recording
    // and it goes.
    ASSERT_TRUE(program.Choose(kRecordCommand));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StyleDisplay(page, record) == "block"; }, 30000))
        << StyleDisplay(page, record).toStdString() << ", recording: " << stream->IsRecording();
    QTest::keyClick(frame, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StyleDisplay(page, record) == "none"; }, 30000))
        << "recording: " << stream->IsRecording() << " map " << page->GetStatusMap().count("idRecord") << " "
        << program.Prompts().m_texts.join('\n').toStdString() << " same "
        << (stream == program.Panel()->GetCurrentStream());

    // Ctrl+M mutes: the playing icon goes, and comes back with the sound.
    QTest::keyClick(frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StyleDisplay(page, playing) == "none"; }, 10000));
    QTest::keyClick(frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return StyleDisplay(page, playing) == "block"; }, 10000));

    // The next song's title reaches the window's label without a new page.
    const QString before = stream->GetCurrentSong().GetTitle();
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !stream->GetCurrentSong().GetTitle().isEmpty() && stream->GetCurrentSong().GetTitle() != before; },
        30000));
    const QString label = QStringLiteral("idLabel_") + key;
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return InnerText(page, label).contains(stream->GetCurrentSong().GetTitle()); }, 10000))
        << InnerText(page, label).toStdString();
}
