// The main frame's resources: its menu (id 128), the tray menu (231) and the favourite stations (232) registered
// with the menu table, its accelerator table (128) and the language keys of its commands and popups. The menus carry
// the English texts of the resources; the language file's texts replace them when the frame applies its language.
#pragma once

#include <vector>

#include <QtCore/Qt>

class CLangManager;

namespace frame {

struct CAccelerator
{
    Qt::KeyboardModifiers modifiers;
    int key;
    int commandId;
};

// The rows of accelerator table 128; a command may have several keys.
extern const std::vector<CAccelerator> kAccelerators;

struct CMenuIcon
{
    int iconId; // kBrowserIcon: the web browser's picture
    int commandId;
};
constexpr int kBrowserIcon = -1;

// The pictures the menus show beside these commands, in the order the frame gives them at its creation.
extern const std::vector<CMenuIcon> kMenuIcons;

// Registers menus 128, 231 and 232 (once per process; later calls do nothing).
void RegisterFrameMenus();
// The popup keys (23) and command keys of the frame's menus, so that the menus can be translated.
void RegisterFrameLanguageKeys(CLangManager& lang);

} // namespace frame
