/*
 * Keeps whatever the second piece throws in an exception_ptr that the calling thread reads only
 * once that piece has ended, so no lock is needed.
 */
#include "core/base/run_beside.h"

#include <exception>
#include <thread>

namespace zs {

void RunBeside(const std::function<void()>& second, const std::function<void()>& first) {
  std::exception_ptr failure;
  auto run_second = [&] {
    try {
      second();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread thread;
  try {
    thread = std::thread(run_second);
  } catch (const std::exception&) {
    // No second thread: the second piece runs after the first.
  }
  try {
    first();
  } catch (...) {
    // Destroying a joinable std::thread calls std::terminate, and the running thread still uses
    // this frame's locals by reference.
    if (thread.joinable()) thread.join();
    throw;
  }
  if (thread.joinable()) {
    thread.join();
  } else {
    run_second();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zs
