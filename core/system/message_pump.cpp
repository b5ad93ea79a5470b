/*
 * Passes both calls to the platform's message pump; they differ only in the answer.
 */
#include "core/system/message_pump.h"

#include "platform/win/message_target.h"

int PumpMessages()
{
    win::PumpPendingMessages();
    return 1;
}

void PumpMessagesQuiet()
{
    win::PumpPendingMessages();
}
