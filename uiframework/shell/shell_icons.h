// The widget side of the shell stand-in's items: their icons (the desktop theme's, through QFileIconProvider) with
// the shell's overlays, a link arrow for SFGAO_LINK and a faded ("cut") picture for hidden items. UI thread.
#pragma once

#include <QtGui/QIcon>

#include "platform/shell/item_id_list.h"

// The icon of an item named by its parsing name (a path, or a "::" name of a virtual folder).
QIcon ShellItemIcon(const QString& parsingName);
// The icon of an absolute item list (the shell's SHGetFileInfo with SHGFI_ICON).
QIcon ShellItemIcon(const CItemIdList& absolute);
// The icon of a file-system item by its kind alone, with its overlays: a folder's, or the theme's icon for the
// file's type by name (no file is read). Kept per type and overlay, so a folder of many files of few types
// costs a few icons.
QIcon ShellTypeIcon(const QString& name, unsigned attributes);
// Forgets the kept type icons (the desktop's icon theme changed).
void ClearShellTypeIcons();
// `base` with the overlays that the attributes ask for.
QIcon ShellOverlayIcon(const QIcon& base, unsigned attributes);
