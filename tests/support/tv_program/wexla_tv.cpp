// A stand-in for the sibling TV program, for the tests: a window titled "WexlaTV" that writes every message it
// receives as one line to "wexla_tv_received.txt" in the home folder, and ends on WM_CLOSE, telling KvStreamer's
// window that it closed ("WM_WEXLATV_CLOSE"), as the TV program does when its window is closed. A copied-data message
// is written as its name, its byte count and its text ("WM_WEXLATV_TITLE 9 Station"); any other message as its
// name or number. While "wexla_tv_hang" exists in the home folder, it answers no HIDE order (for at most
// kHangLimitMs): a TV program that hangs. It ends by itself after a few minutes, so that a test that fails leaves
// nothing running.
#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include "platform/win/message_target.h"
#include "platform/win/window_registry.h"

namespace {

constexpr int kLifetimeMs = 5 * 60 * 1000;
constexpr int kHangLimitMs = 60 * 1000;

// Holds the answer up while the test's hang file exists.
void HangWhileAsked()
{
    const QString hang = QDir::homePath() + QStringLiteral("/wexla_tv_hang");
    QDeadlineTimer limit(kHangLimitMs);
    while (QFile::exists(hang) && !limit.hasExpired())
        QThread::msleep(20);
}

QString MessageName(win::UINT id)
{
    const QString name = win::GetRegisteredMessageName(id);
    return name.isEmpty() ? QString::number(id) : name.toUpper();
}

void Record(const QByteArray& line)
{
    QFile file(QDir::homePath() + QStringLiteral("/wexla_tv_received.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line + '\n');
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The names the program sends, known here before the first message arrives.
    for (const char* name : {"WM_WEXLATV_PLAY", "WM_WEXLATV_STOP", "WM_WEXLATV_SHOW", "WM_WEXLATV_HIDE",
                             "WM_WEXLATV_VOLUME", "WM_WEXLATV_TITLE", "WM_WEXLATV_MUTE"})
        win::RegisterWindowMessage(QString::fromLatin1(name));
    win::CFunctionTarget window([](const win::Message& msg) -> win::LRESULT {
        if (msg.message == win::WM_CLOSE) {
            Record("CLOSE");
            if (const win::HWND player = win::FindWindow(QStringLiteral("KvStreamer_Class"), QString()))
                win::PostMessage(player, win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_CLOSE")), 0, 0);
            QCoreApplication::quit();
            return 0;
        }
        if (msg.message != win::WM_COPYDATA) {
            Record(MessageName(msg.message).toUtf8());
            return 0;
        }
        const auto* data = reinterpret_cast<const win::COPYDATASTRUCT*>(msg.lParam);
        QByteArray line = MessageName(win::UINT(data->dwData)).toUtf8() + ' ' + QByteArray::number(data->cbData);
        if (data->lpData)
            line += ' ' + QByteArray(static_cast<const char*>(data->lpData), int(data->cbData));
        Record(line);
        if (MessageName(win::UINT(data->dwData)) == QLatin1String("WM_WEXLATV_HIDE"))
            HangWhileAsked();
        return 1;
    });
    if (!win::RegisterTopLevelWindow(window.GetSafeHwnd(), QStringLiteral("WexlaTV_Class"),
                                     QStringLiteral("WexlaTV"))) {
        std::fprintf(stderr, "WexlaTV: the window cannot be reached\n");
        return 1;
    }
    Record("STARTED");
    QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
    const int code = QCoreApplication::exec();
    win::UnregisterTopLevelWindow(window.GetSafeHwnd());
    return code;
}
