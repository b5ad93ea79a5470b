// The two text conversions of the lists' tooltips and HTML cells: HTML to plain text, and plain text to wrapped
// text with optional HTML escaping.
#pragma once

#include <QtCore/QString>

namespace lists {

// The text outside tags; each tag goes with the line breaks, spaces and tabs right after it, an unclosed "<" ends
// the text; then "&nbsp;", "&apos;", "&quot;", "&lt;", "&gt;" and "&amp;" are resolved in that order, so
// "&amp;lt;" gives "&lt;".
QString HtmlToText(QStringView html);

// Trims the text, breaks it at the first space, "\n" or "\r" after `wrapWidth` characters of a line (0: never;
// characters inside tags never break), keeps every "\n" and "\r" as a break ("\r\n" and "\n\r" count as one) and
// drops the spaces that start a line. A break is "\n" with `newlineBreaks`, else "<BR>". With `escape`, "<", ">" and
// "&" are written as entities.
QString TextToHtml(QStringView text, int wrapWidth, bool escape, bool newlineBreaks);

// From `pos`: at "&" moves past the next ";" and every ";" after it; else moves past the next tag (and, with
// `skipWhite`, the line breaks, spaces and tabs after it). Answers false, with `pos` at the end of the text, when
// there is no "<" or the tag is not closed.
bool SkipMarkup(QStringView text, qsizetype& pos, bool skipWhite);

// The first occurrence of `find` (case-sensitive) replaced; the text unchanged when `find` is empty or absent.
void ReplaceFirst(QString& text, QStringView find, QStringView replacement);

} // namespace lists
