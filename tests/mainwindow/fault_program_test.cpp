// Faults that must not cost a person a recording or a station, met through the running program: songs of several
// stations changing at once while their pop-up is open, a crash, and the end signals of a log-out or a `kill`.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sys/types.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStorageInfo>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "core/settings/app_folders.h"
#include "core/settings/storage_problems.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/now_playing.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "platform/registry/reg_api.h"
#include "platform/win/window_registry.h"
#include "recording/base_wish_list.h"
#include "stations/recording_wish.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station_services.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/running_program.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/crash_filter.h"
#include "uiframework/ui_constants.h"

namespace {

using TRAY_MESSAGE::FindTrayPopup;

// The pids of the processes whose command line holds `word` and whose HOME is `home`.
QList<pid_t> ProcessesOf(const QString& home, const QByteArray& word)
{
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        if (cmdline.readAll().split('\0').contains(word) &&
            environ.readAll().split('\0').contains("HOME=" + QFile::encodeName(home)))
            found << pid;
    }
    return found;
}

// The test's own HOME and folders for a process of the program, so that it finds what a run in this process left.
void ShareThisHome(kvtest::CProgramProcess& process)
{
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_MUSIC_DIR", "TMPDIR"})
        if (qEnvironmentVariableIsSet(name))
            process.Environment().insert(QString::fromLatin1(name), qEnvironmentVariable(name));
}

// Closes every box the program shows while it lives, keeping what each said: boxes at start come before the
// program hands its questions to the test.
class CBoxReader
{
public:
    CBoxReader()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QStringList texts;
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            m_texts << texts.join(QLatin1Char('\n'));
            box->reject();
        });
        m_poll.start(20);
    }
    const QStringList& Texts() const { return m_texts; }

private:
    QTimer m_poll;
    QStringList m_texts;
};

// A run in this process leaves the catalogue with the loopback station in the test's HOME, past the first start's
// questions; answers that station's ID.
// The program's window, once the started process has it: a second start before that would find no first one and
// become a program of its own. The process shares this test's runtime folder (ShareThisHome).
bool WaitForProgramWindow()
{
    return kvtest::RunEventsUntil(
        [] { return win::FindWindow(QString::fromLatin1(app::kWindowClassName), QString()) != nullptr; }, 60000);
}

QString PrepareHome(int songs = 2, double seconds = 120)
{
    kvtest::CRunningProgram program;
    if (!program.Start() || !program.StartStation(songs, seconds))
        return QString();
    return program.Station().m_id;
}

// A folder or file the system refuses to write to for every user, its owner and root included (as a read-only disk
// refuses): immutable while the object lives. Root ignores permission bits, so they would prove nothing here.
class CLockedPlace
{
public:
    explicit CLockedPlace(const QString& place)
        : m_place(place)
    {
        m_locked = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), place}) == 0;
    }
    ~CLockedPlace()
    {
        if (m_locked)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_place});
    }
    // True once a file really cannot be made in the folder, or the file cannot be opened for writing.
    bool Refuses() const
    {
        if (!m_locked)
            return false;
        if (QFileInfo(m_place).isDir())
            return !QFile(m_place + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
        return !QFile(m_place).open(QIODevice::ReadWrite);
    }

private:
    QString m_place;
    bool m_locked = false;
};

// The boxes of the program that contain `text`.
QStringList BoxesSaying(const kvtest::CRunningProgram& program, const QString& text)
{
    return program.Prompts().m_texts.filter(text);
}

// The panel's stream of the station with `id`, recording when `recording` asks it; null when none is.
CStream* StreamOfStation(CMainDlg* panel, const QString& id, bool recording = false)
{
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    for (CStream* stream : streams)
        if (stream->GetStation().m_id == id && (!recording || stream->IsRecording()))
            return stream;
    return nullptr;
}

} // namespace

