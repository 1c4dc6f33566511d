#include "testing/ScopedLocale.h"

#include <clocale>

// Members initialise in declaration order, so previous_ is read before the new locale is set.
ScopedLocale::ScopedLocale(int category, const char* name)
    : category_(category),
      previous_(std::setlocale(category, nullptr)),
      succeeded_(std::setlocale(category, name) != nullptr) {}

ScopedLocale::~ScopedLocale() { std::setlocale(category_, previous_.c_str()); }
