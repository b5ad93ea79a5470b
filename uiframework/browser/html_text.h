// Outside text on its way into HTML: titles, names and tags become text of the page, never markup.
#pragma once

#include <QtCore/QString>

// "&", "<", ">", the double and the single quote become character references, so the result is safe as element
// text and as a quoted attribute value.
QString EscapeHtml(const QString& text);
