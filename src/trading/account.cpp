/*
 * Keeps the simulated trading account consistent. executeOrder checks an order against tick,
 * price, quantity, date, limit and chronology rules, and only then moves cash, updates or removes
 * a position and appends a deal. Codes are matched two ways: exactly by findPosition, and ignoring
 * an sh/sz/bj prefix by sameCode. Text passes through storableText before it is stored. Valuation
 * helpers pick a position's price from its own last price, the stock list or its average cost, and
 * maxBuyQty finds the largest affordable quantity. The remaining functions reset T+1 freezes, the
 * whole account or its funds.
 */
#include "trading/account.h"

#include <algorithm>
#include <cmath>

#include "data/market.h"
#include "platform/text.h"

namespace zor {

// Tabs 2 and 3 are training, 4 and 5 live, and every other value history.
int modeOfTab(int tradeTab) {
  if (tradeTab == 2 || tradeTab == 3) return ModeTraining;
  if (tradeTab == 4 || tradeTab == 5) return ModeLive;
  return ModeHistory;
}

// Cuts to maxBytes with cutUtf8, then replaces control bytes, slashes and the second dot of any
// '..' with '_': 'a..b' becomes 'a._b' and '...' becomes '._.'. The result always passes
// isStorableText.
std::string storableText(std::string_view s, size_t maxBytes) {
  std::string out = cutUtf8(s, maxBytes);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 32 || c == '/' || c == '\\') out[i] = '_';
    // The previous byte is already settled when this runs, so a run of dots is broken at every
    // second one: '....' becomes '._._'.
    if (i > 0 && out[i] == '.' && out[i - 1] == '.') out[i] = '_';
  }
  return out;
}

// Rejects exactly what storableText would change, apart from length.
bool isStorableText(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c == '/' || c == '\\') return false;
    if (i > 0 && s[i] == '.' && s[i - 1] == '.') return false;
  }
  return true;
}

// Strips a case-insensitive sh, sz or bj prefix only when something follows it: 'SH600000' gives
// '600000', while 'sh' stays 'sh'.
std::string_view bareCode(std::string_view code) {
  if (code.size() > 2 && (startsWithIgnoreCase(code, "sh") || startsWithIgnoreCase(code, "sz") ||
                          startsWithIgnoreCase(code, "bj")))
    return code.substr(2);
  return code;
}

bool sameCode(std::string_view a, std::string_view b) { return bareCode(a) == bareCode(b); }

int findPosition(const Account& account, std::string_view code) {
  for (size_t i = 0; i < account.positions.size(); ++i)
    if (account.positions[i].code == code) return int(i);
  return -1;
}

// An exact match wins over a prefix-insensitive one, so 'sh600000' finds its own position before
// one stored as '600000'.
int findPositionLoose(const Account& account, std::string_view code) {
  int exact = findPosition(account, code);
  if (exact >= 0) return exact;
  for (size_t i = 0; i < account.positions.size(); ++i)
    if (sameCode(account.positions[i].code, code)) return int(i);
  return -1;
}

// Under T+1 only shares bought on `date` are frozen: qty 500 with 200 bought that day leaves 300.
// Results below zero become 0.
int64_t sellableQty(const Position& p, bool tPlusOne, int date) {
  if (tPlusOne && p.buyDate == date) return std::max<int64_t>(p.qty - p.boughtToday, 0);
  return std::max<int64_t>(p.qty, 0);
}

namespace {

// The newest deal in `code`, by date and time; null when the code has none.
const Deal* newestDeal(const Account& account, std::string_view code) {
  const Deal* best = nullptr;
  for (const Deal& d : account.deals) {
    if (!sameCode(d.code, code)) continue;
    // Only a strictly newer deal replaces the current one, so among deals with equal date and time
    // the first in the list is kept.
    if (!best || d.date > best->date || (d.date == best->date && d.time > best->time)) best = &d;
  }
  return best;
}

// True when (date, time) lies before the deal. A missing date or time of day (0) compares
// only what both sides have.
bool before(int date, int time, const Deal& d) {
  if (date <= 0 || d.date <= 0) return false;
  if (date != d.date) return date < d.date;
  return time > 0 && d.time > 0 && time < d.time;
}

// Sets the message and returns false, so each check can refuse in one statement.
bool refuse(std::string& message, std::string text) {
  message = std::move(text);
  return false;
}

}  // namespace

