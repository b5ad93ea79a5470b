// The favourites pane a browser view shows beside its page: the internet shortcuts (".url" files) of the
// favourites folder in the user's data folder as a shell tree (CIEFavoritesTreeCtrl). A click on a favourite opens
// its address in the view (WM_UIHTML_NAVIGATEURL) and hides the pane; a click on a folder shows that folder's list
// in the view's place (WM_UIHTML_SHOWFOLDER) and leaves the pane open; the close button and Esc hide it and give
// the focus back to the view. While "keep open" is set, the view does not hide the pane when it takes the focus
// back. Its texts follow the language in force whenever it shows.
#pragma once

#include "platform/win/message_target.h"
#include "platform/win/win_types.h"
#include "uiframework/ui_modeless_dialog.h"

class CIEFavoritesTreeCtrl;
class QCheckBox;
class QToolButton;

class CDlgFavorites : public CUIModelessDialog, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kCloseIconId = 11025;

    // A child window of `view`; closing it deletes it.
    explicit CDlgFavorites(QWidget* view);
    ~CDlgFavorites() override;

    void SetViewWindow(win::HWND view) { m_view = view; }
    bool IsKeepOpen() const;
    void SetKeepOpen(bool on);
    CIEFavoritesTreeCtrl* GetTree() const { return m_tree; }
    QToolButton* GetCloseButton() const { return m_close; }

    // Hides the pane and gives the focus back to the view.
    void HideAndFocusView();

    // The favourites folder (created on first use).
    static QString GetFavoritesFolder();
    // The address of an internet shortcut; empty when none.
    static QString ReadShortcutUrl(const QString& path);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void showEvent(QShowEvent* event) override;
    void accept() override { }
    void reject() override { HideAndFocusView(); }

private:
    void UpdateLanguage();

    win::HWND m_view = nullptr;
    QCheckBox* m_keepOpen = nullptr;
    QToolButton* m_close = nullptr;
    CIEFavoritesTreeCtrl* m_tree = nullptr;
};
