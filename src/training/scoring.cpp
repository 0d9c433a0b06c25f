/*
 * Derives the score card from an account's deals and a game's bars. tradeStats matches sells
 * against bought lots first-in first-out. daySet and daySpan measure how long the trading lasted.
 * buyHoldPct gives the yardstick of simply holding the instrument. gradeScore then turns the
 * return over that span into an annualised figure, a 0..100 score, a rating and one line of
 * advice.
 */
#include "training/scoring.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/text.h"

namespace zor {

namespace {

struct Lot {
  int64_t qty;
  double unitCost;  // yuan per share, the buy's fee included
};

// Rounds half away from zero.
int roundHalfAway(double x) { return int(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)); }

}  // namespace

TradeStats tradeStats(const std::vector<Deal>& deals, double equity, double initial, double maxDrawdown) {
  TradeStats s;
  std::deque<Lot> lots;
  double winSum = 0, lossSum = 0;
  for (const Deal& d : deals) {
    ++s.dealCount;
    // Every deal counts in dealCount, but one with no positive quantity is neither a buy nor a
    // sell.
    if (d.qty <= 0) continue;
    double amount = double(d.amountCents) / 100.0, fee = double(d.feeCents) / 100.0;
    if (d.side == 0) {
      ++s.buyCount;
      // A buy of 1000 shares for 10000 yuan with a 5 yuan fee makes a lot costing 10.005 a share.
      lots.push_back({d.qty, (amount + fee) / double(d.qty)});
      continue;
    }
    ++s.sellCount;
    double net = (amount - fee) / double(d.qty);
    double profit = 0;
    int64_t left = d.qty;
    // Shares sold beyond the open lots add no profit. Selling that lot for 11000 yuan with a 5.5
    // yuan fee gives 1000 × (10.9945 − 10.005) = 989.5.
    while (left > 0 && !lots.empty()) {
      Lot& lot = lots.front();
      int64_t take = std::min(left, lot.qty);
      profit += double(take) * (net - lot.unitCost);
      lot.qty -= take;
      left -= take;
      if (lot.qty == 0) lots.pop_front();
    }
    s.realizedPnl += profit;
    // Each sell is one closed trade, and a break-even sell counts as a win.
    if (profit >= 0) {
      ++s.wins;
      winSum += profit;
    } else {
      ++s.losses;
      lossSum += -profit;
    }
  }
  s.closedTrades = s.wins + s.losses;
  s.winRate = s.closedTrades > 0 ? s.wins * 100.0 / s.closedTrades : 0;
  if (s.wins > 0 && s.losses > 0 && lossSum > 0) s.profitRatio = (winSum / s.wins) / (lossSum / s.losses);
  s.equity = equity;
  s.returnPct = initial > 0.001 ? (equity - initial) / initial * 100.0 : 0;
  s.maxDrawdownPct = maxDrawdown * 100.0;
  return s;
}

DaySet daySet(const std::vector<Deal>& deals) {
  std::vector<int> dates;
  dates.reserve(deals.size());
  for (const Deal& d : deals)
    if (d.date > 0) dates.push_back(d.date);
  DaySet out;
  if (dates.empty()) return out;
  std::sort(dates.begin(), dates.end());
  // The distinct dates are sorted at the front, so front() is the earliest. Deals on 20240102,
  // 20240102 and 20240105 give 2 days, from 20240102 to 20240105.
  out.distinctDays = int(std::unique(dates.begin(), dates.end()) - dates.begin());
  out.firstDate = dates.front();
  out.lastDate = *std::max_element(dates.begin(), dates.begin() + out.distinctDays);
  return out;
}

int daySpan(const std::vector<DayBar>& bars, int curIndex, int firstDate, int fallback) {
  if (bars.empty() || firstDate <= 0) return fallback;
  if (curIndex < 0 || curIndex >= int(bars.size())) curIndex = int(bars.size()) - 1;
  // With the first matching bar at index 3 and curIndex 7, the span is 5. When that bar lies after
  // curIndex, the loop ends first and fallback is returned.
  for (int i = 0; i <= curIndex; ++i)
    if (bars[size_t(i)].dateInt() >= firstDate) return curIndex - i + 1;
  return fallback;
}

double cumulativeReturnPct(const ScoreInput& in) {
  return in.initial > 0.001 ? (in.equity - in.initial) / in.initial * 100.0 : 0;
}

bool buyHoldPct(const std::vector<DayBar>& bars, int start, int cur, double price, double& pct) {
  pct = 0;
  // A NaN price fails !(price > 0) as well. pct stays 0 on every false return.
  if (start < 0 || cur >= int(bars.size()) || start > cur || !(price > 0) || !std::isfinite(price)) return false;
  for (int i = start; i <= cur; ++i) {
    const DayBar& b = bars[size_t(i)];
    if (!isValidBar(b) || !(b.close > 0)) continue;
    // A buy close of 10 and a price of 12 give 20.
    pct = (price - b.close) / b.close * 100.0;
    return true;
  }
  return false;
}