// The checks run before anything changes, so a refusal leaves the account exactly as it was.
// Beyond the trading rules they keep every recorded value inside what the account file
// accepts on reading: a fill the file could not hold back would be lost at the next start.
bool executeOrder(Account& a, const StockRecord& inst, const Execution& x, std::string& message) {
  std::string code = storableText(inst.code, kTradeCodeMax);
  // A masked order shows six asterisks instead of the code in its success message; the refusal for
  // an earlier time masks the date the same way.
  std::string shownCode = x.masked ? "******" : code;
  if (x.qty <= 0) return refuse(message, "数量必须为正整数");
  // The price is rounded to the code's tick before any check, so the amount, limits and deal all
  // use the rounded value.
  double price = roundToTick(x.price, code);
  if (price <= 0 || price > kMaxPrice) return refuse(message, "价格无效, 无法成交");
  if (x.qty > kMaxQty) return refuse(message, "委托数量过大");
  int64_t amount = 0;
  // amountCents reports false when price times quantity cannot be held, which refuses the order
  // rather than storing a wrong amount.
  if (!amountCents(price, x.qty, amount)) return refuse(message, "委托金额过大");
  if (x.date != 0 && !isPlausibleDate(x.date)) return refuse(message, "交易日期无效，无法成交");
  if (std::string why = fillLimitRefusal(x.limits, x.buy); !why.empty()) return refuse(message, why);
  // Compares with the newest deal of the same code, prefix ignored, so fills for one instrument
  // cannot be recorded out of order. A zero date on either side skips this check.
  if (const Deal* last = newestDeal(a, code); last && before(x.date, x.time, *last)) {
    int hh = last->time / 60, mm = last->time % 60;
    return refuse(message, x.masked ? strPrintf("交易时间不能早于本股最后一笔成交（****-**-** %02d:%02d）", hh, mm)
                                    : strPrintf("交易时间不能早于本股最后一笔成交（%08d %02d:%02d）", last->date, hh, mm));
  }
  if (a.deals.size() >= kMaxDeals) return refuse(message, "成交记录已达上限，无法继续成交");

  // The fee depends on the side; the flag passed is true for a sell.
  int64_t fee = computeFees(amount, !x.buy, code, a.feeModel).totalFee;
  int idx = findPosition(a, code);
  if (x.buy) {
    int64_t cost = amount + fee;
    if (cost > a.cashCents)
      return refuse(message, strPrintf("资金不足(需 %.2f, 可用 %.2f)", yuanOf(cost), yuanOf(a.cashCents)));
    // Written as qty > kMaxQty - x.qty so the sum itself is never formed.
    if (idx >= 0 && a.positions[size_t(idx)].qty > kMaxQty - x.qty) return refuse(message, "委托数量过大");
    if (idx < 0 && a.positions.size() >= kMaxPositions) return refuse(message, "持仓只数已达上限，无法买入");
    // Cash moves only after every buy check has passed.
    a.cashCents -= cost;
    if (idx < 0) {
      Position p;
      p.market = inst.market;
      p.code = code;
      p.name = storableText(inst.name, kTradeNameMax);
      p.qty = x.qty;
      // A new position's average cost is the fill price, without the fee.
      p.avgCost = price;
      p.buyDate = x.date;
      p.boughtToday = x.qty;
      a.positions.push_back(std::move(p));
    } else {
      Position& p = a.positions[size_t(idx)];
      // A buy on a new date starts the T+1 count afresh; a buy on the same date adds to it.
      if (p.buyDate != x.date) {
        p.buyDate = x.date;
        p.boughtToday = 0;
      }
      p.boughtToday += x.qty;
      // Quantity-weighted mean of the old cost and this fill's amount, fees excluded. It is
      // computed before qty grows.
      p.avgCost = (double(p.qty) * p.avgCost + yuanOf(amount)) / double(p.qty + x.qty);
      p.qty += x.qty;
    }
  } else {
    // Selling matches the position by exact code only, unlike the chronology check.
    if (idx < 0 || a.positions[size_t(idx)].qty < x.qty) return refuse(message, "持仓不足, 无法卖出");
    Position& p = a.positions[size_t(idx)];
    if (x.tPlusOne) {
      int64_t available = sellableQty(p, true, x.date);
      if (x.qty > available)
        return refuse(message, strPrintf("T+1规则: 当日买入部分(%lld股)不可卖出", (long long)(p.qty - available)));
    }
    // The fee may exceed a small sale, so the resulting cash is checked against both bounds before
    // it is written.
    int64_t after = a.cashCents + amount - fee;
    if (after < 0) return refuse(message, "资金不足以支付卖出费用");
    if (after > kMaxCashCents) return refuse(message, "委托金额过大");
    a.cashCents = after;
    p.qty -= x.qty;
    // A position sold down to zero is removed from the list.
    if (p.qty <= 0) a.positions.erase(a.positions.begin() + idx);
  }

  // The deal is recorded last, once the account has changed, with the rounded price and the stored
  // texts.
  Deal d;
  d.code = code;
  d.name = storableText(inst.name, kTradeNameMax);
  d.side = x.buy ? 0 : 1;
  d.price = price;
  d.qty = x.qty;
  d.amountCents = amount;
  d.feeCents = fee;
  d.date = x.date;
  d.time = x.time;
  d.orderNo = x.orderNo;
  a.deals.push_back(std::move(d));
  message = strPrintf("%s %s %lld 股 @ %.2f 成功", x.buy ? "买入" : "卖出", shownCode.c_str(), (long long)x.qty, price);
  return true;
}

