// A desktop whose tray is a status-notifier host on the session bus, as the common desktops' trays are: the running
// program's icon is an item on a private bus with its picture and its tip, minimising hides the window with the
// hint as a notification (once, also after a restart), a new song is a notification, and a click on the item
// (its Activate) shows the window or mutes, as the setting says. Items on the bus are never double-clicked (the
// protocol has no double click): the X tray's test covers the double click.
//
// The program runs in a child process of this test binary on a private X server and bus: the platform decides
// once per process where the tray icons go, and the other tests run offscreen, where there is none.
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tray/tray_icon.h"
#include "tests/support/private_tray_bus.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"

namespace {

const char kLogVariable[] = "KV_TRAY_BUS_LOG";
constexpr int kChildWaitMs = 300000;
constexpr int kWaitMs = 20000;
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

QStringList LogLines(const char* kind)
{
    QStringList lines;
    const QString prefix = QString::fromLatin1(kind) + u' ';
    for (const QString& line : kvtest::CPrivateTrayBus::ReadLog(qEnvironmentVariable(kLogVariable)))
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    return lines;
}

// A call to the item as the desktop's host makes it; the item lives in this very process, so it is not waited
// for in a blocking call.
QDBusMessage CallItem(const QString& service, const QString& interface, const QString& method,
                      const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, kItemPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
    kvtest::RunEventsUntil([&] { return call.isFinished(); }, kWaitMs);
    return call.isFinished() ? call.reply() : QDBusMessage();
}

QDBusArgument ItemProperty(const QString& service, const char* name)
{
    const QDBusMessage reply = CallItem(service, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {kItemInterface, QString::fromLatin1(name)});
    return reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
}

// The width of the first picture of a list of (width, height, bytes).
int FirstPictureWidth(const QDBusArgument& pictures)
{
    int width = 0;
    pictures.beginArray();
    if (!pictures.atEnd()) {
        int height = 0;
        QByteArray bytes;
        pictures.beginStructure();
        pictures >> width >> height >> bytes;
        pictures.endStructure();
    }
    return width;
}

QString ToolTipTitle(const QDBusArgument& tip)
{
    QString icon;
    QString title;
    QString text;
    tip.beginStructure();
    tip >> icon;
    tip.beginArray();
    while (!tip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        tip.beginStructure();
        tip >> width >> height >> bytes;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return title;
}

bool MinimiseToTray(CMainFrame* frame)
{
    frame->showMinimized();
    return kvtest::RunEventsUntil([&] { return frame->IsHiddenInTray() && !frame->isVisible(); }, kWaitMs);
}

} // namespace

TEST(TrayBus, TheIconIsAnItemOnTheBusAndItsNotificationsAndClicksWork)
{
    if (!kvtest::CPrivateTrayBus::CanRun())
        GTEST_SKIP() << "dbus-daemon is not installed";
    kvtest::CPrivateXDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    kvtest::CPrivateTrayBus bus;
    const QString log = QDir::homePath() + QStringLiteral("/tray-bus.log");
    ASSERT_TRUE(bus.Start(log));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLogVariable), log);
    env.insert(QStringLiteral("DISPLAY"), display.GetName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // The child's HOME beside this one, not inside it: the program's window sockets live there, and a socket's
    // path may not be longer than 107 bytes.
    env.insert(QStringLiteral("TMPDIR"), QFileInfo(QDir::homePath()).absolutePath());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrayBusChild.*")});
    ASSERT_TRUE(child.waitForStarted(30000));
    // The bus's services answer the child from this loop.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child.state() == QProcess::NotRunning; }, kChildWaitMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(TrayBusChild, Run)
{
    if (qEnvironmentVariableIsEmpty(kLogVariable))
        GTEST_SKIP() << "runs as the child of TrayBus only";
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start([](CAppSettings& settings) {
            settings.SetTrayIcon(true);
            settings.SetToolTipMinimize(true);
            settings.SetTrayToolTips(true);
            settings.SetShowTrayOSTip(true); // the desktop's notifications
            settings.SetSingleClickMuteVolume(false);
        }));
        CMainFrame* frame = program.Frame();
        frame->show();
        ASSERT_TRUE(frame->IsTrayIconShown());

        // The item, with the icon's picture and tip, as the host reads them.
        ASSERT_TRUE(kvtest::RunEventsUntil([] { return !LogLines("item").isEmpty(); }, kWaitMs));
        const QString service = LogLines("item").constFirst();
        EXPECT_GT(FirstPictureWidth(ItemProperty(service, "IconPixmap")), 0);
        const QString tip = frame->GetTrayIcon()->GetTooltipText();
        EXPECT_FALSE(tip.isEmpty());
        EXPECT_EQ(ToolTipTitle(ItemProperty(service, "ToolTip")), tip);

        // The first minimise hides the window with the hint as a notification; a click on the item shows it.
        ASSERT_TRUE(MinimiseToTray(frame));
        EXPECT_TRUE(kvtest::RunEventsUntil(
            [] { return LogLines("notify").size() == 1 && LogLines("notify")[0].contains("is still running"); },
            kWaitMs))
            << LogLines("notify").join(u'\n').toStdString();
        CallItem(service, kItemInterface, QStringLiteral("Activate"), {0, 0});
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->isVisible(); }, kWaitMs));
        EXPECT_FALSE(frame->IsHiddenInTray());
        frame->showNormal();
        ASSERT_TRUE(MinimiseToTray(frame));
        kvtest::RunEventsFor(500);
        EXPECT_EQ(LogLines("notify").size(), 1);
        CallItem(service, kItemInterface, QStringLiteral("Activate"), {0, 0});
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->isVisible(); }, kWaitMs));

        // A new song is a notification with its title.
        ASSERT_TRUE(program.StartStation(3, 8));
        CStation station = program.Station();
        ASSERT_NE(program.Panel()->StartStation(&station, true, false), nullptr)
            << program.Prompts().m_texts.join('\n').toStdString();
        EXPECT_TRUE(kvtest::RunEventsUntil(
            [] {
                const QStringList notes = LogLines("notify");
                return std::any_of(notes.begin(), notes.end(),
                                   [](const QString& note) { return note.contains(QStringLiteral("Tone")); });
            },
            60000))
            << LogLines("notify").join(u'\n').toStdString();
        program.Panel()->CloseAllStreams();
    }

    // After a restart: no hint, and with the setting a click on the item mutes instead.
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetSingleClickMuteVolume(true); }));
    EXPECT_FALSE(program.App().m_settings.GetToolTipMinimize());
    CMainFrame* frame = program.Frame();
    frame->show();
    const int notes = int(LogLines("notify").size());
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return LogLines("item").size() >= 2; }, kWaitMs));
    const QString service = LogLines("item").constLast();
    ASSERT_TRUE(MinimiseToTray(frame));
    kvtest::RunEventsFor(500);
    EXPECT_EQ(int(LogLines("notify").size()), notes);
    ASSERT_FALSE(program.Panel()->IsMuted());
    CallItem(service, kItemInterface, QStringLiteral("Activate"), {0, 0});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return program.Panel()->IsMuted(); }, kWaitMs));
    EXPECT_FALSE(frame->isVisible());
}
