// A TV station as a person starts it: from the navigation tree's TV node, its row in the stations list and Enter.
// It plays in the sibling TV program, here the test's stand-in built into the program folder, which writes down
// every order it gets: play, title, mute and show or hide, stop. Without the program the start is given up with a
// log line and the panel goes on as before.
#include <algorithm>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "audio/tv_stream.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "platform/win/message_target.h"
#include "stations/db_stations.h"
#include "stations/tv_station.h"
#include "tests/support/argv_recorder.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"
#include "tests/support/running_program.h"
#include "tests/support/tv_tree.h"
#include "uiframework/lists/tree_types.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/log.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr int kChildWaitMs = 240000;
constexpr int ID_STOP = 1064;
constexpr int ID_VOLUME_MUTE = 32899;
constexpr char kChildVar[] = "KV_TV_PROGRAM_CHILD";

const QString kStationName = QStringLiteral("Первый канал");
const QString kStationUrl = QStringLiteral("http://127.0.0.1:9/tv/first");
const QString kGenre = QStringLiteral("News");

class CLogLines : public ILogSink
{
public:
    void WriteLine(const QString& line) override { m_lines << line; }
    void Flush() override { }
    QStringList m_lines;
};

// What the test TV program received, one line each.
QStringList Received()
{
    QFile file(QDir::homePath() + QStringLiteral("/wexla_tv_received.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The orders received, without the program's own start line; those since `from` orders.
QStringList OrdersFrom(qsizetype from)
{
    QStringList orders = Received();
    orders.removeAll(QStringLiteral("STARTED"));
    return orders.mid(from);
}

QString Order(const char* name, const QString& text = QString())
{
    const QByteArray bytes = text.toUtf8();
    return QString::fromLatin1(name) + u' ' + QString::number(bytes.size()) +
        (text.isEmpty() ? QString() : u' ' + text);
}

// The station in the real TV catalogue, under the genre the test opens.
bool AddTvStation(kvtest::CRunningProgram& program)
{
    CTVStation station;
    station.m_name = kStationName;
    station.SetURL(kStationUrl);
    station.m_genre = kGenre;
    station.m_country = QStringLiteral("Russia");
    return program.App().m_dbStations.AddTVStation(&station);
}

// The station's row in the stations list clicked and Enter pressed, once the list shows it.
void StartListedStation(CMainDlg* panel, const QString& name)
{
    CStationsListCtrl* list = panel->GetStationsList();
    int row = -1;
    const auto listed = [&] {
        for (int i = 0; i < list->GetItemCount() && row < 0; ++i)
            row = list->GetStationAt(i) && list->GetStationAt(i)->m_name == name ? i : -1;
        return row >= 0;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(listed, kWaitMs));
    CUIODListTreeView* view = list->GetTreeView();
    const int column = std::max(list->GetHeader()->logicalIndexAt(10), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->GetModel()->index(row, column)).center());
    ASSERT_EQ(list->GetFirstSelectedItem(), row);
    QTest::keyClick(view, Qt::Key_Return);
}

// The tree's TV node opened, its genre chosen, the station's row clicked and Enter pressed.
void StartFromTvNode(kvtest::CRunningProgram& program)
{
    CMainDlg* panel = program.Panel();
    ASSERT_TRUE(kvtest::ChooseTvGenre(*panel->GetGenreTree(), kGenre));
    StartListedStation(panel, kStationName);
}

CTVStream* TvStreamOf(CMainDlg* panel)
{
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    for (CStream* stream : streams)
        if (auto* tv = dynamic_cast<CTVStream*>(stream))
            return tv;
    return nullptr;
}

} // namespace

TEST(TvProgramProgram, ATvStationPlaysInTheTvProgramWhichIsMutedHiddenShownAndStopped)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(AddTvStation(program));
    CMainDlg* panel = program.Panel();

    // The program is not running: it is started from the program folder and told once its window is there.
    ASSERT_FALSE(CHtmlInfoCtrl::FindTvProgram());
    StartFromTvNode(program);
    const QStringList played{Order("WM_WEXLATV_PLAY", kStationUrl), Order("WM_WEXLATV_TITLE", kStationName)};
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return OrdersFrom(0).mid(0, 2) == played; }, kWaitMs))
        << Received().join(u'\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() == TvStreamOf(panel); }, kWaitMs));
    CTVStream* tv = TvStreamOf(panel);
    ASSERT_NE(tv, nullptr);
    EXPECT_TRUE(tv->IsPlaying());
    EXPECT_FALSE(tv->IsMuted());
    EXPECT_EQ(tv->GetStation().m_name, kStationName);
    EXPECT_EQ(panel->GetInfoPanel()->GetInfoField(3), kStationName);
    // The orders travel on a thread of their own: each is waited for as it arrives.
    CHtmlInfoCtrl* info = panel->GetInfoPanel();
    const auto arrived = [&](qsizetype from, const QStringList& orders) {
        return kvtest::RunEventsUntil([&] { return info->AreTvOrdersDone() && OrdersFrom(from).size() >= orders.size(); },
                                      kWaitMs) &&
            OrdersFrom(from) == orders;
    };
    // Becoming the current stream made it heard and shown.
    EXPECT_TRUE(arrived(2, {Order("WM_WEXLATV_MUTE", "0"), Order("WM_WEXLATV_SHOW")})) << Received().join(u'\n').toStdString();

    // Mute hides the program and takes its sound; again shows it with its sound.
    qsizetype seen = OrdersFrom(0).size();
    ASSERT_TRUE(program.Choose(ID_VOLUME_MUTE));
    EXPECT_TRUE(arrived(seen, {Order("WM_WEXLATV_MUTE", "1"), Order("WM_WEXLATV_HIDE")}))
        << Received().join(u'\n').toStdString();
    EXPECT_TRUE(tv->IsMuted());
    EXPECT_TRUE(panel->IsMuted());
    seen = OrdersFrom(0).size();
    ASSERT_TRUE(program.Choose(ID_VOLUME_MUTE));
    EXPECT_TRUE(arrived(seen, {Order("WM_WEXLATV_MUTE", "0"), Order("WM_WEXLATV_SHOW")}))
        << Received().join(u'\n').toStdString();
    EXPECT_FALSE(panel->IsMuted());

    // A TV program that does not answer holds up only its own orders: the window goes on, the order is still out
    // when the command returns, and it is answered once the program answers.
    QFile hang(QDir::homePath() + QStringLiteral("/wexla_tv_hang"));
    ASSERT_TRUE(hang.open(QIODevice::WriteOnly));
    hang.close();
    seen = OrdersFrom(0).size();
    ASSERT_TRUE(program.Choose(ID_VOLUME_MUTE));
    EXPECT_TRUE(panel->IsMuted());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return OrdersFrom(seen).contains(Order("WM_WEXLATV_HIDE")); }, kWaitMs));
    EXPECT_FALSE(info->AreTvOrdersDone());
    ASSERT_TRUE(program.Choose(ID_VOLUME_MUTE)); // the window still takes commands
    EXPECT_FALSE(panel->IsMuted());
    ASSERT_TRUE(hang.remove());
    EXPECT_TRUE(arrived(seen, {Order("WM_WEXLATV_MUTE", "1"), Order("WM_WEXLATV_HIDE"), Order("WM_WEXLATV_MUTE", "0"),
                               Order("WM_WEXLATV_SHOW")}))
        << Received().join(u'\n').toStdString();

    // The same station again plays in the program already running, without a second start.
    seen = OrdersFrom(0).size();
    StartFromTvNode(program);
    // It goes quiet as the current stream is put aside, stops, plays again and becomes current.
    const QStringList again{
        Order("WM_WEXLATV_MUTE", "1"), Order("WM_WEXLATV_HIDE"), Order("WM_WEXLATV_STOP"), played[0], played[1],
        Order("WM_WEXLATV_MUTE", "0"), Order("WM_WEXLATV_SHOW")};
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return OrdersFrom(seen).size() >= again.size(); }, kWaitMs));
    EXPECT_EQ(OrdersFrom(seen), again);
    EXPECT_EQ(Received().count(QStringLiteral("STARTED")), 1);
    EXPECT_EQ(panel->GetStreamCount(), 1);

    // Stop tells the program to stop, and the stream closes.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() == tv; }, kWaitMs));
    seen = OrdersFrom(0).size();
    ASSERT_TRUE(program.Choose(ID_STOP));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, kWaitMs));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return OrdersFrom(seen).contains(Order("WM_WEXLATV_STOP")); }, kWaitMs))
        << Received().join(u'\n').toStdString();

    // The person closes the TV program's window while it plays (its start over, the frame's title its station's):
    // it says so, and the TV stream closes with it.
    StartFromTvNode(program);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return TvStreamOf(panel) && panel->GetCurrentStream() == TvStreamOf(panel) &&
                TvStreamOf(panel)->IsPlaying() && program.Frame()->windowTitle().contains(kStationName);
        },
        kWaitMs));
    const win::HWND window = CHtmlInfoCtrl::FindTvProgram();
    ASSERT_NE(window, nullptr);
    seen = OrdersFrom(0).size();
    EXPECT_TRUE(win::PostMessage(window, win::WM_CLOSE, 0, 0)) << "a post is acknowledged before the program ends";
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, kWaitMs))
        << Received().join(u'\n').toStdString();
    EXPECT_EQ(OrdersFrom(seen), QStringList({QStringLiteral("CLOSE")}));
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return !CHtmlInfoCtrl::FindTvProgram(); }, kWaitMs));

    // A program started again goes with the program that started it.
    StartFromTvNode(program);
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return Received().count(QStringLiteral("STARTED")) == 2; }, kWaitMs));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() == TvStreamOf(panel); }, kWaitMs));
    program.Stop();
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return Received().count(QStringLiteral("CLOSE")) == 2; }, kWaitMs));
}

