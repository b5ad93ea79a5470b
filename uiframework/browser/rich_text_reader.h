// Rich text ("{\rtf1 ...}", as a rich-edit control takes it in) turned into the HTML that Qt's rich text draws, for
// the popup tips that are handed rich text. What a tip uses is kept: paragraphs and line breaks, tabs, bold,
// italic, underline, struck-out text, colours from the colour table, font sizes, "\'hh" characters (read as
// Windows-1252, the program's "ANSI") and "\uN" characters. Tables,
// pictures, fonts and the other destinations ("\*", font and style tables, document information) are left out.
// Every character of the text is escaped, so the result never holds markup the rich text did not ask for.
#pragma once

#include <QtCore/QString>

// The HTML of `rtf`; an unbalanced group ends the text where the input ends.
QString RichTextToHtml(const QString& rtf);
