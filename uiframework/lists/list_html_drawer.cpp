/*
 * Keeps one replaceable factory for HTML drawers and falls back to CHtmlListDrawer both when no
 * factory is installed and when the installed one returns null.
 */
#include "uiframework/lists/list_html_drawer.h"

#include <utility>

#include "uiframework/lists/html_list_drawer.h"

namespace {

// UI thread only, like the lists that use it.
ListHtmlDrawerFactory& Factory()
{
    static ListHtmlDrawerFactory factory;
    return factory;
}

} // namespace

ListHtmlDrawerFactory SetListHtmlDrawerFactory(ListHtmlDrawerFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<IListHtmlDrawer> CreateListHtmlDrawer()
{
    if (Factory())
        if (auto drawer = Factory()())
            return drawer;
    return std::make_unique<CHtmlListDrawer>();
}
