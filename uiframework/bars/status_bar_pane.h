// One pane of the status bar: its indicator id, the menu resource of its context menu (0 none), whether it is
// shown, a hand cursor, the image indexes of its icons in the bar's icon list, its tip and its last text.
#pragma once

#include <vector>

#include <QtCore/QString>

class CStatusBarPane
{
public:
    explicit CStatusBarPane(int id = 0, bool visible = true)
        : m_id(id)
        , m_visible(visible)
    {
    }

    int m_id = 0;
    int m_menuId = 0;
    int m_style = 0;
    bool m_visible = true;
    bool m_handCursor = false;
    std::vector<int> m_icons;
    QString m_tip;
    QString m_text;
};
