#include "app/shell/timers.h"

#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "app/shell/main_window.h"
#include "app/game/replay_ops.h"
#include "app/game/order_matching.h"
#include "app/game/training_ops.h"
#include "app/live/live_load.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

constexpr unsigned kBlinkTimerMs = 700;

// Caret blink, the refresh of the quote-list rows on screen, and the order book's matching.
unsigned blinkTick(AppState& app) {
  WindowState& w = app.win;
  if (app.fields.focus != FieldId::None) w.blink = !w.blink;
  refreshQuoteList(app);
  matchRestingOrders(app);
  app.ui->requestRepaint();
  return 0;
}

// The refresh of the live instrument while the exchange is open by the real-time clock. The
// trace lines are the message trace's; the fetch blocks the GUI thread for at most the socket
// time-outs.
unsigned liveFetchTick(AppState& app) {
  const bool tradingTime = isTradingTime();
  if (msgTraceOn())
    traceLine("WM_TIMER_FENSHI trend=%d liveStockIdx=%d liveOK=%d stocks=%zu tradingTime=%d", int(app.view.trend),
              app.live.liveStockIdx, int(app.live.liveOK), app.market.stocks.size(), int(tradingTime));
  if (liveRefreshDue(app, tradingTime)) {
    if (msgTraceOn())
      traceLine("  -> fetchIntradayData begin code=%s", app.market.stocks[size_t(app.live.liveStockIdx)].code.c_str());
    LiveFetchResult r = refreshLiveStock(app);
    if (msgTraceOn()) traceLine("  -> fetchIntradayData done msg=%s", r.message.c_str());
    app.ui->requestRepaint();
  }
  return nextLiveTimerInterval();
}

unsigned replayTick(AppState& app) {
  trainTick(app);
  return 0;
}

unsigned autoplayTick(AppState& app) {
  trnAutoplayTick(app);
  return 0;
}

// Keep in the order of TimerId.
constexpr TimerRow kTimers[] = {
    {TimerId::Blink, "blink", [](const AppState&) { return kBlinkTimerMs; }, blinkTick},
    {TimerId::Replay, "replay", [](const AppState& a) { return unsigned(std::max(1, a.replay.replayIntervalMs)); },
     replayTick},
    {TimerId::LiveFetch, "liveFetch", [](const AppState&) { return nextLiveTimerInterval(); }, liveFetchTick},
    // A game without a positive interval plays at the normal speed.
    {TimerId::Autoplay, "autoplay", [](const AppState& a) { return unsigned(a.train.autoplayMs > 0 ? a.train.autoplayMs : 1500); },
     autoplayTick},
};

}  // namespace

const TimerRow* findTimer(TimerId id) {
  for (const TimerRow& r : kTimers)
    if (r.id == id) return &r;
  return nullptr;
}

void startTimer(AppState& app, TimerId id) {
  if (const TimerRow* r = findTimer(id)) app.ui->setTimer(id, r->interval(app));
}

void stopTimer(AppState& app, TimerId id) { app.ui->killTimer(id); }

void stopAllTimers(AppState& app) {
  for (const TimerRow& r : kTimers) app.ui->killTimer(r.id);
}

unsigned onTimer(AppState& app, int id) {
  const TimerRow* r = findTimer(TimerId(id));
  if (!r) return 0;
  unsigned next = r->tick(app);
  if (next) app.ui->setTimer(r->id, next);
  return next;
}

unsigned nextLiveTimerInterval() { return nextRandom() % 3001 + 3000; }

}  // namespace zor
