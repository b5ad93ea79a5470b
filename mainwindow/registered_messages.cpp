/*
 * Registers the twelve named window messages on the first call and returns the same table of ids
 * on every later one. The initialiser is positional and every field is a win::UINT, so the names
 * must stand in the order of the struct's fields: swapping two still compiles but hands out wrong
 * ids.
 */
#include "mainwindow/registered_messages.h"

#include "platform/win/message_target.h"

// C++ initialises a function-local static once, so the returned reference stays valid until
// program exit.
const CRegisteredMessages& GetRegisteredMessages()
{
    // Built on first use rather than by a global's constructor, whose order against other files is not fixed.
    static const CRegisteredMessages messages{
        win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_SET_HOTKEYS")),
        win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_SET_CTRL_HOTKEYS")),
        win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_ACTIVATE")),
        win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_INCLUDE_TRAY")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_MUTE")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_PLAY")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_STOP")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_SHOW")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_HIDE")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_VOLUME")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_TITLE")),
        win::RegisterWindowMessage(QStringLiteral("WM_WEXLATV_CLOSE")),
    };
    return messages;
}
