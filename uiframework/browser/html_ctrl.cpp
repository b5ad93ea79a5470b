/*
 * Puts a browser view in the place of a placeholder widget and sorts command links out of its
 * navigations. Both jobs build on CUIHtmlView, whose address bar is switched off here.
 */
#include "uiframework/browser/html_ctrl.h"

#include <QtWidgets/QLayout>

#include "uiframework/browser/browser_constants.h"
#include "uiframework/widget_ids.h"

CHtmlCtrl::CHtmlCtrl(QWidget* parent)
    : CUIHtmlView(parent)
{
    ShowAddressBar(false);
}

CHtmlCtrl::~CHtmlCtrl() = default;

bool CHtmlCtrl::CreateFromStatic(int placeholderId, QWidget* parent)
{
    QWidget* container = parent;
    QWidget* placeholder = nullptr;
    QRect place;
    if (placeholderId != 0) {
        placeholder = GetDlgItem(parent, placeholderId);
        if (!placeholder)
            return false;
        container = placeholder->parentWidget();
        place = placeholder->geometry();
    }
    // The placeholder is still untouched here, so a failed creation leaves the dialog as it was.
    if (!Create(container, place, placeholderId))
        return false;
    if (placeholder) {
        // In a layout the control takes the placeholder's slot, so it keeps following the dialog's size.
        if (QLayout* layout = container->layout())
            delete layout->replaceWidget(placeholder, this, Qt::FindChildrenRecursively);
        delete placeholder;
    }
    return true;
}

void CHtmlCtrl::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    // The base handler may lead to the deletion of this control; the guarded pointer then turns
    // null and no member is touched.
    QPointer<CHtmlCtrl> alive(this);
    CUIHtmlView::OnBeforeNavigate2(url, targetFrame, cancel);
    if (!alive)
        return;
    const QString prefix = QString::fromUtf16(browser::kAppCommandPrefix);
    if (url.startsWith(prefix, Qt::CaseInsensitive)) {
        // Set before the command runs, so the link is cancelled whatever the command does.
        cancel = true;
        OnAppCommand(url.mid(prefix.size()));
    }
}
