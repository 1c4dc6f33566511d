/*
 * Lowers the soft RLIMIT_FSIZE and ignores SIGXFSZ for a scope; the destructor restores both.
 */
#include "testing/ScopedFileSizeLimit.h"

#include <stdexcept>

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) throw std::runtime_error("getrlimit failed");
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  // The old action is saved first, so a failing setrlimit can put it back before throwing.
  sigaction(SIGXFSZ, &ignore, &previousAction_);
  // Only the soft limit moves and the hard one stays, so the destructor can raise it again.
  rlimit lowered = previous_;
  lowered.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
    sigaction(SIGXFSZ, &previousAction_, nullptr);
    throw std::runtime_error("setrlimit failed");
  }
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &previous_);
  sigaction(SIGXFSZ, &previousAction_, nullptr);
}
