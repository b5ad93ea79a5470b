/*
 * Turns a Qt key press into a Windows virtual-key code, keeps it and shows its name. event() hands
 * key presses to keyPressEvent itself, which maps the key, stores the code, sets the text and then
 * emits KeyCaptured. The mapping uses arithmetic for digits, letters and function keys and a table
 * for the rest.
 */
#include "mainwindow/settings/hot_key_edit.h"

#include <QtGui/QKeyEvent>

#include "core/lang/lang_manager.h"
#include "core/records/hot_key.h"
#include "platform/hotkeys/global_hot_keys.h"

namespace {

struct CKeyCode
{
    int qtKey;
    win::UINT virtualKey;
};

// Searched from the top for the Qt key. Several Qt keys may share one code, as Return and Enter do
// with 0x0D, so the table can't be read backwards without ambiguity.
constexpr CKeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 0x08},     {Qt::Key_Return, 0x0D},        {Qt::Key_Enter, 0x0D},        {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},       {Qt::Key_Alt, 0x12},          {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},      {Qt::Key_Space, 0x20},        {Qt::Key_Greater, 0x3E},
    {Qt::Key_PageUp, 0x21},        {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},          {Qt::Key_Left, 0x25},         {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},         {Qt::Key_Down, 0x28},         {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},        {Qt::Key_Delete, 0x2E},       {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},       {Qt::Key_Super_R, 0x5C},      {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},       {Qt::Key_ScrollLock, 0x91},   {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},    {Qt::Key_VolumeUp, 0xAF},     {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1}, {Qt::Key_MediaStop, 0xB2},    {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_MediaPlay, 0xB3},     {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},         {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},         {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},     {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
};

} // namespace

CHotKeyEdit::CHotKeyEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

win::UINT CHotKeyEdit::VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Tested first because keypad digits have the same Qt key as the main row: 5 gives 0x65 with
    // the keypad flag and 0x35 without. Keypad keys not handled here fall through to the general
    // mapping.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return win::UINT(0x60 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Period: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        default: break;
        }
    }
    // Qt and Windows both use the ASCII value for these keys, so A is 0x41 in either.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return win::UINT(key);
    // Both number the function keys in sequence: F5 is 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return win::UINT(0x70 + (key - Qt::Key_F1));
    for (const CKeyCode& code : kKeyCodes)
        if (code.qtKey == key)
            return code.virtualKey;
    return 0;
}

bool CHotKeyEdit::IsDialogKey(int key)
{
    // Qt reports Shift+Tab as Key_Backtab, so it needs its own test.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
}

bool CHotKeyEdit::event(QEvent* event)
{
    // Every key but the dialog's own: Tab leaves the box, Esc closes the dialog.
    if (event->type() == QEvent::KeyPress && !IsDialogKey(static_cast<QKeyEvent*>(event)->key())) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event)
{
    // Esc still arrives here through QLineEdit::event; ignoring it lets Qt pass it on to the
    // parent.
    if (IsDialogKey(event->key())) {
        event->ignore();
        return;
    }
    // Accepted before the mapping, so a key without a code is swallowed too and the previous key
    // stays.
    event->accept();
    const win::UINT key = VirtualKeyFromQtKey(event->key(), event->modifiers());
    if (key == 0)
        return;
    // Stored before the signal, so a receiver that calls GetLastKey() gets the new key.
    m_lastKey = key;
    setText(hotkeys::GetKeyName(key));
    emit KeyCaptured(key);
}

QString GetHotKeyCaption(const CHotKey& hotKey)
{
    const QString text = GetLangManager().GetString(hotKey.m_cmd);
    return text.isEmpty() ? hotKey.m_cmd : text;
}
