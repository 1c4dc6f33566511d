// The time language's semantics: a stack of at most six numbers and the
// date, time of day and zone built from them.
#ifndef KVE_TIME_TIME_AUTOMATON_H
#define KVE_TIME_TIME_AUTOMATON_H

#include <cstdint>

#include "Text/Stacks.h"
#include "Time/Calendar.h"
#include "Time/TimeLanguage.h"
#include "Time/TimeOfDay.h"
#include "Time/TimeZone.h"

class TimeAutomaton : public TimeRPNSemantics {
 public:
  TimeAutomaton() : stack_(numbers_, kCapacity, sizeof(int32_t)) {}
  TimeAutomaton(const TimeAutomaton&) = delete;
  TimeAutomaton& operator=(const TimeAutomaton&) = delete;

  // Empties the stack and forgets the zone and weekday verdicts; the date,
  // time and zone keep their values.
  void Reset() override;
  // A seventh pending number throws StackFull.
  void PushNumber(int n) override;
  void Add1900() override;
  void BuildDate() override;
  void CheckDay() override;
  void BuildTimeWithSeconds() override;
  void BuildTimeWithNoSeconds() override;
  // The zones take seconds east; the signed ones read hhmm, and minutes of
  // 60 or more are taken as they come.
  void MakeNamedZone() override;
  void MakePositiveZone() override;
  void MakeNegativeZone() override;
  void MakeMilitaryZone() override;

  bool Valid() const { return dayMatches_ && date_.Valid() && time_.Valid(); }
  const DateRecord& Date() const { return date_; }
  const TimeOfDay& Time() const { return time_; }
  TimeZone Zone() const { return zone_; }
  bool ZoneSet() const { return zoneSet_; }
  bool Military() const { return military_; }
  bool DayMatches() const { return dayMatches_; }
  unsigned Depth() const { return stack_.Count(); }

 private:
  static constexpr unsigned kCapacity = 6;

  // The number depth places below the top (0: the top).
  int32_t& Number(unsigned depth);
  void Pop(unsigned n) { stack_.Pop(n); }
  void SetZone(int32_t secondsEast);

  int32_t numbers_[kCapacity];
  FiniteStackBase stack_;
  DateRecord date_;
  TimeOfDay time_;
  TimeZone zone_;
  bool zoneSet_ = false;
  bool military_ = false;
  bool dayMatches_ = true;
};

#endif
