// The menu manager: gives the popups of the program's menus their command pictures, their shortcut texts (from an
// accelerator table, in the form "Alt+Ctrl+Shift+Key" after a tab, several joined by ", ", the table's later entry
// first), item tips shown for two seconds beside the selected item, and no picture on a disabled item unless
// disabled pictures are asked for. The default item (QMenu's default action) is drawn bold and mnemonics are
// QMenu's own: a letter two items share selects the next of them and executes nothing.
//
// A popup is converted when it opens (ConvertPopupMenu, or every menu below an installed window) and restored on
// request; converting again finds the item's own text and picture kept in the action. The process has one manager
// (GetCoolMenuManager). UI thread only.
#pragma once

#include <map>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QIcon>

#include "uiframework/menus/menu_constants.h"

class CNotifyTip;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

class CCoolMenuManager
{
public:
    CCoolMenuManager();
    ~CCoolMenuManager();

    CCoolMenuManager(const CCoolMenuManager&) = delete;
    CCoolMenuManager& operator=(const CCoolMenuManager&) = delete;

    // Every menu below the window is converted (or restored, without convert-on-open) when it opens.
    void Install(QWidget* window);
    QWidget* GetInstalledWindow() const { return m_window; }

    // Styles 0 and 1 draw the manager's way, 2 the flat way; the gradient only from version code 7 on.
    void SetMenuStyle(int style, bool gradient);
    int GetMenuStyle() const { return m_style; }
    // Answers the version code that decided.
    int SetSelectionGradient(bool on);
    bool IsSelectionGradient() const { return m_gradient; }

    // Pictures of commands: from a tool bar's actions, one by one, or from icon resources.
    bool UseToolbarImages(QToolBar* toolbar);
    void MapCommandImage(int commandId, const QIcon& image);
    void AddIcon(const QIcon& icon, int commandId);
    // An icon resource that does not exist changes nothing.
    void AddCommandIcon(int iconResourceId, int commandId);
    // The picture of a popup item; a popup is named by the command id of its first item.
    void SetPopupIcon(int popupFirstCommandId, int iconResourceId);
    void SetPopupAlias(int popupFirstCommandId, int commandId);
    QIcon GetCommandImage(int commandId) const;

    // The item's tip; nothing for an item the menu does not hold or an empty text.
    void SetItemTip(QMenu* menu, int commandId, const QString& text);

    void LoadAccel(const std::vector<menus::ACCEL>& table);
    // "\t" and the command's shortcuts, empty when none is loaded.
    QString GetAcceleratorText(int commandId) const;
    // The name of a key as the manager writes it ("Home" for the numeric pad's 7, "F5", "S"...).
    static QString KeyName(std::uint8_t virtFlags, std::uint16_t key);

    void ConvertPopupMenu(QMenu* menu);
    void RestorePopupMenu(QMenu* menu);

    // Forgets the pictures, the accelerators and the popup maps.
    void Reset();

    bool m_convertOnOpen = true;
    bool m_autoAccelerators = true;
    bool m_disabledImages = false;
    bool m_showTips = true;

private:
    void ConvertMenu(QMenu* menu, bool convert);
    void ConvertAction(QAction* action, bool convert);
    void WatchMenu(QMenu* menu);
    void OnMenuSelect(QMenu* menu, QAction* action);
    void HideTip();

    QPointer<QWidget> m_window;
    int m_style = 1;
    bool m_gradient = false;
    std::map<int, QIcon> m_commandImages;
    std::map<int, int> m_popupAliases;
    std::map<int, QIcon> m_popupIcons;
    std::vector<menus::ACCEL> m_accelerators;
    QPointer<CNotifyTip> m_tip;
};

// The manager of the process, made on the first call; it lives as long as the process.
CCoolMenuManager& GetCoolMenuManager();
