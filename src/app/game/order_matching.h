// The order book's view of the running program: each trading mode's clock and prices come
// from the subsystem that owns them (the training game, the history replay, the live link).
#pragma once

#include "trading/matching.h"

namespace zor {

struct AppState;

class AppTradingMarket : public TradingMarket {
 public:
  explicit AppTradingMarket(const AppState& app) : app_(app) {}
  // Training: the game bar's date, at 15:00 or at the end of the current sub-bar's slot.
  // History: the replay frame during a replay, else the date box, the selected day or the
  // selected instrument's last bar. Real-time: the local clock.
  TradeClock clock(int mode) const override;
  const StockRecord* find(std::string_view code) const override;
  // Training: the game price, for the game instrument only. History: the replay frame's close
  // for the replayed instrument, else the last valid close on the history date. Real-time: the
  // live instrument's last price while the link is up.
  double price(int mode, const StockRecord& instrument) const override;
  bool masked(int mode, const StockRecord& instrument) const override;
  // The 涨跌停限制 setting, for the training and history modes.
  bool priceLimitRule(int mode) const override;

 private:
  const AppState& app_;
};

// The price limits of `instrument` on the mode's trading day when the price-limit rule is on
// for the mode; unknown limits otherwise.
DayLimits modeDayLimits(const AppState& app, int mode, const StockRecord& instrument);

// Timer 1's matching pass over the resting orders of the current tab's mode.
void matchRestingOrders(AppState& app);
// A matching pass over one mode's resting orders, run by every advance of that mode's clock (a
// replay frame, a game step), so that a price reached for a single frame or bar is not missed.
void matchModeOrders(AppState& app, int mode);

}  // namespace zor
