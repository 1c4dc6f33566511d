/*
 * Sets or removes one environment variable for a scope; the destructor restores the old value, or
 * removes the variable if it was unset.
 */
#include "testing/ScopedEnvironmentVariable.h"

#include <stdlib.h>

#include <cstdlib>

namespace {

void Put(const std::string& name, const char* value) {
  if (value == nullptr) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value, 1);
  }
}

}  // namespace

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const char* value)
    : name_(name) {
  // Copied now, because the pointer getenv returns may be invalid once Put runs.
  if (const char* old = std::getenv(name)) previous_ = old;
  Put(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  Put(name_, previous_ ? previous_->c_str() : nullptr);
}
