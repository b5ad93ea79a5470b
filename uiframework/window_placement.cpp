/*
 * Carries a window's placement between the live widget, the record's fields and the profile
 * entries. Save takes the window's state and writes it; Restore loads the entries and applies them
 * to the window. Load and Save share the entry names, so a change to one must be made in the
 * other, or the stored value is no longer found.
 */
#include "uiframework/window_placement.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "uiframework/ui_profile.h"

bool CWindowPlacement::Load(const QString& section)
{
    const int showCmd = CUIProfile::GetProfileInt(section, "wp.showCmd", -1);
    // "wp.showCmd" doubles as the mark that a placement is stored. Other entries that are missing
    // leave their fields at the values they had.
    if (showCmd == -1)
        return false;
    // Kept apart because Take later overwrites m_showCmd, while this still tells what was loaded.
    m_storedShowCmd = showCmd;
    m_showCmd = showCmd;
    m_flags = CUIProfile::GetProfileInt(section, "wp.flags", m_flags);
    m_ptMinPosition.setX(CUIProfile::GetProfileInt(section, "wp.ptMinPosition.x", m_ptMinPosition.x()));
    m_ptMinPosition.setY(CUIProfile::GetProfileInt(section, "wp.ptMinPosition.y", m_ptMinPosition.y()));
    m_ptMaxPosition.setX(CUIProfile::GetProfileInt(section, "wp.ptMaxPosition.x", m_ptMaxPosition.x()));
    m_ptMaxPosition.setY(CUIProfile::GetProfileInt(section, "wp.ptMaxPosition.y", m_ptMaxPosition.y()));
    m_left = CUIProfile::GetProfileInt(section, "wp.left", m_left);
    m_right = CUIProfile::GetProfileInt(section, "wp.right", m_right);
    m_top = CUIProfile::GetProfileInt(section, "wp.top", m_top);
    m_bottom = CUIProfile::GetProfileInt(section, "wp.bottom", m_bottom);
    return true;
}

bool CWindowPlacement::IsOnScreen(const QRect& rect)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        // Any overlap is enough, even a narrow strip at the edge of a screen.
        if (screen->geometry().intersects(rect))
            return true;
    }
    return false;
}

bool CWindowPlacement::Restore(const QString& section, QWidget* window)
{
    // When the rectangle is off every screen, the window stays untouched but the record already
    // holds the loaded values. An all-zero rectangle is null and meets no screen.
    if (!Load(section) || !IsOnScreen(NormalRect()))
        return false;
    Apply(window);
    return true;
}

void CWindowPlacement::Take(QWidget* window)
{
    // geometry() of a maximised window is its maximised size, so the size it returns to is taken
    // instead.
    const QRect normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
    m_left = normal.left();
    m_top = normal.top();
    // QRect::right() is left + width - 1, so the exclusive edge is computed: left 100 and width
    // 800 give 900, and NormalRect gets 900 - 100 = 800 back.
    m_right = normal.left() + normal.width();
    m_bottom = normal.top() + normal.height();
    m_showCmd = window->isMinimized() ? SW_SHOWMINIMIZED : window->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void CWindowPlacement::Apply(QWidget* window) const
{
    const QRect normal = NormalRect();
    // Set before the state, so a maximised window has this rectangle to return to. An empty
    // rectangle is skipped and only the state applied.
    if (normal.isValid())
        window->setGeometry(normal);
    switch (m_showCmd) {
    case SW_HIDE: window->hide(); break;
    case SW_SHOWMINIMIZED: window->showMinimized(); break;
    case SW_SHOWMAXIMIZED: window->showMaximized(); break;
    default: window->showNormal(); break;
    }
}

void CWindowPlacement::Save(const QString& section, QWidget* window)
{
    Take(window);
    CUIProfile::WriteProfileInt(section, "wp.showCmd", m_showCmd);
    // Take does not touch the flags and the minimised and maximised positions, so they are written
    // back as loaded, or with their defaults.
    CUIProfile::WriteProfileInt(section, "wp.flags", m_flags);
    CUIProfile::WriteProfileInt(section, "wp.ptMinPosition.x", m_ptMinPosition.x());
    CUIProfile::WriteProfileInt(section, "wp.ptMinPosition.y", m_ptMinPosition.y());
    CUIProfile::WriteProfileInt(section, "wp.ptMaxPosition.x", m_ptMaxPosition.x());
    CUIProfile::WriteProfileInt(section, "wp.ptMaxPosition.y", m_ptMaxPosition.y());
    CUIProfile::WriteProfileInt(section, "wp.left", m_left);
    CUIProfile::WriteProfileInt(section, "wp.right", m_right);
    CUIProfile::WriteProfileInt(section, "wp.top", m_top);
    CUIProfile::WriteProfileInt(section, "wp.bottom", m_bottom);
}
