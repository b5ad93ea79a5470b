/*
 * Wraps one QSystemTrayIcon. Create keeps the caller's menu builder, sets picture and tooltip and
 * shows the icon; the constructor has already wired Qt's click and balloon signals to this
 * object's own. A right click opens a freshly built menu first and is then reported through the
 * signal like other activations.
 */
#include "uiframework/ui_tray_icon.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

CUITrayIcon::CUITrayIcon(QObject* parent)
    : QObject(parent)
{
    connect(&m_icon, &QSystemTrayIcon::messageClicked, this, &CUITrayIcon::balloonClicked);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The menu is built when it opens, so its entries follow the streams and presets of the moment.
        if (reason == QSystemTrayIcon::Context && m_menu) {
            if (QMenu* menu = m_menu()) {
                // popup() returns at once, so the menu deletes itself on closing. The builder must
                // therefore return a new heap object each time, or null for no menu.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(QCursor::pos());
            }
        }
        emit activated(reason);
    });
}

CUITrayIcon::~CUITrayIcon()
{
    m_icon.hide();
}

bool CUITrayIcon::Create(const QIcon& icon, const QString& tip, std::function<QMenu*()> menu)
{
    m_menu = std::move(menu);
    m_icon.setIcon(icon);
    SetTooltipText(tip);
    m_icon.show();
    m_created = true;
    return IsShown();
}

bool CUITrayIcon::IsTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CUITrayIcon::SetIcon(const QIcon& icon)
{
    m_icon.setIcon(icon);
}

void CUITrayIcon::SetTooltipText(const QString& text)
{
    m_icon.setToolTip(text.left(kMaxTipLength));
}

bool CUITrayIcon::CanShowBalloons()
{
    return IsTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

bool CUITrayIcon::ShowBalloon(const QString& text, const QString& title)
{
    // The timeout is only a hint to the system.
    if (!m_created || !CanShowBalloons())
        return false;
    m_icon.showMessage(title.left(kMaxBalloonTitle), text.left(kMaxBalloonText), QSystemTrayIcon::Information,
                       kBalloonTimeoutMs);
    return true;
}
