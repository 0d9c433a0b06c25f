// Placing a run's bars in another period (period_runs.h).
//
// The groups follow the chart periods' own rules, so that a week built here from daily bars
// is the week the weekly chart shows: weeks by calendar week (their Monday), months by year
// and month, quarters, years; 10-day and 45-day bars as runs of daily bars counted from the
// first; minute bars by trading day and session slot (60-minute bars end at 10:30, 11:30,
// 14:00 and 15:00). A bar is priced when its four prices are valid: only priced bars set a
// group's prices, every bar adds its volume and amount.
#include <algorithm>
#include <climits>

#include "formula/period_runs.h"
#include "platform/calendar.h"
#include "platform/text.h"

namespace zor {

namespace {

bool isMinute(int32_t period) { return period >= PeriodOfMin60 && period <= PeriodOfMin1; }

int minuteSize(int32_t period) {
  switch (period) {
    case PeriodOfMin60: return 60;
    case PeriodOfMin30: return 30;
    case PeriodOfMin15: return 15;
    case PeriodOfMin5: return 5;
    default: return 1;
  }
}

// The size-minute slot of an hhmm time within its trading day (1-based): minutes after the
// 09:30 open with the lunch break removed, 1..240, cut into slots of `size`. The same slots
// as the minute periods' bars.
int sessionSlot(int32_t hhmm, int size) {
  const int t = hhmm / 100 * 60 + hhmm % 100;
  const int position = t <= 690 ? std::max(1, t - 570) : t <= 780 ? 120 : std::min(240, t - 660);
  return size <= 1 ? position : (position + size - 1) / size;
}

// A day-based period's key of a bar by its date and its index among the daily bars.
int64_t dayKey(int32_t period, int32_t date, int64_t dayIndex) {
  switch (period) {
    case PeriodOfWeek: return weekKey(date);
    case PeriodOfMonth: return monthKey(date);
    case PeriodOfSeason: return quarterKey(date);
    case PeriodOfYear: return yearKey(date);
    case PeriodOfDay10: return dayIndex / 10;
    case PeriodOfDay45: return dayIndex / 45;
    default: return date;
  }
}

// True when every bar of the day-based period `inner` lies within one bar of `outer`.
bool holds(int32_t outer, int32_t inner) {
  if (inner == PeriodOfDay) return outer != PeriodOfDay;
  if (inner == PeriodOfMonth) return outer == PeriodOfSeason || outer == PeriodOfYear;
  if (inner == PeriodOfSeason) return outer == PeriodOfYear;
  return false;
}

// Group numbers from keys: a bar starts a group when its key differs from the bar before.
template <class Key>
void groupsOf(size_t count, Key key, std::vector<int32_t>& group) {
  group.resize(count);
  int32_t g = -1;
  int64_t last = 0;
  for (size_t i = 0; i < count; ++i) {
    const int64_t k = key(i);
    if (i == 0 || k != last) ++g;
    last = k;
    group[i] = g;
  }
}

bool priced(const FormulaInput& in, size_t i) {
  return isValid(in.open[i]) && isValid(in.high[i]) && isValid(in.low[i]) && isValid(in.close[i]);
}

void resizeInput(FormulaInput& in, size_t n, bool dated) {
  for (std::vector<double>* v : {&in.open, &in.high, &in.low, &in.close, &in.volume, &in.amount}) v->resize(n);
  in.dates.resize(dated ? n : 0);
  in.times.resize(dated ? n : 0);
}

// The chain (each group complete) and the partial bars (each base bar's group up to it).
void buildBars(PeriodFrame& f) {
  const FormulaInput& b = *f.base;
  const size_t nb = b.close.size();
  const size_t m = nb == 0 ? 0 : size_t(f.group.back()) + 1;
  // Dates and times pass on only when the base carries them (none in a blind game).
  const bool dated = b.dates.size() == nb && b.times.size() == nb;
  resizeInput(f.chain, m, dated);
  resizeInput(f.partial, nb, dated);
  double open = noValue, high = noValue, low = noValue, close = noValue, volume = 0, amount = 0;
  bool started = false;
  size_t first = 0;
  for (size_t i = 0; i < nb; ++i) {
    if (i == 0 || f.group[i] != f.group[i - 1]) {
      open = high = low = close = noValue;
      volume = amount = 0;
      started = false;
      first = i;
    }
    if (isValid(b.volume[i])) volume += b.volume[i];
    if (isValid(b.amount[i])) amount += b.amount[i];
    if (priced(b, i)) {
      if (!started) {
        open = b.open[i], high = b.high[i], low = b.low[i];
        started = true;
      } else {
        high = std::max(high, b.high[i]);
        low = std::min(low, b.low[i]);
      }
      close = b.close[i];
    }
    FormulaInput& p = f.partial;
    p.open[i] = open, p.high[i] = high, p.low[i] = low, p.close[i] = close, p.volume[i] = volume, p.amount[i] = amount;
    if (dated) p.dates[i] = b.dates[first], p.times[i] = b.times[first];
    if (i + 1 == nb || f.group[i + 1] != f.group[i]) {
      const size_t g = size_t(f.group[i]);
      FormulaInput& c = f.chain;
      c.open[g] = open, c.high[g] = high, c.low[g] = low, c.close[g] = close, c.volume[g] = volume, c.amount[g] = amount;
      if (dated) c.dates[g] = b.dates[first], c.times[g] = b.times[first];
    }
  }
}

// The last base bar of each day-based run bar: the last base bar dated before the next run
// bar's first date, when it is not before the run bar's own first date; else -1.
void lastByDate(const std::vector<int32_t>& runDates, const std::vector<int32_t>& baseDates,
                std::vector<int32_t>& lastBase) {
  const size_t n = runDates.size();
  lastBase.assign(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const int32_t next = i + 1 < n ? runDates[i + 1] : INT_MAX;
    const auto from = std::lower_bound(baseDates.begin(), baseDates.end(), runDates[i]);
    const auto to = std::lower_bound(baseDates.begin(), baseDates.end(), next);
    if (to > from) lastBase[i] = int32_t(to - baseDates.begin()) - 1;
  }
}

// The last base bar within each minute run bar: same trading day and same slot of the run's
// minute size.
void lastBySlot(const std::vector<int32_t>& runDates, const std::vector<int32_t>& runTimes,
                const std::vector<int32_t>& baseDates, const std::vector<int32_t>& baseTimes, int size,
                std::vector<int32_t>& lastBase) {
  const size_t n = runDates.size(), nb = baseDates.size();
  lastBase.assign(n, -1);
  auto key = [size](int32_t date, int32_t time) { return int64_t(date) * 1000 + sessionSlot(time, size); };
  size_t b = 0;
  for (size_t i = 0; i < n; ++i) {
    const int64_t k = key(runDates[i], runTimes[i]);
    while (b < nb && key(baseDates[b], baseTimes[b]) <= k) ++b;
    if (b > 0 && key(baseDates[b - 1], baseTimes[b - 1]) == k) lastBase[i] = int32_t(b - 1);
  }
}

}  // namespace

bool buildPeriodFrame(const FormulaInput& input, const FormulaEnvironment& env, int32_t period, PeriodFrame& f,
                      std::string& error) {
  const size_t n = input.close.size();
  const int32_t own = env.period;
  const char* name = formulaPeriodName(period);
  if (own < 0 || own >= kFormulaPeriodCount) {
    error = strPrintf("这里的K线不知道自己的周期，不能引用 %s 周期的数据", name);
    return false;
  }
  if (period == own) {
    f.identity = true;
    return true;
  }
  const std::vector<int32_t>& dates = env.dates.size() == n ? env.dates : input.dates;
  const std::vector<int32_t>& times = env.times.size() == n ? env.times : input.times;
  if (dates.size() != n || (isMinute(own) && times.size() != n)) {
    error = strPrintf("这里的K线没有日期，不能引用 %s 周期的数据", name);
    return false;
  }
  // The bars of another period, with their dates; false leaves the frame without bars.
  auto other = [&](int32_t p) {
    if (!env.otherPeriods || !env.otherPeriods(p, f.other)) return false;
    const size_t count = f.other.bars.close.size();
    if (count == 0 || f.other.dates.size() != count || f.other.times.size() != count) return false;
    for (const std::vector<double>* v : {&f.other.bars.open, &f.other.bars.high, &f.other.bars.low,
                                         &f.other.bars.volume, &f.other.bars.amount})
      if (v->size() != count) return false;
    f.base = &f.other.bars;
    return true;
  };
  auto ownBars = [&] {
    f.base = &input;
    f.lastBase.resize(n);
    for (size_t i = 0; i < n; ++i) f.lastBase[i] = int32_t(i);
  };
  auto identityGroups = [&] {
    f.group.resize(f.base->close.size());
    for (size_t i = 0; i < f.group.size(); ++i) f.group[i] = int32_t(i);
  };

  if (isMinute(own)) {
    if (!isMinute(period)) {
      // The day in progress on a minute chart is the minutes shown so far: group the run's
      // own bars by their dates. 10-day and 45-day bars count daily bars, found by date.
      std::vector<int32_t> days;
      if (period == PeriodOfDay10 || period == PeriodOfDay45) {
        if (!other(PeriodOfDay)) {
          f.available = false;
          return true;
        }
        days = f.other.dates;
      }
      ownBars();
      groupsOf(n, [&](size_t i) {
        const int64_t index = std::lower_bound(days.begin(), days.end(), dates[i]) - days.begin();
        return dayKey(period, dates[i], index);
      }, f.group);
    } else if (minuteSize(period) >= minuteSize(own)) {
      ownBars();
      const int size = minuteSize(period);
      groupsOf(n, [&](size_t i) { return int64_t(dates[i]) * 1000 + sessionSlot(times[i], size); }, f.group);
    } else {
      if (!other(period)) {
        f.available = false;
        return true;
      }
      identityGroups();
      lastBySlot(dates, times, f.other.dates, f.other.times, minuteSize(own), f.lastBase);
    }
  } else if (!isMinute(period) && holds(period, own)) {
    ownBars();
    groupsOf(n, [&](size_t i) { return dayKey(period, dates[i], int64_t(i)); }, f.group);
  } else if (!isMinute(period)) {
    // A period that does not hold the run's bars (months under weekly bars, days under any
    // longer bar) is built from the daily bars.
    if (!other(PeriodOfDay)) {
      f.available = false;
      return true;
    }
    const std::vector<int32_t>& days = f.other.dates;
    groupsOf(days.size(), [&](size_t i) { return dayKey(period, days[i], int64_t(i)); }, f.group);
    lastByDate(dates, days, f.lastBase);
  } else {
    if (!other(period)) {
      f.available = false;
      return true;
    }
    identityGroups();
    lastByDate(dates, f.other.dates, f.lastBase);
  }
  buildBars(f);
  return true;
}

}  // namespace zor
