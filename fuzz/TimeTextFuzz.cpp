// The time-text reader on arbitrary bytes, through every entry point. Only
// the reader's own failures may come out. A full date and time that is read
// must be a valid one, and its own text form must read back as the same
// date, time and zone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Text/ConstData.h"
#include "Text/Stacks.h"
#include "Time/TimeErrors.h"
#include "Time/TimeParser.h"
#include "Time/TimeText.h"

namespace {

// Runs one reading; false when it failed in a documented way.
template <typename Read>
bool Attempt(Read read) {
  try {
    read();
    return true;
  } catch (const ParsingFailure&) {
  } catch (const StackFull&) {
  } catch (const NoSuchDate&) {
  } catch (const NoSuchTimeOfDay&) {
  } catch (const WrongDayOfWeek&) {
  } catch (const NoTimeZone&) {
  }
  return false;
}

bool Same(const TimeObject& a, const TimeObject& b) {
  return a.date == b.date && a.time == b.time && a.zone == b.zone;
}

void CheckTime(ConstData text) {
  TimeObject t;
  if (!Attempt([&] { t = TextToTime(text); })) return;
  if (!t.Valid()) std::abort();
  // Offsets of 100 hours and more do not fit the five bytes of the zone form.
  if (t.zone.SecondsEast() >= 360000 || t.zone.SecondsEast() <= -360000) return;
  const auto shown = TimeToText(t);
  TimeObject again;
  if (!Attempt([&] { again = TextToTime(shown); }) || !Same(again, t)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ConstData text(data, static_cast<uint32_t>(size));
  CheckTime(text);
  Attempt([&] { TextToTime(text, TimeZone(-3600)); });
  Attempt([&] {
    if (!TextToDate(text).Valid()) std::abort();
  });
  Attempt([&] {
    if (!TextToTimeOfDay(text).Valid()) std::abort();
  });
  Attempt([&] {
    if (!TextToZonedTimeOfDay(text).time.Valid()) std::abort();
  });
  Attempt([&] { TextToZonedTimeOfDay(text, TimeZone(3600)); });
  return 0;
}
