#include "uiframework/ui_functions.h"

#include "core/settings/app_folders.h"
#include "core/system/error_message.h"
#include "platform/win/message_target.h"
#include "uiframework/pp_message_box.h"

#include <cerrno>
#include <cstdarg>
#include <map>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

win::HWND g_mainWindow = nullptr;
// The user's skins root first, then the program's; empty until set or first used.
QStringList g_skinRoots;
std::map<QString, QPixmap> g_skinPictures;
bool g_wheelHookInstalled = false;
int g_waitDepth = 0;

// Deep enough for any real nesting; beyond it a wait inside a wait inside ... is a loop gone wrong.
constexpr int kMaxWaitDepth = 16;

QString VFormat(const char* format, va_list args)
{
    return QString::vasprintf(format, args);
}

QString SkinFile(const QString& skin, const QString& file)
{
    const QString own = GetSkinFolder(skin) + file;
    if (QFileInfo::exists(own))
        return own;
    const QString fallback = GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + file;
    return QFileInfo::exists(fallback) ? fallback : QString();
}

} // namespace

win::HWND HwndOf(const QObject* object)
{
    const auto* target = dynamic_cast<const win::CMessageTarget*>(object);
    return target ? target->GetSafeHwnd() : nullptr;
}

void SetMainWindowHwnd(win::HWND hwnd)
{
    g_mainWindow = hwnd;
}

win::HWND GetMainWindowHwnd()
{
    return win::IsWindow(g_mainWindow) ? g_mainWindow : nullptr;
}

int AppMessageBox(const QString& text, win::UINT type, QWidget* parent)
{
    struct Choice
    {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    const size_t def = std::min<size_t>((type >> 8) & 0xF, choices.size() - 1);
    box.setDefaultButton(choices[def].button);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto& c : choices) {
        if (c.button == pressed)
            return c.id;
    }
    return IDCANCEL;
}

int ShowFormattedMessage(win::UINT type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = VFormat(format, args);
    va_end(args);
    return AppMessageBox(text, type);
}

int ShowFormattedMessageOk(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = VFormat(format, args);
    va_end(args);
    return AppMessageBox(text, MB_OK);
}

int ShowTimedMessage(int seconds, const QString& text, win::UINT type, int helpId)
{
    if (type == 0)
        type = MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND;
    PPMessageBoxParams params;
    params.autoCloseSeconds = seconds;
    params.helpContext = helpId;
    return ShowPPMessageBox(nullptr, PlainTextToBoxHtml(text), QString(), type, &params);
}

int ShowTimedFormattedMessage(int seconds, win::UINT type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = VFormat(format, args);
    va_end(args);
    return ShowTimedMessage(seconds, text, type, 0);
}

QString BuildSystemErrorText(const QString& text, int errorCode)
{
    const int code = errorCode ? errorCode : errno;
    QString out = GetSystemErrorText(code) + "\n";
    if (!text.isEmpty())
        out += text;
    return out;
}

void ShowSystemError(const QString& text, int errorCode)
{
    AppMessageBox(BuildSystemErrorText(text, errorCode), MB_OK | MB_ICONERROR);
}

int GetWindowsPlatform()
{
    return kPlatformNt;
}

int GetWindowsVersionCode()
{
    // The newest version the program's code knows: every "this version or later" branch takes the modern path.
    return 8;
}

QString GetWindowsVersionName()
{
    return QSysInfo::prettyProductName();
}

void SetSkinFolder(const QString& path)
{
    g_skinRoots = QStringList{path};
    if (!path.isEmpty() && !path.endsWith('/'))
        g_skinRoots.first() += '/';
}

void SetSkinFolders(const QString& userRoot, const QString& programRoot)
{
    g_skinRoots.clear();
    for (QString root : {userRoot, programRoot}) {
        if (!root.isEmpty() && !root.endsWith('/'))
            root += '/';
        g_skinRoots.append(root);
    }
}

