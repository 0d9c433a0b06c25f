// The price-limit rule: each board's ratio, the limits rounded on the price grid from closes
// that round up, down and exactly on half a step, the one-price days that shut one side, and
// the order book's entry and matching under the rule.
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "trading/matching.h"
#include "trading/price_limits.h"
#include "trading_fixture.h"

namespace zor {
namespace {

using test::FakeMarket;

DayBar bar(int date, double open, double high, double low, double close) {
  DayBar b;
  b.setDate(date);
  b.open = open, b.high = high, b.low = low, b.close = close;
  b.volume = 1000;
  return b;
}
DayBar flat(int date, double price) { return bar(date, price, price, price, price); }

TEST(PriceLimits, RatioByBoardAndStMark) {
  struct {
    const char* code;
    const char* name;
    double ratio;
  } cases[] = {
      {"600000", "浦发银行", 0.10},
      {"000001", "平安银行", 0.10},  // bare: a Shenzhen stock
      {"sz000001", "平安银行", 0.10},
      {"sh000001", "上证指数", 0},
      {"sh999999", "上证指数", 0},
      {"sh880001", "板块指数", 0},
      {"399001", "深证成指", 0},
      {"300750", "宁德时代", 0.20},
      {"301001", "凯淳股份", 0.20},
      {"688001", "华兴源创", 0.20},
      {"689009", "九号公司", 0.20},
      {"430047", "诺思兰德", 0.30},
      {"bj830799", "艾融软件", 0.30},
      {"920002", "北交新股", 0.30},
      {"600518", "ST康美", 0.05},
      {"000001", "*ST平安", 0.05},
      {"sz002001", "ＳＴ某某", 0.05},
      {"300001", "ST特锐", 0.20},  // ChiNext and STAR keep their 20 % for ST names
      {"688001", "*ST华兴", 0.20},
      {"830799", "ST艾融", 0.30},
      {"510300", "沪深300ETF", 0.10},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(limitRatio(c.code, c.name), c.ratio) << c.code << " " << c.name;
}

// Hand-computed: previous close × (1 ± ratio), half a step up.
TEST(PriceLimits, LimitsOnTheGridPerBoard) {
  struct {
    const char* code;
    const char* name;
    double close;
    double up, down;
  } cases[] = {
      // main board: 11.055 and 9.045 round up, 3.663 down, 2.997 and 6.993 to the nearer step
      {"600000", "浦发银行", 10.05, 11.06, 9.05},
      {"600000", "浦发银行", 3.33, 3.66, 3.00},
      {"600000", "浦发银行", 7.77, 8.55, 6.99},
      {"600000", "浦发银行", 1.23, 1.35, 1.11},
      // a float close just below 3.35: taken to the grid first, 3.685 → 3.69, 3.015 → 3.02
      {"600000", "浦发银行", double(3.35f), 3.69, 3.02},
      // ChiNext and STAR: 20 %
      {"300750", "宁德时代", 10.05, 12.06, 8.04},
      {"300750", "宁德时代", 3.33, 4.00, 2.66},
      {"300750", "宁德时代", 7.77, 9.32, 6.22},
      {"688001", "华兴源创", 1.23, 1.48, 0.98},
      {"688001", "华兴源创", 10.05, 12.06, 8.04},
      // Beijing: 30 %
      {"430047", "诺思兰德", 10.05, 13.07, 7.04},
      {"430047", "诺思兰德", 3.33, 4.33, 2.33},
      {"bj830799", "艾融软件", 7.77, 10.10, 5.44},
      // ST on the main board: 5 %; 1.1685 → 1.17, 9.595 (9.5949999… in binary) → 9.60
      {"600518", "ST康美", 1.23, 1.29, 1.17},
      {"600518", "ST康美", 10.10, 10.61, 9.60},
      {"600518", "*ST康美", 3.33, 3.50, 3.16},
      {"300001", "ST特锐", 7.77, 9.32, 6.22},
      // a fund on the 0.001 grid: 4.4055 → 4.406, 3.6045 → 3.605
      {"510300", "沪深300ETF", 4.005, 4.406, 3.605},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.close);
    DayLimits d = limitsFromClose(c.close, c.code, c.name);
    ASSERT_TRUE(d.known());
    EXPECT_NEAR(d.up, c.up, 1e-9);
    EXPECT_NEAR(d.down, c.down, 1e-9);
  }
  EXPECT_FALSE(limitsFromClose(10.05, "sh000001", "上证指数").known());
  EXPECT_FALSE(limitsFromClose(0, "600000", "浦发银行").known());
}

// One instrument, previous close 10.05 (limits 11.06 / 9.05), and the day asked for.
TEST(PriceLimits, OnePriceDaysShutOneSide) {
  struct {
    const char* what;
    std::vector<DayBar> bars;  // the last one is the day
    bool known, oneUp, oneDown;
  } cases[] = {
      {"one price at the up limit", {flat(20240101, 10.05), flat(20240102, 11.06)}, true, true, false},
      {"one price at the down limit", {flat(20240101, 10.05), flat(20240102, 9.05)}, true, false, true},
      {"float prices at the up limit", {flat(20240101, double(10.05f)), flat(20240102, double(11.06f))}, true, true, false},
      {"closed at the limit after trading below it", {flat(20240101, 10.05), bar(20240102, 10.5, 11.06, 10.4, 11.06)},
       true, false, false},
      {"opened at the limit, then broke it", {flat(20240101, 10.05), bar(20240102, 11.06, 11.06, 10.9, 11.06)}, true,
       false, false},
      {"one price below the limit (a quiet day)", {flat(20240101, 10.05), flat(20240102, 10.05)}, true, false, false},
      {"an invalid bar before is skipped",
       {flat(20231229, 10.05), bar(20240101, 0, 0, 0, 0), flat(20240102, 11.06)}, true, true, false},
      // beyond the limits: the previous close is not the reference (ex-rights), no rule
      {"ex-rights day", {flat(20240101, 20.00), flat(20240102, 10.00)}, false, false, false},
      {"above the up limit", {flat(20240101, 10.05), bar(20240102, 10.5, 11.07, 10.4, 11.0)}, false, false, false},
      {"no bar before", {flat(20240102, 11.06)}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StockRecord rec = test::instrument("600000", 1, "浦发银行");
    rec.k = c.bars;
    DayLimits d = dayLimits(rec, 20240102);
    EXPECT_EQ(d.known(), c.known);
    EXPECT_EQ(d.oneLimitUp, c.oneUp);
    EXPECT_EQ(d.oneLimitDown, c.oneDown);
    EXPECT_EQ(fillLimitRefusal(d, true), c.oneUp ? kOneLimitUpRefusal : "");
    EXPECT_EQ(fillLimitRefusal(d, false), c.oneDown ? kOneLimitDownRefusal : "");
  }
  // A date without a bar of its own has no limits.
  StockRecord rec = test::instrument("600000", 1, "浦发银行");
  rec.k = {flat(20240101, 10.05), flat(20240103, 11.06)};
  EXPECT_FALSE(dayLimits(rec, 20240102).known());
}

TEST(PriceLimits, OrderPricesOutsideTheDayAreRefused) {
  const DayLimits d = limitsFromClose(10.05, "600000", "浦发银行");
  struct {
    bool buy;
    double price;
    const char* want;
  } cases[] = {
      {true, 11.06, ""}, {true, 11.07, kOutsideLimitsRefusal}, {true, 9.05, ""}, {true, 9.04, kOutsideLimitsRefusal},
      {false, 11.06, ""}, {false, 11.07, kOutsideLimitsRefusal}, {false, 9.04, kOutsideLimitsRefusal},
  };
  for (const auto& c : cases) EXPECT_EQ(orderLimitRefusal(d, c.buy, c.price), c.want) << c.buy << " " << c.price;
  EXPECT_EQ(orderLimitRefusal(DayLimits{}, true, 99.0), "");
}

// The order book under the rule, for 600000 whose previous close is 10.05; a history account
// holding 1,000 shares bought before the day.
struct BookFixture {
  TempDir dir{"zorlimits"};
  TradingState s;
  FakeMarket market;

  explicit BookFixture(DayBar day) {
    s.dir = dir.path();
    market.stocks[0].k = {flat(20240101, 10.05), day};
    market.setDate(day.dateInt());
    market.setPrice("600000", day.close);
    for (Account& a : s.accounts) a.positions.push_back({1, "600000", "浦发银行", 1000, 9.5, 20231201, 0, 0, 0});
  }
  SubmitResult submit(int side, double price) {
    OrderRequest r;
    r.mode = ModeHistory, r.code = "600000", r.side = side, r.price = price, r.qty = 100;
    return submitOrder(s, market, r);
  }
};

TEST(PriceLimits, OrderEntryObeysTheRuleOnlyWhenOn) {
  struct {
    const char* what;
    DayBar day;
    int side;
    double price;
    const char* refusedWithRule;  // empty: entered
  } cases[] = {
      {"buy on a one-price up day", flat(20240102, 11.06), 0, 11.06, kOneLimitUpRefusal},
      {"resting buy on a one-price up day", flat(20240102, 11.06), 0, 10.00, kOneLimitUpRefusal},
      {"sell on a one-price up day", flat(20240102, 11.06), 1, 11.06, ""},
      {"sell on a one-price down day", flat(20240102, 9.05), 1, 9.05, kOneLimitDownRefusal},
      {"buy on a one-price down day", flat(20240102, 9.05), 0, 9.05, ""},
      {"buy above the up limit", bar(20240102, 10.0, 10.5, 9.8, 10.2), 0, 11.07, kOutsideLimitsRefusal},
      {"buy at the up limit", bar(20240102, 10.0, 10.5, 9.8, 10.2), 0, 11.06, ""},
      {"resting buy below the down limit", bar(20240102, 10.0, 10.5, 9.8, 10.2), 0, 9.04, kOutsideLimitsRefusal},
      {"sell below the down limit", bar(20240102, 10.0, 10.5, 9.8, 10.2), 1, 9.04, kOutsideLimitsRefusal},
      {"resting sell at the up limit", bar(20240102, 10.0, 10.5, 9.8, 10.2), 1, 11.06, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool rule : {false, true}) {
      BookFixture f(c.day);
      f.market.limitRule = rule;
      SubmitResult r = f.submit(c.side, c.price);
      const bool refused = rule && *c.refusedWithRule;
      EXPECT_EQ(r.ok, !refused) << "rule " << rule;
      EXPECT_EQ(r.error, refused ? c.refusedWithRule : "");
      EXPECT_EQ(f.s.accounts[ModeHistory].deals.size(), 0u + (r.filled ? 1 : 0));
    }
  }
}

// A sell resting from before the rule was switched on meets a one-price down day: the fill is
// refused and the order becomes a rejected one, the holding untouched.
TEST(PriceLimits, MatchingRefusesTheShutSide) {
  BookFixture f(flat(20240102, 9.05));
  f.market.setPrice("600000", 9.00);  // below the sell's limit: it rests
  ASSERT_EQ(f.submit(1, 9.05).order.status, OrderResting);
  f.market.setPrice("600000", 9.05);
  f.market.limitRule = true;
  MatchResult m = matchOrders(f.s, f.market, ModeHistory);
  EXPECT_EQ(m.fills, 0);
  EXPECT_EQ(f.s.book.orders.back().status, OrderRejected);
  EXPECT_NE(m.status.find(kOneLimitDownRefusal), std::string::npos) << m.status;
  EXPECT_EQ(f.s.accounts[ModeHistory].positions[0].qty, 1000);
}

}  // namespace
}  // namespace zor