std::string vsHoldText(double diff) {
  if (std::fabs(diff) < 0.005) return "持平 0.00%";
  return strPrintf(diff > 0 ? "跑赢 %.2f%%" : "跑输 %.2f%%", std::fabs(diff));
}

ScoreResult gradeScore(const ScoreInput& in) {
  ScoreResult r;
  r.spanDays = in.spanDays;
  r.distinctDays = in.distinctDays;
  r.firstDate = in.firstDate;
  r.lastDate = in.lastDate;
  r.hasHold = in.hasHold;
  r.holdPct = in.holdPct;
  // This is set before the early returns, so unscored results also carry the comparison with
  // holding.
  if (in.hasHold) r.vsHoldPct = cumulativeReturnPct(in) - in.holdPct;
  if (in.dealCount <= 0) {
    r.note = "暂无交易记录";
    return r;
  }
  if (in.spanDays < kMinScoredSpan) {
    r.note = strPrintf("训练不足 %d 个交易日，暂不评分", kMinScoredSpan);
    return r;
  }
  r.scored = true;
  r.cumulativePct = cumulativeReturnPct(in);
  // A 250-day year: 8% over 80 days gives a = 25.
  double a = in.spanDays > 0 ? r.cumulativePct * 250.0 / in.spanDays : 0;
  r.annualPct = a;

  // Examples: a = 25 gives 80 + round(10) = 90, a = 10 gives 60 + round(9.47) = 69, and a = 0.5
  // gives 30. A zero or negative return scores 0.
  int score = a >= 30   ? 100
              : a >= 20 ? 80 + roundHalfAway((a - 20) / 10 * 20)
              : a >= 1  ? 60 + roundHalfAway((a - 1) / 19 * 20)
              : a > 0   ? roundHalfAway(a * 60)
                        : 0;
  r.score = std::clamp(score, 0, 100);

  struct Grade {
    double from;  // lower bound of the annualised return, inclusive (the last row: a <= 0)
    const char* rating;
    Color color;
    const char* verdict;
  };
  static const Grade kGrades[] = {
      {27.5, "优秀", rgb(0xFF, 0xCD, 0x3C), "您已经是熟练的看盘高手啦！"},
      {20, "达标", rgb(0xFF, 0xCD, 0x3C), "稳健达标，回撤控制优于多数练习者。"},
      {1, "合格", rgb(0xEB, 0xEB, 0xEB), "总体盈利，仍有进步空间。"},
      {0, "待提高", rgb(0x00, 0xDC, 0x6E), "获利偏薄，交易体系尚未成型。"},
  };
  const Grade* g = nullptr;
  // The first row the return reaches wins. The 0 row needs a > 0, so a loss matches no row and
  // falls to 需努力. Note that 优秀 starts at 27.5 while the score reaches 100 only at 30.
  for (const Grade& row : kGrades)
    if (row.from > 0 ? a >= row.from : a > row.from) {
      g = &row;
      break;
    }
  if (g) {
    r.rating = g->rating, r.ratingColor = g->color, r.verdict = g->verdict;
  } else {
    r.rating = "需努力", r.ratingColor = rgb(0x00, 0xDC, 0x6E), r.verdict = "当前处于亏损，需系统学习交易技巧。";
  }

  // Trailing the market is named first, whatever else went wrong: the yardstick says whether
  // trading beat simply holding the instrument.
  double d = in.maxDrawdownPct, w = in.winRatePct;
  // Only the first matching rule gives the advice, so the order is the priority. A win rate of 0
  // never triggers the win-rate rule.
  if (in.hasHold && -r.vsHoldPct > kTrailHoldPoints)
    r.advice = strPrintf("跑输同期持有 %.1f 个百分点：与其频繁进出，不如看准后拿住。", -r.vsHoldPct);
  else if (a <= 0 && d > 20)
    r.advice = strPrintf("回撤已达 %.0f%%，先把止损位固定下来，再谈获利。", d);
  else if (a <= 0)
    r.advice = "先停手复盘：亏损单是进场错了，还是离场晚了。";
  else if (d > 15)
    r.advice = strPrintf("最大回撤 %.1f%% 偏大，盈利拿不住；单笔亏 5%% 就无条件离场。", d);
  else if (w > 0.001 && w < 40 && in.closedTrades >= 5)
    r.advice = strPrintf("胜率 %.0f%% 偏低，降低出手频率，只做最熟悉的形态。", w);
  else if (in.dealCount > 50 && a < 10)
    r.advice = strPrintf("已成交 %d 笔，偏频繁，手续费正在吃掉利润。", in.dealCount);
  else if (in.dealCount <= 50 && a < 10)
    r.advice = "方向没错但幅度不够，试着给盈利单更多持有时间。";
  else
    r.advice = "状态稳定，可在胜率较高的时段适度放大仓位。";
  return r;
}

}  // namespace zor
