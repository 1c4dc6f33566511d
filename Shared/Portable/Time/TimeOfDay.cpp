/*
 * Wrapping arithmetic on a time of day: each sum is reduced modulo one day before SetSecondOfDay
 * splits it back into fields.
 */
#include "Time/TimeOfDay.h"

namespace {

constexpr uint32_t kDay = TimeOfDay::kSecondsPerDay;

// The magnitude of n, exact for the most negative value too.
unsigned Magnitude(int n) {
  return n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
}

}  // namespace

void TimeOfDay::SetSecondOfDay(uint32_t s) {
  s %= kDay;
  hour = static_cast<uint8_t>(s / 3600);
  minute = static_cast<uint8_t>(s / 60 % 60);
  second = static_cast<uint8_t>(s % 60);
}

TimeOfDay& TimeOfDay::operator+=(unsigned n) {
  SetSecondOfDay(SecondOfDay() + n % kDay);
  return *this;
}

TimeOfDay& TimeOfDay::operator-=(unsigned n) {
  // Adding the complement keeps the unsigned sum from going below zero: 0:00:15 minus 45 gives 15
  // + 86400 - 45 = 86370, which is 23:59:30.
  SetSecondOfDay(SecondOfDay() + kDay - n % kDay);
  return *this;
}

TimeOfDay& TimeOfDay::operator+=(int n) {
  return n < 0 ? *this -= Magnitude(n) : *this += Magnitude(n);
}

TimeOfDay& TimeOfDay::operator-=(int n) {
  return n < 0 ? *this += Magnitude(n) : *this -= Magnitude(n);
}
