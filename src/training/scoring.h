// The score card's numbers: statistics of an account's deals, the span of a game, and the
// grade (score 0..100, rating, verdict, advice) derived from the annualised return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/market.h"
#include "platform/canvas.h"
#include "trading/account.h"

namespace zor {

struct TradeStats {
  int dealCount = 0;
  int buyCount = 0;
  int sellCount = 0;     // sells with a positive quantity
  int closedTrades = 0;  // wins + losses
  int wins = 0;          // sells whose matched profit is 0 or more
  int losses = 0;
  double winRate = 0;      // percent of closed trades
  double profitRatio = 0;  // mean win / mean loss; 0 unless both exist
  double realizedPnl = 0;  // yuan
  double equity = 0;       // yuan
  double returnPct = 0;    // against `initial`
  double maxDrawdownPct = 0;
};

// Sells are matched first-in first-out against the bought lots (cost per share including the
// buy's fee); a sale's profit uses its price net of its fee. `equity`, `initial` (the
// account's baseline) and `maxDrawdown` (a fraction) fill the last three fields.
TradeStats tradeStats(const std::vector<Deal>& deals, double equity, double initial, double maxDrawdown);

struct DaySet {
  int distinctDays = 0;
  int firstDate = 0, lastDate = 0;
};
DaySet daySet(const std::vector<Deal>& deals);

// Trading days from the first bar dated on or after `firstDate` to `curIndex`, inclusive;
// `fallback` without bars, without a first date or without such a bar.
int daySpan(const std::vector<DayBar>& bars, int curIndex, int firstDate, int fallback);

struct ScoreInput {
  double equity = 0;
  double initial = 1000000;
  double maxDrawdownPct = 0;
  double winRatePct = 0;
  int dealCount = 0;
  int closedTrades = 0;
  int spanDays = 0;
  int distinctDays = 0;
  int firstDate = 0, lastDate = 0;
  // Holding the game instrument through the game, for comparison (see buyHoldPct); only a
  // game has it.
  bool hasHold = false;
  double holdPct = 0;
};

struct ScoreResult {
  bool scored = false;
  std::string note;  // why there is no score
  double annualPct = 0;
  double cumulativePct = 0;
  int score = 0;
  int spanDays = 0, distinctDays = 0, firstDate = 0, lastDate = 0;
  std::string rating;
  Color ratingColor = rgb(255, 255, 255);
  std::string verdict;
  std::string advice;
  bool hasHold = false;
  double holdPct = 0;    // copied from the input
  double vsHoldPct = 0;  // the account's return minus holding's, in percentage points
};

// Days a game must span before it is scored.
constexpr int kMinScoredSpan = 5;

// The return of the account against the initial cash, in percent (0 without initial cash).
// Computed for every input; `gradeScore` reports it only for a scored game.
double cumulativeReturnPct(const ScoreInput& in);

// The advice names holding when the player trailed it by more than this many points.
constexpr double kTrailHoldPoints = 5;

ScoreResult gradeScore(const ScoreInput& in);

// The return of holding the instrument through a game, in percent: bought at the close of the
// game's first bar `start` (or, when that bar has no valid prices, of the first later bar up
// to `cur` that has), valued at `price`, the game's price now (the current sub-bar's close
// after a minute jump, else the current bar's close). False when either price is missing.
bool buyHoldPct(const std::vector<DayBar>& bars, int start, int cur, double price, double& pct);

// How the account's return compares with holding, `diff` = account − holding in points:
// "跑赢 %.2f%%" above, "跑输 %.2f%%" below with the absolute difference, and "持平 0.00%"
// when the difference rounds to 0.00 (so the text never reads "跑赢 0.00%").
std::string vsHoldText(double diff);

}  // namespace zor
