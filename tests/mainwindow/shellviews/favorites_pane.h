// The web-browser panel's favourites pane as a person reaches it in the running program (View > Web Browser, then
// the bar's Favorites button), and the clicks and menus of its tree. Shared by the tests of this folder.
#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/tool_bar_constants.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/web_browser_cool_bar.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/widget_ids.h"

namespace kvtest {

// Notes the messages a window of the program gets (as they come, before it handles them), for as long as it lives.
class CMessageSpy
{
public:
    CMessageSpy(win::HWND hwnd, std::function<void(const win::Message&)> note)
        : m_hwnd(hwnd)
        , m_note(std::move(note))
    {
        m_hooked = win::SetWindowProcHook(
            hwnd,
            [this](const win::Message& msg) {
                m_note(msg);
                return m_previous ? m_previous(msg) : win::CallTargetWindowProc(msg);
            },
            &m_previous);
    }
    ~CMessageSpy()
    {
        if (m_hooked && win::IsWindow(m_hwnd))
            win::SetWindowProcHook(m_hwnd, m_previous);
    }
    CMessageSpy(const CMessageSpy&) = delete;
    CMessageSpy& operator=(const CMessageSpy&) = delete;
    bool IsHooked() const { return m_hooked; }

private:
    win::HWND m_hwnd;
    std::function<void(const win::Message&)> m_note;
    win::WindowProcHook m_previous;
    bool m_hooked = false;
};

// The bar's Favorites button of the web-browser panel; null when the panel or its bar is missing.
inline QToolButton* FavoritesButton(CRunningProgram& program)
{
    CWebBrowserCtrl* browser = program.App().GetView()->GetWebBrowser();
    CWebBrowserCoolBar* bar = browser ? browser->GetBrowserBar() : nullptr;
    QAction* favorites = bar ? bar->GetButton(browser::ID_WEB_FAVORITES) : nullptr;
    return favorites ? qobject_cast<QToolButton*>(bar->widgetForAction(favorites)) : nullptr;
}

// View > Web Browser, then the bar's Favorites button: the pane, shown; null when a step fails.
inline CDlgFavorites* OpenFavoritesPane(CRunningProgram& program)
{
    if (!program.App().GetView()->IsWebBrowserShown() && !program.Choose(toolbars::ID_WEB_BROWSER))
        return nullptr;
    QToolButton* button = FavoritesButton(program);
    if (!CRunningProgram::Click(button))
        return nullptr;
    CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
    return pane && pane->isVisible() ? pane : nullptr;
}

// A favourite's internet shortcut in the favourites folder (folders on the way made).
inline void WriteShortcut(const QString& relative, const QString& url)
{
    const QString path = CDlgFavorites::GetFavoritesFolder() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n");
}

// The item of a path below the favourites folder; null when the tree does not show it.
inline HTREEITEM FavoriteItem(CIEFavoritesTreeCtrl* tree, const QString& relative)
{
    return tree->FindItemByPath(CDlgFavorites::GetFavoritesFolder() + u'/' + relative);
}

// A click on the item's label, as a person clicks it.
inline void ClickFavorite(CIEFavoritesTreeCtrl* tree, HTREEITEM item, Qt::KeyboardModifiers modifiers = {})
{
    ASSERT_NE(item, nullptr);
    tree->scrollTo(tree->Model().IndexOf(item));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->GetItemRect(item).center());
}

// Right-clicks the item and chooses the command of the menu that opens, as a person does; answers the menu's item
// texts (" (greyed)" after a greyed one).
inline QStringList ChooseFromFavoriteMenu(CIEFavoritesTreeCtrl* tree, HTREEITEM item, int command)
{
    // Shared: a menu that only opened later would still find the list there.
    auto texts = std::make_shared<QStringList>();
    CRunningProgram::ChooseInNextMenu(command, [texts](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                *texts << action->text() + (action->isEnabled() ? "" : " (greyed)");
    });
    tree->scrollTo(tree->Model().IndexOf(item));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->GetItemRect(item).center());
    return *texts;
}

} // namespace kvtest
