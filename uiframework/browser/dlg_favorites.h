// The favourites pane a browser view shows beside its page: the internet shortcuts (".url" files) of the
// favourites folder in the user's data folder, by folder. Choosing a shortcut sends its address to the view
// (WM_UIHTML_NAVIGATEURL), choosing a folder sends the folder (WM_UIHTML_SHOWFOLDER). While "keep open" is set,
// the view does not hide the pane when it takes the focus back.
#pragma once

#include "platform/win/win_types.h"
#include "uiframework/ui_modeless_dialog.h"

class QCheckBox;
class QFileSystemModel;
class QTreeView;

class CDlgFavorites : public CUIModelessDialog
{
    Q_OBJECT
public:
    // A child window of `view`; closing it deletes it.
    explicit CDlgFavorites(QWidget* view);
    ~CDlgFavorites() override;

    void SetViewWindow(win::HWND view) { m_view = view; }
    bool IsKeepOpen() const;
    void SetKeepOpen(bool on);

    // Sends what choosing the shortcut or folder at `path` sends; false for anything else.
    bool OpenItem(const QString& path);

    // The favourites folder (created on first use).
    static QString GetFavoritesFolder();
    // The address of an internet shortcut: the "URL=" line of its "[InternetShortcut]" section; empty when none.
    static QString ReadShortcutUrl(const QString& path);

private:
    win::HWND m_view = nullptr;
    QCheckBox* m_keepOpen = nullptr;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
};
