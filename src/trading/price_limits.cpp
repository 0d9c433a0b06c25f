#include "trading/price_limits.h"

#include <algorithm>
#include <cmath>

#include "data/boards.h"
#include "data/market.h"
#include "platform/price_grid.h"
#include "platform/text.h"
#include "trading/money.h"

namespace zor {

namespace {

bool isIndexCode(std::string_view code) {
  const bool sh = startsWithIgnoreCase(code, "sh");
  if (sh || startsWithIgnoreCase(code, "sz")) code.remove_prefix(2);
  if (startsWith(code, "399")) return true;
  return sh && (startsWith(code, "000") || startsWith(code, "88") || startsWith(code, "999"));
}

// Grid steps of a price; prices compared on the grid so that a float close that sits a little
// off it still equals the limit.
int64_t stepsOf(double price, int64_t perYuan) { return std::llround(price * double(perYuan)); }

}  // namespace

double limitRatio(std::string_view code, std::string_view name) {
  if (isIndexCode(code)) return 0;
  switch (boardOfCode(code)) {
    case Board::ChiNext:
    case Board::Star: return 0.20;
    case Board::Beijing: return 0.30;
    case Board::Main: break;
  }
  return isStName(name) ? 0.05 : 0.10;
}

DayLimits limitsFromClose(double previousClose, std::string_view code, std::string_view name) {
  DayLimits d;
  const double ratio = limitRatio(code, name);
  const double close = roundToTick(previousClose, code);
  if (ratio <= 0 || close <= 0 || close > kMaxPrice) return d;
  const double perYuan = double(priceStepsPerYuan(code));
  d.up = limitPriceOnGrid(close, ratio, perYuan);
  d.down = limitPriceOnGrid(close, -ratio, perYuan);
  // A price of a few steps can have a down limit of 0 steps; no trade happens at 0.
  if (d.down <= 0) d.down = 1 / perYuan;
  return d;
}

DayLimits dayLimits(const StockRecord& rec, int date) {
  auto at = std::lower_bound(rec.k.begin(), rec.k.end(), date,
                             [](const DayBar& b, int d) { return b.dateInt() < d; });
  if (at == rec.k.end() || at->dateInt() != date || !isValidBar(*at)) return {};
  const DayBar& day = *at;
  const DayBar* before = nullptr;
  for (auto it = at; it != rec.k.begin();) {
    --it;
    if (isValidBar(*it)) {
      before = &*it;
      break;
    }
  }
  if (!before) return {};
  // The rule reads the market prefix: "sh000001" is an index, "000001" a stock.
  const std::string code = (rec.market == 1 ? "sh" : "sz") + stripMarketPrefix(rec.code);
  DayLimits d = limitsFromClose(before->close, code, rec.name);
  if (!d.known()) return {};
  const int64_t perYuan = priceStepsPerYuan(code);
  const int64_t up = stepsOf(d.up, perYuan), down = stepsOf(d.down, perYuan);
  const int64_t open = stepsOf(day.open, perYuan), high = stepsOf(day.high, perYuan);
  const int64_t low = stepsOf(day.low, perYuan), close = stepsOf(day.close, perYuan);
  if (high > up || low < down) return {};
  const bool onePrice = open == high && low == high && close == high;
  d.oneLimitUp = onePrice && high == up;
  d.oneLimitDown = onePrice && low == down;
  return d;
}

std::string fillLimitRefusal(const DayLimits& day, bool buy) {
  if (buy && day.oneLimitUp) return kOneLimitUpRefusal;
  if (!buy && day.oneLimitDown) return kOneLimitDownRefusal;
  return {};
}

std::string orderLimitRefusal(const DayLimits& day, bool buy, double price) {
  if (std::string why = fillLimitRefusal(day, buy); !why.empty()) return why;
  if (!day.known()) return {};
  // `price` is on the same grid as the limits; the slack, below half of the finest step
  // (0.001), only absorbs the binary error of the two.
  const double slack = 0.0004;
  if (price > day.up + slack || price < day.down - slack) return kOutsideLimitsRefusal;
  return {};
}

}  // namespace zor