TEST(FaultProgramSongs, ThreeStationsChangingSongsInTheSameSecondLeaveOnePopUpShowingTheLast)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) {
        settings.SetTrayToolTips(true);
        settings.SetShowTrayOSTip(false);
    }));
    CMainFrame* frame = program.Frame();
    CMainDlg* panel = program.Panel();

    // A refresh of the open pop-up does not wait for its page: a wait runs the events, and the next station's
    // song would come into the pop-up that is still being refreshed.
    bool inside = false;
    bool reentered = false;
    // The offscreen platform gives the focus to every window it shows, the pop-up too.
    bool popupFocused = false;
    QObject focusWatch;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &focusWatch, [&](QWindow* window) {
        const TRAY_MESSAGE::CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupNotification);
        popupFocused = popupFocused || (window && popup && window == popup->windowHandle());
    });
    QTimer::singleShot(0, frame, [&] { reentered = reentered || inside; });
    inside = true;
    for (const char* body : {"First", "Second", "Third"}) {
        CSongNotification note;
        note.heading = QStringLiteral("Station");
        note.body = QString::fromLatin1(body);
        frame->ShowSongNotification(note);
    }
    inside = false;
    EXPECT_FALSE(reentered);
    ASSERT_NE(FindTrayPopup(frame::kTrayPopupNotification), nullptr);
    EXPECT_TRUE(FindTrayPopup(frame::kTrayPopupNotification)->Record().text.contains("Third"));
    // It asks to be shown without the focus; given the focus all the same, it hands it back to the frame.
    EXPECT_TRUE(FindTrayPopup(frame::kTrayPopupNotification)->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return popupFocused; }, 10000));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return QApplication::activeWindow() == frame; }, 10000));

    // Three stations whose songs change within the same second, song after song: three addresses of one source
    // (the server ignores what follows "?"), so three streams whose titles change together.
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    const std::string mount = "/fault.mp3";
    constexpr int kSongs = 24;
    std::vector<kvtest::CIcecastFixture::CToneSong> songs;
    for (int i = 1; i <= kSongs; ++i)
        songs.push_back({300 + 20 * i, QStringLiteral("Band"), QStringLiteral("Song %1").arg(i)});
    ASSERT_TRUE(server->StartToneStation(mount, "MP3", songs, 3));
    ASSERT_TRUE(server->WaitForMount(mount));
    std::map<CStream*, QSet<QString>> seen;
    const auto look = [&] {
        std::vector<CStream*> streams;
        panel->GetStreams(streams);
        int playing = 0;
        for (CStream* stream : streams)
            if (stream->IsPlayingNow()) {
                ++playing;
                seen[stream].insert(stream->GetCurrentSong().GetTitle());
            }
        return playing;
    };
    for (const char* which : {"?one", "?two", "?three"}) {
        const int before = look();
        win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0,
                         QString::fromStdString(server->Url(mount + which)));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return look() == before + 1; }, 60000));
    }
    // Each of the three streams goes through many songs while the others change theirs.
    seen.clear();
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            look();
            return seen.size() == 3 &&
                std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s.second.size() >= 8; });
        },
        90000));
    // The program lives, with one pop-up that shows the song of one of them.
    EXPECT_EQ(look(), 3);
    TRAY_MESSAGE::CTrayMessageWnd* popup = FindTrayPopup(frame::kTrayPopupNotification);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Record().text.contains(QStringLiteral("Song "))) << popup->Record().text.toStdString();
    EXPECT_EQ(TRAY_MESSAGE::CountTrayPopups(), 1);
}

TEST(FaultProgramSongs, AStationStoppedWhileItsNewSongIsShownCrashesNothing)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(6, 6));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    CMainFrame* frame = program.Frame();
    CMainDlg* panel = program.Panel();
    // The cover window: a now-playing page more that shows each new song's title.
    win::SendMessage(frame->GetSafeHwnd(), win::WM_COMMAND, frame::ID_COVER_ART_WINDOW, 0);
    ASSERT_NE(frame->GetCoverHtml(), nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->GetCoverHtml()->HasCurrentDocument(); }, 30000));

    // When the next song reaches the panel, the person's Stop is already on its way: it runs as soon as anything
    // lets events in. Let in while the song is being shown, it would free the stream under it.
    bool armed = true;
    bool inNewSong = false;
    bool stopped = false;
    bool stoppedInside = false;
    win::WindowProcHook previous;
    ASSERT_TRUE(win::SetWindowProcHook(
        panel->GetSafeHwnd(),
        [&](const win::Message& msg) -> win::LRESULT {
            if (!armed || msg.message != StreamMsg::UM_NEW_SONG || msg.wParam != reinterpret_cast<win::WPARAM>(stream))
                return win::CallTargetWindowProc(msg);
            armed = false;
            QTimer::singleShot(0, frame, [&] {
                stoppedInside = inNewSong;
                stopped = program.Choose(toolbars::ID_STOP);
            });
            inNewSong = true;
            const win::LRESULT answer = win::CallTargetWindowProc(msg);
            inNewSong = false;
            return answer;
        },
        &previous));
    const bool ran = kvtest::RunEventsUntil([&] { return stopped; }, 60000);
    win::SetWindowProcHook(panel->GetSafeHwnd(), previous);
    ASSERT_TRUE(ran) << "armed: " << armed;
    EXPECT_FALSE(stoppedInside) << "the new song's handling let the Stop in";
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !panel->IsStreamOpen(stream); }, 30000));
    // The program goes on: the station plays again.
    EXPECT_NE(program.Play(), nullptr);
}

