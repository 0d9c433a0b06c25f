// References to another period and to other formulas: MACD.DIF#WEEK on a daily chart of 8,000
// bars against MACD run on the weekly chart of the same days, and a daily pass.
//
// Goal: MACD.DIF#WEEK costs at most twice MACD on the weekly chart plus the daily pass: C#WEEK,
// the weeks in progress built from the days and the values read back, which every week
// reference pays whatever it computes. (MACD on the daily chart is printed beside them.)
// The reference is computed in one pass over the weeks and one over the days, not once per
// day. KDJ.K, a reference on the chart's own period, costs one run of KDJ.
//
//   ./bench/bench_formula_periods
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/builtin_formulas.h"
#include "formula/formula.h"
#include "formula/parser.h"

namespace {

using namespace zor;

// n trading days (weekdays) from Monday 1990-12-17 with a random walk, dated.
FormulaInput dailyBars(int n) {
  FormulaInput in;
  uint32_t s = 2024;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 24);
  };
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = 1990, m = 12, d = 17, weekday = 1;
  double price = 10;
  while (int(in.close.size()) < n) {
    if (weekday >= 1 && weekday <= 5) {
      const double open = price * (1 + (next() - 0.5) * 0.04);
      const double close = open * (1 + (next() - 0.5) * 0.06);
      in.open.push_back(open);
      in.close.push_back(close);
      in.high.push_back(std::max(open, close) * (1 + next() * 0.02));
      in.low.push_back(std::min(open, close) * (1 - next() * 0.02));
      in.volume.push_back(std::floor(1000 + next() * 100000));
      in.amount.push_back(in.volume.back() * close);
      in.dates.push_back(y * 10000 + m * 100 + d);
      in.times.push_back(0);
      price = close;
    }
    in.finite = true;  // as the charts' input adapter vouches for its bars
    weekday = (weekday + 1) % 7;
    const int days = kMonthDays[m - 1] + (m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0) ? 1 : 0);
    if (++d > days) d = 1, m = m == 12 ? 1 : m + 1, y += m == 1 ? 1 : 0;
  }
  return in;
}

// The weekly bars of `days` (weeks from Monday to Sunday), as the weekly chart shows them.
FormulaInput weeklyBars(const FormulaInput& days) {
  FormulaInput out;
  int64_t week = -1;
  for (size_t i = 0; i < days.close.size(); ++i) {
    const int date = days.dates[i], y = date / 10000, m = date / 100 % 100, d = date % 100;
    // Days since a Monday long ago: a new week when the Monday before the date changes.
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const int64_t jdn = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    const int64_t key = (jdn - jdn % 7);  // JDN mod 7 is 0 on Mondays
    if (key != week) {
      week = key;
      out.open.push_back(days.open[i]);
      out.high.push_back(days.high[i]);
      out.low.push_back(days.low[i]);
      out.close.push_back(days.close[i]);
      out.volume.push_back(0);
      out.amount.push_back(0);
      out.dates.push_back(date);
      out.times.push_back(0);
    }
    out.high.back() = std::max(out.high.back(), days.high[i]);
    out.low.back() = std::min(out.low.back(), days.low[i]);
    out.close.back() = days.close[i];
    out.volume.back() += days.volume[i];
    out.amount.back() += days.amount[i];
  }
  out.finite = true;
  return out;
}

const FormulaInput& days() {
  static const FormulaInput d = dailyBars(8000);
  return d;
}

void run(benchmark::State& state, const std::string& source, const std::vector<FormulaParam>& params,
         const FormulaInput& in, const FormulaEnvironment& env) {
  CompiledFormula compiled;
  std::string error;
  if (!compileFormula(source, params, compiled, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> values;
  for (const FormulaParam& p : params) values.push_back(p.defaultValue);
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> drawings;
  for (auto _ : state) {
    if (!runFormula(compiled, in, values, env, lines, drawings, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["bars"] = double(in.close.size());
}

void MacdDifOfWeeksOnDays(benchmark::State& state) { run(state, "X:MACD.DIF#WEEK;", {}, days(), dailyEnvironment()); }

void MacdOnWeeks(benchmark::State& state) {
  static const FormulaInput weeks = weeklyBars(days());
  const FormulaDef* macd = findBuiltinFormula("MACD");
  FormulaEnvironment env;
  env.period = PeriodOfWeek;
  run(state, macd->source, macd->params, weeks, env);
}

void MacdOnDays(benchmark::State& state) {
  const FormulaDef* macd = findBuiltinFormula("MACD");
  run(state, macd->source, macd->params, days(), dailyEnvironment());
}

// The days alone: the plainest formula over the daily bars.
void CloseOnDays(benchmark::State& state) { run(state, "X:C;", {}, days(), dailyEnvironment()); }

// The daily pass of a week reference: the weeks in progress built from the days, and each
// day's value read back, with no formula to compute in weeks.
void CloseOfWeeksOnDays(benchmark::State& state) { run(state, "X:C#WEEK;", {}, days(), dailyEnvironment()); }

void KdjKOnDays(benchmark::State& state) { run(state, "X:KDJ.K;", {}, days(), dailyEnvironment()); }

void KdjOnDays(benchmark::State& state) {
  const FormulaDef* kdj = findBuiltinFormula("KDJ");
  run(state, kdj->source, kdj->params, days(), dailyEnvironment());
}

// A period program that depends on later bars (ZIG) is run over each day's prefix of weeks.
void ZigOfWeeksOnDays(benchmark::State& state) { run(state, "X:ZIG(3,5)#WEEK;", {}, days(), dailyEnvironment()); }

BENCHMARK(MacdDifOfWeeksOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(MacdOnWeeks)->Unit(benchmark::kMicrosecond);
BENCHMARK(MacdOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloseOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloseOfWeeksOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(KdjKOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(KdjOnDays)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZigOfWeeksOnDays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
