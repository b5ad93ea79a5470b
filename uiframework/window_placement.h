// A window's place on the screen kept in a profile section as ten integer entries ("wp.showCmd" ...).
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

class CWindowPlacement
{
public:
    // Answers false (record unchanged) when nothing is stored.
    bool Load(const QString& section);
    // Load, then apply when the normal rectangle meets a screen; false otherwise.
    bool Restore(const QString& section, QWidget* window);
    void Save(const QString& section, QWidget* window);

    // Takes the window's current placement into the record.
    void Take(QWidget* window);
    void Apply(QWidget* window) const;

    // Whether a rectangle meets the desktop (any screen).
    static bool IsOnScreen(const QRect& rect);

    int m_showCmd = SW_SHOWNORMAL;
    int m_flags = 0;
    QPoint m_ptMinPosition{-1, -1};
    QPoint m_ptMaxPosition{-1, -1};
    // Normal position as left, top, right, bottom (right and bottom exclusive).
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_storedShowCmd = -1;

    QRect NormalRect() const { return QRect(m_left, m_top, m_right - m_left, m_bottom - m_top); }
};
