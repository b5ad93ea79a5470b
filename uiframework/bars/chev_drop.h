// The chevron of a band: the extension button Qt shows on a tool bar whose buttons do not all fit opens a menu of
// the buttons that do not fit, in order, instead of unfolding the bar. Each item carries the button's label (or the
// tip text of its command when it has none), picture and enabled state and runs the button's own action; a drop-down
// button is offered as a submenu holding its menu; a separator never starts the menu. When every button fits there
// is no menu, only a beep. UI thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QMenu;
class QToolBar;
class QToolButton;

class CChevDrop : public QObject
{
    Q_OBJECT
public:
    // Takes over the bar's extension button; the object lives as long as the bar.
    static CChevDrop* Attach(QToolBar* bar);
    static CChevDrop* Find(const QToolBar* bar);

    // Fills `menu` with the buttons that do not fit; false (and nothing added) when all of them fit.
    static bool BuildMenu(QToolBar* bar, QMenu* menu);
    // What a press on the chevron does: the menu below the chevron, or a beep. Answers the menu shown.
    QMenu* ShowPopup();
    QToolButton* GetChevron() const;

private:
    explicit CChevDrop(QToolBar* bar);

    QToolBar* m_bar;
    QPointer<QToolButton> m_chevron;
    QPointer<QMenu> m_menu;
};
