// The KvStreamer executable itself, started as root from a fresh HOME as README's set-up does, with the web
// browser's sandbox switch not set: it says that it switches the sandbox off and keeps playing. Under an X server
// of the test's own (Xvfb) it opens showing its whole panel within the screen, plays and records a catalogue
// station of the loopback Icecast server per song, and its status bar shows the recording and a clock that moves;
// the test takes pictures of the screen with xwd (x11-apps) into the build's pictures folder.
#include <unistd.h>

#include <QtCore/QDirIterator>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include "mainwindow/panel/panel_layout.h"
#include "stations/db_stations.h"
#include "stations/station_services.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/web_engine.h"

namespace {

constexpr int kStartWaitMs = 60000;
constexpr char kSandboxLine[] = "KvStreamer runs as root: the web browser's sandbox is switched off.";
// The status bar's height in the program's window, and the width of its last pane (the clock).
constexpr int kStatusBarHeight = 22;
constexpr int kClockPaneWidth = 80;

// Listeners the loopback server counts on `mount`; -1 when it does not answer.
int Listeners(const std::string& mount)
{
    return kvtest::CIcecastFixture::Shared()->Listeners(mount);
}

// The files the process has mapped: its executable and every library it loaded.
QString MappedFiles(kvtest::CProgramProcess& process)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.Process().processId()));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// True once the started program's main window listens for second starts (its socket in the runtime folder).
bool WaitUntilReady(kvtest::CProgramProcess& process)
{
    const QDir folder(process.Environment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/kvstreamer"));
    return kvtest::RunEventsUntil(
               [&] {
                   return !process.IsRunning() ||
                       !folder.entryList({QStringLiteral("w-*")}, QDir::System | QDir::Files).isEmpty();
               },
               kStartWaitMs) &&
        process.IsRunning();
}

QStringList RecordedSongs(const QString& home)
{
    QStringList files;
    QDirIterator it(home, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).size() > 0)
            files << file;
    }
    return files;
}

// An X server of the test's own on a free display; the reason it could not start otherwise.
class CXvfb
{
public:
    static constexpr QSize kScreen{1280, 1024};

    ~CXvfb()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }
    bool Start(QString& why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            why = QStringLiteral("Xvfb is not installed (scripts/install-deps installs it)");
            return false;
        }
        for (int display = 90 + int(::getpid() % 50), tries = 0; tries < 20; ++display, ++tries) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                continue;
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start(program,
                           {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            if (kvtest::RunEventsUntil(
                    [&] { return m_server.state() == QProcess::NotRunning || QFileInfo::exists(socket); }, 10000) &&
                m_server.state() == QProcess::Running) {
                m_display = QStringLiteral(":%1").arg(display);
                return true;
            }
            why = QString::fromLocal8Bit(m_server.readAll());
            m_server.kill();
            m_server.waitForFinished(2000);
        }
        if (why.isEmpty())
            why = QStringLiteral("no free display number");
        return false;
    }
    QString Display() const { return m_display; }

    // The whole screen, through xwd; null when it could not be read.
    QImage Grab() const
    {
        QProcess xwd;
        xwd.start(QStringLiteral("xwd"),
                  {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-display"), m_display});
        if (!xwd.waitForFinished(20000) || xwd.exitCode() != 0)
            return QImage();
        return DecodeXwd(xwd.readAllStandardOutput());
    }

    // Where the program's main window lies on the screen (the largest top-level window of its class); empty when
    // it has none.
    QRect ProgramWindow() const
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-root"), QStringLiteral("-tree"), QStringLiteral("-display"), m_display});
        if (!info.waitForFinished(20000) || info.exitCode() != 0)
            return QRect();
        // 0x20000a "title": ("KvStreamer" "KvStreamer")  1280x697+0+0  +0+0
        static const QRegularExpression line(
            QStringLiteral(R"re(\("KvStreamer" "KvStreamer"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re"));
        QRect largest;
        auto matches = line.globalMatch(QString::fromLocal8Bit(info.readAllStandardOutput()));
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QRect window(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                               match.captured(2).toInt());
            if (window.width() * window.height() > largest.width() * largest.height())
                largest = window;
        }
        return largest;
    }

private:
    // A true-colour XWD picture of 24 or 32 bits a pixel. Xvfb's depth-24 screen comes as 24-bit pixels, three
    // bytes each, on lines of `bytes per line`.
    static QImage DecodeXwd(const QByteArray& data)
    {
        constexpr int kFields = 25;
        if (data.size() < kFields * 4)
            return QImage();
        const auto field = [&](int index) { return qFromBigEndian<quint32>(data.constData() + index * 4); };
        const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
        const quint32 bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        const quint32 red = field(14), green = field(15), blue = field(16);
        const quint32 bytesPerPixel = bitsPerPixel / 8;
        const qint64 pixels = qint64(headerSize) + qint64(colours) * 12;
        if (field(1) != 7 || (bitsPerPixel != 24 && bitsPerPixel != 32) || bytesPerLine < width * bytesPerPixel ||
            pixels + qint64(bytesPerLine) * height > data.size())
            return QImage();
        const auto channel = [](quint32 value, quint32 mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return int((value >> shift) & mask & 0xFF);
        };
        QImage image(int(width), int(height), QImage::Format_RGB32);
        for (quint32 y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const uchar*>(data.constData() + pixels + qint64(y) * bytesPerLine);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (quint32 x = 0; x < width; ++x) {
                const uchar* at = line + x * bytesPerPixel;
                quint32 value = 0;
                for (quint32 b = 0; b < bytesPerPixel; ++b)
                    value |= quint32(at[byteOrder == 0 ? b : bytesPerPixel - 1 - b]) << (8 * b);
                out[x] = qRgb(channel(value, red), channel(value, green), channel(value, blue));
            }
        }
        return image;
    }

    QProcess m_server;
    QString m_display;
};

