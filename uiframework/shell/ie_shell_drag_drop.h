// Drops onto shell items: a drop on a folder item (or on a view's empty area, meaning its folder) copies, moves or
// links the dragged files there; a drop on a file item is refused. The keys choose the effect offered: Ctrl+Shift
// link, Ctrl copy, Shift move, none every effect (then a move on one file system, a copy across). Qt draws the
// drag picture, so there is no drag-image service to keep in step. UI thread.
#pragma once

#include <QtCore/QPoint>

#include "platform/shell/shell_pidl.h"

class CDD_OleDropTargetInfo;
class QMimeData;
class QWidget;

// What a tree or list hands to the drop steps; `effect` is read and written back.
struct CShellDropInfo
{
    QWidget* target = nullptr;
    QPoint point;
    bool control = false;
    bool shift = false;
    const QMimeData* data = nullptr;
    unsigned effect = 0;

    // The drop steps' information from a tree's or list's drop record (its point, keys and data; no effect yet).
    static CShellDropInfo Of(QWidget* target, const CDD_OleDropTargetInfo& info);
};

class CIEShellDragDrop
{
public:
    CIEShellDragDrop();
    virtual ~CIEShellDragDrop();

    // Each answers false when neither a folder nor an item is given; otherwise stores the effect the item's
    // folder takes (0: refused) and answers true. Drop carries the files over.
    virtual bool Drop(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item);
    virtual bool DragOver(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item);
    virtual bool DragEnter(CShellDropInfo& info, const CShellFolderPtr& folder, const CItemIdList& item);
    virtual bool DragLeave(CShellDropInfo& info);

private:
    // The folder a drop on the item goes into; empty for a file item or an item that is not there.
    QString TargetFolder(const CShellFolderPtr& folder, const CItemIdList& item) const;
    unsigned Acceptable(const CShellDropInfo& info, const QString& target, unsigned offered) const;

    CShellPidl m_pidl;
};