// Falls back from the position's own last price to the stock list's, then to average cost. A price
// of 0 or less counts as missing.
double positionPrice(const Position& p, const std::vector<StockRecord>& stocks) {
  if (p.lastPrice > 0) return p.lastPrice;
  int i = findStock(stocks, p.market, p.code);
  if (i >= 0 && stocks[size_t(i)].lastPrice > 0) return stocks[size_t(i)].lastPrice;
  return p.avgCost;
}

double positionPriceAt(const Position& p, const std::vector<StockRecord>& stocks, int date) {
  int i = findStock(stocks, p.market, p.code);
  if (i < 0) return p.avgCost;
  const std::vector<DayBar>& k = stocks[size_t(i)].k;
  // Scans from the end and takes the first valid bar dated on or before `date`; if there is none,
  // the average cost is used.
  for (size_t j = k.size(); j-- > 0;)
    if (k[j].dateInt() <= date && isValidBar(k[j])) return k[j].close;
  return p.avgCost;
}

int64_t maxBuyQty(int64_t fundsCents, double price, std::string_view code, FeeModel model) {
  price = roundToTick(price, code);
  if (price <= 0 || price > kMaxPrice || fundsCents <= 0) return 0;
  auto fits = [&](int64_t lots) {
    int64_t amount = 0;
    if (!amountCents(price, lots * 100, amount)) return false;
    return amount + computeFees(amount, false, code, model).totalFee <= fundsCents;
  };
  // Cost grows with the quantity, so the largest lot count that fits is found by bisection
  // (a walk down from the cash-only bound can take billions of steps at tiny prices).
  double bound = double(fundsCents) / (price * 100.0) / 100.0;
  // The cash-only bound ignores fees, so one lot of headroom is added and the result is capped at
  // kMaxQty in lots. For example, 100000 cents at price 10 gives bound 1 and hi 2.
  int64_t hi = int64_t(std::min(bound + 1.0, double(kMaxQty / 100)));
  int64_t lo = 0;
  while (lo < hi) {
    // Rounding mid up lets the loop end when hi is lo + 1. lo only moves to counts that fit, and 0
    // is returned without being tested.
    int64_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo * 100;
}

std::string clearT1Freeze(Account& account) {
  // Every position becomes fully sellable, whatever its buyDate.
  for (Position& p : account.positions) p.boughtToday = 0;
  return "已刷新：T+1 冻结已解除（可卖数量已更新）";
}

void clearAccount(Account& account) {
  // Cash and baseline both return to the initial amount; the fee model is left as it is.
  account.cashCents = kInitialCashCents;
  account.baselineCents = kInitialCashCents;
  account.positions.clear();
  account.deals.clear();
}

void setFunds(Account& account, int64_t cashCents) {
  // The baseline moves by the same amount as cash, so cash minus baseline is unchanged unless the
  // clamp cuts it. For example, cash 100000 and baseline 80000, set to 150000, give baseline
  // 130000.
  int64_t base = account.baselineCents + (cashCents - account.cashCents);
  account.baselineCents = std::clamp(base, -kMaxCashCents, kMaxCashCents);
  account.cashCents = cashCents;
}

}  // namespace zor
