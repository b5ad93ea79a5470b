/*
 * Builds the favourites pane and passes what its tree reports on to the browser view. The pane is
 * the tree's owner, so the tree's messages arrive in WindowProc, which sends the two it knows to
 * the view and returns the view's answer. Closing by button, by Esc or after a navigation goes
 * through HideAndFocusView, which only hides the pane, so the tree and the check box keep their
 * state.
 */
#include "uiframework/browser/dlg_favorites.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/settings/app_folders.h"
#include "core/system/internet_shortcut.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/resource_icons.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/ui_functions.h"

CDlgFavorites::CDlgFavorites(QWidget* view)
    : CUIModelessDialog(nullptr, view)
{
    // Plain widget flags replace the dialog's window flags, so the pane lies inside the view and
    // is no window of its own.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_DeleteOnClose);
    m_close = new QToolButton(this);
    m_close->setIcon(LoadResourceIcon(kCloseIconId));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(16, 16);
    m_tree = new CIEFavoritesTreeCtrl(this);
    m_tree->SetOwner(this);
    m_tree->Initialize();
    // Focus given to the pane lands in the tree.
    setFocusProxy(m_tree);
    m_keepOpen = new QCheckBox(this);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addLayout(strip);
    layout->addWidget(m_tree);
    layout->addWidget(m_keepOpen);
    connect(m_close, &QToolButton::clicked, this, [this] { HideAndFocusView(); });
    UpdateLanguage();
    // The size of its design (226 x 251 dialog units) until the view places it.
    resize(340, 410);
}

void CDlgFavorites::UpdateLanguage()
{
    setWindowTitle(shellui::LangText(shellui::L_FAV_TITLE));
    m_close->setToolTip(shellui::LangText(shellui::L_FAV_CLOSE));
    m_keepOpen->setText(shellui::LangText(shellui::L_FAV_KEEP_OPEN));
}

void CDlgFavorites::showEvent(QShowEvent* event)
{
    UpdateLanguage();
    CUIModelessDialog::showEvent(event);
}

CDlgFavorites::~CDlgFavorites()
{
    DestroyTarget();
}

bool CDlgFavorites::IsKeepOpen() const
{
    return m_keepOpen->isChecked();
}

void CDlgFavorites::SetKeepOpen(bool on)
{
    m_keepOpen->setChecked(on);
}

void CDlgFavorites::HideAndFocusView()
{
    hide();
    auto* view = qobject_cast<CUIHtmlView*>(parentWidget());
    // The focus goes to the window the view shows at present; without one, or under a parent of
    // another class, the parent itself takes it.
    if (QWidget* shown = view ? view->GetShownWindow() : nullptr)
        shown->setFocus();
    else if (parentWidget())
        parentWidget()->setFocus();
}

win::LRESULT CDlgFavorites::WindowProc(const win::Message& msg)
{
    if (msg.message != browser::WM_UIHTML_NAVIGATEURL && msg.message != browser::WM_UIHTML_SHOWFOLDER)
        return 0;
    // A window set with SetViewWindow comes before the parent; with neither, the answer is 0.
    const win::HWND target = m_view ? m_view : HwndOf(parentWidget());
    const win::LRESULT answer = target ? win::SendMessage(target, msg.message, msg.wParam, msg.lParam, msg.data) : 0;
    // The pane hides only after the view has handled the message, and only for a navigation whose
    // lParam is not 0.
    if (msg.message == browser::WM_UIHTML_NAVIGATEURL && msg.lParam != 0)
        HideAndFocusView();
    return answer;
}

QString CDlgFavorites::GetFavoritesFolder()
{
    const QString folder = GetUserDataFolder() + QString::fromUtf16(browser::kFavoritesFolderName);
    // Asked on each call, since mkpath also succeeds when the folder exists.
    QDir().mkpath(folder);
    return folder;
}

QString CDlgFavorites::ReadShortcutUrl(const QString& path)
{
    return CInternetShortcut::ReadUrl(path);
}
