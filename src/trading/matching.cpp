/*
 * Enters limit orders into the book and matches resting ones against each mode's price, sending
 * every fill through executeOrder. submitOrder checks a request in a fixed order (mode and code,
 * price, quantity, instrument, mode price, amount, price limits, holding or cash), then either
 * rests it or fills it at once. matchOrders later walks one mode's resting orders, cancelling
 * those from another day and filling those the price has reached. Both build orders with newOrder
 * and executionOf and call recordFill after a successful execution. The account file is written
 * before the book, and the book only when that write succeeded.
 */
#include "trading/matching.h"

#include "data/market.h"
#include "platform/text.h"
#include "trading/order_lists.h"
#include "trading/price_limits.h"

namespace zor {

namespace {

constexpr size_t kErrorMax = 159;

// A refusal carries only the error text, cut to 159 bytes, and ok stays false.
SubmitResult refused(std::string text) {
  SubmitResult r;
  r.error = cutUtf8(text, kErrorMax);
  return r;
}

// The day's limits when the mode trades under the price-limit rule; unknown otherwise.
DayLimits ruleLimits(const TradingMarket& market, int mode, const StockRecord& rec, TradeClock clock) {
  return market.priceLimitRule(mode) ? dayLimits(rec, clock.date) : DayLimits{};
}

std::string shownCode(std::string_view code, bool masked) { return masked ? "******" : stripMarketPrefix(code); }

// The execution of order `o` at the mode's clock; its deal carries the order's number.
Execution executionOf(const Order& o, TradeClock clock, bool tPlusOne, bool masked, const DayLimits& limits) {
  Execution x;
  x.buy = o.side == 0;
  x.price = o.price;
  x.qty = o.qty;
  x.date = clock.date;
  x.time = clock.time;
  x.tPlusOne = tPlusOne;
  x.orderNo = o.orderNo;
  x.masked = masked;
  x.limits = limits;
  return x;
}

// Takes the book's next number without advancing it. Callers advance nextOrderNo only once the
// order is kept, so a refused immediate fill uses up no number. Any side other than 0 becomes a
// sell, and code and name are cut to the file limits of 9 and 31 bytes.
Order newOrder(TradingState& s, const OrderRequest& req, const StockRecord& rec, double price, TradeClock clock) {
  Order o;
  o.orderNo = s.book.nextOrderNo;
  o.code = cutUtf8(req.code, kTradeCodeMax);
  o.name = cutUtf8(req.name.empty() ? rec.name : req.name, kTradeNameMax);
  o.side = req.side == 0 ? 0 : 1;
  o.price = price;
  o.qty = req.qty;
  o.date = clock.date;
  o.time = clock.time;
  o.mode = req.mode;
  o.holderText = holderTextFor(o.orderNo);
  o.channelText = kChannelText;
  return o;
}

// Marks `o` filled by the account's newest deal, made at the mode's clock just now, and records
// its fill.
Fill recordFill(TradingState& s, Order& o, double refPrice) {
  // Must run right after executeOrder has appended a deal to the account of o.mode, because the
  // deal it reads is deals.back(). Every position whose code matches loosely takes the deal price
  // as its last price. posAfter is found by the deal's exact code and is 0 when a sell closed the
  // position.
  Account& a = s.accounts[size_t(o.mode)];
  const Deal& d = a.deals.back();
  o.status = OrderFilled;
  o.filledQty = o.qty;
  o.filledAmountCents = d.amountCents;
  o.refPrice = refPrice;
  for (Position& p : a.positions)
    if (sameCode(p.code, d.code)) p.lastPrice = d.price;

  // The fill shows the order's code and name as entered, and when it was entered.
  Fill f = fillOfDeal(d, a.feeModel);
  f.fillNo = s.book.nextFillNo++;
  f.contractNo = s.book.nextContractNo++;
  f.code = o.code;
  f.name = o.name;
  f.cashAfterCents = a.cashCents;
  int pos = findPosition(a, d.code);
  f.posAfter = pos >= 0 ? a.positions[size_t(pos)].qty : 0;
  f.orderDate = o.date;
  f.orderTime = o.time;
  s.book.fills.push_back(f);
  // Flags the mode's fills as not yet written.
  s.unsavedFills[size_t(o.mode)] = true;
  return f;
}

// The checks every new order passes, resting or not. Returns the refusal, empty when none.
std::string entryCheck(const TradingState& s, const OrderRequest& req, const StockRecord& rec, double price,
                       int64_t amount, TradeClock clock) {
  const Account& a = s.accounts[size_t(req.mode)];
  if (req.side != 0) {
    int idx = findPositionLoose(a, rec.code);
    if (idx < 0) return "没有该代码的持仓";
    const Position& p = a.positions[size_t(idx)];
    const int64_t unfrozen = sellableQty(p, s.tPlusOne, clock.date);
    const int64_t sellable = sellableForNewOrder(s, req.mode, rec.code, clock.date);
    if (sellable >= req.qty) return {};
    // unfrozen ignores resting orders, while sellable subtracts them. The T+1 text is chosen only
    // when nothing is left for a new order and part of the holding is frozen. Otherwise the count
    // shown is the remaining sellable quantity, clamped at 0 because resting sells can exceed it.
    if (sellable <= 0 && s.tPlusOne && p.qty > 0 && unfrozen < p.qty)
      return strPrintf("T+1规则：当日买入的 %lld 股需下一交易日才能卖出（菜单「设置」里可切换 T+0）", (long long)p.qty);
    return strPrintf("可卖数量不足（可卖 %lld 股）", (long long)std::max<int64_t>(sellable, 0));
  }
  // The buy check adds the buy-side fee on the amount at the limit price and compares the total
  // with the mode's available cash.
  int64_t cost = amount + computeFees(amount, false, rec.code, a.feeModel).totalFee;
  if (cost > availableCash(s, req.mode)) return strPrintf("可用资金不足（需 %.2f 元）", yuanOf(cost));
  return {};
}

}  // namespace

int64_t sellableForNewOrder(const TradingState& s, int mode, std::string_view code, int date) {
  const Account& a = s.accounts[size_t(mode)];
  const int idx = findPositionLoose(a, code);
  if (idx < 0) return 0;
  const Position& p = a.positions[size_t(idx)];
  // Every resting sell of the same mode and code is subtracted. The result can go negative: 500
  // sellable with 600 already resting gives −100.
  int64_t sellable = sellableQty(p, s.tPlusOne, date);
  for (const Order& o : s.book.orders)
    if (o.status == OrderResting && o.mode == mode && o.side == 1 && sameCode(o.code, p.code)) sellable -= o.qty;
  return sellable;
}

const StockRecord* findInstrument(const std::vector<StockRecord>& stocks, std::string_view code) {
  int market = -1;
  // Only a code longer than two characters can carry a prefix. sh selects market 1 and sz market
  // 0; a bj prefix is stripped but leaves every market allowed. For example, "sz000001" searches
  // market 0 for the bare code "000001".
  if (code.size() > 2 && startsWithIgnoreCase(code, "sh")) market = 1;
  if (code.size() > 2 && startsWithIgnoreCase(code, "sz")) market = 0;
  std::string bare = stripMarketPrefix(code);
  if (bare.empty()) return nullptr;
  for (const StockRecord& r : stocks)
    if ((market < 0 || r.market == market) && stripMarketPrefix(r.code) == bare) return &r;
  return nullptr;
}

// Example: 9:30 gives 9 × 60 + 30 = 570.
TradeClock localTradeClock(const LocalTime& now) { return {now.yyyymmdd(), now.hour * 60 + now.minute}; }

SubmitResult submitOrder(TradingState& s, const TradingMarket& market, const OrderRequest& req) {
  if (req.mode < 0 || req.mode >= kModeCount) return refused("请输入代码");
  std::string_view code = trim(req.code);
  if (code.empty()) return refused("请输入代码");
  // Rounding comes before the positivity check, so a price that rounds to 0 on the grid is refused
  // as missing.
  double price = roundToTick(req.price, code);
  if (price <= 0) return refused("请输入委托价格");
  if (req.qty <= 0) return refused("请输入委托数量");
  if (req.qty % 100 != 0) return refused("委托数量必须是 100 股的整数倍");
  const StockRecord* rec = market.find(code);
  if (!rec) return refused("找不到该代码");
  double e = market.price(req.mode, *rec);
  // The negated comparison also refuses a NaN price.
  if (!(e > 0)) return refused("该标的暂无有效价格，无法下单");
  if (price > kMaxPrice) return refused("价格无效, 无法成交");
  int64_t amount = 0;
  if (!amountCents(price, req.qty, amount)) return refused("委托金额过大");

  TradeClock clock = market.clock(req.mode);
  const DayLimits limits = ruleLimits(market, req.mode, *rec, clock);
  if (std::string why = orderLimitRefusal(limits, req.side == 0, price); !why.empty()) return refused(why);
  if (std::string why = entryCheck(s, req, *rec, price, amount, clock); !why.empty()) return refused(why);
  bool masked = market.masked(req.mode, *rec);
  OrderRequest trimmed = req;
  trimmed.code = std::string(code);
  bool buy = req.side == 0;

  SubmitResult r;
  // With a mode price of 10.00, a buy at 9.99 rests with refPrice 10.00, while a buy at 10.05
  // fills now at its own limit of 10.05. The 1e-9 margin lets a price equal to e within float
  // noise count as reaching it.
  if ((buy && price < e - 1e-9) || (!buy && price > e + 1e-9)) {
    r.order = newOrder(s, trimmed, *rec, price, clock);
    r.order.refPrice = e;
    s.book.nextOrderNo++;
    s.book.orders.push_back(r.order);
    // A resting order changes only the book, so the account file is not written.
    bool bookSaved = saveOrderBook(s);
    r.ok = true;
    r.status = withSaveNotes(strPrintf("委托已报 %s %s %lld 股 @ %.2f（等待成交）", buy ? "买入" : "卖出",
                                       shownCode(code, masked).c_str(), (long long)req.qty, price),
                             true, bookSaved);
    return r;
  }

  Order o = newOrder(s, trimmed, *rec, price, clock);
  const Execution x = executionOf(o, clock, s.tPlusOne, masked, limits);
  std::string message;
  // A refused fill leaves the book and the next order number untouched and returns the account's
  // message as the error.
  if (!executeOrder(s.accounts[size_t(req.mode)], *rec, x, message)) return refused(message);
  s.book.nextOrderNo++;
  r.fill = recordFill(s, o, price);
  s.book.orders.push_back(o);
  r.order = o;
  r.filled = true;
  r.ok = true;
  bool accountSaved = saveAccountFile(s, req.mode);
  // The book is written only after the account write succeeded; withSaveNotes appends notes for
  // any write that failed.
  bool bookSaved = accountSaved && saveOrderBook(s);
  r.status = withSaveNotes(message, accountSaved, bookSaved);
  return r;
}

MatchResult matchOrders(TradingState& s, const TradingMarket& market, int mode) {
  MatchResult r;
  if (mode < 0 || mode >= kModeCount) return r;
  TradeClock clock = market.clock(mode);
  // A mode with no trading day matches nothing, and nothing is cancelled either.
  if (clock.date <= 0) return r;
  Account& account = s.accounts[size_t(mode)];
  for (Order& o : s.book.orders) {
    if (o.status != OrderResting || o.mode != mode) continue;
    // An order dated 0 never expires.
    if (o.date > 0 && o.date != clock.date) {  // a day order whose day has passed
      o.status = OrderCancelled;
      r.changed = true;
      continue;
    }
    const StockRecord* rec = market.find(o.code);
    if (!rec) continue;
    double e = market.price(mode, *rec);
    if (!(e > 0)) continue;
    bool buy = o.side == 0;
    // A buy waits while the price is above its limit, and a sell waits while the price is below.
    if (buy ? e > o.price + 1e-9 : e < o.price - 1e-9) continue;

    // The execution uses the order's own limit price; e is kept only as the fill's reference
    // price.
    const Execution x =
        executionOf(o, clock, s.tPlusOne, market.masked(mode, *rec), ruleLimits(market, mode, *rec, clock));
    std::string message;
    r.changed = true;
    // A refused fill turns the order into a rejected one and the loop goes on, so later orders
    // still match. The status keeps only the last change.
    if (!executeOrder(account, *rec, x, message)) {
      o.status = OrderRejected;
      r.status = strPrintf("委托 %lld 撮合失败：%s（已转废单）", (long long)o.orderNo, message.c_str());
      continue;
    }
    Fill f = recordFill(s, o, e);
    ++r.fills;
    r.status = strPrintf("委托 %lld 已成交 %s %lld 股 @ %.2f", (long long)o.orderNo, shownCode(o.code, x.masked).c_str(),
                         (long long)o.qty, f.price);
  }
  if (r.changed) {
    // The account is written only when some order filled, since cancellations and rejections
    // change only the book.
    bool accountSaved = r.fills == 0 || saveAccountFile(s, mode);
    bool bookSaved = accountSaved && saveOrderBook(s);
    r.status = withSaveNotes(r.status, accountSaved, bookSaved);
  }
  return r;
}

}  // namespace zor
