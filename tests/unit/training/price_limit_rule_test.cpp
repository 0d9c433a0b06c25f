// The 涨跌停限制 setting over the running program: the game's trades and the history
// account's orders on one-price days and beyond the day's limits, each with the setting off
// and on, and real-time orders left alone.
#include <gtest/gtest.h>

#include "app/game/training_ops.h"
#include "trading/price_limits.h"
#include "training_fixture.h"

namespace zor {
namespace {

using test::TrainingFixture;

// 600001 closes at 10.00 for five days; day 5 trades at its up limit 11.00 all day, day 6 at
// its down limit 9.90 all day, days 7-9 normally around 10.00 (limits 8.91 to 10.89).
struct LimitFixture : TrainingFixture {
  int idx = 0;
  explicit LimitFixture(bool rule) {
    idx = add("600001", "测试一", {10, 10, 10, 10, 10, 11.00, 9.90, 10, 10, 10});
    for (int i : {5, 6}) {
      DayBar& b = stock(idx).k[size_t(i)];
      b.open = b.high = b.low = b.close;
    }
    app.config.priceLimit = rule;
  }
  // A game over the last five days, starting on the one-price limit-up day, with 1,000 shares
  // held from before it (sellable under T+1).
  void startGame() {
    app.view.curIdx = idx;
    app.fields.codeInput.clear();
    app.fields.dateInput.clear();
    app.train.days = 5;
    trnNewGame(app, false, -1);
    ASSERT_TRUE(app.train.active);
    ASSERT_EQ(app.train.cur, 5);
    trainingAccount().positions.push_back({1, "600001", "测试一", 1000, 10, 20231201, 0, 0, 0});
  }
};

TEST(PriceLimitRule, GameTradesOnOnePriceDays) {
  struct Step {
    const char* what;
    void (*act)(AppState&);
    const char* withRule;  // prefix of train.status with the setting on
    bool refused;          // with the setting on; off, every step trades
  } steps[] = {
      {"buy on the limit-up day", [](AppState& a) { trainTrade(a, true); }, "涨停一字板，无法买入", true},
      {"sell on the limit-up day", [](AppState& a) { trainTrade(a, false); }, "卖出 600001 100 股 @ 11.00 成功", false},
      {"sell on the limit-down day", [](AppState& a) { trainNextBar(a), trainTrade(a, false); }, "跌停一字板，无法卖出",
       true},
      {"buy on the limit-down day", [](AppState& a) { trainTrade(a, true); }, "买入 600001 100 股 @ 9.90 成功", false},
      {"buy on an ordinary day", [](AppState& a) { trainNextBar(a), trainTrade(a, true); }, "买入 600001 100 股", false},
  };
  for (bool rule : {false, true}) {
    LimitFixture f(rule);
    f.startGame();
    trnReveal(f.app);
    size_t deals = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << s.what << (rule ? " (on)" : " (off)"));
      s.act(f.app);
      if (!rule || !s.refused) {
        ++deals;
        EXPECT_NE(f.app.train.status.find("成功"), std::string::npos) << f.app.train.status;
      }
      if (rule) {
        EXPECT_EQ(f.app.train.status.rfind(s.withRule, 0), 0u) << f.app.train.status;
      }
      EXPECT_EQ(f.trainingAccount().deals.size(), deals);
    }
  }
}

// The trading window and the quick ticket enter orders through the book with the program's
// clocks: the history date typed, the replay, the game.
TEST(PriceLimitRule, HistoryOrdersOnTheTypedDay) {
  struct {
    const char* what;
    int day;
    double price;
    const char* refusal;  // with the setting on; empty: entered
  } cases[] = {
      {"buy on the limit-up day", 5, 11.00, kOneLimitUpRefusal},
      {"buy on the limit-down day", 6, 9.90, ""},
      {"buy above the up limit", 7, 10.90, kOutsideLimitsRefusal},
      {"buy at the up limit", 7, 10.89, ""},
      {"resting buy below the down limit", 7, 8.90, kOutsideLimitsRefusal},
      {"resting buy at the down limit", 7, 8.91, ""},
  };
  for (const auto& c : cases) {
    for (bool rule : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (rule ? " (on)" : " (off)"));
      LimitFixture f(rule);
      f.app.view.curIdx = f.idx;
      f.app.fields.dateBox = std::to_string(f.dateOf(f.idx, c.day));
      SubmitResult r = f.buyLimit(ModeHistory, "600001", c.price);
      const bool refused = rule && *c.refusal;
      EXPECT_EQ(r.ok, !refused);
      EXPECT_EQ(r.error, refused ? c.refusal : "");
    }
  }
}

TEST(PriceLimitRule, RealTimeOrdersAreLeftToTheServer) {
  LimitFixture f(true);
  f.app.view.curIdx = f.idx;
  f.app.fields.dateBox = std::to_string(f.dateOf(f.idx, 5));
  EXPECT_TRUE(modeDayLimits(f.app, ModeHistory, f.stock(f.idx)).oneLimitUp);
  EXPECT_FALSE(AppTradingMarket(f.app).priceLimitRule(ModeLive));
  EXPECT_FALSE(modeDayLimits(f.app, ModeLive, f.stock(f.idx)).known());
}

}  // namespace
}  // namespace zor