// The half that runs from a folder without the TV program (see below).
TEST(TvProgramChild, WithoutTheTvProgramTheStartIsGivenUpAndThePanelGoesOn)
{
    if (qEnvironmentVariableIsEmpty(kChildVar))
        GTEST_SKIP() << "run by TvProgramProgram";
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/WexlaTV.exe")));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 25));
    auto* log = new CLogLines;
    program.App().AttachLog(std::make_unique<CLog>(log, true));
    ASSERT_TRUE(AddTvStation(program));
    CMainDlg* panel = program.Panel();

    const qsizetype prompts = program.Prompts().m_texts.size();
    StartFromTvNode(program);
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return !log->m_lines.filter(QStringLiteral("WexlaTV")).isEmpty(); }, kWaitMs));
    EXPECT_EQ(log->m_lines.filter(QStringLiteral("TV program")).size(), 1) << log->m_lines.join(u'\n').toStdString();
    EXPECT_EQ(panel->GetStreamCount(), 0);
    EXPECT_TRUE(Received().isEmpty());
    EXPECT_EQ(program.Prompts().m_texts.size(), prompts) << program.Prompts().m_texts.join(u'\n').toStdString();

    // The panel goes on: a radio station of the list plays.
    panel->ShowStationsList();
    panel->GetStationsList()->ShowStationsListedByName(program.Station().m_name);
    StartListedStation(panel, program.Station().m_name);
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && panel->GetCurrentStream()->IsPlayingNow(); }, kWaitMs));
}

