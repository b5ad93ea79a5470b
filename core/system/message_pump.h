// Lets the calling thread handle what waits for it (sent and posted messages, timers) before long work goes on.
// Whatever runs meanwhile may re-enter the caller.
#pragma once

// Answers 1, as callers that chain it expect.
int PumpMessages();
void PumpMessagesQuiet();
