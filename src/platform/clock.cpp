/*
 * Supplies the program's live clock: local time moved by a fixed shift, or a source installed in
 * its place. The shift comes from ZOR_CLOCK_SHIFT, either as signed seconds or as a target local
 * time, which parseClockShift turns into the difference from now. shiftLocalTime adds seconds by
 * converting a time to a count from dayNumber's day zero and back, so shifts cross days, months
 * and years.
 */
#include <cstdlib>

#include "platform/calendar.h"
#include "platform/clock.h"

namespace zor {

namespace {

int64_t secondsOf(const LocalTime& t) {
  return dayNumber(t.yyyymmdd()) * 86400 + int64_t(t.hour) * 3600 + int64_t(t.minute) * 60 + t.second;
}

// Reads exactly `n` digits at s[i]; false when they are not all there.
bool digits(std::string_view s, size_t& i, size_t n, int& value) {
  if (i + n > s.size()) return false;
  value = 0;
  for (size_t k = 0; k < n; ++k) {
    char c = s[i + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  i += n;
  return true;
}

LocalTime (*g_liveSource)() = nullptr;

int64_t environmentShift() {
  // Read and parsed once, on first use, against the clock at that moment; later changes to the
  // variable are not seen, and text that does not parse gives no shift.
  static const int64_t shift = [] {
    const char* text = std::getenv("ZOR_CLOCK_SHIFT");
    int64_t seconds = 0;
    if (!text || !parseClockShift(text, localNow(), seconds)) return int64_t(0);
    return seconds;
  }();
  return shift;
}

}  // namespace

bool parseClockShift(std::string_view text, const LocalTime& now, int64_t& seconds) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  if (text.empty()) return false;

  // A signed number of seconds (at most ten digits: three centuries are plenty).
  bool sign = text[0] == '+' || text[0] == '-';
  // Text of digits alone takes this branch, so a bare date with no time reads as a number of
  // seconds.
  if (sign || text.find_first_not_of("0123456789") == std::string_view::npos) {
    size_t i = sign ? 1 : 0;
    if (i == text.size() || text.size() - i > 10) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    // A leading '+' keeps v positive.
    seconds = text[0] == '-' ? -v : v;
    return true;
  }

  // "YYYYMMDD HH:MM[:SS]", 'T' allowed for the blank, the colons optional.
  size_t i = 0;
  int date = 0, hour = 0, minute = 0, second = 0;
  if (!digits(text, i, 8, date) || !isRealDate(date)) return false;
  if (i >= text.size() || (text[i] != ' ' && text[i] != 'T')) return false;
  ++i;
  if (!digits(text, i, 2, hour)) return false;
  if (i < text.size() && text[i] == ':') ++i;
  if (!digits(text, i, 2, minute)) return false;
  if (i < text.size()) {
    if (text[i] == ':') ++i;
    if (!digits(text, i, 2, second)) return false;
  }
  if (i != text.size() || hour > 23 || minute > 59 || second > 59) return false;
  LocalTime target;
  target.year = date / 10000, target.month = date / 100 % 100, target.day = date % 100;
  target.hour = hour, target.minute = minute, target.second = second;
  // Target minus now, so the shifted clock reads the target at this moment: a target one day ahead
  // gives 86400.
  seconds = secondsOf(target) - secondsOf(now);
  return true;
}

LocalTime shiftLocalTime(const LocalTime& t, int64_t seconds) {
  if (seconds == 0) return t;
  int64_t total = secondsOf(t) + seconds;
  // Rounds toward minus infinity: total -1 gives days -1 and rest 86399, which is 23:59:59 of the
  // day before day zero.
  int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
  int64_t rest = total - days * 86400;
  LocalTime r = t;
  int date = dateOfDayNumber(days);
  r.year = date / 10000, r.month = date / 100 % 100, r.day = date % 100;
  r.hour = int(rest / 3600), r.minute = int(rest / 60 % 60), r.second = int(rest % 60);
  r.weekday = weekdayOf(date);
  return r;
}

LocalTime liveNow() {
  // An installed source replaces the clock and is not shifted.
  if (g_liveSource) return g_liveSource();
  return shiftLocalTime(localNow(), environmentShift());
}

// Passing nullptr restores the shifted local clock.
void setLiveClock(LocalTime (*source)()) { g_liveSource = source; }

}  // namespace zor
