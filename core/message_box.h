// The program's plain message boxes: top-most, without owner window, with an empty caption. What they say is
// composed by plain functions elsewhere; this is only where it is shown. Tests, and runs without a screen, route
// the boxes to a sink instead of showing them.
#pragma once

#include <functional>

#include <QtCore/QString>

enum class EMessageBoxIcon
{
    None,
    Information,
    Warning,
    Error
};

// Answers the box's result: 1 (OK) for the one-button boxes shown here.
int ShowTopMostMessageBox(const QString& text, EMessageBoxIcon icon);

// Replaces where boxes go (an empty function restores showing them) and answers the previous sink. Boxes from
// worker threads are shown on the UI thread; a sink is called on the thread that asked.
using MessageBoxSink = std::function<int(const QString& text, EMessageBoxIcon icon)>;
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);
