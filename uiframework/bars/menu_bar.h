// The frame's menu bar: a QMenuBar that enters keyboard menu mode by Alt or F10 released alone (the first item
// highlighted; again leaves it), moves with the arrows (Right on the last item wraps to the first), opens popups by
// Space, Up, Down and mnemonics, and steps back with Esc. Qt does the navigation itself where the style allows Alt
// navigation and knows no F10, so the bar gives itself a style that allows it and turns F10 into Alt. Its band in
// the bar area is a plain tool bar holding it (MakeBand). UI thread only.
#pragma once

#include <QtWidgets/QMenuBar>

class QToolBar;

class CMenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit CMenuBar(QWidget* parent = nullptr);
    ~CMenuBar() override;

    // Fills the bar from a menu resource; the previous items go. False when the resource is unknown.
    bool LoadMenuResource(int menuId);
    // A band without name or gripper holding the bar, for the bar area.
    QToolBar* MakeBand(QWidget* parent);
    // True while the bar is in keyboard menu mode or has a popup open.
    bool IsInMenuMode() const;

private:
    class CF10Filter;
    bool FilterF10(QObject* watched, QEvent* event);

    CF10Filter* m_f10Filter = nullptr;
    bool m_f10Down = false;
};
