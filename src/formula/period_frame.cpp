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

// Day numbers as platform/calendar counts them (days since 1970-01-01, the month clamped to
// 1..12 and the day counted on from the month's first), in plain integer arithmetic.
int64_t dayNumberOf(int32_t date) {
  int64_t y = date / 10000;
  const int m = std::clamp(date / 100 % 100, 1, 12);
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;  // days before the month's first
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + date % 100 - 1 - 719468;
}

// Group numbers from keys: a bar starts a group when its key differs from the bar before.
template <class Key>
void groupsOf(size_t count, Key key, std::vector<int32_t>& group) {
  group.resize(count);
  int32_t g = -1;
  int64_t last = 0;
  for (size_t i = 0; i < count; ++i) {
    const int64_t k = key(i);
    g += i == 0 || k != last;
    last = k;
    group[i] = g;
  }
}

// The keys of a day-based period other than the week for bars in ascending order, by date and
// by index among the daily bars, computed only when the date changes (a minute chart has many
// bars a day).
struct DayKeys {
  int32_t period;
  int32_t lastDate = INT32_MIN;
  int64_t key = 0;

  int64_t operator()(int32_t date, int64_t dayIndex) {
    if (period == PeriodOfDay10) return dayIndex / 10;
    if (period == PeriodOfDay45) return dayIndex / 45;
    if (date == lastDate) return key;
    lastDate = date;
    const int32_t m = date / 100;
    switch (period) {
      case PeriodOfMonth: return key = int64_t(m / 100) * 12 + std::clamp(m % 100, 1, 12);
      case PeriodOfSeason: return key = int64_t(m / 100) * 4 + (std::clamp(m % 100, 1, 12) - 1) / 3;
      case PeriodOfYear: return key = m / 100;
      default: return key = date;
    }
  }
};

// Group numbers of bars in a day-based period, by their dates (ascending) and their index
// among the daily bars (`dayIndex`, read for the 10-day and 45-day bars only). Weeks take a
// loop of their own: a new group when a date leaves the last Monday's week.
template <class DayIndex>
void dayGroups(int32_t period, const std::vector<int32_t>& dates, DayIndex dayIndex, std::vector<int32_t>& group) {
  const size_t n = dates.size();
  group.resize(n);
  if (period != PeriodOfWeek) {
    DayKeys key{period};
    groupsOf(n, [&](size_t i) { return key(dates[i], dayIndex(i)); }, group);
    return;
  }
  // Weeks start on Mondays: a day's place in its week is its number (1970-01-01, day 0, was a
  // Thursday) plus 3, modulo 7, counted on day numbers shifted by a multiple of 7 to stay
  // positive. A bar starts a group when its day leaves the last group's week, on either side;
  // the week's first and next Monday are computed only then (every few bars, in the
  // five-day pattern of the trading weeks, which the processor learns).
  constexpr int64_t kShift = int64_t(7) << 40;
  int32_t g = -1, monthBase = INT32_MIN;
  int64_t monthNumber = 0;
  int64_t weekStart = 0, weekEnd = 0;  // no week: the first bar starts group 0
  int32_t* out = group.data();
  for (size_t i = 0; i < n; ++i) {
    const int32_t date = dates[i];
    if (date <= monthBase || date > monthBase + 31) {
      const int32_t base = date - date % 100;
      const int32_t month = monthBase / 100 % 100, year = monthBase / 10000;
      const int32_t next = month == 12 ? (year + 1) * 10000 + 100 : monthBase + 100;
      if (base == next && month >= 1 && month <= 12 && date % 100 >= 1) {
        // The month after the last: its day 0 is the last one's last day.
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        monthNumber += kDays[month - 1] + (month == 2 && leap ? 1 : 0);
      } else {
        monthNumber = dayNumberOf(base + 1) - 1;
      }
      monthBase = base;
    }
    const int64_t day = monthNumber + (date - monthBase) + kShift;
    if (day >= weekEnd || day < weekStart) {
      ++g;
      weekStart = day - (day + 3) % 7;
      weekEnd = weekStart + 7;
    }
    out[i] = g;
  }
}

// True when every bar of the day-based period `inner` lies within one bar of `outer`.
bool holds(int32_t outer, int32_t inner) {
  if (inner == PeriodOfDay) return outer != PeriodOfDay;
  if (inner == PeriodOfMonth) return outer == PeriodOfSeason || outer == PeriodOfYear;
  if (inner == PeriodOfSeason) return outer == PeriodOfYear;
  return false;
}


