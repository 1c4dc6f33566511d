// The compliance module's own date record and its fixed text form: dates are
// held in UTC and shown in the machine's local zone, as in
// "05 Mar 2009 15:07:09 +0100".
#ifndef KVE_TALLICOR_TALLICOR_DATE_H
#define KVE_TALLICOR_TALLICOR_DATE_H

#include <cstdint>
#include <string>

// A moment in UTC. All zeros stands for no date at all.
struct TallicorDate {
  uint32_t month;   // 1 to 12
  uint32_t day;     // from 1
  uint32_t year;    // the full year number
  uint32_t hour;    // 0 to 23
  uint32_t minute;  // 0 to 59
  uint32_t second;  // 0 to 60, for a leap second
};

TallicorDate TallicorDateZero();
// The system clock now, in UTC.
TallicorDate TallicorDateNow();
// The date as local time, or "" for no date or one that cannot be shown.
std::string TallicorDateString(const TallicorDate& date);
std::string TallicorDateStringNow();
// The moment a time text names (see TextToTime), in UTC. The time reader's
// failures pass through; a moment before 0000-01-01 00:00:00 UTC is NoSuchDate.
TallicorDate TallicorDateParser(const char* text);

#endif