TEST(FaultProgramCrash, ACrashShowsTheTerminatingDialog)
{
    const QString stationId = PrepareHome();
    ASSERT_FALSE(stationId.isEmpty());
    // Left by the run in this process, the registry would bring that run's window places along.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/WexlaSoft/registry.json"));
    kvtest::CProgramProcess process;
    ShareThisHome(process);
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitForProgramWindow()) << process.Output().toStdString();
    // A second start hands over once the first has its window.
    ASSERT_TRUE(process.SecondStart({QStringLiteral("StationID=") + stationId, QStringLiteral("Action=PlayOnly")}))
        << process.Output().toStdString();
    ASSERT_TRUE(process.IsRunning());
    ::kill(pid_t(process.Process().processId()), SIGSEGV);
    QList<pid_t> dialogs;
    const bool shown = kvtest::RunEventsUntil(
        [&] {
            dialogs = ProcessesOf(qEnvironmentVariable("HOME"), kFatalErrorDialogArgument);
            return !dialogs.isEmpty();
        },
        30000);
    for (pid_t pid : dialogs)
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(shown) << process.Output().toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !process.IsRunning(); }, 30000));
}

TEST(FaultProgramSignals, SigtermEndsTheProgramAsExitDoesWithTheRecordingTaggedAndThePlacementSaved)
{
    // The catalogue and its loopback station are made by a run in this process; the program then runs as a
    // process of its own in the same HOME.
    const QString stationId = PrepareHome();
    ASSERT_FALSE(stationId.isEmpty());
    const QString registry = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/WexlaSoft/registry.json");
    QFile::remove(registry);

    kvtest::CProgramProcess process;
    ShareThisHome(process);
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitForProgramWindow()) << process.Output().toStdString();
    ASSERT_TRUE(
        process.SecondStart({QStringLiteral("StationID=") + stationId, QStringLiteral("Action=PlayAndRecordSplit")}))
        << process.Output().toStdString();
    const auto recording = [] {
        for (const QString& file : kvtest::RecordedFiles())
            if (QFileInfo(file).size() > 40000)
                return true;
        return false;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(recording, 60000)) << process.Output().toStdString();

    ::kill(pid_t(process.Process().processId()), SIGTERM);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !process.IsRunning(); }, 60000));
    EXPECT_EQ(process.Process().exitStatus(), QProcess::NormalExit) << process.Output().toStdString();
    EXPECT_EQ(process.Process().exitCode(), 0);

    // The file in progress was finished and tagged as the Exit command finishes it.
    const QStringList files = kvtest::RecordedFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        TagLib::FileRef tags(QFile::encodeName(file).constData());
        ASSERT_FALSE(tags.isNull()) << file.toStdString();
        ASSERT_NE(tags.tag(), nullptr);
        EXPECT_EQ(QString::fromStdString(tags.tag()->title().to8Bit(true)), QStringLiteral("Tone 1"))
            << file.toStdString();
        EXPECT_EQ(QString::fromStdString(tags.tag()->artist().to8Bit(true)), QStringLiteral("Loopback"));
    }
    // The window's place is kept for the next start.
    QFile saved(registry);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(ui::kMainFrameSection));
}

namespace {

// A run that adds a station and a wish of the person's own and closes as a person closes it: answers the station's
// ID and the catalogue's file.
void LeaveOwnStationAndWish(QString& stationId, QString& path)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    path = stations::GetStationServices().databaseFile(kDatabaseStations);
    // A station of the person's own, besides the catalogue (the loopback one is added again by every start).
    CStation own;
    own.m_name = QStringLiteral("Kept Station");
    own.m_url = QStringLiteral("http://127.0.0.1:1/kept.mp3");
    own.m_id = MakeStationID(own);
    stationId = own.m_id;
    ASSERT_TRUE(CStationsRecordSet1().AddStation(own, false, false));
    CRecordingWish wish;
    wish.m_artist = QStringLiteral("Kept Band");
    ASSERT_TRUE(CRecordingWishListRecordSet().AddWish(&wish, true));
}