// The program folder of the test programs holds the stand-in: the run without it is this test program again,
// started from a folder of its own that holds only a link to it.
TEST(TvProgramProgram, WithoutTheTvProgramTheStartIsGivenUpAndThePanelGoesOn)
{
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/without_tv_XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString self = QCoreApplication::applicationFilePath();
    const QString linked = folder.filePath(QFileInfo(self).fileName());
    ASSERT_EQ(::link(QFile::encodeName(self).constData(), QFile::encodeName(linked).constData()), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVar), QStringLiteral("1"));
    environment.insert(QStringLiteral("KV_CODEC_MODULE"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/libkvcodecs.so"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(linked, {QStringLiteral("--gtest_filter=TvProgramChild.*")});
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child.state() == QProcess::NotRunning; }, kChildWaitMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// With "Show TV stations externally" ticked, a TV station opens in the program the TV page names, its address an
// argument of its own (a space in the path or the address splits nothing); a program that cannot be started is
// said, and the panel opens no stream.
TEST(TvProgramProgram, ShownExternallyTheStationOpensInTheChosenProgram)
{
    const QString recorder = testsupport::WriteArgvRecorder(QDir::homePath() + QStringLiteral("/tv apps"));
    ASSERT_FALSE(recorder.isEmpty());
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
        settings.SetTVExternal(true);
        settings.SetExternalTVApp(recorder);
    }));
    ASSERT_TRUE(AddTvStation(program));
    StartFromTvNode(program);
    QStringList arguments;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return testsupport::ReadRecordedArgv(recorder, arguments); }, kWaitMs));
    EXPECT_EQ(arguments, QStringList({QStringLiteral("--started-from-file"), kStationUrl}));
    EXPECT_EQ(program.Panel()->GetStreamCount(), 0);
    EXPECT_TRUE(Received().isEmpty()) << "the sibling TV program is not started";

    const QString missing = QDir::homePath() + QStringLiteral("/no such player");
    program.App().m_settings.SetExternalTVApp(missing);
    StartFromTvNode(program);
    const QString said = GetLangManager().GetString(QStringLiteral("L_MESS_TV_APP_NOT_STARTED")).replace("%s", missing);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return program.Prompts().m_texts.contains(said); }, kWaitMs))
        << program.Prompts().m_texts.join(u'\n').toStdString();
}
