// The one place that knows how to restart a system call a signal cut short.
//
// A handler installed without SA_RESTART (or a call the kernel never
// restarts, such as nanosleep or a read from a terminal) makes the call fail
// with EINTR although nothing went wrong; every blocking call of the library
// goes through RetryOnInterrupt so that no caller mistakes that for an error.
//
// Never wrap close(): on Linux the descriptor is gone even when close reports
// EINTR, and a retry could close a descriptor another thread has just opened.
#ifndef KVE_PLATFORM_INTERRUPTS_H
#define KVE_PLATFORM_INTERRUPTS_H

#include <cerrno>
#include <type_traits>

// Calls call() until it does not fail with EINTR and returns its last result.
// A call fails when it returns -1 (the system-call convention) or, for calls
// that return a pointer (opendir, fopen), a null pointer; errno is left as the
// last call set it.
template <typename Call>
auto RetryOnInterrupt(Call&& call) -> decltype(call()) {
  using Result = decltype(call());
  for (;;) {
    const Result result = call();
    bool failed;
    if constexpr (std::is_pointer_v<Result>) {
      failed = result == nullptr;
    } else {
      failed = result == static_cast<Result>(-1);
    }
    if (!failed || errno != EINTR) return result;
  }
}

#endif