// The next start finds the damage, says so and what it kept, and the person's station and wish are there.
void ExpectOwnStationAndWishKept(const QString& stationId, const QString& path)
{
    CBoxReader boxes;
    kvtest::CRunningProgram again;
    ASSERT_TRUE(again.Start());
    const QString told = (boxes.Texts() + again.Prompts().m_texts).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("is damaged"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("rows of Stations"))) << told.toStdString();
    CBaseStations<CStation> stations;
    ASSERT_TRUE(again.App().m_dbStations.GetStationsByID(stations, stationId));
    EXPECT_EQ(stations.GetSize(), 1);
    CBaseWishList<CRecordingWish> wishes;
    ASSERT_TRUE(CRecordingWishListRecordSet().GetWishes(wishes));
    ASSERT_EQ(wishes.size(), 1u);
    EXPECT_EQ(wishes[0]->m_artist, QStringLiteral("Kept Band"));
    // The damaged file stays beside the new one for the person.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("radio_stations2.mdb.damaged-*")}).size(),
              1);
}

int PageSizeOf(const QByteArray& header)
{
    const int size = quint8(header[16]) << 8 | quint8(header[17]);
    return size == 1 ? 65536 : size;
}

} // namespace

TEST(FaultProgramDatabase, ADamagedStationDatabaseKeepsEveryReadableStationAndWish)
{
    QString stationId;
    QString path;
    LeaveOwnStationAndWish(stationId, path);
    ASSERT_FALSE(HasFatalFailure());
    // The run closed its files; the junk below changes the file after that, so the next start reads every page.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".closed")));
    // Junk over a stretch of pages in the middle of the catalogue's rows: the tables' first pages come first in the
    // file, and the person's own rows came last.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const int pageSize = PageSizeOf(file.read(100));
    const qint64 pages = file.size() / pageSize;
    ASSERT_GT(pages, 20) << "the catalogue is too small to damage in its middle";
    for (qint64 page = pages / 2; page < pages / 2 + 4; ++page) {
        ASSERT_TRUE(file.seek(page * pageSize));
        file.write(QByteArray(pageSize, char(0xA5)));
    }
    file.close();
    ExpectOwnStationAndWishKept(stationId, path);
}

TEST(FaultProgramDatabase, AJunkHeaderKeepsEveryStationAndWish)
{
    QString stationId;
    QString path;
    LeaveOwnStationAndWish(stationId, path);
    ASSERT_FALSE(HasFatalFailure());
    // The file's first bytes, which say how to read the rest, overwritten: every page behind them is intact.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(100, char(0xA5))), 100);
    file.close();
    ExpectOwnStationAndWishKept(stationId, path);
}

TEST(FaultProgramLanguage, ADamagedLanguageFileShowsEveryTextInEnglishAndIsNamedOnce)
{
    QFile shipped(GetProgramLanguagesDir() + QStringLiteral("/english.lng"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray english = shipped.readAll();
    QByteArray cut = english.left(english.size() * 3 / 10);
    while (cut.endsWith('\n') || cut.endsWith('\r'))
        cut.chop(1);
    QByteArray junk;
    for (int i = 1; i <= 3000; ++i)
        junk += i % 61 == 0 ? '\n' : char(0x80 + (i * 37) % 127);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // Written to the disk's end of the file, never its end: the second half is missing.
        {"cut.lng", cut},
        // A block of zero bytes in the middle, as a crash during a copy leaves.
        {"zeros.lng", english.left(english.size() / 2) + QByteArray(4096, '\0') + english.mid(english.size() / 2)},
        // No text at all.
        {"junk.lng", junk},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        const QString name = QString::fromLatin1(damaged.name);
        CBoxReader boxes;
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
            QFile file(settings.GetFolders().GetLanguagesFolder() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged.bytes);
            settings.SetLanguageFile(name);
        }));
        for (QAction* menu : program.Frame()->GetMenuBar()->actions())
            EXPECT_FALSE(menu->text().isEmpty());
        EXPECT_FALSE(GetLangManager().GetString(QStringLiteral("L_TITLE_NO_STREAMS_ACTIVE")).isEmpty());
        // Loaded again (the language menu), the person is not told a second time.
        GetLangManager().Load(program.App().m_settings.GetLanguageFile(true), false);
        const QStringList told = (boxes.Texts() + program.Prompts().m_texts).filter(name);
        ASSERT_EQ(told.size(), 1) << program.Prompts().m_texts.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("is damaged"))) << told[0].toStdString();
    }
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
}

