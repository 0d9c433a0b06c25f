// References to other periods as the charts run them: on every chart period a value at a bar
// never changes when the data after that bar is removed, and a blind game's charts compute
// nothing from the bars after the game's current one.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "../chart/chart_fixture.h"
#include "chart/chart_series.h"
#include "chart/formula_cache.h"

namespace zor {
namespace {

// Every period read from every chart: longer ones, shorter ones, and other formulas in them;
// then random formulas with references.
std::vector<FormulaDef> formulasOfPeriods() {
  std::vector<FormulaDef> defs(1);
  defs[0].name = "PERIODS";
  defs[0].source =
      "A:C#WEEK; B:MA(C,3)#MONTH; D:H#DAY; E:C#MIN5; F:EMA(C,3)#MIN60; G:KDJ.K#WEEK; H:SUM(V,0)#YEAR;"
      "I:C#DAY10; J:L#MIN15; K:C#SEASON; L:C#DAY45; M:C#MIN1; N:C#MIN30; P:MACD.DIF#DAY;";
  static const char* const kPeriods[] = {"MIN1", "MIN5", "MIN15", "MIN30", "MIN60", "DAY",
                                         "WEEK", "MONTH", "SEASON", "YEAR", "DAY10", "DAY45"};
  static const char* const kParts[] = {"C",           "MA(C,4)",         "EMA(H-L,3)",     "HHV(H,5)",
                                       "REF(C,2)",     "SUM(V,0)",        "KDJ.K",          "MACD.DEA",
                                       "BARSLAST(C>O)", "COUNT(C>REF(C,1),4)", "SMA(ABS(C-O),5,1)", "STD(C,3)"};
  std::mt19937 rng(27);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int f = 0; f < 6; ++f) {
    FormulaDef def;
    def.name = "RANDOM" + std::to_string(f);
    for (int line = 0; line < 3; ++line) {
      const std::string a = kParts[pick(12)], b = kParts[pick(12)];
      const std::string p = kPeriods[pick(12)], q = kPeriods[pick(12)];
      def.source += "L" + std::to_string(line) + ":(" + a + ")#" + p + "-MA((" + b + ")#" + q + ",3)+" + kParts[pick(12)] + ";";
    }
    defs.push_back(def);
  }
  return defs;
}

// Minutes for each daily bar, moving from its open towards its close.
std::vector<MinuteBar> minutesOf(const std::vector<DayBar>& k) {
  std::vector<MinuteBar> out;
  for (const DayBar& d : k) {
    std::vector<MinuteBar> day = dayMinutes(d.dateInt(), d.open, (d.close - d.open) / 240, d.volume / 240);
    out.insert(out.end(), day.begin(), day.end());
  }
  return out;
}

bool same(double a, double b) { return (isNoValue(a) && isNoValue(b)) || std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// The data up to chart bar i: every daily bar and minute before the start of bar i + 1.
void keepBefore(StockRecord& rec, int date, int minute) {
  auto& k = rec.k;
  k.erase(std::remove_if(k.begin(), k.end(), [&](const DayBar& b) { return b.dateInt() > date || (b.dateInt() == date && minute < 0); }),
          k.end());
  auto& m = rec.minAll;
  m.erase(std::remove_if(m.begin(), m.end(),
                         [&](const MinuteBar& b) { return b.date > date || (b.date == date && (minute < 0 || b.time >= minute)); }),
          m.end());
  // A day without a minute left would show its synthetic shape instead: it goes too.
  if (m.empty() || m.back().date != date)
    k.erase(std::remove_if(k.begin(), k.end(), [&](const DayBar& b) { return b.dateInt() == date; }), k.end());
  barsChanged(rec);
}

TEST(ChartPeriods, ValuesNeverChangeWhenLaterDataIsRemoved) {
  ChartFixture full(34);
  full.stock().minAll = minutesOf(full.stock().k);
  barsChanged(full.stock());
  for (const FormulaDef& def : formulasOfPeriods()) {
    for (int period = 0; period < kPeriodCount; ++period) {
      SCOPED_TRACE(def.source);
      full.view.period = period;
      const ChartSeries s = chartSeries(full.ctx(), 0);
      FormulaRunPtr all = runSeriesFormula(def, s, full.ctx());
      ASSERT_TRUE(all->ok) << period << ": " << all->error;
      std::vector<int32_t> dates, times;
      chartBarDates(s, full.stock(), dates, times);
      const size_t n = s.bars.size();
      for (size_t i : std::set<size_t>{0, 1, n / 3, n / 2, n - 2, n - 1}) {
        if (i >= n) continue;
        ChartFixture cut(34);
        cut.stock().minAll = full.stock().minAll;
        cut.view.period = period;
        if (i + 1 < n) {
          // Before the next bar: its first day, or its first minute.
          const int minute = isMinutePeriod(period) ? times[i + 1] / 100 * 60 + times[i + 1] % 100 : -1;
          keepBefore(cut.stock(), dates[i + 1], minute);
        }
        const ChartSeries c = chartSeries(cut.ctx(), 0);
        ASSERT_EQ(c.bars.size(), i + 1) << "period " << period << " bar " << i;
        FormulaRunPtr part = runSeriesFormula(def, c, cut.ctx());
        ASSERT_TRUE(part->ok) << part->error;
        for (size_t line = 0; line < all->lines.size(); ++line)
          EXPECT_TRUE(same(part->lines[line].values[i], all->lines[line].values[i]))
              << "period " << period << " bar " << i << " line " << all->lines[line].name << ": "
              << part->lines[line].values[i] << " != " << all->lines[line].values[i];
      }
    }
  }
}

TEST(ChartPeriods, ABlindGameComputesNothingFromLaterBars) {
  FormulaDef def;
  def.name = "GAME";
  def.source = "A:CLOSE#WEEK; B:HIGH#MONTH; M:MA(C,3)#WEEK; D:C#DAY; E:C#MIN5; Y:YEAR#WEEK; K:KDJ.K#MONTH;";
  ChartFixture f(300);
  f.stock().minAll = minutesOf(std::vector<DayBar>(f.stock().k.begin() + 230, f.stock().k.end()));
  barsChanged(f.stock());
  f.train.active = true;
  f.train.hidden = true;
  f.train.stockIdx = 0;
  f.train.cur = 252;  // a Wednesday: its week and month go on after it
  f.tab = TradeTab::KlineTraining;
  ASSERT_EQ(weekdayOf(f.stock().k[252].dateInt()), 3);

  std::vector<FormulaRunPtr> before;
  for (int period : {int(PeriodDay), int(PeriodWeek), int(PeriodMin60)}) {
    f.view.period = period;
    const ChartSeries s = chartSeries(f.ctx(), 0);
    ASSERT_TRUE(s.masked);
    before.push_back(runSeriesFormula(def, s, f.ctx()));
    ASSERT_TRUE(before.back()->ok) << before.back()->error;
    const FormulaRun& r = *before.back();
    for (double y : r.lines[5].values) EXPECT_TRUE(isNoValue(y));  // no dates in a blind game
    if (period == PeriodDay) {
      EXPECT_EQ(r.lines[0].values.back(), f.stock().k[252].close);  // Wednesday's close
      EXPECT_EQ(r.lines[3].values.back(), f.stock().k[252].close);
    }
  }
  // Every bar after the current one changes beyond recognition: nothing shown changes.
  for (size_t i = 253; i < f.stock().k.size(); ++i) {
    DayBar& b = f.stock().k[i];
    b.open *= 3, b.high *= 3, b.low *= 3, b.close *= 3, b.volume *= 7;
  }
  for (MinuteBar& m : f.stock().minAll)
    if (m.date > f.stock().k[252].dateInt()) m.open *= 3, m.high *= 3, m.low *= 3, m.close *= 3;
  barsChanged(f.stock());
  size_t k = 0;
  for (int period : {int(PeriodDay), int(PeriodWeek), int(PeriodMin60)}) {
    f.view.period = period;
    FormulaRunPtr after = runSeriesFormula(def, chartSeries(f.ctx(), 0), f.ctx());
    ASSERT_TRUE(after->ok) << after->error;
    ASSERT_EQ(after->lines.size(), before[k]->lines.size());
    for (size_t line = 0; line < after->lines.size(); ++line)
      for (size_t i = 0; i < after->lines[line].values.size(); ++i)
        EXPECT_TRUE(same(after->lines[line].values[i], before[k]->lines[line].values[i]))
            << "period " << period << " line " << line << " bar " << i;
    ++k;
  }
}

}  // namespace
}  // namespace zor
