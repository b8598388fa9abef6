// Two pieces of work on both cores: the second on a thread of its own while the first runs on
// the calling thread.
#pragma once

#include <functional>

namespace zs {

// Runs `second` on a thread of its own while `first` runs here, then waits for it; when no
// thread can be had, runs it after `first`. An exception of `first`, or else of `second`, is
// thrown here once the thread has ended.
void RunBeside(const std::function<void()>& second, const std::function<void()>& first);

}  // namespace zs