TEST(FaultProgramSettings, ADamagedSettingsFileIsSetAsideAtStartAndTheBoxSaysSoInWords)
{
    QString path;
    {
        CAppSettings settings;
        settings.EnsureFolders();
        path = settings.GetSettingsFilePath();
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<AppSettings><Volume>3</Vol");
    }
    CBoxReader boxes;
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const QString told = (boxes.Texts() + program.Prompts().m_texts).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(GetLangManager().GetString(QStringLiteral("L_MESS_DAMAGED_SETTINGS_KEPT"))))
        << told.toStdString();
    const QStringList aside =
        QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + QStringLiteral(".*.damaged")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(told.contains(aside[0])) << told.toStdString();
}

TEST(FaultProgramDisk, RecordingsStoppedForAFullDiskRecordAgainOnceTheSpaceIsBack)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(2, 120));
    CStream* stream = program.Play(QStringLiteral("PlayAndRecordSplit"));
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, 30000));
    // What the free-space worker reports to the panel: almost full, then room again.
    const win::HWND panel = program.Panel()->GetSafeHwnd();
    win::PostMessage(panel, PanelMsg::UM_DISK_SPACE_READ, 0, 0, std::uintmax_t(1024 * 1024));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }));
    EXPECT_EQ(
        program.Prompts().m_texts.filter(GetLangManager().GetString("L_MESS_RECORDING_STOPPED_NO_DISK_SPAC")).size(),
        1);
    win::PostMessage(panel, PanelMsg::UM_DISK_SPACE_READ, 0, 0, std::uintmax_t(50) * 1024 * 1024 * 1024);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }));
}

TEST(FaultProgramOutage, AScheduledRecordingKeepsTryingThroughAFortySecondOutageAndRecordsAgain)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetCheckForStationUpdate(false); }));
    // The reconnect question answers Yes by itself when nobody is there; the test answers as its time-out would.
    program.Prompts().m_answer = kAnswerYes;
    ASSERT_TRUE(program.StartStation(1, 900));
    CMainDlg* panel = program.Panel();
    const auto recording = [&] { return StreamOfStation(panel, program.Station().m_id, true) != nullptr; };
    // As a scheduled job starts it: four minutes of recording.
    ASSERT_TRUE(kvtest::RunSecondStart({QStringLiteral("StationID=") + program.Station().m_id,
                                        QStringLiteral("Duration=4"), QStringLiteral("Action=PlayAndRecordSplit")}));
    ASSERT_TRUE(kvtest::RunEventsUntil(recording, 60000));

    // The source is gone for forty seconds (the outage itself is the wait), then comes back.
    auto* server = kvtest::CIcecastFixture::Shared();
    server->StopSource();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recording(); }, 40000));
    kvtest::RunEventsFor(40000);
    ASSERT_TRUE(program.StartStation(1, 900));
    EXPECT_TRUE(kvtest::RunEventsUntil(recording, 90000)) << program.Prompts().m_texts.join('\n').toStdString();
}

