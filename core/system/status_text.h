// The main window's status-bar text, for services of the core that report progress there. The application object
// registers where the text goes when its frame exists; until then texts are dropped.
#pragma once

#include <functional>

#include <QtCore/QString>

// `kind` is the status kind the application object distinguishes (1: a passing message).
void SetMainStatusText(const QString& text, int kind);

using StatusTextHandler = std::function<void(const QString& text, int kind)>;
// Answers the previous handler.
StatusTextHandler SetMainStatusTextHandler(StatusTextHandler handler);