// Share of the pixels of `area` that are black: what nobody painted on Xvfb's black screen.
double BlackShare(const QImage& screen, const QRect& area)
{
    const QRect inside = area & screen.rect();
    if (inside.isEmpty())
        return 1.0;
    qint64 black = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            black += (line[x] & 0xFFFFFF) == 0;
    }
    return double(black) / (double(inside.width()) * inside.height());
}

// Pixels of the recording icon's red in `area`.
int RedPixels(const QImage& screen, const QRect& area)
{
    int count = 0;
    const QRect inside = area & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = screen.pixelColor(x, y);
            count += colour.red() > 150 && colour.green() < 100 && colour.blue() < 100;
        }
    }
    return count;
}

// Adds the loopback station to the catalogue the started program made in its HOME; its ID.
QString AddToCatalogue(const QString& home, const QString& name, const QString& url)
{
    auto& services = stations::GetStationServices();
    const auto previous = services.databaseFile;
    const QString file = home + QStringLiteral("/.local/share/WexlaRadio/Database/radio_stations2.mdb");
    services.databaseFile = [file, previous](int index) {
        return index == 0 ? file : previous ? previous(index) : QString();
    };
    CStation station;
    station.m_name = name;
    station.m_url = url;
    station.m_id = MakeStationID(station);
    const bool added = QFileInfo::exists(file) && CDBStations().AddStation(station, false);
    services.databaseFile = previous;
    return added ? station.m_id : QString();
}

} // namespace

TEST(ProgramProcess, RunByRootItSwitchesTheBrowsersSandboxOffSaysSoAndKeepsPlaying)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "this test is about a start by root, and runs as another user";
    kvtest::CRunningProgram station; // only its loopback station: the program under test is the process below
    ASSERT_TRUE(station.StartStation(2, 30));
    kvtest::CProgramProcess process;
    process.Environment().remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitUntilReady(process)) << process.Output().toStdString();
    // The decoders and FFmpeg's hundred libraries wait for the first stream.
    EXPECT_FALSE(MappedFiles(process).contains(QLatin1String("libkvcodecs.so")));
    EXPECT_FALSE(MappedFiles(process).contains(QLatin1String("libavformat")));

    // A second start with a bare stream address plays it.
    const std::string mount = kvtest::CRunningProgram::kMount;
    ASSERT_TRUE(process.SecondStart({QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(mount))}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !process.IsRunning() || Listeners(mount) > 0; }, kStartWaitMs))
        << process.Output().toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return MappedFiles(process).contains(QLatin1String("libavformat")); }))
        << "the module beside the program, with FFmpeg";
    // The now-playing page starts the browser's helper; a refused helper would end the program within moments.
    kvtest::RunEventsFor(5000);
    EXPECT_TRUE(process.IsRunning()) << process.Output().toStdString();
    EXPECT_EQ(process.Output().count(QLatin1String(kSandboxLine)), 1) << process.Output().toStdString();
    EXPECT_GT(Listeners(mount), 0);

    // Told by the person's own switch, the program leaves it to them and says nothing.
    kvtest::CProgramProcess told;
    told.Environment().insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    ASSERT_TRUE(told.Start());
    ASSERT_TRUE(WaitUntilReady(told)) << told.Output().toStdString();
    EXPECT_FALSE(told.Output().contains(QLatin1String(kSandboxLine)));
}

// The browser module is loaded by the information panel of the default layout, once the window is up; the
// program itself needs none of the engine's libraries to start.
// Started with a home folder it cannot use, the program says so once, on stderr and in one box that waits for the
// person, and makes nothing anywhere meanwhile.
TEST(ProgramProcess, WithAHomeFolderItCannotUseItSaysSoOnceAndMakesNothing)
{
    kvtest::CProgramProcess process;
    const QString missing = process.Home() + QStringLiteral("/gone");
    process.Environment().insert(QStringLiteral("HOME"), missing);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_MUSIC_DIR"})
        process.Environment().remove(QString::fromLatin1(name));
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !process.IsRunning() || process.Output().contains(QLatin1String("cannot use")); }, kStartWaitMs));
    const QString output = process.Output();
    EXPECT_EQ(output.count(missing), 1) << output.toStdString();
    EXPECT_TRUE(process.IsRunning()) << "the box waits for the person";
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(ProgramProcess, TheBrowserModuleIsLoadedWithTheFirstPage)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QCoreApplication::applicationDirPath() + QStringLiteral("/KvStreamer")});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QLatin1String("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QLatin1String("WebEngine"))) << needed.toStdString();

    kvtest::CProgramProcess process;
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitUntilReady(process)) << process.Output().toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return MappedFiles(process).contains(QLatin1String("libkvbrowser.so")); },
                                       kStartWaitMs))
        << process.Output().toStdString();
    EXPECT_FALSE(process.Output().contains(QLatin1String("could not be loaded"))) << process.Output().toStdString();
}

