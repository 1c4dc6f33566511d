#include "Platform/MachineLocation.h"

#include <gtest/gtest.h>

#include "testing/ScopedTimeZone.h"

namespace {

TEST(MachineLocationObjectTest, DeltaWordUnpacking) {
  struct Case {
    uint32_t gmtDelta;
    int32_t seconds;
    bool saving;
  };
  const Case cases[] = {
      {0x00000000u, 0, false},         // GMT itself
      {0x00FFF1F0u, -3600, false},     // -3,600 in 24-bit two's complement
      {0xFFFFF1F0u, -3600, true},      // whatever the top byte holds
      {0x7FFFF1F0u, -3600, false},     // only bit 7 of the top byte counts
      {0x80000E10u, 3600, true},       // east of GMT, with daylight saving
      {0x007FFFFFu, 8388607, false},   // the largest 24-bit delta
      {0x00800000u, -8388608, false},  // the smallest 24-bit delta
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gmtDelta);
    const MachineLocationObject location(MachineLocation{0, 0, c.gmtDelta});
    EXPECT_EQ(location.SecondsEastOfGMT(), c.seconds);
    EXPECT_EQ(location.SavingDaylight(), c.saving);
  }
}

TEST(MachineLocationObjectTest, SettersKeepTheOtherField) {
  MachineLocationObject location(MachineLocation{1, 2, 0x41000000u});
  location.SetSecondsFromGMT(-3600);
  EXPECT_EQ(location.Location().gmtDelta, 0x41FFF1F0u);
  location.SetSavingDaylight();
  EXPECT_EQ(location.Location().gmtDelta, 0xC1FFF1F0u);
  location.SetSavingDaylight(false);
  EXPECT_EQ(location.Location().gmtDelta, 0x41FFF1F0u);
  location.SetSavingDaylight(true);
  location.ClearSavingDaylight();
  EXPECT_EQ(location.Location().gmtDelta, 0x41FFF1F0u);
  // Only the low 24 bits of the value are taken.
  location.SetSecondsFromGMT(0x12000E10);
  EXPECT_EQ(location.Location().gmtDelta, 0x41000E10u);
  EXPECT_EQ(location.Location().latitude, 1);
  EXPECT_EQ(location.Location().longitude, 2);
}

TEST(MachineLocationObjectTest, ReadsTheZoneInForceNow) {
  struct Case {
    const char* tz;
    int32_t seconds;
    bool saving;
  };
  const Case cases[] = {
      {"UTC0", 0, false},
      {"<+0530>-5:30", 19800, false},
      {"<-0330>3:30", -12600, false},
      // Daylight saving from the first to the last moment of every year.
      {"EST5EDT,0/0,J365/25", -14400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    const ScopedTimeZone zone(c.tz);
    const MachineLocationObject now;
    EXPECT_EQ(now.SecondsEastOfGMT(), c.seconds);
    EXPECT_EQ(now.SavingDaylight(), c.saving);
  }
  // Re-reading follows a change of zone; the shared object keeps its first read.
  const ScopedTimeZone first("UTC0");
  const int32_t shared = MachineLocationObject::The().SecondsEastOfGMT();
  MachineLocationObject reread;
  const ScopedTimeZone second("<+0100>-1");
  reread.ReadFromSystem();
  EXPECT_EQ(reread.SecondsEastOfGMT(), 3600);
  EXPECT_EQ(MachineLocationObject::The().SecondsEastOfGMT(), shared);
}

}  // namespace
