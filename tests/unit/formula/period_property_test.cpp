// Properties of references to other periods:
//  - at every bar, EXPR#PERIOD is EXPR run over that period's bars as they stood at the bar
//    (the longer bar in progress made of the bars up to it), for every function of the
//    library: the one-pass evaluation and the run over each prefix agree;
//  - prefix invariance: a value at bar i does not change when the bars after i are removed,
//    for random formulas with references, on daily and on weekly bars.
#include <functional>
#include <random>

#include "formula/library.h"
#include "formula_test_support.h"

namespace zor::test {
namespace {

// Calendar keys of the longer periods of daily bars, by bar index and date.
using PeriodKey = std::function<int64_t(size_t, int32_t)>;

int64_t dayNumberOf(int32_t date) {
  // Days since 2000-01-01 for dates of this century (enough for grouping weeks).
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int y = date / 10000 - 2000, m = date / 100 % 100, d = date % 100;
  return int64_t(y) * 365 + (y + 3) / 4 + kBefore[m - 1] + (m > 2 && y % 4 == 0 ? 1 : 0) + d - 1;
}
// 2000-01-01 was a Saturday: Monday-based week numbers.
int64_t weekKey(int32_t date) { return (dayNumberOf(date) + 5) / 7; }

struct Period {
  const char* name;
  PeriodKey key;
};
const Period kPeriods[] = {
    {"WEEK", [](size_t, int32_t d) { return weekKey(d); }},
    {"MONTH", [](size_t, int32_t d) { return int64_t(d / 100); }},
    {"SEASON", [](size_t, int32_t d) { return int64_t(d / 10000 * 4 + (d / 100 % 100 - 1) / 3); }},
    {"DAY10", [](size_t i, int32_t) { return int64_t(i / 10); }},
};

// The longer bars of `in`'s first `count` bars, as the charts build them.
FormulaInput aggregate(const FormulaInput& in, size_t count, const PeriodKey& key) {
  FormulaInput out;
  for (size_t i = 0; i < count; ++i) {
    if (i == 0 || key(i, in.dates[i]) != key(i - 1, in.dates[i - 1])) {
      for (auto* v : {&out.open, &out.high, &out.low, &out.close}) v->push_back(NA);
      out.volume.push_back(0);
      out.amount.push_back(0);
      out.dates.push_back(in.dates[i]);
      out.times.push_back(0);
    }
    out.volume.back() += in.volume[i];
    out.amount.back() += in.amount[i];
    if (!valid(in.close[i])) continue;
    if (!valid(out.open.back())) {
      out.open.back() = in.open[i], out.high.back() = in.high[i], out.low.back() = in.low[i];
    } else {
      out.high.back() = std::max(out.high.back(), in.high[i]);
      out.low.back() = std::min(out.low.back(), in.low[i]);
    }
    out.close.back() = in.close[i];
  }
  return out;
}

// One formula per way the one-pass evaluation finds a value, and the functions that make it
// run over each prefix instead.
const char* const kExpressions[] = {
    "C", "(H+L)/2-O", "ABS(C-O)*SIGN(C-O)", "IF(C>O,H,L)", "IFN(C>O,H,L)", "MAX(C,O)-MIN(H,L)",
    "EMA(C,3)", "SMA(C,4,1)", "XMA(C,3)", "MEMA(C,3)", "TMA(C,0.3,0.6)", "AMA(C,0.4)", "DMA(C,V/1E6)",
    "EMA(EMA(C,3),3)", "MA(C,3)", "MA(C,40)", "MA(C,BARSLAST(C>O)+1)", "SUM(V,3)", "SUM(V,0)",
    "SUM(V,BARSCOUNT(C))", "COUNT(C>O,3)", "EVERY(C>O,2)", "EXIST(C<O,3)", "COUNT(C>O,0)",
    "HHV(H,3)", "LLV(L,0)", "HHVBARS(H,4)", "LLVBARS(L,BARSLAST(C<O)+1)", "REF(C,1)", "REF(C,0)",
    "REF(C,BARSLAST(C>O))", "BARSLAST(C>REF(C,1))", "BARSSINCE(C>O)", "BARSLASTCOUNT(C>O)",
    "CROSS(C,MA(C,3))", "VALUEWHEN(C>O,H)", "FILTER(C>O,2)", "BARSCOUNT(C)", "BARSCOUNT(REF(C,3))",
    "DYNAINFO(3)", "DYNAINFO(4)", "DYNAINFO(6)", "DYNAINFO(8)", "SAR(10,2,20)", "SARTURN(10,2,20)",
    "TOPRANGE(C)", "LOWRANGE(C)", "EXISTR(C>O,3,1)", "EXISTR(C>O,0,0)", "STD(C,3)", "STDP(C,4)", "VAR(C,3)",
    "AVEDEV(C,3)", "DEVSQ(C,3)", "WMA(C,3)", "COVAR(C,V,3)", "RELATE(C,V,3)", "SLOPE(C,3)", "FORCAST(C,4)",
    "UPNDAY(C,2)", "DOWNNDAY(C,2)", "NDAY(C,O,2)", "LONGCROSS(C,MA(C,3),2)", "SUMBARS(V,150000)",
    "KDJ.K", "MACD.DEA", "RSI.RSI1", "DMI.ADXR", "ZTPRICE(REF(C,1),0.1)",
    // values that depend on later bars: each prefix is run
    "ZIG(3,5)", "PEAK(1,5,1)", "CONST(C)", "TOTALBARSCOUNT", "ISLASTBAR", "REF(C,-1)", "REFX(C,1)",
    "BACKSET(C>O,2)", "EMA(C,BARSCOUNT(C))", "MA(ZIG(3,5),2)",
};

TEST(PeriodProperty, EachBarReadsThePeriodAsItStoodThen) {
  const FormulaInput in = tradingDays(130, 4242, true);
  const size_t n = in.close.size();
  for (const Period& p : kPeriods) {
    // The longer bars as each bar saw them, and the group each bar is in.
    std::vector<FormulaInput> seen(n);
    for (size_t i = 0; i < n; ++i) seen[i] = aggregate(in, i + 1, p.key);
    for (const char* e : kExpressions) {
      const std::string text = std::string("X:(") + e + ")#" + p.name + ";";
      RunResult r = runIn(text, in, dailyEnvironment());
      ASSERT_TRUE(r.ok) << text << ": " << r.error;
      for (size_t i = 0; i < n; ++i) {
        RunResult then = runIn(std::string("X:") + e + ";", seen[i], FormulaEnvironment());
        ASSERT_TRUE(then.ok) << e << ": " << then.error;
        const double want = then.line(0).back();
        ASSERT_TRUE(sameValue(r.line(0)[i], want)) << text << " at bar " << i << ": " << r.line(0)[i] << " want " << want;
      }
    }
  }
}

// A random expression of depth up to `depth`; at most one part of it in another period.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  std::string formula(bool weekly) {
    periods_ = weekly ? std::vector<std::string>{"MONTH", "DAY", "WEEK"}
                      : std::vector<std::string>{"WEEK", "MONTH", "SEASON", "YEAR", "DAY10", "DAY45", "DAY"};
    used_ = false;
    std::string text = "A:=" + expr(3) + ";\nX:" + expr(3) + ";\nY:A+" + expr(2) + ";\n";
    if (!used_) text += "Z:" + wrap("C") + ";\n";
    return text;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string period() { return periods_[size_t(pick(int(periods_.size())))]; }
  std::string wrap(const std::string& e) {
    used_ = true;
    return "(" + e + ")#" + period();
  }
  std::string leaf() {
    static const char* const kLeaves[] = {"C", "O", "H", "L", "V/1E5", "3", "KDJ.K", "MACD.DIF", "RSI.RSI2", "A"};
    const char* l = kLeaves[pick(10)];
    return std::string(l) == "A" ? "C" : l;
  }
  std::string expr(int depth) {
    if (depth == 0) return leaf();
    std::string e = node(depth);
    // Some parts in another period, none inside another such part.
    if (!inPeriod_ && pick(4) == 0) {
      inPeriod_ = true;
      e = wrap(node(depth));
      inPeriod_ = false;
    }
    return e;
  }
  std::string node(int depth) {
    const std::string a = expr(depth - 1), b = expr(depth - 1);
    const std::string n = std::to_string(2 + pick(5));
    switch (pick(16)) {
      case 0: return "MA(" + a + "," + n + ")";
      case 1: return "EMA(" + a + "," + n + ")";
      case 2: return "SMA(" + a + "," + n + ",1)";
      case 3: return "REF(" + a + "," + std::to_string(pick(3)) + ")";
      case 4: return "HHV(" + a + "," + n + ")";
      case 5: return "LLV(" + a + ",0)";
      case 6: return "SUM(" + a + "," + std::to_string(pick(4)) + ")";
      case 7: return "STD(" + a + "," + n + ")";
      case 8: return "BARSLAST(" + a + ">" + b + ")";
      case 9: return "COUNT(" + a + ">" + b + "," + n + ")";
      case 10: return "IF(" + a + ">" + b + "," + a + "," + b + ")";
      case 11: return "CROSS(" + a + "," + b + ")";
      case 12: return "VALUEWHEN(" + a + ">" + b + "," + a + ")";
      case 13: return "(" + a + "-" + b + ")";
      case 14: return "(" + a + "*" + b + ")";
      default: return "HHVBARS(" + a + "," + n + ")";
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> periods_;
  bool used_ = false, inPeriod_ = false;
};

// Runs `text` over `bars` of `period`; `days` are the daily bars the run may read for periods
// that do not hold its bars.
RunResult runOver(const std::string& text, const FormulaInput& bars, int32_t period, const FormulaInput& days) {
  FormulaEnvironment env;
  env.period = period;
  env.otherPeriods = [&days](int32_t p, PeriodSeries& out) {
    if (p != PeriodOfDay) return false;
    out.bars = days;
    out.dates = days.dates;
    out.times = days.times;
    return true;
  };
  return runIn(text, bars, env);
}

TEST(PeriodProperty, ValuesNeverChangeWhenLaterBarsAreRemoved) {
  const FormulaInput days = tradingDays(240, 99, true);
  const PeriodKey week = kPeriods[0].key;
  const FormulaInput weeks = aggregate(days, days.close.size(), week);
  Generator generator(2024);
  std::mt19937 rng(7);
  for (int k = 0; k < 40; ++k) {
    const bool weekly = k % 2 == 1;
    const std::string text = generator.formula(weekly);
    const FormulaInput& bars = weekly ? weeks : days;
    RunResult full = runOver(text, bars, weekly ? PeriodOfWeek : PeriodOfDay, days);
    ASSERT_TRUE(full.ok) << text << full.error;
    const size_t n = bars.close.size();
    for (int c = 0; c < 12; ++c) {
      const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
      // The bars up to i: on weekly bars, the days up to the end of week i.
      size_t dayCount = i + 1;
      if (weekly) {
        dayCount = 0;
        for (size_t g = 0; dayCount < days.close.size(); ++dayCount) {
          if (dayCount > 0 && week(dayCount, days.dates[dayCount]) != week(dayCount - 1, days.dates[dayCount - 1])) ++g;
          if (g > i) break;
        }
      }
      const FormulaInput cutDays = firstBarsOf(days, dayCount);
      const FormulaInput cutBars = weekly ? aggregate(cutDays, dayCount, week) : cutDays;
      ASSERT_EQ(cutBars.close.size(), i + 1);
      RunResult part = runOver(text, cutBars, weekly ? PeriodOfWeek : PeriodOfDay, cutDays);
      ASSERT_TRUE(part.ok) << text << part.error;
      for (size_t line = 0; line < full.lines.size(); ++line)
        EXPECT_TRUE(sameValue(part.line(line)[i], full.line(line)[i]))
            << text << "line " << line << " bar " << i << ": " << part.line(line)[i] << " != " << full.line(line)[i];
    }
  }
}

}  // namespace
}  // namespace zor::test