TEST(FaultProgramRecording, ARecordingStoppedByHandEndsAtTheSoundHeardNotAtWhatWasDownloaded)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    // Songs of 14 s: near the end of one, its next seconds and the next one's start are already downloaded. There
    // are four, so that a stream joining its source late (a loaded machine) still meets a title change after its
    // recording began.
    constexpr int kSongs = 4;
    ASSERT_TRUE(program.StartStation(kSongs, 14));
    CStream* stream = program.Play(QStringLiteral("PlayAndRecordSplit"));
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, 30000));
    const auto heardSeconds = [&] {
        const audio::QWORD bytes = audio::ChannelGetPosition(stream->GetHandle(), audio::POS_BYTE);
        return bytes == audio::QWORD(-1) ? 0.0 : static_cast<double>(bytes) / (44100.0 * 2 * sizeof(float));
    };
    // The moment the next song's title is downloaded, its sound is still some seconds ahead (the engine's buffer):
    // the song before it is what the person hears.
    static std::atomic<int> nextTitleMet{0};
    nextTitleMet = 0;
    const auto metNextTitle = [](audio::HSYNC, audio::DWORD, std::uintptr_t, void*) { ++nextTitleMet; };
    ASSERT_NE(audio::ChannelSetSync(stream->GetHandle(), audio::SYNC_META | audio::SYNC_MIXTIME | audio::SYNC_ONETIME,
                                    0, metNextTitle, nullptr),
              audio::HSYNC(0));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return nextTitleMet > 0; }, 60000));
    const QString song = stream->GetCurrentSong().GetTitle();
    const int number = song.section(u' ', 1).toInt();
    ASSERT_TRUE(number >= 1 && number < kSongs) << song.toStdString();

    // The person stops the recording with the strip's button.
    const double heard = heardSeconds();
    ASSERT_TRUE(kvtest::CRunningProgram::Click(program.App().GetTopPanel()->GetButton(CTopPanelDlg::kRecordId)));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }, 30000));

    // The song heard has its file, which ends where the person stopped listening: its tone until half a second
    // before its end (the source sends a song's title beside its sound, and on a loaded machine the title may come
    // a few tenths late, the next song's first silent frames before it); the next song has none. The first song's
    // file began with the channel (the ring held it), so it is as long as what was heard.
    const QStringList files = kvtest::RecordedFiles();
    const QStringList heardFiles = files.filter(QStringLiteral("Loopback - %1.mp3").arg(song));
    ASSERT_EQ(heardFiles.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.filter(QStringLiteral("Loopback - Tone %1.mp3").arg(number + 1)).isEmpty())
        << files.join(u' ').toStdString();
    QString error;
    const std::vector<float> sound = kvtest::DecodeLeftChannel(heardFiles[0], &error);
    ASSERT_FALSE(sound.empty()) << error.toStdString();
    if (number == 1) {
        EXPECT_NEAR(kvtest::Duration(sound), heard, 0.6);
    }
    EXPECT_NEAR(kvtest::ToneAt(sound, kvtest::Duration(sound) - 0.5), 440 + 110 * (number - 1), 20);
}

TEST(FaultProgramStorage, DataFoldersThatCannotBeWrittenAreSaidAtStartInOneBox)
{
    QString dataFolder;
    QString databaseFolder;
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        dataFolder = QDir::cleanPath(program.App().m_settings.GetDataFolder());
        databaseFolder = QFileInfo(stations::GetStationServices().databaseFile(kDatabaseStations)).absolutePath();
    }
    ASSERT_NE(dataFolder, databaseFolder);
    CLockedPlace lockedData(dataFolder);
    CLockedPlace lockedDatabases(databaseFolder);
    if (!lockedData.Refuses() || !lockedDatabases.Refuses())
        GTEST_SKIP() << "this file system cannot make a folder immutable";

    kvtest::CRunningProgram program;
    program.Start(); // its own writes fail; what matters is what the person is told first
    const QStringList told = program.Prompts().m_texts;
    ASSERT_FALSE(told.isEmpty());
    const QString heading = GetLangManager().GetString(QStringLiteral("L_MESS_DATA_FOLDERS_NOT_WRITABLE"));
    EXPECT_TRUE(told[0].startsWith(heading)) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(dataFolder)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(databaseFolder)) << told[0].toStdString();
    EXPECT_EQ(told.filter(heading).size(), 1);
}

TEST(FaultProgramStorage, ADatabaseFileThatCannotBeWrittenIsSaidAtStartInTheSameBox)
{
    QString database;
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        database = stations::GetStationServices().databaseFile(kDatabaseStations);
    }
    // The file alone refuses writes; its folder takes new files as before.
    CLockedPlace locked(database);
    if (!locked.Refuses())
        GTEST_SKIP() << "this file system cannot make a file immutable";
    ASSERT_TRUE(FolderWriteProblem(QFileInfo(database).absolutePath()).isEmpty());

    kvtest::CRunningProgram program;
    program.Start(); // its writes to the file fail; what matters is what the person is told first
    const QStringList told = program.Prompts().m_texts;
    ASSERT_FALSE(told.isEmpty());
    const QString heading = GetLangManager().GetString(QStringLiteral("L_MESS_DATA_FOLDERS_NOT_WRITABLE"));
    EXPECT_TRUE(told[0].startsWith(heading)) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(database))) << told[0].toStdString();
    EXPECT_EQ(told[0].count(u'\n'), 1) << "the folders can be written; the file alone is named: "
                                       << told[0].toStdString();
    EXPECT_EQ(told.filter(heading).size(), 1);
}

