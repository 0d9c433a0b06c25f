// The optional price-limit rule of the simulated accounts: a day's highest and lowest allowed
// prices from the previous close, and the days on which the whole day traded at one of them
// (a "one-price" day: nobody could buy at the up limit, or sell at the down limit).
//
// Prices in yuan on the code's price grid; dates yyyymmdd.
#pragma once

#include <string>
#include <string_view>

namespace zor {

struct StockRecord;

constexpr const char* kOneLimitUpRefusal = "涨停一字板，无法买入";
constexpr const char* kOneLimitDownRefusal = "跌停一字板，无法卖出";
constexpr const char* kOutsideLimitsRefusal = "委托价格超出涨跌停范围";

// The daily limit of a code as a fraction of the previous close: 0.10 on the main boards, 0.20
// on ChiNext (300/301) and STAR (688/689), 0.30 on the Beijing exchange, 0.05 for main-board
// names marked ST. ST names of ChiNext, STAR and Beijing keep their board's ratio, as those
// boards do. Indices have no limit: 0 for "sh000…", "sh88…", "sh999…" and "399…" (a code
// without a market prefix is taken as a stock).
double limitRatio(std::string_view code, std::string_view name);

// The limits of one trading day. `up` and `down` are 0 when the day has none that the rule can
// trust (see dayLimits).
struct DayLimits {
  double up = 0, down = 0;
  bool oneLimitUp = false;    // the day's bar is open = high = low = close = up
  bool oneLimitDown = false;  // likewise at down
  bool known() const { return up > 0 && down > 0; }
};

// previousClose × (1 ± limitRatio) on the code's grid, the close first taken to the grid
// (closes read from float files sit a little off it). Unknown limits when the ratio is 0 or
// the close is not positive.
DayLimits limitsFromClose(double previousClose, std::string_view code, std::string_view name);

// The limits of the instrument on `date`: from the close of the last valid daily bar before
// the bar dated `date`, and whether that bar is a one-price day. Unknown when the instrument
// has no valid bar on `date` or none before it, and when the day's own bar reaches beyond the
// limits: then the previous close is not the day's reference price (an ex-rights day, the
// first days after a listing, a gap in the data) and the rule stays out of the way.
DayLimits dayLimits(const StockRecord& instrument, int date);

// The refusal of a fill on that day, empty when allowed: a buy on a one-price limit-up day, a
// sell on a one-price limit-down day.
std::string fillLimitRefusal(const DayLimits& day, bool buy);
// The refusal of a new limit order at `price`: the fill's refusal, or a price outside the
// day's limits. Empty when allowed, and always when the limits are unknown.
std::string orderLimitRefusal(const DayLimits& day, bool buy, double price);

}  // namespace zor
