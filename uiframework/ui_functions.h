// Functions the framework's windows share: formatted and timed messages, system error texts, the system's
// version, skins, the HTML library, the busy cursor, the wheel-hook flag and waiting on the UI thread while its
// messages keep flowing.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "core/xml/hresult.h"
#include "platform/win/win_types.h"

class QObject;
class QWidget;

// The handle of a window that is also a message target; null for any other object.
win::HWND HwndOf(const QObject* object);

// The application's main window, which the message box asks for its button texts.
void SetMainWindowHwnd(win::HWND hwnd);
win::HWND GetMainWindowHwnd();

// The application's ordinary message box (the system's look) for a message-box style word; answers IDOK...
int AppMessageBox(const QString& text, win::UINT type, QWidget* parent = nullptr);

// printf-style formats: "%s" takes UTF-8 text, "%ls" UTF-16 (QString::utf16()).
int ShowFormattedMessage(win::UINT type, const char* format, ...);
int ShowFormattedMessageOk(const char* format, ...);
// A question with a count-down that presses the default button at its end. The text is plain: it is shown as
// it stands, markup included. Type 0 means Yes/No/Cancel with the question icon, in front.
int ShowTimedMessage(int seconds, const QString& text, win::UINT type, int helpId = 0);
int ShowTimedFormattedMessage(int seconds, win::UINT type, const char* format, ...);

// The system's text of an error code (errno; the calling thread's last error when 0), a line feed, then text.
QString BuildSystemErrorText(const QString& text, int errorCode = 0);
void ShowSystemError(const QString& text, int errorCode = 0);
// The same for a failed result code: the system's text of the error it stands for (a system error wrapped as the
// original platform wraps them, facility 7, or one of the generic failures), a line feed, then text.
QString BuildResultErrorText(const QString& text, HRESULT result);
// True for a result that is not a failure; otherwise shows BuildResultErrorText with the error icon, false.
bool CheckSucceeded(HRESULT result, const QString& text);

// The program's string resources: texts by number (captions, prompts, messages), filled by the program at start.
// A number without a text gives an empty one. Any thread.
void SetStringResource(win::UINT id, const QString& text);
QString LoadStringResource(win::UINT id);
// The string resource shown as a system error of the calling thread's last error.
void ShowStringResourceError(win::UINT id);

// The program runs on one platform family with one version code; the name is the system's own.
int GetWindowsPlatform();
int GetWindowsVersionCode();
QString GetWindowsVersionName();
constexpr int kPlatformNt = 2;

// Skins: folders below the user's skins root or, when the user has no skin of that name, the program's; a file a
// skin lacks comes from the "Default" skin. The settings hand both roots over when they compute their folders.
inline constexpr char16_t kDefaultSkinName[] = u"Default";
void SetSkinFolder(const QString& path);
void SetSkinFolders(const QString& userRoot, const QString& programRoot);
QString GetSkinFolder(const QString& skin = {});
QStringList ListSkins();
bool SkinExists(const QString& skin);
QIcon LoadSkinIcon(const QString& skin, const QString& file, int cx = 0, int cy = 0);
QPixmap LoadSkinBitmap(const QString& skin, const QString& file);
QPixmap LoadSkinThumbnail(const QString& skin, const QString& file, int cx, int cy, bool reportErrors = false);

// The HTML display library: Qt's rich text draws the HTML here, so it is always present once asked for.
struct CQhtmLibrary
{
    bool IsLoaded() const { return m_loaded; }
    bool m_loaded = false;
};
const CQhtmLibrary& LoadQhtm();

QCursor GetAppStartingCursor();

bool IsMouseWheelHookInstalled();
void SetMouseWheelHookInstalled(bool installed);
// Where a wheel turn could go. True at once, filling nothing, while the wheel hook is installed: the hook routes
// the wheel and the caller leaves it alone. Otherwise fills the focus widget, the widget under the cursor and the
// desktop, and answers false. The desktop is no widget of ours: null, as is the widget under a cursor that is over
// none of the program's windows.
bool GetMouseWheelTargets(QWidget** focus, QWidget** underCursor, QWidget** desktop);

// Waits on the UI thread while its messages keep flowing (a nested event loop) until one condition holds, the
// time runs out (timeoutMs < 0: no limit) or the application is told to quit, in which case the quit stays in
// force for the main loop.
enum class WaitResult { Signalled, TimedOut, Quit, Failed };
WaitResult WaitWithMessageLoop(const std::vector<std::function<bool()>>& conditions, int timeoutMs,
                               int* signalledIndex = nullptr);
// Handles what waits for the UI thread without waiting for more.
void PumpWaitingMessages(QWidget* dialog = nullptr);
