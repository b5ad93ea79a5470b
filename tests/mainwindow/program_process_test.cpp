// The KvStreamer executable itself, started as root from a fresh HOME as README's set-up does, with the web
// browser's sandbox switch not set: it says that it switches the sandbox off and keeps playing. Under Xvfb it
// shows its whole panel, plays and records a catalogue station of the loopback Icecast server per song, and its
// status bar moves; the test grabs pictures of the screen with xwd (x11-apps) into the build's pictures folder.
#include <unistd.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QtEndian>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include "mainwindow/panel/panel_layout.h"
#include "mainwindow/top_panel_dlg.h"
#include "stations/db_stations.h"
#include "stations/station_services.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"

namespace {

constexpr int kStartWaitMs = 60000;
constexpr char kSandboxLine[] = "KvStreamer runs as root: the web browser's sandbox is switched off.";

// Listeners the loopback server counts on `mount`; -1 when it does not answer.
int Listeners(const std::string& mount)
{
    kvtest::CIcecastFixture* server = kvtest::CIcecastFixture::Shared();
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QString::fromStdString(server->Url("/status-json.xsl"))))));
    if (!kvtest::RunEventsUntil([&] { return reply->isFinished(); }, 5000) || reply->error() != QNetworkReply::NoError)
        return -1;
    const QJsonValue sources = QJsonDocument::fromJson(reply->readAll()).object()["icestats"].toObject()["source"];
    const QJsonArray list = sources.isArray() ? sources.toArray() : QJsonArray{sources};
    for (const QJsonValue& source : list) {
        const QJsonObject entry = source.toObject();
        if (entry["listenurl"].toString().endsWith(QString::fromStdString(mount)))
            return entry["listeners"].toInt();
    }
    return 0;
}

// True once the started program listens for second starts.
bool WaitUntilReady(kvtest::CProgramProcess& process)
{
    const QString folder = process.Home() + QStringLiteral("/runtime/kvstreamer");
    return kvtest::RunEventsUntil(
               [&] { return !process.IsRunning() || !QDir(folder).entryList(QDir::System | QDir::Files).isEmpty(); },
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
                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-br")});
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

private:
    // A 24- or 32-bit true-colour XWD picture (what xwd writes for Xvfb's default screen).
    static QImage DecodeXwd(const QByteArray& data)
    {
        constexpr int kFields = 25;
        if (data.size() < kFields * 4)
            return QImage();
        const auto field = [&](int index) { return qFromBigEndian<quint32>(data.constData() + index * 4); };
        const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
        const quint32 bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        const quint32 red = field(14), green = field(15), blue = field(16);
        const qint64 pixels = qint64(headerSize) + qint64(colours) * 12;
        if (bitsPerPixel != 32 || field(1) != 7 || pixels + qint64(bytesPerLine) * height > data.size())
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
            const char* line = data.constData() + pixels + qint64(y) * bytesPerLine;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (quint32 x = 0; x < width; ++x) {
                const quint32 value =
                    byteOrder == 0 ? qFromLittleEndian<quint32>(line + x * 4) : qFromBigEndian<quint32>(line + x * 4);
                out[x] = qRgb(channel(value, red), channel(value, green), channel(value, blue));
            }
        }
        return image;
    }

    QProcess m_server;
    QString m_display;
};

// The part of the screen that is not the black root window: the program's window, placed at the top left.
QRect PaintedArea(const QImage& screen)
{
    QRect area;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0)
                area |= QRect(x, y, 1, 1);
    }
    return area;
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

    // A second start with a bare stream address plays it.
    const std::string mount = kvtest::CRunningProgram::kMount;
    ASSERT_TRUE(process.SecondStart({QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(mount))}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !process.IsRunning() || Listeners(mount) > 0; }, kStartWaitMs))
        << process.Output().toStdString();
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

TEST(ProgramProcess, UnderXvfbAFreshStartShowsThePanelRecordsACatalogueStationPerSongAndItsStatusMoves)
{
    CXvfb xvfb;
    QString why;
    if (!xvfb.Start(why))
        GTEST_SKIP() << "Xvfb could not start: " << why.toStdString();
    kvtest::CRunningProgram station; // its loopback station only
    ASSERT_TRUE(station.StartStation(4, 20));

    kvtest::CProgramProcess process;
    process.Environment().remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    process.Environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.Environment().insert(QStringLiteral("DISPLAY"), xvfb.Display());
    ASSERT_TRUE(process.Start());
    ASSERT_TRUE(WaitUntilReady(process)) << process.Output().toStdString();
    if (::geteuid() == 0) {
        EXPECT_TRUE(process.Output().contains(QLatin1String(kSandboxLine))) << process.Output().toStdString();
    }

    // The whole panel shows: the window is at least the panel's designed size below the top panel and the bars.
    QImage screen;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            screen = xvfb.Grab();
            const QRect area = PaintedArea(screen);
            return area.width() >= panellayout::kDesignedSize.width() &&
                area.height() >= panellayout::kDesignedSize.height() + CTopPanelDlg::kHeight;
        },
        kStartWaitMs))
        << "painted: " << PaintedArea(screen).width() << "x" << PaintedArea(screen).height();
    screen.save(kvtest::PicturePath(QStringLiteral("xvfb_first_start.png")));

    // A station of the catalogue plays and records per song.
    const QString id =
        AddToCatalogue(process.Home(), QStringLiteral("Loopback Radio"),
                       QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(kvtest::CRunningProgram::kMount)));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(process.SecondStart({QStringLiteral("StationID=") + id, QStringLiteral("Action=PlayAndRecordSplit")}));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !process.IsRunning() || Listeners(kvtest::CRunningProgram::kMount) > 0; }, kStartWaitMs))
        << process.Output().toStdString();
    kvtest::RunEventsFor(3000);
    const QImage recording = xvfb.Grab();
    recording.save(kvtest::PicturePath(QStringLiteral("xvfb_recording.png")));
    const QRect window = PaintedArea(recording);
    const QRect statusBar(window.left(), window.bottom() - 24, window.width(), 24);

    // Songs split into files, and the status bar changes as the clock turns to the next minute.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !process.IsRunning() || RecordedSongs(process.Home()).size() >= 2; }, 120000))
        << RecordedSongs(process.Home()).join('\n').toStdString();
    const QTime shown = QTime::currentTime();
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return QTime::currentTime().minute() != shown.minute() && QTime::currentTime().second() >= 12; }, 75000));
    const QImage later = xvfb.Grab();
    later.save(kvtest::PicturePath(QStringLiteral("xvfb_recording_later.png")));
    EXPECT_NE(recording.copy(statusBar), later.copy(statusBar));
    EXPECT_TRUE(process.IsRunning()) << process.Output().toStdString();
}
