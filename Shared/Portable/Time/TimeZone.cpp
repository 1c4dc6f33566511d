#include "Time/TimeZone.h"

#include "Platform/MachineLocation.h"

TimeZone TimeZone::Local() {
  // A fresh record, not the shared one: the offset changes with daylight
  // saving and with the machine's zone setting.
  return TimeZone(MachineLocationObject().SecondsEastOfGMT());
}
