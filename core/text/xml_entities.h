// XML character entities in texts taken from XML-like files and replies read without an XML parser (WPL
// playlists, web-service answers): the five named entities and numeric references, decoded once ("&amp;lt;"
// gives "&lt;", never "<"). Anything that is no entity stays as written.
#pragma once

#include <QtCore/QString>

QString UnescapeXmlEntities(const QString& text);
// The text made safe as XML character data and as a double-quoted attribute value.
QString EscapeXmlText(const QString& text);