TEST(ProgramProcess, UnderXvfbAFreshStartShowsThePanelRecordsACatalogueStationPerSongAndItsStatusMoves)
{
    CXvfb xvfb;
    QString why;
    if (!xvfb.Start(why))
        GTEST_SKIP() << "Xvfb could not start: " << why.toStdString();
    kvtest::CRunningProgram station; // its loopback station only
    // Long enough to play on until the clock has turned (it plays once through, then ends).
    ASSERT_TRUE(station.StartStation(8, 15));

    kvtest::CProgramProcess process;
    process.Environment().remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    process.Environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.Environment().insert(QStringLiteral("DISPLAY"), xvfb.Display());
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitUntilReady(process)) << process.Output().toStdString();
    if (::geteuid() == 0) {
        EXPECT_TRUE(process.Output().contains(QLatin1String(kSandboxLine))) << process.Output().toStdString();
    }

    // The window lies within the screen, holds at least the panel's designed size below the bars, and is painted
    // all over (Xvfb's screen is black where nobody paints).
    QImage screen;
    QRect window;
    const auto shown = [&] {
        window = xvfb.ProgramWindow();
        screen = xvfb.Grab();
        return !window.isEmpty() && !screen.isNull() && BlackShare(screen, window) < 0.02;
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(shown, kStartWaitMs)) << "window " << window.width() << "x" << window.height()
                                                             << ", black share " << BlackShare(screen, window) << "\n"
                                                             << process.Output().toStdString();
    screen.save(kvtest::PicturePath(QStringLiteral("xvfb_first_start.png")));
    // Xvfb has no graphics processor: the pages (painted above, the window has no black) are drawn in software
    // rather than the whole window composed through Mesa's renderer at every repaint.
    EXPECT_TRUE(process.Output().contains(QLatin1String(browser::kPagesInSoftwareLine)))
        << process.Output().toStdString();
    EXPECT_TRUE(screen.rect().contains(window)) << window.width() << "x" << window.height();
    EXPECT_GE(window.width(), panellayout::kDesignedSize.width());
    EXPECT_GE(window.height(), panellayout::kDesignedSize.height());
    const QRect statusBar(window.left(), window.bottom() - kStatusBarHeight + 1, window.width(), kStatusBarHeight);
    const QRect clock(statusBar.right() - kClockPaneWidth + 1, statusBar.top(), kClockPaneWidth, statusBar.height());
    EXPECT_EQ(RedPixels(screen, statusBar), 0);

    // A station of the catalogue plays and records per song.
    const QString id =
        AddToCatalogue(process.Home(), QStringLiteral("Loopback Radio"),
                       QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(kvtest::CRunningProgram::kMount)));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(process.SecondStart({QStringLiteral("StationID=") + id, QStringLiteral("Action=PlayAndRecordSplit")}));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !process.IsRunning() || Listeners(kvtest::CRunningProgram::kMount) > 0; }, kStartWaitMs))
        << process.Output().toStdString();

    // REC shows in the status bar while it records (its icon is the only red there).
    QImage recording;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            recording = xvfb.Grab();
            return !recording.isNull() && RedPixels(recording, statusBar) > 10;
        },
        30000))
        << process.Output().toStdString();
    recording.save(kvtest::PicturePath(QStringLiteral("xvfb_recording.png")));
    recording.copy(statusBar).save(kvtest::PicturePath(QStringLiteral("xvfb_recording_status_bar.png")));
    const QTime recordingShown = QTime::currentTime();

    // Songs split into files.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !process.IsRunning() || RecordedSongs(process.Home()).size() >= 2; }, 120000))
        << RecordedSongs(process.Home()).join('\n').toStdString();
    // The clock turns to the next minute: the pane follows within its ten seconds' step.
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return QTime::currentTime().minute() != recordingShown.minute(); }, 75000));
    QImage later;
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            later = xvfb.Grab();
            return !later.isNull() && later.copy(clock) != recording.copy(clock);
        },
        30000))
        << "the status bar's clock did not move";
    later.save(kvtest::PicturePath(QStringLiteral("xvfb_recording_later.png")));
    later.copy(statusBar).save(kvtest::PicturePath(QStringLiteral("xvfb_recording_later_status_bar.png")));
    EXPECT_GT(RedPixels(later, statusBar), 10);
    EXPECT_TRUE(process.IsRunning()) << process.Output().toStdString();
}
