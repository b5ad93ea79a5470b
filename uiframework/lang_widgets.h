// The language manager's texts put on widgets: window titles, dialog controls found by their ids, and menus
// captioned by their command ids (uiframework/widget_ids.h).
#pragma once

#include <QtCore/QString>

class CLangManager;
class QMenu;
class QWidget;

// Both leave the widget's own text when the key has no text.
void SetWindowText(const CLangManager& lang, QWidget* window, const QString& key);
// The colon is not added to the Cancel button.
void SetDlgItemText(const CLangManager& lang, QWidget* dialog, int controlId, const QString& key, bool colon = false);
// Captions every popup by its first command's popup caption (when it has one) and every command by its key's
// text (empty when the command has no key), down through the submenus.
void TranslateMenu(const CLangManager& lang, QMenu* menu);