QString GetSkinFolder(const QString& skin)
{
    // The same roots the settings compute, so a look-up before the settings hand theirs over agrees with them.
    if (g_skinRoots.isEmpty())
        SetSkinFolders(GetUserDataFolder() + QStringLiteral("Skins/"), GetProgramDataFolder() + QStringLiteral("skins/"));
    if (skin.isEmpty())
        return g_skinRoots.first();
    for (const QString& root : std::as_const(g_skinRoots)) {
        if (QFileInfo(root + skin).isDir())
            return root + skin + "/";
    }
    return g_skinRoots.first() + skin + "/";
}

QStringList ListSkins()
{
    GetSkinFolder();
    QStringList skins;
    for (const QString& root : std::as_const(g_skinRoots))
        skins += QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    skins.sort();
    skins.removeDuplicates();
    return skins;
}

bool SkinExists(const QString& skin)
{
    return !skin.isEmpty() && QFileInfo(GetSkinFolder(skin)).isDir();
}

QIcon LoadSkinIcon(const QString& skin, const QString& file, int cx, int cy)
{
    const QString path = SkinFile(skin, file);
    if (path.isEmpty())
        return {};
    QIcon icon(path);
    if (cx > 0 && cy > 0)
        return QIcon(icon.pixmap(cx, cy));
    return icon;
}

QPixmap LoadSkinBitmap(const QString& skin, const QString& file)
{
    const QString path = SkinFile(skin, file);
    if (path.isEmpty())
        return {};
    QPixmap picture(path);
    if (!picture.isNull())
        g_skinPictures[path] = picture;
    return picture;
}

QPixmap LoadSkinThumbnail(const QString& skin, const QString& file, int cx, int cy, bool reportErrors)
{
    const QString path = SkinFile(skin, file);
    if (path.isEmpty()) {
        if (reportErrors)
            ShowSystemError(GetSkinFolder(skin) + file, ENOENT);
        return {};
    }
    auto cached = g_skinPictures.find(path);
    if (cached != g_skinPictures.end())
        return cached->second;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(cx, cy, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        if (reportErrors)
            AppMessageBox(path + "\n" + reader.errorString(), MB_OK | MB_ICONERROR);
        return {};
    }
    const QPixmap picture = QPixmap::fromImage(image);
    g_skinPictures[path] = picture;
    return picture;
}

const CQhtmLibrary& LoadQhtm()
{
    static CQhtmLibrary library{true};
    return library;
}

QCursor GetAppStartingCursor()
{
    return QCursor(Qt::BusyCursor);
}

bool IsMouseWheelHookInstalled()
{
    return g_wheelHookInstalled;
}

void SetMouseWheelHookInstalled(bool installed)
{
    g_wheelHookInstalled = installed;
}

WaitResult WaitWithMessageLoop(const std::vector<std::function<bool()>>& conditions, int timeoutMs,
                               int* signalledIndex)
{
    auto check = [&]() -> int {
        for (size_t i = 0; i < conditions.size(); ++i) {
            if (conditions[i] && conditions[i]())
                return int(i);
        }
        return -1;
    };
    int index = check();
    if (index < 0 && g_waitDepth < kMaxWaitDepth && !QCoreApplication::closingDown()) {
        // Posted messages and timers first, as the wait did before blocking.
        win::PumpPendingMessages();
        index = check();
    }
    if (index >= 0) {
        if (signalledIndex)
            *signalledIndex = index;
        return WaitResult::Signalled;
    }
    if (g_waitDepth >= kMaxWaitDepth)
        return WaitResult::Failed;
    if (timeoutMs == 0)
        return WaitResult::TimedOut;

    enum { Running = -1, Timeout = -2 };
    int outcome = Running;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const int i = check();
        if (i >= 0) {
            outcome = i;
            loop.exit(0);
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        outcome = Timeout;
        loop.exit(0);
    });
    poll.start();
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    ++g_waitDepth;
    loop.exec();
    --g_waitDepth;
    if (outcome >= 0) {
        if (signalledIndex)
            *signalledIndex = outcome;
        return WaitResult::Signalled;
    }
    if (outcome == Timeout)
        return WaitResult::TimedOut;
    // The application was told to quit: Qt ends every running loop, so the main loop ends too once the caller
    // returns to it; the caller learns that it should stop waiting.
    return WaitResult::Quit;
}

void PumpWaitingMessages(QWidget*)
{
    win::PumpPendingMessages();
}
