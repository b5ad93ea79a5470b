// The scripts through which a browser view reads and changes its pages. Every value goes into a script as JSON,
// never as script text, so texts from outside (titles, names, page contents) cannot change what a script does.
//
// Document operations run in the page's isolated world (QWebEngineScript::ApplicationWorld): they see the page's
// elements but none of its script variables, so a page cannot replace the functions they use. Their helpers keep
// a document parsed from text (the view's detached document) and the elements handed out by walks in that world.
#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QString>

class CHtmlDomScript
{
public:
    // A call of document operation `op` (see the helpers in the .cpp) with `args`, helpers included; its value
    // is the operation's answer.
    static QString Call(const char* op, const QJsonArray& args);

    // Runs `source` in the window of the document at `framePath` (frame indexes from the top document), or, with
    // `withFrames`, there and then depth first in every frame below it. Its value is {ok, value} of the last run,
    // or {ok: false, error} when the script threw or there is no such window. Runs in the page's own world, where
    // the page's functions are.
    static QString Run(const QString& source, const QJsonArray& framePath, bool withFrames);

    // JSON text of one value, ready to stand in a script.
    static QString Quote(const QString& text);
};