TEST(FaultProgramStorage, RegistryFileProblemsAreSaidOnceEachInWords)
{
    // The registry is read once a run, at its first use: each case is a start in a config folder of its own.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    struct CRestore
    {
        QByteArray value;
        ~CRestore() { qputenv("XDG_CONFIG_HOME", value); }
    } restore{configHome};
    struct
    {
        const char* name;
        std::function<void(const QString& registry)> damage;
        QStringList keys; // the boxes the start and a station played bring, one each
    } cases[] = {
        {"junk in the file",
         [](const QString& registry) {
             QFile file(registry);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{\"format\": \"KvStreamer registry 1\", \"HKEY_CURRENT_USER\": {\"keys\": [");
         },
         {QStringLiteral("L_MESS_REGISTRY_SET_ASIDE")}},
        // The file cannot be opened, nor replaced by a new one: every write of the run fails.
        {"a folder where the file should be",
         [](const QString& registry) { ASSERT_TRUE(QDir().mkpath(registry + QStringLiteral("/inside"))); },
         {QStringLiteral("L_MESS_REGISTRY_NOT_READ"), QStringLiteral("L_MESS_REGISTRY_NOT_WRITTEN")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(QDir::homePath() + QStringLiteral("/config-") +
                                  QString::fromLatin1(c.name).replace(u' ', u'-')));
        const QString registry = win::RegistryFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(registry).absolutePath()));
        c.damage(registry);
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.StartStation(2, 60));
        // Playing writes the open streams into the registry again and again.
        ASSERT_NE(program.Play(), nullptr);
        kvtest::RunEventsFor(500);
        const QStringList told = BoxesSaying(program, registry);
        ASSERT_EQ(told.size(), c.keys.size()) << program.Prompts().m_texts.join(u'\n').toStdString();
        for (int i = 0; i < c.keys.size(); ++i) {
            const QString text = GetLangManager().GetString(c.keys[i]);
            EXPECT_TRUE(told[i].startsWith(text.left(text.indexOf(QStringLiteral("%1"))))) << told[i].toStdString();
        }
    }
}

TEST(FaultProgramSignals, HangUpOrTerminateWhileTheStartsBoxIsOpenEndsTheProgramAsExitDoes)
{
    const QString stationId = PrepareHome();
    ASSERT_FALSE(stationId.isEmpty());
    QString settingsFile;
    {
        CAppSettings settings;
        settings.EnsureFolders();
        settingsFile = settings.GetSettingsFilePath();
    }
    const QFileInfo settings(settingsFile);
    const QStringList setAsidePattern = {settings.fileName() + QStringLiteral(".*.damaged")};
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig == SIGHUP ? "SIGHUP" : "SIGTERM");
        // A damaged settings file: the start sets it aside and puts up a box saying so, which nobody answers.
        {
            QFile file(settingsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<AppSettings><Volume>3</Vol");
        }
        kvtest::CProgramProcess process;
        ShareThisHome(process);
        ASSERT_TRUE(process.Start());
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !settings.dir().entryList(setAsidePattern).isEmpty(); },
                                           60000))
            << process.Output().toStdString();

        // Unanswered, the box would keep the program for ever: the signal ends it, the start's rest and the exit's
        // saving included, which on a busy machine take some seconds.
        ::kill(pid_t(process.Process().processId()), sig);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !process.IsRunning(); }, 60000))
            << process.Output().toStdString();
        EXPECT_EQ(process.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.Process().exitCode(), 0) << process.Output().toStdString();
        for (const QString& aside : settings.dir().entryList(setAsidePattern))
            QFile::remove(settings.dir().filePath(aside));
    }
}

// The log-out's signal while the person has Help > About open: the box ends as its Cancel and the window closes,
// as File > Exit closes it. (Here the program's loop is the test's: the program lets go of its window, which ends
// the loop of the real program; the real executable's end is tested by HangUpOrTerminateWhileTheStartsBox...)
TEST(FaultProgramSignals, TerminateWhileADialogIsOpenEndsItAsCancelAndClosesTheWindow)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.App().HandleTerminationSignals());
    QPointer<CAboutDlg> about;
    int result = -1;
    kvtest::CRunningProgram::OnNextModalOf<CAboutDlg>([&](CAboutDlg* dialog) {
        about = dialog;
        QObject::connect(dialog, &QDialog::finished, [&result](int code) { result = code; });
        // The log-out's signal, while the person has the box open.
        ::kill(::getpid(), SIGTERM);
    });
    // Were the box to wait for its answer, the test answers it after this long (and fails).
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&about] {
        if (about)
            static_cast<QDialog*>(about.data())->done(QDialog::Accepted);
    });
    answer.start(20000);
    ASSERT_TRUE(program.Choose(app::ID_APP_ABOUT));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return program.App().GetMainWnd() == nullptr && !program.Frame()->isVisible(); }, 5000));
}