// Every element is written afterwards: the series come from the run memory of the thread,
// without being cleared.
void takeSeries(std::vector<double>& v, size_t n) {
  giveDoubles(std::move(v));
  v = takeDoubles(n);
}

// The dates (the group's first bar's) and the sizes of the chain and the partial bars; the
// price series are built when a program first reads them (PeriodFrame::ensure).
void prepareBars(PeriodFrame& f) {
  const FormulaInput& b = *f.base;
  const size_t nb = b.close.size();
  const size_t m = nb == 0 ? 0 : size_t(f.group.back()) + 1;
  // The closes give the sizes; every series takes its memory when it is built (ensure).
  takeSeries(f.chain.close, m);
  takeSeries(f.partial.close, nb);
  // Prices are some bar's prices, sums are kept finite (ensure): as finite as the base.
  f.chain.finite = f.partial.finite = b.finite;
  f.built = 0;
  // Each group's first bar: written from the last bar back, the first write of a group is
  // its last (no branch on the group's end).
  f.starts.resize(m + 1);
  int32_t* starts = f.starts.data();
  const int32_t* group = f.group.data();
  for (size_t i = nb; i-- > 0;) starts[group[i]] = int32_t(i);
  starts[m] = int32_t(nb);
}

// Each bar's date and time: its group's first bar's. Only when the base carries them (none in
// a blind game).
void datesOfGroups(PeriodFrame& f) {
  const FormulaInput& b = *f.base;
  const size_t nb = b.close.size();
  const size_t m = f.chain.close.size();
  if (b.dates.size() != nb || b.times.size() != nb) return;
  f.chain.dates.resize(m), f.chain.times.resize(m), f.partial.dates.resize(nb), f.partial.times.resize(nb);
  const int32_t* g = f.group.data();
  const int32_t *dates = b.dates.data(), *times = b.times.data();
  int32_t *pd = f.partial.dates.data(), *pt = f.partial.times.data(), *cd = f.chain.dates.data(), *ct = f.chain.times.data();
  size_t first = 0;
  for (size_t i = 0; i < nb; ++i) {
    if (i > 0 && g[i] != g[i - 1]) first = i;
    pd[i] = cd[g[i]] = dates[first];
    pt[i] = ct[g[i]] = times[first];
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

PeriodFrame::~PeriodFrame() {
  for (FormulaInput* in : {&chain, &partial})
    for (std::vector<double>* v : {&in->open, &in->high, &in->low, &in->close, &in->volume, &in->amount})
      giveDoubles(std::move(*v));
}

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
    f.ownLast = true;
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
      int32_t lastDate = INT32_MIN;
      int64_t index = 0;
      dayGroups(period, dates, [&](size_t i) {
        if (dates[i] != lastDate) {
          lastDate = dates[i];
          index = std::lower_bound(days.begin(), days.end(), lastDate) - days.begin();
        }
        return index;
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
    dayGroups(period, dates, [](size_t i) { return int64_t(i); }, f.group);
  } else if (!isMinute(period)) {
    // A period that does not hold the run's bars (months under weekly bars, days under any
    // longer bar) is built from the daily bars.
    if (!other(PeriodOfDay)) {
      f.available = false;
      return true;
    }
    const std::vector<int32_t>& days = f.other.dates;
    dayGroups(period, days, [](size_t i) { return int64_t(i); }, f.group);
    lastByDate(dates, days, f.lastBase);
  } else {
    if (!other(period)) {
      f.available = false;
      return true;
    }
    identityGroups();
    lastByDate(dates, f.other.dates, f.lastBase);
  }
  prepareBars(f);
  return true;
}

// One series of the chain and the partial bars, running over each group: the first priced
// open, the highest high and lowest low of the priced bars, the last priced close, the sums of
// all valid volumes and amounts. The chain's value of a group is the partial value at its
// last bar (later bars of the group write over earlier ones).
namespace {

// One series over the base bars, group by group: `step` folds a bar's value into the running
// value of its group, which starts at `start`; the chain takes each group's last value.
template <class Step>
void runGroups(const double* x, const std::vector<int32_t>& group, double start, double* out, double* chain,
               Step step) {
  // One loop without a branch at the groups' ends (they come every few bars); the chain's
  // value is written at every bar, the group's last write standing.
  const int32_t* g = group.data();
  const size_t nb = group.size();
  double acc = start;
  int32_t last = -1;
  for (size_t i = 0; i < nb; ++i) {
    acc = g[i] != last ? start : acc;
    last = g[i];
    acc = step(acc, x[i], int32_t(i));
    out[i] = acc;
    chain[last] = acc;
  }
}

}  // namespace

void PeriodFrame::ensure(uint8_t series) {
  series &= uint8_t(~built);
  if (!series) return;
  const FormulaInput& b = *base;
  const size_t nb = b.close.size();
  if ((series & 0x0F) && !pricesKnown) {
    // Usually every bar is priced: a scan that compiles to vector compares tells (of the closes
    // alone where the base's prices are all present or all missing).
    allPriced = !anyNonFinite(b.close.data(), int(nb)) &&
                (b.finite || (!anyNonFinite(b.open.data(), int(nb)) && !anyNonFinite(b.high.data(), int(nb)) &&
                              !anyNonFinite(b.low.data(), int(nb))));
    if (!allPriced) {
      priced.resize(nb);
      for (size_t i = 0; i < nb; ++i)
        priced[i] = char(isValid(b.open[i]) & isValid(b.high[i]) & isValid(b.low[i]) & isValid(b.close[i]));
    }
    pricesKnown = true;
  }
  const size_t m = chain.close.size();
  for (int which = InOpen; which <= InAmount; ++which) {
    if (!(series >> which & 1) || which == InClose) continue;
    std::vector<double>* c[6] = {&chain.open, &chain.high, &chain.low, &chain.close, &chain.volume, &chain.amount};
    std::vector<double>* p[6] = {&partial.open, &partial.high, &partial.low, &partial.close, &partial.volume, &partial.amount};
    takeSeries(*c[which], m);
    takeSeries(*p[which], nb);
  }
  const char* ok = priced.data();
  if (allPriced && (series & (1 << InClose))) {
    // A bar's close is its group's close so far.
    std::copy(b.close.begin(), b.close.end(), partial.close.begin());
    const double* x = b.close.data();
    double* c = chain.close.data();
    for (size_t i = 0; i < nb; ++i) c[group[i]] = x[i];
    series &= uint8_t(~(1 << InClose));
    built |= 1 << InClose;
  }
  if (allPriced) {
    // Every bar sets the group's prices.
    auto first = [](double acc, double v, int32_t) { return isValid(acc) ? acc : v; };
    auto highest = [](double acc, double v, int32_t) { return isValid(acc) && acc > v ? acc : v; };
    auto lowest = [](double acc, double v, int32_t) { return isValid(acc) && acc < v ? acc : v; };
    auto last = [](double, double v, int32_t) { return v; };
    if (series & (1 << InOpen)) runGroups(b.open.data(), group, noValue, partial.open.data(), chain.open.data(), first);
    if (series & (1 << InHigh)) runGroups(b.high.data(), group, noValue, partial.high.data(), chain.high.data(), highest);
    if (series & (1 << InLow)) runGroups(b.low.data(), group, noValue, partial.low.data(), chain.low.data(), lowest);
    if (series & (1 << InClose)) runGroups(b.close.data(), group, noValue, partial.close.data(), chain.close.data(), last);
  } else {
    auto first = [ok](double acc, double v, int32_t i) { return ok[i] && !isValid(acc) ? v : acc; };
    auto highest = [ok](double acc, double v, int32_t i) { return ok[i] ? (isValid(acc) ? std::max(acc, v) : v) : acc; };
    auto lowest = [ok](double acc, double v, int32_t i) { return ok[i] ? (isValid(acc) ? std::min(acc, v) : v) : acc; };
    auto last = [ok](double acc, double v, int32_t i) { return ok[i] ? v : acc; };
    if (series & (1 << InOpen)) runGroups(b.open.data(), group, noValue, partial.open.data(), chain.open.data(), first);
    if (series & (1 << InHigh)) runGroups(b.high.data(), group, noValue, partial.high.data(), chain.high.data(), highest);
    if (series & (1 << InLow)) runGroups(b.low.data(), group, noValue, partial.low.data(), chain.low.data(), lowest);
    if (series & (1 << InClose)) runGroups(b.close.data(), group, noValue, partial.close.data(), chain.close.data(), last);
  }
  // A sum past the largest double is no value (the frame's bars stay finite or noValue).
  auto sum = [](double acc, double v, int32_t) { return isValid(v) ? cleanValue(acc + v) : acc; };
  if (series & (1 << InVolume)) runGroups(b.volume.data(), group, 0.0, partial.volume.data(), chain.volume.data(), sum);
  if (series & (1 << InAmount)) runGroups(b.amount.data(), group, 0.0, partial.amount.data(), chain.amount.data(), sum);
  if (series & kFrameDates) datesOfGroups(*this);
  built |= series;
}


}  // namespace zor
