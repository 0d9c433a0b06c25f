// References to other periods (CLOSE#WEEK) and to other formulas' lines (KDJ.K): the values a
// daily chart reads from its weeks, months and other formulas, and the compile messages of
// references that cannot be resolved.
#include <chrono>
#include <functional>
#include <map>

#include "formula/builtin_formulas.h"
#include "platform/text.h"
#include "formula_test_support.h"

namespace zor::test {
namespace {

using namespace std::chrono;

int weekdayOf(int32_t date) {
  const sys_days day{year{date / 10000} / month{unsigned(date / 100 % 100)} / unsigned(date % 100)};
  return int(weekday{day}.c_encoding());  // 0 Sunday .. 6 Saturday
}
// A key equal for dates of one calendar week (its Monday's day number).
int64_t weekOf(int32_t date) {
  const sys_days day{year{date / 10000} / month{unsigned(date / 100 % 100)} / unsigned(date % 100)};
  return int64_t(day.time_since_epoch().count()) - (weekdayOf(date) + 6) % 7;
}
int64_t monthOf(int32_t date) { return date / 100; }

// The bars of a longer period made of `in`'s first `count` bars, grouped by `key` of the date:
// as the chart builds them (prices from priced bars only, volume and amount from all).
FormulaInput aggregate(const FormulaInput& in, size_t count, const std::function<int64_t(int32_t)>& key) {
  FormulaInput out;
  for (size_t i = 0; i < count; ++i) {
    const bool fresh = i == 0 || key(in.dates[i]) != key(in.dates[i - 1]);
    if (fresh) {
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

FormulaEnvironment daily() { return dailyEnvironment(); }

// The bar on `weekday` (1 Monday .. 5 Friday) of the sixth week that has all five days.
int barOnWeekday(const FormulaInput& in, int weekday) {
  int weeks = 0;
  for (size_t i = 0; i + 4 < in.dates.size(); ++i) {
    if (weekdayOf(in.dates[i]) != 1 || weekOf(in.dates[i + 4]) != weekOf(in.dates[i])) continue;
    if (++weeks == 6) return int(i) + weekday - 1;
  }
  return -1;
}

TEST(PeriodReferences, AWeekInProgressOnADailyChart) {
  const FormulaInput in = tradingDays(160, 77);
  const int wed = barOnWeekday(in, 3), fri = barOnWeekday(in, 5), mon = wed - 2;
  ASSERT_GT(mon, 10);
  // The 5-week average on a Friday: the closes of the four weeks before and this Friday's.
  std::vector<double> weekCloses;
  for (int i = 0; i <= fri; ++i)
    if (i == fri || weekOf(in.dates[size_t(i)]) != weekOf(in.dates[size_t(i) + 1])) weekCloses.push_back(in.close[size_t(i)]);
  ASSERT_GE(weekCloses.size(), 5u);
  double ma5 = 0;
  for (size_t k = weekCloses.size() - 5; k < weekCloses.size(); ++k) ma5 += weekCloses[k] / 5;
  struct {
    const char* text;
    int bar;
    double want;
  } cases[] = {
      {"X:CLOSE#WEEK;", wed, in.close[size_t(wed)]},  // Wednesday's close, not Friday's
      {"X:C#week;", wed, in.close[size_t(wed)]},
      {"X:C＃WEEK;", wed, in.close[size_t(wed)]},
      {"X:HIGH#WEEK;", wed, std::max({in.high[size_t(mon)], in.high[size_t(mon) + 1], in.high[size_t(wed)]})},
      {"X:LOW#WEEK;", wed, std::min({in.low[size_t(mon)], in.low[size_t(mon) + 1], in.low[size_t(wed)]})},
      {"X:OPEN#WEEK;", wed, in.open[size_t(mon)]},
      {"X:VOL#WEEK;", wed, in.volume[size_t(mon)] + in.volume[size_t(mon) + 1] + in.volume[size_t(wed)]},
      {"X:MA(CLOSE,5)#WEEK;", fri, ma5},
      {"M5:=MA(C,5); X:M5#WEEK;", fri, ma5},
      {"X:CLOSE#DAY;", wed, in.close[size_t(wed)]},
      {"X:C#MONTH-C;", wed, 0},
  };
  for (const auto& c : cases) {
    RunResult r = runIn(c.text, in, daily());
    ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
    EXPECT_TRUE(sameValue(r.line(0)[size_t(c.bar)], c.want, 1e-12)) << c.text << " got " << r.line(0)[size_t(c.bar)];
  }
}

// A week's value on its last day and on the last bar is the weekly chart's; so are months,
// quarters and years, and other formulas' lines.
TEST(PeriodReferences, TheLastBarOfEachPeriodIsThatPeriodsChart) {
  const FormulaInput in = tradingDays(400, 91, true);
  struct {
    const char* period;
    std::function<int64_t(int32_t)> key;
  } periods[] = {
      {"WEEK", weekOf},
      {"MONTH", monthOf},
      {"SEASON", [](int32_t d) { return int64_t(d / 10000 * 4 + (d / 100 % 100 - 1) / 3); }},
      {"YEAR", [](int32_t d) { return int64_t(d / 10000); }},
  };
  const char* formulas[] = {"MA(C,5)", "MACD.DIF", "MACD.MACD", "KDJ.J", "RSI.RSI2", "BOLL.UB", "DMI.ADX", "OBV.OBV",
                            "SAR.SAR", "(HHV(H,4)-LLV(L,4))", "SUM(V,0)", "BARSLAST(C>O)"};
  for (const auto& p : periods) {
    const FormulaInput bars = aggregate(in, in.close.size(), p.key);
    for (const char* f : formulas) {
      const std::string text = std::string("X:") + f + "#" + p.period + ";";
      RunResult onDays = runIn(text, in, daily());
      RunResult onBars = runIn(std::string("X:") + f + ";", bars, FormulaEnvironment());
      ASSERT_TRUE(onDays.ok && onBars.ok) << text << ": " << onDays.error << onBars.error;
      size_t g = 0;
      for (size_t i = 0; i < in.close.size(); ++i) {
        const bool last = i + 1 == in.close.size() || p.key(in.dates[i]) != p.key(in.dates[i + 1]);
        if (!last) continue;
        // The longer chart's first SAR is set by its second bar's close, which the first
        // period's last day has not seen yet: there the day reads the first bar's low.
        const bool sarStart = g == 0 && std::string(f) == "SAR.SAR";
        if (!sarStart)
          EXPECT_TRUE(sameValue(onDays.line(0)[i], onBars.line(0)[g])) << text << " day " << i << " bar " << g;
        else
          EXPECT_EQ(onDays.line(0)[i], bars.low[0]) << text;
        ++g;
      }
      EXPECT_EQ(g, bars.close.size()) << text;
    }
  }
}

TEST(FormulaReferences, LinesOfOtherFormulasOnTheSameBars) {
  const FormulaInput in = tradingDays(300, 5, true);
  struct {
    const char* text;
    const char* formula;
    size_t line;
  } cases[] = {
      {"X:KDJ.K;", "KDJ", 0}, {"X:kdj.d;", "KDJ", 1},   {"X:MACD.DIF;", "MACD", 0}, {"X:MACD.MACD;", "MACD", 2},
      {"X:唐奇安.UPPER;", "唐奇安", 0}, {"X:BOLL.LB;", "BOLL", 2}, {"X:VOL.MV5;", "VOL", 1},
  };
  for (const auto& c : cases) {
    const FormulaDef* def = findBuiltinFormula(c.formula);
    ASSERT_NE(def, nullptr);
    std::vector<OutputLine> lines;
    std::vector<DrawingItem> drawings;
    std::string error;
    ASSERT_TRUE(compileAndRunFormula(*def, in, lines, drawings, error)) << error;
    RunResult r = runIn(c.text, in, daily());
    ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
    EXPECT_TRUE(seriesNear(r.line(0), lines[c.line].values, 0)) << c.text;
  }
  // A user formula hides the built-in of its name, with its current parameters.
  FormulaDef mine;
  mine.name = "kdj";
  mine.source = "K:MA(C,N);";
  mine.params = {{"N", 1, 100, 3}};
  FormulaScope scope;
  scope.lookup = [&](std::string_view name) { return equalsIgnoreCase(name, "KDJ") ? &mine : findBuiltinFormula(name); };
  RunResult r = runIn("X:KDJ.K+MACD.DIF*0;", in, daily(), scope);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(seriesNear(r.line(0), runLine("X:MA(C,3)+(EMA(C,12)-EMA(C,26))*0;", in)));
}

TEST(PeriodReferences, ShorterAndUnnestedPeriodsFromTheirOwnBars) {
  // A weekly chart reads days and months through the daily bars under it.
  const FormulaInput days = tradingDays(200, 33);
  const FormulaInput weeks = aggregate(days, days.close.size(), weekOf);
  FormulaEnvironment env;
  env.period = PeriodOfWeek;
  env.otherPeriods = [&](int32_t period, PeriodSeries& out) {
    if (period != PeriodOfDay) return false;
    out.bars = days;
    out.dates = days.dates;
    out.times = days.times;
    return true;
  };
  RunResult day = runIn("X:MA(C,3)#DAY;", weeks, env);
  RunResult month = runIn("X:HIGH#MONTH;", weeks, env);
  const Series ma3 = runLine("X:MA(C,3);", days);
  ASSERT_TRUE(day.ok && month.ok) << day.error << month.error;
  size_t w = 0;
  for (size_t i = 0; i < days.close.size(); ++i) {
    if (i + 1 < days.close.size() && weekOf(days.dates[i + 1]) == weekOf(days.dates[i])) continue;
    // The week's last day: the daily value there, and the month's high up to it.
    EXPECT_TRUE(sameValue(day.line(0)[w], ma3[i])) << "week " << w;
    double high = days.high[i];
    for (size_t k = i; k-- > 0 && monthOf(days.dates[k]) == monthOf(days.dates[i]);) high = std::max(high, days.high[k]);
    EXPECT_EQ(month.line(0)[w], high) << "week " << w;
    ++w;
  }
  EXPECT_EQ(w, weeks.close.size());
  // Without the daily bars there is nothing to read: no value, no error.
  env.otherPeriods = nullptr;
  RunResult none = runIn("X:C#DAY+C#MONTH;", weeks, env);
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_TRUE(seriesNear(none.line(0), Series(weeks.close.size(), NA)));
}

TEST(PeriodReferences, CompileMessagesWithPositions) {
  FormulaDef a, b, w;
  a.name = "A";
  a.source = "X:B.Y;";
  b.name = "B";
  b.source = "Y:A.X#WEEK;";
  w.name = "W";
  w.source = "Y:C#WEEK;";
  FormulaScope scope;
  scope.lookup = [&](std::string_view name) -> const FormulaDef* {
    for (const FormulaDef* d : {&a, &b, &w})
      if (equalsIgnoreCase(name, d->name)) return d;
    return findBuiltinFormula(name);
  };
  const std::string periods = "可用的周期：MIN1、MIN5、MIN15、MIN30、MIN60、DAY、WEEK、MONTH、SEASON、YEAR、DAY10、DAY45";
  struct {
    const char* text;
    const char* self;
    std::string message;
    int64_t position;
  } cases[] = {
      {"X:C#WEEKS;", "", "未知的周期 'WEEKS'（位置 4），" + periods, 4},
      {"X:C#;", "", "'#' 后面应为周期名（位置 4），" + periods, 4},
      {"X:C#WEEK#MONTH;", "", "一个表达式只能引用一个周期：位置 8 处的 '#' 多余", 8},
      {"X:(C#WEEK+1)#MONTH;", "", "周期引用里不能再引用其他周期（位置 4）", 4},
      {"W:=C#WEEK; X:W#MONTH;", "", "周期引用里不能再引用其他周期（MONTH 周期引用用到的 W）（位置 4）", 4},
      {"X:DRAWTEXT(C>O,L,'a')#WEEK;", "", "周期引用里不能画图（DRAWTEXT）（位置 2）", 2},
      {"X:FOO.K;", "", "找不到公式 'FOO'（FOO.K 引用的公式不存在）（位置 2）", 2},
      {"X:KDJ.Q;", "", "公式 KDJ 没有输出线 'Q'（它的输出线有：K、D、J）（位置 2）", 2},
      {"X:A.X;", "A", "公式不能引用它自己：A.X（位置 2）", 2},
      {"X:C+A.X#WEEK;", "A", "公式不能引用它自己：A.X（位置 4）", 4},
      {"Z:C+B.Y;", "A", "公式循环引用：A → B → A（位置 4）", 4},
      {"Z:A.X;", "", "公式循环引用：A → B → A（位置 2）", 2},
      {"X:W.Y#MONTH;", "", "公式 W 本身引用了其他周期，不能再按周期引用（位置 2）", 2},
      {"A.B:C;", "", "语句名 A.B 不能含有 '.'（位置 0）", 0},
  };
  for (const auto& c : cases) {
    scope.self = c.self;
    CompiledFormula compiled;
    FormulaError error;
    EXPECT_FALSE(compileFormula(c.text, {}, scope, compiled, error)) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
    EXPECT_EQ(error.position, c.position) << c.text;
  }
  // A run without a known period of its bars, or without their dates, refuses other periods.
  FormulaInput in = tradingDays(20);
  RunResult r = runIn("X:C#WEEK;", in, FormulaEnvironment());
  EXPECT_EQ(r.error, "这里的K线不知道自己的周期，不能引用 WEEK 周期的数据");
  in.dates.clear();
  r = runIn("X:C#WEEK;", in, daily());
  EXPECT_EQ(r.error, "这里的K线没有日期，不能引用 WEEK 周期的数据");
  EXPECT_TRUE(runIn("X:C#DAY;", in, daily()).ok);  // the chart's own period needs no dates
}

// What a formula's cached results depend on: the formulas it refers to, as they are now.
TEST(FormulaReferences, KeyFollowsTheReferencedFormulas) {
  FormulaDef mine;
  mine.name = "MINE";
  mine.source = "K:MA(C,N);";
  mine.params = {{"N", 1, 100, 3}};
  FormulaScope scope;
  scope.lookup = [&](std::string_view name) { return equalsIgnoreCase(name, "MINE") ? &mine : findBuiltinFormula(name); };
  EXPECT_EQ(formulaReferenceKey("X:MA(C,5);", scope), "");
  const std::string key = formulaReferenceKey("X:MINE.K+mine.K#WEEK+KDJ.K;", scope);
  EXPECT_NE(key, "");
  mine.params[0].defaultValue = 4;
  EXPECT_NE(formulaReferenceKey("X:MINE.K+mine.K#WEEK+KDJ.K;", scope), key);
}

}  // namespace
}  // namespace zor::test
