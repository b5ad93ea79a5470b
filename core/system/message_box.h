// The program's plain message boxes: top-most, without owner window, with an empty caption. What they say is
// composed by plain functions elsewhere; this is only where it is shown, through the installed user prompts
// (core/system/user_prompts.h). Tests route the boxes to a sink of their own instead.
#pragma once

#include <functional>

#include <QtCore/QString>

#include "core/system/user_prompts.h"

// Answers the box's result: 1 (OK) for the one-button boxes shown here.
int ShowTopMostMessageBox(const QString& text, EMessageBoxIcon icon);

// Replaces where boxes go (an empty function restores the user prompts) and answers the previous sink. A sink is
// called on the thread that asked.
using MessageBoxSink = std::function<int(const QString& text, EMessageBoxIcon icon)>;
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);