// A folder on a file system of its own, `size` large ("2m"), while the object lives: a tmpfs, which only root may
// mount. Mounted() is false where it could not be.
class CSmallDisk
{
public:
    CSmallDisk(const QString& folder, const QString& size)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                QStringLiteral("-o"), QStringLiteral("size=") + size,
                                                                QStringLiteral("tmpfs"), folder}) == 0;
    }
    ~CSmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    bool Mounted() const { return m_mounted; }
    bool Resize(const QString& size) const
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,size=") + size, m_folder}) == 0;
    }
    // A file that takes all its space but `left` bytes.
    bool FillLeaving(qint64 left) const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const qint64 bytes = QStorageInfo(m_folder).bytesAvailable() - left;
        const QByteArray block(4096, '\0');
        for (qint64 written = 0; written < bytes; written += block.size())
            if (filler.write(block) != block.size())
                return false;
        return filler.flush();
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

TEST(FaultProgramDisk, ARecordingStoppedByAFullDiskRecordsAgainOnceTheSpaceIsBack)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    // The station's recordings folder is a small disk of its own, nearly full; the recordings folder around it
    // has room, so that only the failed write can stop the recording.
    const CSmallDisk disk(program.App().m_settings.GetRecordingPath() + QStringLiteral("/Loopback Radio"),
                          QStringLiteral("2m"));
    if (!disk.Mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (the test needs root)";
    ASSERT_TRUE(disk.FillLeaving(96 * 1024));
    ASSERT_TRUE(program.StartStation(2, 120));
    CStream* stream = program.Play(QStringLiteral("PlayAndRecordSplit"));
    ASSERT_NE(stream, nullptr);

    // The disk is full within seconds (already at the recording's start when the station's buffered start is
    // larger than what is left): the write fails, the recording stops, and the box says why.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !program.Prompts().m_texts.filter(noSpace).isEmpty(); }, 60000))
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_FALSE(stream->IsRecording());
    EXPECT_TRUE(stream->IsPlayingNow());
    EXPECT_FALSE(kvtest::RecordedFiles().isEmpty());
    const qsizetype filesBefore = kvtest::RecordedFiles().size();

    // Room again: the recording goes on in a new file, without anybody asking for it; the failure was told once.
    ASSERT_TRUE(disk.Resize(QStringLiteral("300m")));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, 75000));
    EXPECT_GT(kvtest::RecordedFiles().size(), filesBefore);
    EXPECT_EQ(program.Prompts().m_texts.filter(noSpace).size(), 1)
        << program.Prompts().m_texts.join('\n').toStdString();
    program.Stop();
}

TEST(FaultProgramSchedule, AScheduleRetriedAfterAnOutageEndsAtItsEnd)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetCheckForStationUpdate(false); }));
    program.Prompts().m_answer = kAnswerYes;
    // Long enough for the minute and the outage, short enough to be made again at once: the source comes back
    // within the station's retries however loaded the machine.
    constexpr double kToneSeconds = 150;
    ASSERT_TRUE(program.StartStation(1, kToneSeconds));
    CMainDlg* panel = program.Panel();
    const auto open = [&] { return StreamOfStation(panel, program.Station().m_id) != nullptr; };
    const auto recording = [&] { return StreamOfStation(panel, program.Station().m_id, true) != nullptr; };
    // As a scheduled job starts it: one minute of recording.
    ASSERT_TRUE(kvtest::RunSecondStart({QStringLiteral("StationID=") + program.Station().m_id,
                                        QStringLiteral("Duration=1"), QStringLiteral("Action=PlayAndRecordSplit")}));
    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_TRUE(kvtest::RunEventsUntil(recording, 60000));
    const qint64 startedMs = sinceStart.elapsed();

    // The source goes away for a few seconds; the station is tried again and records again.
    kvtest::RunEventsFor(10000);
    auto* server = kvtest::CIcecastFixture::Shared();
    server->StopSource();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recording(); }, 40000));
    ASSERT_TRUE(program.StartStation(1, kToneSeconds));
    ASSERT_TRUE(kvtest::RunEventsUntil(recording, 40000)) << program.Prompts().m_texts.join('\n').toStdString();

    // It ends when the minute is over, not at the next whole minute after the retry: the recording stops then (the
    // stream itself goes after its two-second fade-out).
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recording(); }, 90000));
    const double endedSeconds = double(sinceStart.elapsed() - startedMs) / 1000.0;
    EXPECT_NEAR(endedSeconds, 60.0, 4.0);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !open(); }, 30000));
}
