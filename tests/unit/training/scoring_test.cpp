// The score card's numbers: FIFO-matched trade statistics, the span of a game, and grading.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "training/scoring.h"

namespace zor {
namespace {

Deal deal(int side, int64_t qty, double price, double fee, int date = 20240102) {
  Deal d;
  d.code = "600000";
  d.side = side;
  d.qty = qty;
  d.price = price;
  d.amountCents = int64_t(price * double(qty) * 100 + 0.5);
  d.feeCents = int64_t(fee * 100 + 0.5);
  d.date = date;
  return d;
}

TEST(TradeStats, FifoMatchingCountsWinsAndLosses) {
  // Two buys (100 at 10, fee 5; 100 at 12, fee 5) and a sale of 150 at 13 with fee 10: net
  // price 12.9333…; profit 100 × (12.9333 − 10.05) + 50 × (12.9333 − 12.05) = 332.5.
  std::vector<Deal> deals = {deal(0, 100, 10, 5), deal(0, 100, 12, 5), deal(1, 150, 13, 10)};
  TradeStats s = tradeStats(deals, 1000332.5, 1000000, 0.05);
  EXPECT_EQ(s.dealCount, 3);
  EXPECT_EQ(s.buyCount, 2);
  EXPECT_EQ(s.sellCount, 1);
  EXPECT_EQ(s.wins, 1);
  EXPECT_EQ(s.losses, 0);
  EXPECT_NEAR(s.realizedPnl, 332.5, 1e-6);
  EXPECT_DOUBLE_EQ(s.winRate, 100);
  EXPECT_DOUBLE_EQ(s.profitRatio, 0);  // no loss to compare with
  EXPECT_NEAR(s.returnPct, 0.03325, 1e-9);
  EXPECT_DOUBLE_EQ(s.maxDrawdownPct, 5);

  // The rest of the second lot (50 at 12.05) sold at 11 with fee 5 (net 10.9) is a loss of
  // 57.5; a sale
  // with nothing bought before it is a win of 0; a zero-quantity deal only counts.
  deals.push_back(deal(1, 50, 11, 5));
  deals.push_back(deal(1, 100, 20, 5));
  deals.push_back(deal(0, 0, 10, 0));
  s = tradeStats(deals, 1000000, 1000000, 0);
  EXPECT_EQ(s.dealCount, 6);
  EXPECT_EQ(s.sellCount, 3);
  EXPECT_EQ(s.wins, 2);
  EXPECT_EQ(s.losses, 1);
  EXPECT_EQ(s.closedTrades, 3);
  EXPECT_NEAR(s.realizedPnl, 332.5 - 57.5, 1e-6);
  EXPECT_NEAR(s.winRate, 200.0 / 3, 1e-9);
  EXPECT_NEAR(s.profitRatio, (332.5 / 2) / 57.5, 1e-9);
  // A baseline other than a million measures the return.
  EXPECT_NEAR(tradeStats(deals, 2200000, 2000000, 0).returnPct, 10, 1e-9);
}

TEST(TradeStats, DaysAndSpan) {
  std::vector<Deal> deals = {deal(0, 100, 10, 5, 20240105), deal(1, 100, 11, 5, 20240103),
                             deal(0, 100, 10, 5, 20240105), deal(0, 100, 10, 5, 0)};
  DaySet days = daySet(deals);
  EXPECT_EQ(days.distinctDays, 2);
  EXPECT_EQ(days.firstDate, 20240103);
  EXPECT_EQ(days.lastDate, 20240105);
  EXPECT_EQ(daySet({}).distinctDays, 0);

  std::vector<DayBar> bars(6);
  for (int i = 0; i < 6; ++i) bars[size_t(i)].setDate(20240102 + i);
  struct {
    int cur, first, fallback, want;
  } cases[] = {
      {5, 20240103, 9, 5},  // bars 1..5
      {3, 20240104, 9, 2},  {3, 20240101, 9, 4},
      {99, 20240103, 9, 5},  // an index outside the bars is the last bar
      {2, 20240106, 9, 9},   // no bar up to cur qualifies
      {5, 0, 7, 7},          // no first date
  };
  for (const auto& c : cases) EXPECT_EQ(daySpan(bars, c.cur, c.first, c.fallback), c.want) << c.cur << " " << c.first;
  EXPECT_EQ(daySpan({}, 0, 20240103, 3), 3);
}

TEST(GradeScore, ThresholdsRatingsAndAdvice) {
  struct Case {
    double equity;
    int span;
    double drawdown, winRate;
    int deals, closed;
    int score;
    const char* rating;
    const char* advice;
  } cases[] = {
      // +10 % over 50 days: 50 % a year.
      {1100000, 50, 0, 0, 4, 0, 100, "优秀", "状态稳定，可在胜率较高的时段适度放大仓位。"},
      // +2 % over 250 days: 60 + r(1 / 19 × 20) = 61.
      {1020000, 250, 0, 0, 4, 0, 61, "合格", "方向没错但幅度不够，试着给盈利单更多持有时间。"},
      {1000000, 40, 0, 0, 4, 0, 0, "需努力", "先停手复盘：亏损单是进场错了，还是离场晚了。"},
      {900000, 40, 25, 0, 4, 0, 0, "需努力", "回撤已达 25%，先把止损位固定下来，再谈获利。"},
      // 25 % a year: 80 + r(5 / 10 × 20) = 90, "达标"; a large drawdown speaks first.
      {1100000, 100, 16.4, 0, 4, 0, 90, "达标", "最大回撤 16.4% 偏大，盈利拿不住；单笔亏 5% 就无条件离场。"},
      {1120000, 100, 0, 0, 4, 0, 100, "优秀", "状态稳定，可在胜率较高的时段适度放大仓位。"},  // 30 %
      // 0.5 % a year: r(0.5 × 60) = 30, "待提高".
      {1002000, 100, 0, 0, 4, 0, 30, "待提高", "方向没错但幅度不够，试着给盈利单更多持有时间。"},
      // 10 % a year: 60 + r(9 / 19 × 20) = 69.
      {1040000, 100, 0, 30, 8, 6, 69, "合格", "胜率 30% 偏低，降低出手频率，只做最熟悉的形态。"},
      {1020000, 100, 0, 0, 51, 0, 64, "合格", "已成交 51 笔，偏频繁，手续费正在吃掉利润。"},
  };
  for (const Case& c : cases) {
    ScoreInput in;
    in.equity = c.equity;
    in.spanDays = c.span;
    in.maxDrawdownPct = c.drawdown;
    in.winRatePct = c.winRate;
    in.dealCount = c.deals;
    in.closedTrades = c.closed;
    ScoreResult r = gradeScore(in);
    SCOPED_TRACE(c.equity);
    ASSERT_TRUE(r.scored);
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.rating, c.rating);
    EXPECT_EQ(r.advice, c.advice);
  }
  ScoreInput one;
  one.equity = 1100000;
  one.spanDays = 50;
  one.dealCount = 1;
  ScoreResult r = gradeScore(one);
  EXPECT_NEAR(r.cumulativePct, 10, 1e-9);
  EXPECT_NEAR(r.annualPct, 50, 1e-9);
  EXPECT_EQ(r.verdict, "您已经是熟练的看盘高手啦！");
  EXPECT_EQ(r.ratingColor, rgb(0xFF, 0xCD, 0x3C));
}

TEST(GradeScore, NotScored) {
  ScoreInput in;
  in.equity = 1200000;
  in.spanDays = 40;
  EXPECT_EQ(gradeScore(in).note, "暂无交易记录");
  in.dealCount = 3;
  in.spanDays = 4;  // trades on 3 days spanning 4 bars
  ScoreResult r = gradeScore(in);
  EXPECT_FALSE(r.scored);
  EXPECT_EQ(r.note, "训练不足 5 个交易日，暂不评分");
  EXPECT_EQ(r.spanDays, 4);
  in.spanDays = 5;
  EXPECT_TRUE(gradeScore(in).scored);
}

// Holding the game instrument from its first bar's close to the price now, against the
// account's return over the same game (initial cash 1,000,000; spans long enough to score).
TEST(BuyAndHold, AgainstTheAccountsReturn) {
  const char* trailing = "跑输同期持有 %.1f 个百分点：与其频繁进出，不如看准后拿住。";
  struct Case {
    const char* what;
    std::vector<double> closes;  // the game's bars from its first on; 0 a bar without valid prices
    double price;                // the game price now
    double equity;
    int deals;
    double hold;           // percent, by hand
    const char* vs;        // the card's comparison
    const char* advice;    // nullptr: not scored
    double trailedBy = 0;  // > 0: the advice is the trailing rule with this figure
  } cases[] = {
      // 10 -> 12: +20 %; the account's +10 % trails by 10 points, which the advice names.
      {"rising", {10, 11, 12}, 12, 1100000, 2, 20, "跑输 10.00%", "", 10},
      // 10 -> 8: -20 %; the account lost 5 %, 15 points better than holding.
      {"falling", {10, 9, 8}, 8, 950000, 2, -20, "跑赢 15.00%", "先停手复盘：亏损单是进场错了，还是离场晚了。"},
      {"flat", {10, 10.5, 10}, 10, 1000000, 2, 0, "持平 0.00%", "先停手复盘：亏损单是进场错了，还是离场晚了。"},
      // Nothing traded: the yardstick is there, the score is not.
      {"no deals", {10, 10.2, 10.5}, 10.5, 1000000, 0, 5, "跑输 5.00%", nullptr},
      // "More than 5 points": 4.99 is not, 5.01 is.
      {"trailing by 4.99", {10, 11.499}, 11.499, 1100000, 2, 14.99, "跑输 4.99%", "状态稳定，可在胜率较高的时段适度放大仓位。"},
      {"trailing by 5.01", {10, 11.501}, 11.501, 1100000, 2, 15.01, "跑输 5.01%", "", 5.01},
      // After a minute jump the price now is the sub-bar's close, not the day's.
      {"a sub-bar's price", {10, 12}, 11.5, 1150000, 2, 15, "持平 0.00%", "状态稳定，可在胜率较高的时段适度放大仓位。"},
      // A first bar without valid prices: holding starts at the first bar that has them.
      {"first bar invalid", {0, 10, 12}, 12, 1200000, 2, 20, "持平 0.00%", "状态稳定，可在胜率较高的时段适度放大仓位。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DayBar> bars;
    for (size_t i = 0; i < c.closes.size(); ++i) {
      DayBar b;
      b.setDate(20240102 + int(i));
      b.open = b.high = b.low = b.close = c.closes[i] > 0 ? c.closes[i] : NO_PRICE;
      bars.push_back(b);
    }
    ScoreInput in;
    in.equity = c.equity;
    in.dealCount = c.deals;
    in.spanDays = 50;
    ASSERT_TRUE(buyHoldPct(bars, 0, int(bars.size()) - 1, c.price, in.holdPct));
    in.hasHold = true;
    EXPECT_NEAR(in.holdPct, c.hold, 1e-9);
    ScoreResult r = gradeScore(in);
    EXPECT_EQ(vsHoldText(r.vsHoldPct), c.vs);
    EXPECT_EQ(r.scored, c.advice != nullptr);
    if (!c.advice) continue;
    EXPECT_EQ(r.advice, c.trailedBy > 0 ? strPrintf(trailing, c.trailedBy) : std::string(c.advice));
  }

  // No figure without both prices, or outside the bars.
  std::vector<DayBar> bars(2);
  bars[0].close = bars[1].close = NO_PRICE;
  double pct = 1;
  EXPECT_FALSE(buyHoldPct(bars, 0, 1, 12, pct));
  EXPECT_EQ(pct, 0);
  bars[0].setDate(20240102);
  bars[0].open = bars[0].high = bars[0].low = bars[0].close = 10;
  EXPECT_FALSE(buyHoldPct(bars, 0, 1, 0, pct));
  EXPECT_FALSE(buyHoldPct(bars, 0, 2, 12, pct));
  EXPECT_FALSE(buyHoldPct(bars, 1, 0, 12, pct));
  // Equality shows as 持平 whichever side of zero the difference rounds from.
  EXPECT_EQ(vsHoldText(0.004), "持平 0.00%");
  EXPECT_EQ(vsHoldText(-0.004), "持平 0.00%");
  EXPECT_EQ(vsHoldText(0.006), "跑赢 0.01%");
}

}  // namespace
}  // namespace zor
