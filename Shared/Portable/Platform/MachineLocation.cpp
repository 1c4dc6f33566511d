#include "Platform/MachineLocation.h"

#include <ctime>

MachineLocation ReadMachineLocation() {
  // localtime_r is not required to notice a changed zone setting; tzset makes
  // it look again, so a long-running process follows the machine.
  tzset();
  const time_t now = time(nullptr);
  tm local{};
  MachineLocationObject object{MachineLocation{}};
  if (localtime_r(&now, &local) != nullptr) {
    // Real offsets lie within +-26 hours, far inside the 24-bit field.
    object.SetSecondsFromGMT(static_cast<int>(local.tm_gmtoff));
    object.SetSavingDaylight(local.tm_isdst > 0);
  }
  return object.Location();
}

const MachineLocationObject& MachineLocationObject::The() {
  static const MachineLocationObject sThe;
  return sThe;
}

int32_t MachineLocationObject::SecondsEastOfGMT() const {
  const uint32_t offset = location_.gmtDelta & kOffsetMask;
  // Sign-extend from bit 23 without relying on shifts of negative values.
  return (offset & 0x00800000u) != 0 ? static_cast<int32_t>(offset) - 0x01000000
                                     : static_cast<int32_t>(offset);
}

void MachineLocationObject::SetSecondsFromGMT(int seconds) {
  location_.gmtDelta =
      (location_.gmtDelta & ~kOffsetMask) | (static_cast<uint32_t>(seconds) & kOffsetMask);
}
