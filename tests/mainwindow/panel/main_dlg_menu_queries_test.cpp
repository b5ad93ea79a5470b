// What the frame's menus ask of the panel's current stream (a cover look-up running, buffered data, recording,
// header tags), the stop-download command (33082) that ends a cover look-up, and how a local file closes when it
// is stopped rather than played to its end.
#include <functional>

#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "media/album_cover_worker.h"
#include "media/song.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/test_mp3.h"
#include "uiframework/controls/app_button.h"

using namespace paneltest;

namespace {

// A cover look-up that runs until it is told to stop.
struct CRunningCoverWorker : IAlbumCoverWorker
{
    bool Request(const CAlbumCoverRequest&) override { return true; }
    bool Choose(int) override { return true; }
    void Stop() override
    {
        ++stops;
        busy = false;
    }
    void Reset() override { }
    bool IsBusy() const override { return busy; }
    int GetStatus() const override { return 0; }
    std::int32_t GetRequestSongId() const override { return 0; }
    std::optional<CAlbumCoverResult> GetChosenResult() const override { return std::nullopt; }
    int GetResultCount() const override { return 0; }
    QString GetLyrics() const override { return {}; }
    QString GetErrorText() const override { return {}; }
    void RunPendingRequest() override { }
    bool busy = true;
    int stops = 0;
};

class MainPanelMenuQueries : public MainPanel
{
protected:
    void TearDown() override
    {
        SetAlbumCoverWorkerFactory({});
        MainPanel::TearDown();
    }

    QString MakeMp3(const QString& name, int seconds)
    {
        const QString path = m_dir.filePath(name);
        QString error;
        EXPECT_TRUE(kvtest::MakeTestMp3(path, seconds, false, &error)) << error.toStdString();
        return path;
    }

    void ExpectNoCurrentStreamAnswers()
    {
        EXPECT_FALSE(Panel().IsAlbumCoverDownloading());
        EXPECT_FALSE(Panel().HasBufferedData());
        EXPECT_FALSE(Panel().IsCurrentStreamRecording());
        EXPECT_FALSE(Panel().HasTagData());
        EXPECT_TRUE(Panel().GetTagData().isEmpty());
    }
};

} // namespace

// Stop Download ends the current stream's cover look-up; with no stream it does nothing.
TEST_F(MainPanelMenuQueries, StopDownloadEndsTheCurrentStreamsCoverLookUp)
{
    const win::HWND panel = Panel().GetSafeHwnd(); // the panel installs its own workers first
    ExpectNoCurrentStreamAnswers();
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_STOP_ALBUM_DOWNLOAD, 0);

    CRunningCoverWorker* worker = nullptr;
    SetAlbumCoverWorkerFactory([&worker](win::HWND) {
        auto made = std::make_unique<CRunningCoverWorker>();
        worker = made.get();
        return made;
    });
    CSong song;
    song.SetFilePath(MakeMp3(QStringLiteral("cover.mp3"), 5));
    ASSERT_TRUE(Panel().PlaySong(song, true));
    ASSERT_TRUE(worker);
    worker->busy = true;
    EXPECT_TRUE(Panel().IsAlbumCoverDownloading());

    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_STOP_ALBUM_DOWNLOAD, 0);
    EXPECT_EQ(worker->stops, 1);
    EXPECT_FALSE(Panel().IsAlbumCoverDownloading());
}

// A station from the loopback server: its header tags, data buffered for a quick recording, and its recording.
TEST_F(MainPanelMenuQueries, TheCurrentStationsTagsBufferAndRecording)
{
    ASSERT_TRUE(StartServer());
    m_settings.SetRecordButtonAction(3); // the record button toggles
    CStream* stream = Start(QStringLiteral("101"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    EXPECT_TRUE(Panel().HasTagData());
    EXPECT_TRUE(Panel().GetTagData().contains(QStringLiteral("icy-"), Qt::CaseInsensitive))
        << Panel().GetTagData().toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Panel().HasBufferedData(); }, kPlayWaitMs));
    EXPECT_FALSE(Panel().IsCurrentStreamRecording());
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_RECORD, 0);
    EXPECT_TRUE(Panel().IsCurrentStreamRecording());

    Panel().CloseAllStreams(false);
    ExpectNoCurrentStreamAnswers();
}

// A local file that is stopped (stop button, a stream closed by its text, every stream closed) is no file played
// to its end: its row loses the playing mark, the position and skip controls go, and the playlist does not go on
// to its next entry although it plays continuously.
TEST_F(MainPanelMenuQueries, AStoppedLocalFileDoesNotMoveThePlaylistOn)
{
    struct Case
    {
        const char* name;
        std::function<void(CMainDlg&, CStream&)> close;
    };
    const Case cases[] = {
        {"stop button", [](CMainDlg& panel,
                           CStream&) { win::SendMessage(panel.GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_STOP, 0); }},
        {"closed by its text", [](CMainDlg& panel,
                                  CStream& stream) { EXPECT_EQ(panel.CloseStreamByText(stream.GetStation().GetTempID()), 1); }},
        {"all streams closed", [](CMainDlg& panel, CStream&) { panel.CloseAllStreams(false); }},
    };
    CPlayListCtrl* view = Panel().GetPlaylistView();
    ASSERT_TRUE(view->IsContinuous());
    view->AddFile(MakeMp3(QStringLiteral("first.mp3"), 20));
    view->AddFile(MakeMp3(QStringLiteral("second.mp3"), 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view->PlayRow(0, 0));
        CStream* stream = Panel().GetCurrentStream();
        ASSERT_TRUE(dynamic_cast<CLocalStream*>(stream));
        Panel().GetPositionSlider()->setValue(7);
        const auto marked = [view] { return view->GetCellTextColor(0, 0) == CPlayListCtrl::kCurrentColor; };
        ASSERT_TRUE(marked());

        c.close(Panel(), *stream);
        kvtest::RunEventsFor(300);
        EXPECT_EQ(Panel().GetStreamCount(), 0);
        EXPECT_EQ(Panel().GetCurrentStream(), nullptr);
        EXPECT_FALSE(marked());
        EXPECT_EQ(Panel().GetPositionSlider()->value(), 0);
        EXPECT_FALSE(Panel().GetPanelButton(PanelMsg::ID_SKIP)->isVisibleTo(&Panel()));
    }
}
