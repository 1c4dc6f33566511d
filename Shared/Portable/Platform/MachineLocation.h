// The machine's location record, of which the library uses the offset of
// local time from Greenwich and whether daylight saving is in effect.
#ifndef KVE_PLATFORM_MACHINE_LOCATION_H
#define KVE_PLATFORM_MACHINE_LOCATION_H

#include <cstdint>

struct MachineLocation {
  // Fixed-point fractions of a great circle. The C library does not know where
  // the machine is, so both are 0 here.
  int32_t latitude = 0;
  int32_t longitude = 0;
  // Bits 0-23: seconds east of Greenwich, two's complement (-8,388,608 ..
  // 8,388,607). Bits 24-31: the daylight-saving byte; its bit 7 is set while
  // daylight saving is in effect.
  uint32_t gmtDelta = 0;
};

// The record for this moment: the offset and daylight-saving flag the C
// library gives for local time now, under the time zone set now.
MachineLocation ReadMachineLocation();

class MachineLocationObject {
 public:
  // Reads the machine's record now.
  MachineLocationObject() : location_(ReadMachineLocation()) {}
  explicit MachineLocationObject(const MachineLocation& location) : location_(location) {}

  // The shared object, read once on first use. Code that needs the offset in
  // force now (it changes with daylight saving and with the zone setting)
  // makes a fresh object or calls ReadFromSystem instead.
  static const MachineLocationObject& The();

  void ReadFromSystem() { location_ = ReadMachineLocation(); }
  const MachineLocation& Location() const { return location_; }

  // Bits 0-23 of the delta word, sign-extended from bit 23.
  int32_t SecondsEastOfGMT() const;
  bool SavingDaylight() const { return (location_.gmtDelta & kDaylightSavingBit) != 0; }

  // The setters change only this object; nothing is written to the system.
  // Keeps the daylight-saving byte; takes the low 24 bits of seconds.
  void SetSecondsFromGMT(int seconds);
  // These keep the other bits of the daylight-saving byte.
  void SetSavingDaylight() { location_.gmtDelta |= kDaylightSavingBit; }
  void ClearSavingDaylight() { location_.gmtDelta &= ~kDaylightSavingBit; }
  void SetSavingDaylight(bool saving) { saving ? SetSavingDaylight() : ClearSavingDaylight(); }

 private:
  static constexpr uint32_t kOffsetMask = 0x00FFFFFFu;
  static constexpr uint32_t kDaylightSavingBit = 0x80000000u;

  MachineLocation location_;
};

#endif
