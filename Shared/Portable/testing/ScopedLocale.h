// Sets one locale category for the life of the object and puts the previous
// setting back afterwards, for tests of code that follows the C library's
// current locale.
#ifndef KVE_TESTING_SCOPED_LOCALE_H
#define KVE_TESTING_SCOPED_LOCALE_H

#include <string>

class ScopedLocale {
 public:
  // Succeeded() tells whether the system knows the locale; the previous
  // setting is restored either way.
  ScopedLocale(int category, const char* name);
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  ~ScopedLocale();

  bool Succeeded() const { return succeeded_; }

 private:
  int category_;
  std::string previous_;
  bool succeeded_;
};

#endif
