// The failures of the calendar and clock records and of the time-text
// reader. None carries data: the class says what went wrong.
#ifndef KVE_TIME_TIME_ERRORS_H
#define KVE_TIME_TIME_ERRORS_H

#include "Text/DebuggableException.h"

// A month outside January..December.
class InvalidMonth : public DebuggableException {};
// A weekday outside Sunday..Saturday.
class InvalidDay : public DebuggableException {};

// A text named a date, time or zone that does not exist or does not fit.
class InvalidTime : public DebuggableException {};
class NoSuchDate : public InvalidTime {};
class NoSuchTimeOfDay : public InvalidTime {};
class WrongDayOfWeek : public InvalidTime {};
class NoTimeZone : public InvalidTime {};

#endif
