// The funds summary, a position's profit of the day and the holdings table's cells.
#include <gtest/gtest.h>

#include "data/market.h"
#include "trading/holdings.h"
#include "trading_fixture.h"

namespace zor {
namespace {

Deal buy(int64_t qty, double price, int date) {
  Deal d;
  d.code = "600000", d.name = "浦发银行", d.side = 0, d.price = price, d.qty = qty;
  d.amountCents = int64_t(price * 100 + 0.5) * qty, d.feeCents = 500, d.date = date, d.time = 600;
  return d;
}

TEST(Holdings, FundsSummary) {
  Account a;
  a.cashCents = 50000000;  // 500,000
  Position p;
  p.code = "600000", p.qty = 1000, p.avgCost = 10, p.lastPrice = 11;
  Position q;
  q.code = "000001", q.qty = 100, q.avgCost = 20;  // no price yet: valued at cost
  a.positions = {p, q};
  FundsSummary s = fundsSummary(a, 40000000);
  EXPECT_DOUBLE_EQ(s.available, 400000);
  EXPECT_DOUBLE_EQ(s.frozen, 100000);
  EXPECT_DOUBLE_EQ(s.marketValue, 11000 + 2000);
  EXPECT_DOUBLE_EQ(s.cost, 12000);
  EXPECT_DOUBLE_EQ(s.profit, 1000);
  EXPECT_DOUBLE_EQ(s.equity, 513000);
  EXPECT_NEAR(s.returnPct, 8.3333, 1e-3);
  EXPECT_EQ(s.positions, 2);
  EXPECT_EQ(fundsSummary(Account{}, kInitialCashCents).returnPct, 0);
}

TEST(Holdings, TodayPnl) {
  StockRecord rec = test::instrument("600000", 1, "浦发银行", 11);
  DayBar b1, b2;
  b1.setDate(20240101), b1.close = 9.5;
  b2.setDate(20240102), b2.close = 11;
  rec.k = {b1, b2};
  struct {
    const char* what;
    int64_t qty, boughtToday;
    double avgCost;
    bool withBars;
    bool known;
    double want;
  } cases[] = {
      {"all bought today", 300, 300, 10.5, true, true, (11 - 10.5) * 300},
      {"all held from before", 500, 0, 9, true, true, (11 - 9.5) * 500},
      {"some of each", 500, 200, 9.8, true, true, (11 - 9.5) * 300 + (11 - 10.0) * 200},
      {"old shares without an earlier close", 500, 0, 9, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Account a;
    if (c.boughtToday) a.deals.push_back(buy(c.boughtToday, 10.0, 20240102));
    if (c.boughtToday == 300) a.deals.back() = buy(300, 10.5, 20240102);
    Position p;
    p.code = "600000", p.qty = c.qty, p.avgCost = c.avgCost;
    double pnl = -1;
    EXPECT_EQ(todayPnl(a, p, 11, 20240102, c.withBars ? &rec : nullptr, pnl), c.known);
    if (c.known) {
      EXPECT_NEAR(pnl, c.want, 1e-6);
    }
  }
  Position none;
  double pnl = 0;
  EXPECT_FALSE(todayPnl(Account{}, none, 11, 20240102, &rec, pnl));
}

TEST(Holdings, RowCellsUseTheAccountsFeeModelAndStoredTotal) {
  Account a;
  a.feeModel = FeeModel::TenthPercent;
  Deal d = buy(1000, 10, 20240102);
  d.feeCents = 1234;  // an old file's fee: shown as the total whatever the parts say
  a.deals = {d};
  Position p;
  p.code = "sh600000", p.name = "浦发银行", p.market = 1, p.qty = 1000, p.avgCost = 10, p.lastPrice = 10.5;
  p.buyDate = 20240102, p.boughtToday = 1000;
  HoldingRowText row = holdingRow(a, p, true, 20240102, 10500, nullptr, false);
  ASSERT_EQ(row.cells.size(), 18u);
  EXPECT_EQ(row.cells[0], "600000");
  EXPECT_EQ(row.cells[2], "1000.00");
  EXPECT_EQ(row.cells[3], "0.00");  // bought today under T+1
  EXPECT_EQ(row.cells[5], "500.00");
  EXPECT_EQ(row.cells[8], "500.00");
  EXPECT_EQ(row.cells[9], "5.000");
  EXPECT_EQ(row.cells[12], "上海");
  EXPECT_EQ(row.cells[13], "10.00");  // 0.1 % of 10,000
  EXPECT_EQ(row.cells[17], "12.34");
  EXPECT_TRUE(row.profit);
  EXPECT_EQ(holdingRow(a, p, true, 20240102, 10500, nullptr, true).cells[1], "******");
}

// The one pass over the deals for a holdings table gives each position what a scan of the
// deals for that position alone gives: codes with and without a market prefix, buys of today
// and of other days, sells, other codes' deals between them, a position without deals, and a
// code held in two positions.
TEST(Holdings, OnePassOverTheDealsEqualsAScanPerPosition) {
  Account a;
  a.feeModel = FeeModel::TenthPercent;
  auto deal = [](const char* code, int side, int64_t qty, double price, int date) {
    Deal d = buy(qty, price, date);
    d.code = code, d.side = side, d.feeCents = qty;
    return d;
  };
  a.deals = {deal("sh600000", 0, 1000, 10, 20240101), deal("000001", 0, 500, 12, 20240102),
             deal("600000", 0, 200, 10.5, 20240102),  deal("600000", 1, 300, 11, 20240102),
             deal("sz000001", 0, 100, 12.2, 20240102), deal("300750", 0, 100, 200, 20240102),
             deal("SH600000", 0, 100, 10.4, 20240102)};
  for (const char* code : {"600000", "sz000001", "688001", "sh600000"}) {
    Position p;
    p.code = code, p.qty = 100, p.avgCost = 10;
    a.positions.push_back(p);
  }
  const std::vector<PositionDeals> all = positionDeals(a, 20240102);
  ASSERT_EQ(all.size(), a.positions.size());
  for (size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(a.positions[k].code);
    const PositionDeals one = positionDealsOf(a, a.positions[k], 20240102);
    EXPECT_EQ(all[k].fees.commission, one.fees.commission);
    EXPECT_EQ(all[k].fees.regulatoryFee, one.fees.regulatoryFee);
    EXPECT_EQ(all[k].fees.stampDuty, one.fees.stampDuty);
    EXPECT_EQ(all[k].fees.transferFee, one.fees.transferFee);
    EXPECT_EQ(all[k].feesCharged, one.feesCharged);
    EXPECT_EQ(all[k].boughtToday, one.boughtToday);
    EXPECT_EQ(all[k].boughtTodayCents, one.boughtTodayCents);
  }
  EXPECT_EQ(all[0].boughtToday, 300);   // 200 and 100 of today, under three spellings of the code
  EXPECT_EQ(all[0].feesCharged, 1600);  // every deal of the code, sells included
  EXPECT_EQ(all[1].boughtToday, 600);
  EXPECT_EQ(all[2].feesCharged, 0);     // no deal
  EXPECT_EQ(all[3].feesCharged, all[0].feesCharged);
}

}  // namespace
}  // namespace zor
