// Window messages of the application core's workers, named once. A number means one thing per receiving target:
// the HTTP client's numbers 0x8066-0x806A are also used by the stream engine with other payloads, so a window that
// hears both gives each client its own notify target.
#pragma once

#include "platform/win/win_types.h"

namespace core {

// HTTP client (CINet). Values travel as copies in Message::data, never as pointers into the client.
// Status text changed: wParam 0, lParam 0, data QString (the new status text).
constexpr win::UINT UM_INET_STATUS = 0x85DE;
// A piece of a page was read: wParam bytes read so far, lParam the reply's content length (0 in the final one).
constexpr win::UINT UM_INET_PAGE_PROGRESS = 0x8066;
// A request starts: wParam 0, lParam the request tag (0 for a request run on the caller's thread).
constexpr win::UINT UM_INET_REQUEST_START = 0x8067;
// A request ended: wParam 1 when it failed, 0 when it succeeded; lParam the request tag. Not sent for a cancel.
constexpr win::UINT UM_INET_REQUEST_DONE = 0x8068;
// A file download wrote a piece: wParam 0, lParam the caller's value, data CDownloadProgress.
constexpr win::UINT UM_INET_DOWNLOAD_PROGRESS = 0x8069;
// A file download starts writing: wParam total KB (0 when under 1 KB or unknown), lParam the caller's value.
constexpr win::UINT UM_INET_DOWNLOAD_START = 0x806A;

} // namespace core

namespace core {

// FTP upload (CUploadThread) to its status window.
// A status line changed: wParam 1 (first line) or 2 (second line), data QString (a copy of the text).
constexpr win::UINT UM_FTP_STATUS = 0x8049;
// The upload ended: wParam 1 uploaded, 0 failed; the thread's result text says why.
constexpr win::UINT UM_FTP_DONE = 0x8048;

} // namespace core
