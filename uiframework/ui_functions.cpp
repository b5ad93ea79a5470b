/*
 * Shows message boxes, turns error codes into text, finds and loads skin pictures, and waits on
 * the UI thread while its messages keep flowing. The plain message helpers build their text first
 * and end in AppMessageBox, while the timed ones go to ShowPPMessageBox. The skin loaders resolve
 * a file through SkinFile and GetSkinFolder, which fills the shared list of roots on first use
 * unless a setter has run before. A mutex guards the string table alone; the main-window handle,
 * the skin roots, the picture cache, the hook flag and the wait depth are plain globals without
 * locking.
 */
#include "uiframework/ui_functions.h"

#include <cerrno>
#include <cstdarg>
#include <map>
#include <mutex>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "core/settings/app_folders.h"
#include "core/system/error_message.h"
#include "platform/win/message_target.h"
#include "uiframework/pp_message_box.h"

namespace {

win::HWND g_mainWindow = nullptr;
// The user's skins root first, then the program's; empty until set or first used.
QStringList g_skinRoots;
// Keyed by the full path, so files of the same name in two skins keep separate entries. Only
// pictures that loaded are entered.
std::map<QString, QPixmap> g_skinPictures;
bool g_wheelHookInstalled = false;
// How many nested loops of WaitWithMessageLoop are running now; raised and lowered around its
// exec().
int g_waitDepth = 0;

// Deep enough for any real nesting; beyond it a wait inside a wait inside ... is a loop gone wrong.
constexpr int kMaxWaitDepth = 16;

std::mutex g_stringsMutex;
QHash<win::UINT, QString> g_strings;

// Result codes: failure bit, facility and code.
constexpr std::uint32_t kFacilityWin32 = 7;
constexpr char kUnspecifiedError[] = "Unspecified error";

// The system error a failed result stands for; 0 when none does.
int ErrorOfResult(HRESULT result)
{
    // Unsigned, so that the labels with the top bit set compare as written and the shift below
    // brings in zeros.
    const auto code = static_cast<std::uint32_t>(result);
    // Generic failures of the component layer.
    switch (code) {
    case 0x80004001u: return ENOSYS;    // not implemented
    case 0x80004002u: return ENOTSUP;   // no such interface
    case 0x80004003u: return EFAULT;    // invalid pointer
    case 0x80004004u: return ECANCELED; // aborted
    default: break;
    }
    // Bits 16 to 26 hold the facility. 0x80070005 gives 0x8007 & 0x7FF = 7, so its low word 5 is
    // looked up below and becomes EACCES; 0x80004005 gives facility 0 and leaves here with 0.
    if (((code >> 16) & 0x7FF) != kFacilityWin32)
        return 0;
    // A system error of the original platform, by its number there.
    switch (code & 0xFFFF) {
    case 2:  // file not found
    case 3:  // path not found
    case 53: // network path not found
        return ENOENT;
    case 5: return EACCES;
    case 6: return EBADF;
    case 8:  // not enough memory
    case 14: // out of memory
        return ENOMEM;
    case 32: return EBUSY; // sharing violation
    case 80:               // file exists
    case 183:              // already exists
        return EEXIST;
    case 87: return EINVAL;
    case 112: return ENOSPC;
    case 120: return ENOSYS;
    case 206: return ENAMETOOLONG;
    default: return 0;
    }
}

QString VFormat(const char* format, va_list args)
{
    return QString::vasprintf(format, args);
}

// The skin's own file wins, then the default skin's. An empty result means neither exists, and the
// loaders test for that before they open anything.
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
    // A cross-cast between two unrelated bases of the same object, which needs the run-time type;
    // a null object gives a null handle.
    const auto* target = dynamic_cast<const win::CMessageTarget*>(object);
    return target ? target->GetSafeHwnd() : nullptr;
}

void SetMainWindowHwnd(win::HWND hwnd)
{
    g_mainWindow = hwnd;
}

win::HWND GetMainWindowHwnd()
{
    // The stored handle is not cleared when its window goes, so it is checked at each request.
    return win::IsWindow(g_mainWindow) ? g_mainWindow : nullptr;
}

int AppMessageBox(const QString& text, win::UINT type, QWidget* parent)
{
    struct Choice
    {
        QMessageBox::StandardButton button;
        int id;
    };
    // The order matters: the default-button number in the style word is an index into this list.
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
    // Otherwise Qt would guess the format, and text that looks like markup would be drawn as rich
    // text.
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
    // Bits 8 to 11 hold the default button, counted from 0. A Yes/No box with 0x100 gets index 1,
    // No; with 0x300 the index 3 is cut to 1, the last button, so the list is not overrun.
    const size_t def = std::min<size_t>((type >> 8) & 0xF, choices.size() - 1);
    box.setDefaultButton(choices[def].button);
    // Comes after setStandardButtons, since the buttons do not exist before it.
    TranslateMessageBoxButtons(box);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto& c : choices) {
        if (c.button == pressed)
            return c.id;
    }
    // No listed button matched. The answer is Cancel even for a box that offered none, so callers
    // must expect it.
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
    // MB_OK is 0 as well, so a bare MB_OK also becomes the Yes/No/Cancel question here.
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
    // errno is read before the text is looked up, because the look-up may itself change it. A
    // caller that passes 0 must not make other calls between the failure and this one.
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

