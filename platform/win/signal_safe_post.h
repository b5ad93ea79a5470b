// Posts one message to a window of another process from a place where almost nothing may run: a fatal-signal
// handler. Everything that allocates or locks (the folder's path, the name filter, the message frame) is prepared
// when the object is built; Post() then uses only system calls that are safe in a signal handler (open, getdents,
// socket, connect, write, close) and touches no heap, no lock and no Qt object.
#pragma once

#include <QtCore/QString>

#include "platform/win/win_types.h"

namespace win {

class CSignalSafePost
{
public:
    // The window is found by class and title as FindWindow finds it (an empty name matches any) at the time of
    // Post(), so a window that appears after this object is built is reached too.
    CSignalSafePost(const QString& className, const QString& title, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    CSignalSafePost(const CSignalSafePost&) = delete;
    CSignalSafePost& operator=(const CSignalSafePost&) = delete;

    // Async-signal-safe. Answers how many windows the message was handed to.
    int Post() const;

private:
    static constexpr int kMaxPath = 108;
    static constexpr int kMaxFrame = 1024;

    char m_folder[kMaxPath] = {};
    char m_classPart[16] = {}; // "xxxxxxxx" or empty for any
    char m_titlePart[16] = {};
    char m_frame[kMaxFrame] = {};
    int m_frameSize = 0;
};

} // namespace win
