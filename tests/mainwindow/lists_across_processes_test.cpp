// A station leaves the program for another program on the same X11 desktop, as a person copies it with Ctrl+C and
// drags it with the mouse: the program and a small receiving program run as two processes on a private X server,
// and the clipboard and drag protocols of X11 carry the station's address (text/uri-list) and text (text/plain)
// across. The test drives the real pointer (XTest); the two processes are the "Child" halves below, started by the
// test with the X server's display and the X11 platform of Qt, and they meet through files in one folder.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

namespace {

constexpr char kExchangeVariable[] = "KV_TEST_X_EXCHANGE";
constexpr int kWaitMs = 60000;

QString Exchange(const QString& name)
{
    return qEnvironmentVariable(kExchangeVariable) + u'/' + name;
}

void Write(const QString& path, const QString& text)
{
    QFile file(path + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.close();
        QFile::rename(path + QStringLiteral(".part"), path); // whole or not at all for the reader
    }
}

QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What another program finds in the data: its URI list and its text, on two lines.
QString Received(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    QStringList urls;
    for (const QUrl& url : data->urls())
        urls << url.toString();
    return urls.join(u' ') + u'\n' + data->text();
}

QPoint ParsePoint(const QString& text)
{
    const QStringList parts = text.split(u' ');
    return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

// A drop zone of the receiving program: what is dropped on it is written down.
class CDropZone : public QWidget
{
public:
    CDropZone() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        Write(Exchange(QStringLiteral("drop")), Received(event->mimeData()));
        event->acceptProposedAction();
    }
};

// Starts a child half of this test executable on the X server.
std::unique_ptr<QProcess> StartChild(const QString& test, const QString& display, const QString& exchange)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(kExchangeVariable), exchange);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ListsAcrossProcessesChild.") + test});
    return child;
}

} // namespace

TEST(ListsAcrossProcesses, AStationCopiedAndDraggedArrivesInAnotherProgramAsAddressAndText)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    QTemporaryDir exchange;
    ASSERT_TRUE(exchange.isValid());
    const auto path = [&](const char* name) { return exchange.filePath(QString::fromLatin1(name)); };
    const auto exists = [&](const char* name) { return QFile::exists(path(name)); };

    std::unique_ptr<QProcess> receiver = StartChild(QStringLiteral("Receiver"), x.GetName(), exchange.path());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return exists("zone"); }, kWaitMs)) << receiver->readAll().toStdString();
    std::unique_ptr<QProcess> program = StartChild(QStringLiteral("Program"), x.GetName(), exchange.path());
    const auto output = [&] { return (program->readAll() + receiver->readAll()).toStdString(); };
    // However the test ends, the children are told, and then ended.
    struct CEnd
    {
        QString done;
        std::vector<QProcess*> children;
        ~CEnd()
        {
            Write(done, QStringLiteral("done"));
            for (QProcess* child : children) {
                if (!child->waitForFinished(10000)) {
                    child->kill();
                    child->waitForFinished(5000);
                }
            }
        }
    } end{path("done"), {program.get(), receiver.get()}};

    // Ctrl+C in the stations list: the receiver reads the clipboard the program now owns.
    const auto running = [&] { return program->state() != QProcess::NotRunning; };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return exists("copied") || !running(); }, 3 * kWaitMs));
    ASSERT_TRUE(exists("copied")) << output();
    const QStringList station = Read(path("station")).split(u'\n');
    ASSERT_EQ(station.size(), 2);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return exists("clipboard") || !running(); }, kWaitMs)) << output();
    ASSERT_TRUE(exists("clipboard")) << output();
    QStringList got = Read(path("clipboard")).split(u'\n');
    ASSERT_EQ(got.size(), 2) << got.join(u'|').toStdString();
    EXPECT_EQ(got[0], station[1]) << "text/uri-list";
    EXPECT_TRUE(got[1].contains(station[0]) && got[1].contains(station[1])) << "text/plain " << got[1].toStdString();

    // The row dragged with the mouse onto the other program's window.
    const QPoint from = ParsePoint(Read(path("row")));
    const QPoint to = ParsePoint(Read(path("zone")));
    x.PointerTo(from.x(), from.y());
    kvtest::RunEventsFor(200);
    x.Button(1, true);
    for (int step = 1; step <= 20; ++step) {
        kvtest::RunEventsFor(50);
        x.PointerTo(from.x() + (to.x() - from.x()) * step / 20, from.y() + (to.y() - from.y()) * step / 20);
    }
    kvtest::RunEventsFor(300);
    x.Button(1, false);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return exists("drop") || !running(); }, kWaitMs));
    ASSERT_TRUE(exists("drop")) << output();
    got = Read(path("drop")).split(u'\n');
    ASSERT_EQ(got.size(), 2) << got.join(u'|').toStdString();
    EXPECT_EQ(got[0], station[1]) << "text/uri-list";
    EXPECT_TRUE(got[1].contains(station[0]) && got[1].contains(station[1])) << "text/plain " << got[1].toStdString();

    Write(path("done"), QStringLiteral("done"));
    EXPECT_TRUE(program->waitForFinished(kWaitMs)) << output();
    EXPECT_EQ(program->exitCode(), 0) << output();
    EXPECT_TRUE(receiver->waitForFinished(kWaitMs));
}

