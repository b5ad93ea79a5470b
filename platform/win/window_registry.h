// Top-level windows that other processes of the same user can find and send messages to.
//
// A registered window listens on a local socket in the user's runtime folder (mode 0700, reachable by nobody
// else); the socket's file name carries hashes of the window's class and title, so FindWindow looks windows up by
// listing the folder and asking each candidate for its real names. A window found in another process gets a
// handle of this process: PostMessage, SendMessage and IsWindow work on it as on a local target. WM_COPYDATA
// carries its dwData and bytes (not its wParam); registered messages travel by name, so each process uses its own
// id for them, and so does a dwData that is a registered message.
// A socket left behind by a process that died is removed by the first FindWindow that meets it.
#pragma once

#include <QtCore/QString>

#include "platform/win/win_types.h"

namespace win {

// lParam of WM_COPYDATA points to this record; it is valid while the message is handled.
struct COPYDATASTRUCT
{
    std::uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

// The folder that holds the sockets: $XDG_RUNTIME_DIR/kvstreamer when that is usable, else a folder of the user's
// own in the temporary folder. Created with mode 0700; empty when no such folder can be had (then no window is
// reachable from outside and FindWindow finds nothing).
QString GetRuntimeFolder();

// Makes a local target reachable from other processes under its class and title. Answers false when the runtime
// folder or the socket cannot be had; the window then works in its own process only.
bool RegisterTopLevelWindow(HWND hwnd, const QString& className, const QString& title);
void UnregisterTopLevelWindow(HWND hwnd);
// Follows a title change, so FindWindow by the new title finds the window.
bool SetTopLevelWindowTitle(HWND hwnd, const QString& title);

// A top-level window by class and title; an empty name matches any (both compare without case). Windows of this
// process come first. Answers null when none answers.
HWND FindWindow(const QString& className, const QString& title);

// Whether a handle stands for a window of another process.
bool IsRemoteWindow(HWND hwnd);

// How long a message to another process may take before the sender gives up (SendMessage without a limit).
constexpr int kRemoteSendLimitMs = 30000;

namespace detail {
// Shared with the crash-time poster: how socket names are made.
quint32 NameHash(const QString& name);
// The hash as it stands in a socket name (8 hex digits); empty for an empty name, which matches any.
QString NameHashText(const QString& name);
QString SocketFileName(quint32 classHash, quint32 titleHash, qint64 pid, int serial);
// The frame that posts `message` to a window whose names must match (empty = any).
QByteArray BuildPostFrame(const QString& className, const QString& title, UINT message, WPARAM wParam, LPARAM lParam);
} // namespace detail

} // namespace win
