// Helpers for tests that wait on the UI thread's event loop.
#pragma once

#include <functional>

namespace kvtest {

// Runs the calling thread's event loop until `done` answers true or `timeoutMs` passes; answers `done()`.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the calling thread's event loop for `ms` milliseconds.
void RunEventsFor(int ms);

} // namespace kvtest
