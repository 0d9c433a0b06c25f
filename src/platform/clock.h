// Local time, tick counts and process/thread identifiers.
#pragma once

#include <cstdint>
#include <string_view>

namespace zor {

struct LocalTime {
  int year = 1970, month = 1, day = 1;      // calendar date
  int hour = 0, minute = 0, second = 0;     // time of day
  int millisecond = 0;
  int weekday = 4;                          // 0 Sunday .. 6 Saturday
  int yyyymmdd() const { return year * 10000 + month * 100 + day; }
};

LocalTime localNow();
uint32_t tickCountMs();    // milliseconds since system start, wrapping
uint32_t processId();
uint32_t currentThreadId();

// The clock of the real-time path: trading hours and the newest date the quote client accepts
// are read from it. It is the local time moved by the environment variable ZOR_CLOCK_SHIFT, so
// that a scenario can run at a simulated trading time while everything else (the trace log,
// file stamps) keeps the real clock. ZOR_CLOCK_SHIFT holds either a signed number of seconds
// ("-86400", "+3600") or a local date and time "YYYYMMDD HH:MM[:SS]" (also with 'T' for the
// blank) at which the clock stands when first read, running on from there. Unset, empty or
// malformed: no shift. The shift is decided on the first call.
LocalTime liveNow();
// Tests replace liveNow's source; null restores the shifted local clock.
void setLiveClock(LocalTime (*source)());

// The shift ZOR_CLOCK_SHIFT's text asks for when the clock reads `now`; false when malformed.
bool parseClockShift(std::string_view text, const LocalTime& now, int64_t& seconds);
// `t` moved by `seconds` (date, weekday and time of day follow; milliseconds stay).
LocalTime shiftLocalTime(const LocalTime& t, int64_t seconds);

}  // namespace zor