// Tries the system error first, then E_FAIL by its fixed text. What is left shows its number in
// eight hex digits: 0x80040154 becomes "Unspecified error (0x80040154)". The cast to quint32 keeps
// a failed, negative result from printing with a minus sign.
QString BuildResultErrorText(const QString& text, HRESULT result)
{
    const int error = ErrorOfResult(result);
    QString out;
    if (error)
        out = GetSystemErrorText(error);
    else if (result == E_FAIL)
        out = QString::fromLatin1(kUnspecifiedError);
    else
        out = QStringLiteral("%1 (0x%2)").arg(QLatin1String(kUnspecifiedError)).arg(quint32(result), 8, 16, QChar('0'));
    return out + "\n" + text;
}

bool CheckSucceeded(HRESULT result, const QString& text)
{
    if (Succeeded(result))
        return true;
    AppMessageBox(BuildResultErrorText(text, result), MB_OK | MB_ICONERROR);
    return false;
}

void SetStringResource(win::UINT id, const QString& text)
{
    std::lock_guard lock(g_stringsMutex);
    g_strings.insert(id, text);
}

QString LoadStringResource(win::UINT id)
{
    std::lock_guard lock(g_stringsMutex);
    // value() hands back a copy made under the lock and does not insert an entry for an unknown
    // number.
    return g_strings.value(id);
}

void ShowStringResourceError(win::UINT id)
{
    const int error = errno; // the caller's last error, before the look-up can touch it
    ShowSystemError(LoadStringResource(id), error);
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
    // Leaves a single root, so the program's skins are no longer searched. An empty path still
    // makes a list of one empty entry, which keeps GetSkinFolder from filling in the usual roots.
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
        // Empty roots are appended too, so the list has two entries and first() stays the user's
        // root.
        g_skinRoots.append(root);
    }
}

// Returns a path with a slash at its end for a named skin, ready for a file name. If "Blue" exists
// only below the program's root, that folder is returned; if it exists in neither, the path below
// the first root is, so the folder need not exist.
QString GetSkinFolder(const QString& skin)
{
    // The same roots the settings compute, so a look-up before the settings hand theirs over agrees with them.
    if (g_skinRoots.isEmpty())
        SetSkinFolders(GetUserDataFolder() + QStringLiteral("Skins/"),
                       GetProgramDataFolder() + QStringLiteral("skins/"));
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
    // Called for its side effect: it fills the roots if nobody has set them yet.
    GetSkinFolder();
    QStringList skins;
    for (const QString& root : std::as_const(g_skinRoots))
        skins += QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Merges the names of both roots into one order; a skin present in both is then listed once.
    skins.sort();
    skins.removeDuplicates();
    return skins;
}

bool SkinExists(const QString& skin)
{
    // An empty name has to be refused first, as GetSkinFolder would answer with the root itself,
    // which may well be a folder.
    return !skin.isEmpty() && QFileInfo(GetSkinFolder(skin)).isDir();
}

QIcon LoadSkinIcon(const QString& skin, const QString& file, int cx, int cy)
{
    const QString path = SkinFile(skin, file);
    if (path.isEmpty())
        return {};
    QIcon icon(path);
    // Fixes the icon to one picture of at most this size; without both measures the icon keeps
    // choosing by itself.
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
    // The file is read anew on each call and replaces the cached entry, which LoadSkinThumbnail
    // then finds. A failed load leaves an older entry in place.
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
    // The size usually comes from the file's header, so the picture can be decoded straight to the
    // smaller scale. 800 x 600 asked for at 100 x 100 is read as 100 x 75. A format that does not
    // tell its size is read unscaled.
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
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

bool GetMouseWheelTargets(QWidget** focus, QWidget** underCursor, QWidget** desktop)
{
    if (g_wheelHookInstalled)
        return true;
    // Each out pointer may be null when the caller has no use for that widget.
    if (focus)
        *focus = QApplication::focusWidget();
    if (underCursor)
        *underCursor = QApplication::widgetAt(QCursor::pos());
    if (desktop)
        *desktop = nullptr;
    return false;
}

WaitResult WaitWithMessageLoop(const std::vector<std::function<bool()>>& conditions, int timeoutMs, int* signalledIndex)
{
    // Gives the lowest index whose condition holds, or -1. Empty functions are skipped, so with no
    // usable condition the wait ends only by time-out or quit.
    auto check = [&]() -> int {
        for (size_t i = 0; i < conditions.size(); ++i) {
            if (conditions[i] && conditions[i]())
                return int(i);
        }
        return -1;
    };
    int index = check();
    // One pass of pending messages even when timeoutMs is 0, since a handler may be what makes a
    // condition true. At the depth limit it is left out, so that no further handlers are entered.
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
    // Tested after the conditions, so one that already holds is reported as Signalled even at the
    // limit.
    if (g_waitDepth >= kMaxWaitDepth)
        return WaitResult::Failed;
    if (timeoutMs == 0)
        return WaitResult::TimedOut;

    // Negative, to stay apart from condition indexes, which start at 0.
    enum { Running = -1, Timeout = -2 };
    int outcome = Running;
    QEventLoop loop;
    QTimer poll;
    // Conditions are polled every 5 ms on this thread, so they must be quick and must not block.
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
    // A negative limit leaves the timer unstarted, and the loop then runs until a condition holds
    // or the application quits.
    if (timeoutMs > 0)
        deadline.start(timeoutMs);
    // Handlers run inside exec() may wait again; they see the raised depth, which is what bounds
    // the nesting.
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
