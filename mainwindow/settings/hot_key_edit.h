// The edit box that captures a key for a hot key: a key pressed in it is not typed; its virtual-key code is kept,
// the box shows the key's name and the owner hears of it (KeyCaptured). Tab, Shift+Tab and Esc stay the dialog's
// keys (leave the box, close the dialog), as they never reach an edit box in a dialog. Codes are Windows
// virtual-key codes, as the settings store hot keys.
#pragma once

#include <QtWidgets/QLineEdit>

#include "platform/win/win_types.h"

class CHotKey;

class CHotKeyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    win::UINT GetLastKey() const { return m_lastKey; }
    // The virtual-key code of a Qt key (with the keypad flag of its event); 0 for a key without one.
    static win::UINT VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);
    // Tab, Shift+Tab and Esc: the dialog's, never captured.
    static bool IsDialogKey(int key);

signals:
    void KeyCaptured(win::UINT key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Every other key is captured, also those a line edit would leave to its window.
    bool event(QEvent* event) override;

private:
    win::UINT m_lastKey = 0;
};

// The hot key's command as the person reads it: the language text of its command name, else the name itself.
QString GetHotKeyCaption(const CHotKey& hotKey);
