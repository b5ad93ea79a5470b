// The framework's icon in the notification area: one icon at a time (normal or recording), its tooltip and the
// system's balloon. The tooltip keeps at most 127 characters and a balloon's text 255 and its title 60, as the
// system's fields did; longer texts are cut, never refused. Clicks are reported through `activated`; the menu the
// icon opens on a right click is the caller's (rebuilt each time it opens). A desktop without a notification area
// keeps the icon's state all the same, so it shows once a tray appears; until then the icon does not count as
// shown, so nothing is hidden into a tray nobody can open. UI thread only.
#pragma once

#include <functional>

#include <QtGui/QIcon>
#include <QtWidgets/QSystemTrayIcon>

class QMenu;

class CUITrayIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxTipLength = 127;
    static constexpr int kMaxBalloonText = 255;
    static constexpr int kMaxBalloonTitle = 60;
    static constexpr int kBalloonTimeoutMs = 1000;

    explicit CUITrayIcon(QObject* parent = nullptr);
    ~CUITrayIcon() override;

    // Puts the icon into the notification area with `icon` and `tip`; `menu` (made anew on each opening) comes
    // up on a right click. False when the desktop has no notification area (the icon waits for one).
    bool Create(const QIcon& icon, const QString& tip, std::function<QMenu*()> menu);
    bool IsCreated() const { return m_created; }
    // Created, and the desktop has a notification area to show it in now.
    bool IsShown() const { return m_created && IsTrayAvailable(); }
    static bool IsTrayAvailable();
    void SetIcon(const QIcon& icon);
    void SetTooltipText(const QString& text);
    QString GetTooltipText() const { return m_icon.toolTip(); }
    // The system's balloon; false where the desktop shows none (the caller then has its own way).
    bool ShowBalloon(const QString& text, const QString& title);
    static bool CanShowBalloons();
    QSystemTrayIcon& GetIcon() { return m_icon; }

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void balloonClicked();

private:
    QSystemTrayIcon m_icon;
    std::function<QMenu*()> m_menu;
    bool m_created = false;
};
