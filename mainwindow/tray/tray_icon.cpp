/*
 * Wraps a QSystemTrayIcon: its clicks go out as signals, a right click opens a menu from the
 * function given to Create, and long texts are cut before they reach the system. Balloons need
 * Create first.
 */
#include "mainwindow/tray/tray_icon.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

CTrayIcon::CTrayIcon(QObject* parent)
    : QObject(parent)
{
    connect(&m_icon, &QSystemTrayIcon::messageClicked, this, &CTrayIcon::balloonClicked);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The menu is built when it opens, so its entries follow the streams and presets of the moment.
        if (reason == QSystemTrayIcon::Context && m_menu) {
            if (QMenu* menu = m_menu()) {
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(QCursor::pos());
            }
        }
        // Emitted for each activation reason, and after a right click while the menu is still
        // open, since popup() does not wait.
        emit activated(reason);
    });
}

CTrayIcon::~CTrayIcon()
{
    m_icon.hide();
}

// An empty `menu` function is allowed: a right click then only emits the signal.
bool CTrayIcon::Create(const QIcon& icon, const QString& tip, std::function<QMenu*()> menu)
{
    m_menu = std::move(menu);
    m_icon.setIcon(icon);
    SetTooltipText(tip);
    m_icon.show();
    m_created = true;
    return IsShown();
}

bool CTrayIcon::IsTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CTrayIcon::SetIcon(const QIcon& icon)
{
    m_icon.setIcon(icon);
}

void CTrayIcon::SetTooltipText(const QString& text)
{
    m_icon.setToolTip(text.left(kMaxTipLength));
}

bool CTrayIcon::CanShowBalloons()
{
    return IsTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

// True means the balloon was handed to the system, not that it was seen.
bool CTrayIcon::ShowBalloon(const QString& text, const QString& title)
{
    if (!m_created || !CanShowBalloons())
        return false;
    m_icon.showMessage(title.left(kMaxBalloonTitle), text.left(kMaxBalloonText), QSystemTrayIcon::Information,
                       kBalloonTimeoutMs);
    return true;
}