// The receiving program: a window that takes drops, and a look at the clipboard whenever it changes.
TEST(ListsAcrossProcessesChild, Receiver)
{
    CDropZone zone;
    zone.setWindowTitle(QStringLiteral("Receiver"));
    zone.setGeometry(760, 520, 220, 200);
    zone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
    const QPoint centre = zone.mapToGlobal(zone.rect().center());
    Write(Exchange(QStringLiteral("zone")), QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y()));
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        zone.raise(); // above the program's window, which came later
        if (QFile::exists(Exchange(QStringLiteral("copied"))) &&
            !QFile::exists(Exchange(QStringLiteral("clipboard")))) {
            const QString received = Received(QGuiApplication::clipboard()->mimeData());
            if (!received.isEmpty())
                Write(Exchange(QStringLiteral("clipboard")), received);
        }
    });
    look.start(200);
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return QFile::exists(Exchange(QStringLiteral("done"))); }, 5 * kWaitMs));
}

// The program: its stations list shows the loopback station; Ctrl+C copies it; the drag is the parent's hand.
TEST(ListsAcrossProcessesChild, Program)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CStationsListCtrl* list = program.Panel()->GetStationsList();
    ASSERT_NE(list, nullptr);
    // The information panel's page is made once the start is over; no window manager runs here to keep the
    // keyboard with the frame while the page's windows are made, so the frame is activated after that.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Panel()->GetInfoPanel()->GetPageLoads() > 0; }, kWaitMs));
    program.Frame()->move(0, 0);
    program.Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Frame()));
    // No window manager runs on the test's X server: the window takes the keyboard as a click on it gives it.
    program.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->isVisible(); }, kWaitMs));
    kvtest::RunEventsFor(1500);
    list->ShowStationsByBitrate(200, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() >= 1; }, kWaitMs));
    kvtest::RunEventsFor(300);

    const int row = 0;
    const CStation* station = list->GetListedStationAt(row);
    ASSERT_NE(station, nullptr);
    Write(Exchange(QStringLiteral("station")), station->m_name + u'\n' + station->GetFirstURL());
    const int column = std::max(list->GetHeader()->logicalIndexAt(10), 0);
    QAbstractItemView* view = list->GetTreeView();
    const QPoint centre = view->visualRect(list->GetModel()->index(row, column)).center();
    const QPoint global = view->viewport()->mapToGlobal(centre);
    Write(Exchange(QStringLiteral("row")), QStringLiteral("%1 %2").arg(global.x()).arg(global.y()));

    // The person selects the station and presses Ctrl+C.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return QGuiApplication::clipboard()->mimeData()->hasUrls(); }));
    Write(Exchange(QStringLiteral("copied")), QStringLiteral("copied"));
    // The clipboard is served, and the drag made, while this process goes on with its events.
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return QFile::exists(Exchange(QStringLiteral("done"))); }, 5 * kWaitMs));
}
