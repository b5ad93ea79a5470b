// The item menu of the shell views. There is no shell extension menu here: the handler is ours and offers Open
// (the default), Open Containing Folder, Rename, Move to Trash and Properties for the items; the owner's own items
// (the explorer's Play) come first in the popup it hands in. Verbs are numbered from 1, so a chosen id n runs
// verb n - 1. Hovering a verb puts its help text into the main window's status bar; Escape runs nothing.
//
// Only one menu is tracked at a time: while one is open another TrackMenu answers 0 at once. Rename cannot be
// done by the menu itself, it starts the owner's label edit (the owner's verb handler); with no owner to take it,
// Rename does nothing. UI thread.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QStringList>

#include "platform/shell/shell_pidl.h"

class QMenu;
class QWidget;

class CShellContextMenu
{
public:
    // The owner's first say on a verb for the paths; true when it did the verb itself.
    using VerbHandler = std::function<bool(int verb, const QStringList& paths)>;

    CShellContextMenu();
    ~CShellContextMenu();

    CShellContextMenu(const CShellContextMenu&) = delete;
    CShellContextMenu& operator=(const CShellContextMenu&) = delete;

    // Takes the items (relative to `folder`, the desktop when null) as the handler's and inserts its verbs into
    // `popup` before the action at `position` (at the end when there is none).
    void QueryMenu(const QString& path, const std::vector<CItemIdList>& items, const CShellFolderPtr& folder,
                   QMenu* popup, int position);
    // The shell's "New" submenu: this system has no such handler, so nothing is added.
    void AddNewMenu(const CItemIdList& folder, QMenu* popup, int position);
    // Shows the popup at the global point, runs the chosen verb and answers the chosen id (0 for none). An id
    // that is not a verb (an owner's command) is only answered.
    int TrackMenu(QMenu* popup, QWidget* owner, const QPoint& globalPos);
    // Runs verb id - 1 on the items; false for 0, an unknown verb, or a verb that did not happen.
    bool InvokeCommand(int id);
    bool GetHelpText(int id, QString& text) const;
    void ReleaseHandlers();
    void SetVerbHandler(VerbHandler handler) { m_verbHandler = std::move(handler); }
    const QStringList& GetPaths() const { return m_paths; }
    // True while a menu of any object is open.
    static bool IsMenuActive();

private:
    QStringList m_paths;
    bool m_allFolders = false;
    VerbHandler m_verbHandler;
};
