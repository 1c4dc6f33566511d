// Sets an environment variable for one scope (or removes it, for a null
// value) and puts back what was there before.
#ifndef KVE_TESTING_SCOPED_ENVIRONMENT_VARIABLE_H
#define KVE_TESTING_SCOPED_ENVIRONMENT_VARIABLE_H

#include <optional>
#include <string>

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const char* value);
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
  ~ScopedEnvironmentVariable();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

#endif
