// One laid-out piece of the HTML text drawer: a text in one font on one line, and where it was drawn.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

#include "uiframework/browser/html_font.h"

struct CHTMLAtom
{
    QString m_text;
    CHTMLFont m_font;
    QRect m_rect; // right and bottom edges excluded
    int m_ascent = 0;
    int m_alignment = 0; // the paragraph alignment when it was read (kept, not applied)
    int m_line = 0;
    QString m_link; // the target of the link it belongs to; empty when none
    bool m_isLink = false;
};
