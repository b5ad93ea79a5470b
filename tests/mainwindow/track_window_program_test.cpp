// View > Track Information Window in the running program, while a station plays: the window takes the size its
// page measures once loaded, its record, mute, stop and favourites buttons show their pictures, and Record swaps
// the record picture for the stop-recording one.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "mainwindow/app_constants.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/html_ctrl.h"

namespace {

constexpr int kWaitMs = 30000;
// Record > Record.
constexpr int kRecordCommand = 1053;

QVariant RunScript(CHtmlCtrl* html, const QString& script)
{
    QVariant value;
    if (!html->ExecScript(script, QStringLiteral("JavaScript"), &value))
        return {};
    return value;
}

} // namespace

TEST(TrackWindowProgram, TheWindowTakesItsPagesSizeAndItsButtonsShowTheirPictures)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 30));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    CMainFrame* frame = program.Frame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    ASSERT_TRUE(program.Choose(app::ID_INFO_WINDOW));
    TRAY_MESSAGE::CTrayMessageWnd* info = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupInfo);
    ASSERT_NE(info, nullptr);
    CHtmlCtrl* html = frame->GetInfoHtml();
    ASSERT_NE(html, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return RunScript(html, QStringLiteral("document.getElementById('idFavorites') !== null")).toBool(); },
        kWaitMs));

    // The size the page measures, taken once it has loaded.
    const auto pageSize = [&] {
        const QVariantList values =
            RunScript(html, QStringLiteral("[document.body.scrollWidth, document.body.scrollHeight]")).toList();
        return values.size() == 2 ? QSize(values[0].toInt(), values[1].toInt()) : QSize();
    };
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return info->size() == pageSize(); }, kWaitMs))
        << info->width() << "x" << info->height() << " page " << pageSize().width() << "x" << pageSize().height();

    // Every button's picture is there to load.
    RunScript(html,
              QStringLiteral("window.kvPictures = ['idRecord', 'idMute', 'idStop', 'idFavorites'].map(function (id) {"
                             " var picture = new Image(); picture.src = document.getElementById(id).src;"
                             " return picture; });"));
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return RunScript(html,
                             QStringLiteral("window.kvPictures.every(function (p) {"
                                            " return p.complete && p.naturalWidth > 0; })"))
                .toBool();
        },
        kWaitMs))
        << RunScript(html,
                     QStringLiteral("window.kvPictures.map(function (p) { return p.src + ' ' + p.naturalWidth; })"
                                    ".join('; ')"))
               .toString()
               .toStdString();
    const auto recordPicture = [&] {
        return RunScript(html, QStringLiteral("document.getElementById('idRecord').getAttribute('src')")).toString();
    };
    EXPECT_TRUE(recordPicture().endsWith(QStringLiteral("/record.png"))) << recordPicture().toStdString();

    // Record: the button shows the stop-recording picture.
    ASSERT_TRUE(program.Choose(kRecordCommand));
    EXPECT_TRUE(
        kvtest::RunEventsUntil([&] { return recordPicture().endsWith(QStringLiteral("/stop_record.png")); }, kWaitMs))
        << recordPicture().toStdString() << " recording " << stream->IsRecording();
    kvtest::RunEventsFor(500); // the engine paints a moment after the change
    EXPECT_TRUE(info->grab().save(kvtest::PicturePath(QStringLiteral("track_window_recording.png"))));
    ASSERT_TRUE(program.Choose(kRecordCommand));
    EXPECT_TRUE(
        kvtest::RunEventsUntil([&] { return recordPicture().endsWith(QStringLiteral("/record.png")); }, kWaitMs));
}
