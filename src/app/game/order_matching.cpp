/*
 * Gives the order matcher each trading mode's clock and prices, read live from AppState: the
 * training game, the history replay or the live link. AppTradingMarket holds only a const
 * reference to the state, so every query sees current values. matchModeOrders and modeDayLimits
 * each build a fresh one for their call. matchRestingOrders takes the mode from the current tab,
 * and after a training fill it saves the game so that the saved game names the new last deal.
 */
#include "app/game/order_matching.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/game/game_resume.h"
#include "app/game/training_ops.h"
#include "platform/clock.h"
#include "training/game_rules.h"

namespace zor {

namespace {

// Null for an index the market rejects, so callers can compare the result with `==` to test
// whether a record is the game, live or replayed instrument.
const StockRecord* stockAt(const AppState& app, int idx) {
  return app.market.valid(idx) ? &app.market.stocks[size_t(idx)] : nullptr;
}

// The close of the last valid daily bar dated on or before `date`; 0 when none.
double closeOn(const StockRecord& rec, int date) {
  // Walks back from the newest bar, skipping later-dated and invalid bars. With bars 20240102 and
  // 20240103 and `date` 20240105, the close of 20240103 is returned.
  for (size_t i = rec.k.size(); i-- > 0;)
    if (rec.k[i].dateInt() <= date && isValidBar(rec.k[i])) return rec.k[i].close;
  return 0;
}

TradeClock trainingClock(const AppState& app) {
  const TrainState& t = app.train;
  const StockRecord* rec = stockAt(app, t.stockIdx);
  // An inactive game, or a cursor outside the daily bars, yields a default-constructed clock.
  if (!t.active || !rec || t.cur < 0 || t.cur >= int(rec->k.size())) return {};
  // The time is the fixed 900 unless a minute jump names a current sub-bar; in that case the
  // sub-bar's end time replaces it.
  TradeClock c{rec->k[size_t(t.cur)].dateInt(), 900};
  if (isMinuteJump(t.jumpPeriod) && t.sub >= 0) {
    std::vector<DayBar> subs = daySubBars(rec->minAll, c.date, t.jumpPeriod);
    if (t.sub < int(subs.size())) c.time = subBarEndTime(subs[size_t(t.sub)], t.jumpPeriod);
  }
  return c;
}

TradeClock historyClock(const AppState& app) {
  const ReplayState& r = app.replay;
  // During a replay, the current frame's own date and time take precedence over every other
  // source.
  if (r.training && r.cursor >= 0 && r.cursor < int(r.trainMin.size()))
    return TradeClock{r.trainMin[size_t(r.cursor)].date, r.trainMin[size_t(r.cursor)].time};
  const StockRecord* rec = stockAt(app, app.view.curIdx);
  TradeClock c;
  int boxed = std::atoi(app.fields.dateBox.c_str());
  // A date box above 19000100 counts as a typed date. Smaller or non-numeric text (atoi gives 0)
  // falls through to the selected day, then to the last bar.
  if (boxed > 19000100)
    c.date = boxed;
  else if (rec && r.selectedDay >= 0 && r.selectedDay < int(rec->k.size()))
    c.date = rec->k[size_t(r.selectedDay)].dateInt();
  else if (rec && !rec->k.empty())
    c.date = rec->k.back().dateInt();
  // The time comes from the last loaded intraday bar; with none, it keeps TradeClock's default.
  if (rec && !rec->minc.empty()) c.time = rec->minc.back().time;
  return c;
}

}  // namespace

TradeClock AppTradingMarket::clock(int mode) const {
  switch (mode) {
    case ModeTraining: return trainingClock(app_);
    case ModeLive: return localTradeClock(liveNow());
    default: return historyClock(app_);
  }
}

const StockRecord* AppTradingMarket::find(std::string_view code) const {
  return findInstrument(app_.market.stocks, code);
}

double AppTradingMarket::price(int mode, const StockRecord& rec) const {
  const StockRecord* game = stockAt(app_, app_.train.stockIdx);
  switch (mode) {
    case ModeTraining: return app_.train.active && game == &rec ? trnPrice(app_) : 0;
    case ModeLive: {
      const StockRecord* live = stockAt(app_, app_.live.liveStockIdx);
      return app_.live.liveOK && live == &rec ? rec.lastPrice : 0;
    }
    default: {
      const ReplayState& r = app_.replay;
      if (r.training && stockAt(app_, r.replayStockIdx) == &rec && r.cursor >= 0 && r.cursor < int(r.trainMin.size())) {
        const MinuteBar& f = r.trainMin[size_t(r.cursor)];
        return isValidMinute(f) ? f.close : 0;
      }
      return closeOn(rec, historyClock(app_).date);
    }
  }
}

bool AppTradingMarket::masked(int mode, const StockRecord& rec) const {
  return mode == ModeTraining && trnBlind(app_.train) && stockAt(app_, app_.train.stockIdx) == &rec;
}

bool AppTradingMarket::priceLimitRule(int mode) const {
  return app_.config.priceLimit && (mode == ModeTraining || mode == ModeHistory);
}

DayLimits modeDayLimits(const AppState& app, int mode, const StockRecord& instrument) {
  AppTradingMarket market(app);
  return market.priceLimitRule(mode) ? dayLimits(instrument, market.clock(mode).date) : DayLimits{};
}

void matchModeOrders(AppState& app, int mode) {
  AppTradingMarket market(app);
  MatchResult r = matchOrders(app.trading, market, mode);
  if (!r.status.empty()) setStatus(app, r.status);
}

void matchRestingOrders(AppState& app) {
  int mode = modeOfTab(int(app.mode.tradeTab));
  // The deal count is taken before the pass, so a change in it afterwards shows that a fill
  // happened.
  size_t deals = app.trading.accounts[size_t(mode)].deals.size();
  matchModeOrders(app, mode);
  // A fill between two steps: the saved game names the account's new last deal.
  if (mode == ModeTraining && app.trading.accounts[size_t(mode)].deals.size() != deals) saveGame(app);
}

}  // namespace zor
