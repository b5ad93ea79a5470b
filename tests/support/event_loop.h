// Helpers for tests that wait on the UI thread's event loop.
#pragma once

#include <functional>

namespace kvtest {

// Runs the calling thread's event loop until `done` answers true or `timeoutMs` passes; answers `done()`. The bound
// only limits how long a failing test takes: eight tests of windows on two loaded cores can take more than five
// seconds for a step a person sees at once, so the default leaves room for that.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// Runs the calling thread's event loop for `ms` milliseconds.
void RunEventsFor(int ms);

} // namespace kvtest
