// The navigation tree's TV node opened down to one genre and that genre chosen, as a person clicks through it.
#pragma once

#include <QtCore/QString>

#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "uiframework/lists/tree_types.h"

namespace kvtest {

// TV > Genres > `genre` expanded and selected (the stations list then shows that genre's TV stations); false when
// the tree has no such node.
inline bool ChooseTvGenre(CGenreTreeCtrl& tree, const QString& genre)
{
    const auto childOf = [&tree](HTREEITEM parent, auto matches) -> HTREEITEM {
        tree.Expand(parent, tree::TVE_EXPAND);
        for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
            if (matches(child))
                return child;
        return nullptr;
    };
    HTREEITEM tv = tree.GetFixedNode(navtree::kKindTV);
    HTREEITEM genres = tv ? childOf(tv, [&](HTREEITEM c) { return tree.GetNodeKind(c) == navtree::kKindTVGenres; })
                          : nullptr;
    HTREEITEM node = genres ? childOf(genres, [&](HTREEITEM c) { return tree.GetItemText(c) == genre; }) : nullptr;
    if (!node)
        return false;
    tree.SelectItem(node);
    return true;
}

} // namespace kvtest
