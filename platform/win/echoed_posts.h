// A guard against messages that feed themselves (kept apart from message_target.h, which nearly everything includes).
#pragma once

#include <cstdint>

namespace win {

// How many times, in this process, a handler of a posted message posted that same message to its own target again.
// Each such post is a loop in the making: the target handles it, posts it again, and its thread never sleeps.
// Nothing in the program should do it; tests read the count to prove it stays at 0.
std::uint64_t GetEchoedPostCount();

} // namespace win
