/*
 * Escapes with Qt first, then the single quote, so the "&" of its reference is not escaped again.
 */
#include "uiframework/browser/html_text.h"

QString EscapeHtml(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}
