// Plain text on the system clipboard. The text is cut to what the program has always taken from it, so a huge
// clipboard never floods a field; an empty text is not set, so it never wipes what the user copied.
#pragma once

#include <QtCore/QString>

class CClipboard
{
public:
    static constexpr qsizetype kMaxTextLength = 65534;

    // The clipboard's text, at most kMaxTextLength characters; empty when it holds none.
    static QString GetText();
    // False for an empty text (the clipboard is left as it was) or when there is no clipboard.
    static bool SetText(const QString& text);
};
