/*
 * Runs the K-line training game: one instrument's daily bars are revealed one bar (or one sub-bar,
 * week or month) at a time from a start index, and trades go to the training account at the
 * current price. TrainState holds the game instrument index, the start bar, the current bar `cur`,
 * the sub-bar `sub` and the jump period. Each move goes through followCurrentBar, so the date box,
 * selected day and quote follow `cur`. The train* wrappers add, in order, a matching pass, an
 * equity sample for the drawdown, recording of a game that ran out, and a save of the game. While
 * the game is blind, codes and dates in texts are masked.
 */
#include "app/game/training_ops.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "app/drawing/drawing_actions.h"
#include "app/app_state.h"
#include "app/game/game_record.h"
#include "app/game/replay_ops.h"
#include "app/shell/timers.h"
#include "app/game/order_matching.h"
#include "app/game/game_resume.h"
#include "data/loaders.h"
#include "data/series.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "trading/matching.h"
#include "trading/trading_state.h"
#include "training/game_rules.h"
#include "training/random_pool.h"

namespace zor {

namespace {

// Draw attempts passed to pickFromPool, and the least number of daily bars a random game needs.
constexpr int kRandomDraws = 60;
constexpr int kMinRandomBars = 120;

StockRecord* gameStock(AppState& app) {
  return app.market.valid(app.train.stockIdx) ? &app.market.stocks[size_t(app.train.stockIdx)] : nullptr;
}
const StockRecord* gameStock(const AppState& app) {
  return app.market.valid(app.train.stockIdx) ? &app.market.stocks[size_t(app.train.stockIdx)] : nullptr;
}

Account& trainAccount(AppState& app) { return app.trading.accounts[ModeTraining]; }
const Account& trainAccount(const AppState& app) { return app.trading.accounts[ModeTraining]; }

// The game instrument's code as texts of the game may show it.
std::string gameCodeText(const AppState& app, const StockRecord& rec) {
  // A blind game shows kMaskedName instead of the code in status and trace texts.
  return trnBlind(app.train) ? std::string(kMaskedName) : rec.code;
}

std::string barDateText(const AppState& app, const DayBar& b) { return trnDateText(app, b.dateInt()); }

// Saves the training account; the failure note is appended to the status.
void saveTraining(AppState& app) {
  // Only a failed save changes the status, by appending a note to the current text.
  if (!saveTrainAccount(app.trading)) setTrainStatus(app, withSaveNotes(app.train.status, false, true));
}

// The close of bar `i` when its prices are valid, else 0.
double validClose(const StockRecord& rec, int i) {
  // Returns 0 for an index out of range or a bar with invalid prices; trnPrice relies on this to
  // refuse trades on such bars.
  return i >= 0 && i < int(rec.k.size()) && isValidBar(rec.k[size_t(i)]) ? rec.k[size_t(i)].close : 0;
}

// The instrument's quote follows bar `i` of the game: open, high and low where the bar has
// them, the last price its close (or `last` when given), the previous close that of the bar
// before (the bar's own at index 0).
void quoteFromBar(StockRecord& rec, int i, double last = 0) {
  const DayBar& b = rec.k[size_t(i)];
  if (isValidBar(b)) {
    if (b.open > 0) rec.open = b.open;
    if (b.high > 0) rec.high = b.high;
    if (b.low > 0) rec.low = b.low;
  }
  // An explicit `last`, such as a week's close from a jump, overrides the bar's own close.
  double close = last > 0 ? last : lastValidClose(rec.k, i);
  if (close > 0) rec.lastPrice = close;
  // At index 0 there is no earlier bar, so the bar's own close serves as the previous close.
  double prev = i > 0 ? lastValidClose(rec.k, i - 1) : lastValidClose(rec.k, i);
  if (prev > 0) rec.prevClose = prev;
}

// Every position of the training account in the game instrument takes `price`.
void markGamePositions(AppState& app, const StockRecord& rec, double price) {
  if (price <= 0) return;
  for (Position& p : trainAccount(app).positions)
    if (p.code == rec.code) p.lastPrice = price;
}

// Positions in other instruments take their own close on `date` (exact, else the last
// earlier valid bar) when there is one.
void markOtherPositions(AppState& app, const StockRecord& rec, int date) {
  for (Position& p : trainAccount(app).positions) {
    if (p.code == rec.code) continue;
    const StockRecord* other = findInstrument(app.market.stocks, p.code);
    if (!other) continue;
    // Scans from the newest bar back to the first valid one dated on or before `date`. An
    // instrument with no such bar keeps its old last price.
    for (size_t i = other->k.size(); i-- > 0;) {
      const DayBar& b = other->k[i];
      if (b.dateInt() > date || !isValidBar(b)) continue;
      p.lastPrice = b.close;
      break;
    }
  }
}

// The game moved to bar `train.cur`: date box, typed date, selected day and the quote follow.
void followCurrentBar(AppState& app, StockRecord& rec, double last = 0) {
  TrainState& t = app.train;
  // Precondition: `train.cur` indexes rec.k.
  std::string date = strPrintf("%08d", rec.k[size_t(t.cur)].dateInt());
  app.fields.dateBox = date;
  // The typed date field is overwritten only when it already holds text, so an empty field stays
  // empty.
  if (!app.fields.dateInput.empty()) app.fields.dateInput = date;
  app.replay.selectedDay = app.replay.trainDi = t.cur;
  quoteFromBar(rec, t.cur, last);
}

// Chooses the instrument of a random game from the pool of zor.cfg: a drawn instrument with
// enough daily bars, else the one with the most bars. Daily bars only: the chosen one loads
// the rest on demand. -1 with `refusal` set when the pool gives nothing.
int pickRandomInstrument(AppState& app, std::string& refusal) {
  Market& m = app.market;
  const PoolSettings& pool = app.config.pool;
  // The game needs at least kMinRandomBars bars, or days + 2 when that is larger: 200 days need
  // 202 bars, and 50 days need 120.
  size_t need = app.train.days <= 0 ? kMinRandomBars : size_t(std::max(app.train.days + 2, kMinRandomBars));
  refusal = "无可用于训练的标的";
  std::vector<ListedCode> list;
  std::string listFile = poolListFile(pool, app.config.exeDir);
  // With list mode on, an unreadable list file refuses the draw, and the status names the file.
  if (pool.useList && !readCodeList(listFile, list)) {
    refusal = strPrintf(kPoolListUnreadable, listFile.c_str());
    return -1;
  }
  std::vector<int> candidates = poolCandidates(m, pool, list);
  // A non-default pool that yields nothing reports the pool as empty instead of the generic
  // refusal.
  if (!pool.isDefault()) refusal = kPoolEmpty;
  // The callback loads a candidate's daily bars on demand and returns their count for pickFromPool
  // to compare.
  return pickFromPool(candidates, app.view.curIdx, need, pool.minHistory, kRandomDraws, [&](int idx) {
    StockRecord& rec = m.stocks[size_t(idx)];
    loadDayBars(m, rec, app.mode.tradeMode);
    return rec.k.size();
  });
}

void stopAutoplay(AppState& app) {
  app.train.autoplay = false;
  stopTimer(app, TimerId::Autoplay);
}

// The sub-bars of the game's current day at the current jump period.
std::vector<DayBar> currentSubBars(const AppState& app, const StockRecord& rec, int period) {
  // Precondition: train.cur indexes rec.k.
  return daySubBars(rec.minAll, rec.k[size_t(app.train.cur)].dateInt(), period);
}

void jumpMinutes(AppState& app, StockRecord& rec, int p) {
  TrainState& t = app.train;
  // Changing the period restarts at the day's first sub-bar: sub -1 makes the next index 0.
  if (p != t.jumpPeriod) t.sub = -1;
  if (!rec.minLoaded) {
    loadMinuteBars(app.market, rec, app.mode.tradeMode);
    trimMinuteCache(app);
  }
  std::vector<DayBar> subs = currentSubBars(app, rec, p);
  if (subs.empty()) {
    setTrainStatus(app, "当日无分钟数据");
    return;
  }
  // Steps to the next sub-bar. Past the last one, the game moves to the next day's first sub-bar,
  // or finishes when no next day exists.
  int c = t.sub + 1;
  if (c >= int(subs.size())) {
    if (t.cur + 1 >= int(rec.k.size())) {
      t.finished = true;
      setTrainStatus(app, "已是最后一天，训练结束");
      return;
    }
    ++t.cur;
    followCurrentBar(app, rec);
    subs = currentSubBars(app, rec, p);
    // A next day without minutes leaves cur advanced but sub at -1, so trnPrice falls back to the
    // daily close.
    if (subs.empty()) {
      t.sub = -1;
      setTrainStatus(app, "下一交易日无分钟数据");
      return;
    }
    c = 0;
  }
  t.sub = c;
  const DayBar& sb = subs[size_t(c)];
  double close = isValidBar(sb) ? sb.close : 0;
  markGamePositions(app, rec, close);
  // Positions in other instruments are valued at their daily close on the game day.
  markOtherPositions(app, rec, rec.k[size_t(t.cur)].dateInt());
  if (close > 0) rec.lastPrice = close;
  t.jumpPeriod = p;
  app.view.period = p;
  std::string_view label = sb.dateText();
  // Hour and minute are read at fixed offsets 6 and 9 of the sub-bar's date text when it has at
  // least 11 characters; shorter text shows 00:00.
  int hh = label.size() >= 11 ? std::atoi(std::string(label.substr(6, 2)).c_str()) : 0;
  int mm = label.size() >= 11 ? std::atoi(std::string(label.substr(9, 2)).c_str()) : 0;
  setTrainStatus(app, strPrintf("下%d分钟 %02d:%02d 收 %.2f (第%d/%d根)", minutePeriodSize(p), hh, mm, close, c + 1,
                                int(subs.size())));
  traceLine("trnJumpPeriod MINUTE period=%d day=%s sub=%d close=%.2f", p,
            barDateText(app, rec.k[size_t(t.cur)]).c_str(), c, close);
  saveTraining(app);
}

void jumpWeekMonth(AppState& app, StockRecord& rec, int p) {
  TrainState& t = app.train;
  double periodClose = 0;
  // A negative target means no further week or month, which finishes the game.
  int target = weekMonthTarget(rec.k, t.cur, p, periodClose);
  const char* unit = p == kJumpWeek ? "周" : "月";
  if (target < 0) {
    t.finished = true;
    setTrainStatus(app, strPrintf("已是最后一%s，训练结束", unit));
    return;
  }
  t.cur = target;
  t.sub = -1;
  markGamePositions(app, rec, periodClose);
  markOtherPositions(app, rec, rec.k[size_t(t.cur)].dateInt());
  // periodClose is passed as the last price, so the quote shows the period's close instead of the
  // bar's own.
  followCurrentBar(app, rec, periodClose);
  t.jumpPeriod = p;
  app.view.period = p;
  std::string date = barDateText(app, rec.k[size_t(t.cur)]);
  setTrainStatus(app, strPrintf("下一%s ▶ %s 收 %.2f", unit, date.c_str(), periodClose));
  traceLine("trnJumpPeriod WEEKMONTH period=%d end=%s close=%.2f", p, date.c_str(), periodClose);
  saveTraining(app);  // the positions' last prices moved
}

}  // namespace

std::string trnDateText(const AppState& app, int yyyymmdd) {
  return trnBlind(app.train) ? std::string(kMaskedDate) : strPrintf("%08d", yyyymmdd);
}

void trnNewGame(AppState& app, bool random, int days) {
  TrainState& t = app.train;
  if (app.market.stocks.empty()) {
    setTrainStatus(app, "无行情数据，无法开局");
    return;
  }
  // A negative `days` keeps the previous game length setting.
  if (days >= 0) t.days = days;
  if (random) {
    std::string refusal;
    int idx = pickRandomInstrument(app, refusal);
    if (idx < 0) {
      setTrainStatus(app, refusal);
      return;
    }
    // The game must not show its pick anywhere, the code entry included.
    selectGameStock(app, idx);
    app.list.codeEntry.clear();
    app.fields.codeInput.clear();
  }
  t.hidden = true;
  t.revealed = false;
  t.equity.clear();
  // peakEquity is seeded before trnStart, so the first equity sample has a baseline even when the
  // start fails.
  t.peakEquity = yuanOf(trainAccount(app).baselineCents);
  t.maxDrawdown = 0;
  stopAutoplay(app);
  bool started = trnStart(app);
  // The game's drawdown is measured from the account it starts on: a new game resets the
  // account, and with it a baseline that changed funds had moved.
  if (started) t.peakEquity = yuanOf(trainAccount(app).baselineCents);
  // The first sample is taken whether or not the start succeeded.
  trnEquitySample(app);
  if (started && trnBlind(t)) {
    const StockRecord* rec = gameStock(app);
    // Counts the bars from start to the end of the data; this is the game's total in the status.
    int bars = rec ? int(rec->k.size()) - t.start : 0;
    setTrainStatus(app, strPrintf("训练已开始  第 1/%d 根（双盲：代码与日期已隐藏，按 D 可揭示）", bars));
  }
  saveGame(app);
}

bool trnStart(AppState& app) {
  TrainState& t = app.train;
  Market& m = app.market;
  if (m.stocks.empty()) {
    setTrainStatus(app, "无行情数据，无法开局");
    return false;
  }
  // Discards any replay and clears the date box and selected day, so the game starts with no date
  // shown.
  replayStop(app);
  app.replay.selectedDay = app.replay.trainDi = -1;
  app.fields.dateBox.clear();
  app.replay.dateView = false;

  int idx = app.view.curIdx;
  // A typed code takes precedence over the selected instrument, and an unknown code refuses the
  // start.
  if (!app.fields.codeInput.empty()) {
    idx = instrumentOfCode(m, app.fields.codeInput);
    if (idx < 0) {
      setTrainStatus(app, "未找到该代码，请检查");
      return false;
    }
  } else if (!m.valid(idx)) {
    setTrainStatus(app, "请输入代码");
    return false;
  }
  loadStockOnDemand(app, idx);
  StockRecord& rec = m.stocks[size_t(idx)];
  if (rec.k.empty()) {
    setTrainStatus(app, "该标的无日K数据");
    return false;
  }
  int n = int(rec.k.size());
  // gameStartIndex picks the start from the day count and the typed date; a negative result means
  // the date lies outside the data.
  int start = gameStartIndex(rec.k, t.days, app.fields.dateInput);
  if (start < 0) {
    app.ui->messageBox("输入日期超出行情数据范围，请重新填写", "训练日期无效", MsgWarning | MsgOk);
    setTrainStatus(app, "训练日期超出行情范围，未启动（请重新填写）");
    return false;
  }

  // A new game starts on a fresh account; resting training orders go with the old one.
  std::string resetNotes = resetModeAccount(app.trading, ModeTraining);
  t.stockIdx = idx;
  t.start = t.cur = start;
  // jumpPeriod 0 means daily steps, and sub -1 means no sub-bar is current.
  t.jumpPeriod = 0;
  t.sub = -1;
  t.active = true;
  t.finished = false;
  // Clearing recorded lets recordIfRanOut record this game once.
  t.recorded = false;
  if (app.view.curIdx != idx) {
    selectGameStock(app, idx);
    app.list.codeEntry.clear();
  }
  app.view.period = PeriodDay;
  app.view.trend = false;
  app.view.tradeView = true;
  app.view.listView = false;
  switchTab(app, TradeTab::KlineTraining);
  app.view.barCount = 0;
  app.view.scrollBack = 0;
  followCurrentBar(app, rec);

  // What was drawn before the game could tell the instrument or its dates while it is blind.
  markDrawingsForGame(app, idx);

  bool saved = saveTrainAccount(app.trading);
  std::string date = barDateText(app, rec.k[size_t(start)]);
  traceLine("trnStart OK stock=%s start=%d date=%s cur=%d activeBarCount=auto", gameCodeText(app, rec).c_str(), start,
            date.c_str(), t.cur);
  std::string status =
      strPrintf("训练开始 %s 起点 %s（共 %d 根可推进）", gameCodeText(app, rec).c_str(), date.c_str(), n - start - 1);
  setTrainStatus(app, withSaveNotes(status + resetNotes, saved, true));
  return true;
}

void trnNextDay(AppState& app) {
  TrainState& t = app.train;
  StockRecord* rec = gameStock(app);
  if (!t.active || !rec || rec->k.empty()) return;
  // A daily step ends any minute, week or month jump mode.
  if (t.jumpPeriod != 0) {
    t.jumpPeriod = 0;
    app.view.period = PeriodDay;
  }
  t.sub = -1;
  int n = int(rec->k.size());
  // At the last bar the step only sets finished; trainNextBar then records the game.
  if (t.cur + 1 < n) {
    ++t.cur;
    followCurrentBar(app, *rec);
    double close = validClose(*rec, t.cur);
    markGamePositions(app, *rec, close);
    std::string date = barDateText(app, rec->k[size_t(t.cur)]);
    // The bar counter is 1-based from start: cur = start + 4 shows 5 of n - start.
    setTrainStatus(app, strPrintf("下一天 ▶ %s 收 %.2f  (第 %d/%d 根)", date.c_str(), close, t.cur - t.start + 1,
                                  n - t.start));
    if (msgTraceOn())
      traceLine("trnNextDay OK cur=%d date=%s price=%.2f activeBarCount=auto ksize=%d", t.cur, date.c_str(), close, n);
    return;
  }
  t.finished = true;
  setTrainStatus(app, "已是最后一天，训练结束（点【结束训练】退出，账户与记录已保留）");
  traceLine("trnNextDay FINISHED cur=%d size=%d", t.cur, n);
}

void trnJumpPeriod(AppState& app, int p) {
  if (!app.train.active) {
    setTrainStatus(app, "请先开始训练");
    return;
  }
  StockRecord* rec = gameStock(app);
  if (!rec) return;
  if (rec->k.empty()) {
    setTrainStatus(app, "无K线数据，无法跳转");
    return;
  }
  // Minute periods step through sub-bars, while week and month jump across daily bars; any other
  // value is rejected.
  if (isMinuteJump(p))
    jumpMinutes(app, *rec, p);
  else if (p == kJumpWeek || p == kJumpMonth)
    jumpWeekMonth(app, *rec, p);
  else
    setTrainStatus(app, "周期参数错误");
}

void trnBack(AppState& app) {
  TrainState& t = app.train;
  if (!t.active) {
    setTrainStatus(app, "请先开始训练");
    return;
  }
  StockRecord* rec = gameStock(app);
  if (!rec || rec->k.empty()) return;
  // Stepping back never crosses the start bar. It clears finished, so a finished game can go on.
  if (t.cur <= t.start) {
    setTrainStatus(app, "已回到本局起点，不能再后退");
    return;
  }
  t.jumpPeriod = 0;
  app.view.period = PeriodDay;
  --t.cur;
  t.finished = false;
  t.sub = -1;
  followCurrentBar(app, *rec);
  double close = validClose(*rec, t.cur);
  markGamePositions(app, *rec, close);
  std::string date = barDateText(app, rec->k[size_t(t.cur)]);
  setTrainStatus(app, strPrintf("后退一根 ◀ %s 收 %.2f  (第 %d/%d 根)", date.c_str(), close, t.cur - t.start + 1,
                                int(rec->k.size()) - t.start));
}

double trnPrice(const AppState& app) {
  const TrainState& t = app.train;
  const StockRecord* rec = gameStock(app);
  if (!rec || t.cur < 0 || t.cur >= int(rec->k.size())) return 0;
  // While a minute jump has a current sub-bar, that sub-bar's close is the price. A sub index past
  // the day's sub-bars falls back to the daily close.
  if (isMinuteJump(t.jumpPeriod) && t.sub >= 0) {
    std::vector<DayBar> subs = currentSubBars(app, *rec, t.jumpPeriod);
    if (t.sub < int(subs.size())) return isValidBar(subs[size_t(t.sub)]) ? subs[size_t(t.sub)].close : 0;
  }
  // A bar without valid prices has no price: a trade on it is refused.
  return validClose(*rec, t.cur);
}

void trnTrade(AppState& app, bool buy) {
  TrainState& t = app.train;
  if (!t.active) {
    setTrainStatus(app, "请先开始训练");
    return;
  }
  StockRecord* rec = gameStock(app);
  double price = trnPrice(app);
  if (!rec || price <= 0) {
    setTrainStatus(app, "当前无价格，无法成交");
    return;
  }
  // An empty order form trades one lot.
  int64_t qty = 100;
  if (!app.fields.qtyText.empty()) {
    qty = 0;
    // Only digits are accepted. A non-digit, or a running value above kMaxQty when the next digit
    // arrives, zeroes qty and the order is refused: '300' gives 300, and '3a0' gives 0.
    for (char c : app.fields.qtyText) {
      if (c < '0' || c > '9' || qty > kMaxQty) {
        qty = 0;
        break;
      }
      qty = qty * 10 + (c - '0');
    }
  }
  if (qty <= 0) {
    setTrainStatus(app, "请输入有效数量");
    return;
  }
  // Only whole lots are accepted: 250 is refused, and 200 is accepted.
  if (qty % 100 != 0) {
    setTrainStatus(app, "委托数量必须是 100 股的整数倍");
    return;
  }
  Execution x;
  x.buy = buy;
  x.price = price;
  x.qty = qty;
  x.date = rec->k[size_t(t.cur)].dateInt();
  // The time defaults to 900 and is replaced by the current sub-bar's end time during a minute
  // jump, as trainingClock does, so fills and the matcher see the same clock.
  x.time = 900;
  if (isMinuteJump(t.jumpPeriod) && t.sub >= 0) {
    std::vector<DayBar> subs = currentSubBars(app, *rec, t.jumpPeriod);
    if (t.sub < int(subs.size())) x.time = subBarEndTime(subs[size_t(t.sub)], t.jumpPeriod);
  }
  x.tPlusOne = app.trading.tPlusOne;
  x.masked = trnBlind(t);
  // Limits are known only when the price-limit setting is on; otherwise modeDayLimits returns
  // unknown limits.
  x.limits = modeDayLimits(app, ModeTraining, *rec);
  std::string message;
  Account& acct = trainAccount(app);
  if (!executeOrder(acct, *rec, x, message)) {
    setTrainStatus(app, message);
    return;
  }
  int pos = findPosition(acct, rec->code);
  // The position's last price is the trade price rounded to the instrument's tick.
  if (pos >= 0) acct.positions[size_t(pos)].lastPrice = roundToTick(price, rec->code);
  setTrainStatus(app, withSaveNotes(message, saveTrainAccount(app.trading), true));
}

void trnAutoplay(AppState& app) {
  TrainState& t = app.train;
  if (!t.active) {
    setTrainStatus(app, "请先开始训练");
    return;
  }
  if (t.autoplay) {
    stopAutoplay(app);
    setTrainStatus(app, "自动播放已暂停");
    return;
  }
  t.autoplay = true;
  startTimer(app, TimerId::Autoplay);
  setTrainStatus(app, "自动播放中…");
}

void trnAutoplaySpeed(AppState& app, int i) {
  // Autoplay intervals in milliseconds for i 0..3. A running autoplay restarts with the new
  // interval, and the game is saved with it.
  static const int kIntervals[] = {3000, 1500, 750, 375};
  if (i < 0 || i > 3) return;
  app.train.autoplayMs = kIntervals[i];
  if (app.train.autoplay) startTimer(app, TimerId::Autoplay);
  saveGame(app);
  app.ui->requestRepaint();
}

void trnAutoplayTick(AppState& app) {
  TrainState& t = app.train;
  // Stops autoplay when the game has ended or the training tab has been left.
  if (!t.autoplay || !t.active) {
    stopAutoplay(app);
    return;
  }
  if (!isKlineTrainingTab(app.mode.tradeTab)) {
    stopAutoplay(app);
    return;
  }
  // Steps while bars remain; the tick that reaches the end stops autoplay with a notice.
  if (!t.finished) {
    trainNextBar(app);
    if (!t.finished) return;
  }
  setTrainStatus(app, "已到最后一根，自动播放结束");
  stopAutoplay(app);
}

void trnReveal(AppState& app) {
  app.train.revealed = true;
  setTrainStatus(app, "已显示答案：本局真实代码与日期已揭示");
  saveGame(app);
}

void trnEnd(AppState& app) {
  TrainState& t = app.train;
  // The game is recorded before active is cleared. The account and its deals stay, and the saved
  // game is discarded.
  const std::string note = recordFinishedGame(app);
  t.active = false;
  t.finished = false;
  leaveTrainingField(app.fields);
  t.jumpPeriod = 0;
  t.sub = -1;
  setTrainStatus(app, "训练已结束（账户与记录保留，主图恢复完整K线）" + note);
  discardSavedGame(app);
}

void trnLeave(AppState& app) {
  // Only an active game on the K-line training tab is ended.
  if (!isKlineTrainingTab(app.mode.tradeTab) || !app.train.active) return;
  stopAutoplay(app);
  trnEnd(app);
  traceLine("LEAVE 离开K线训练: 双盲局已结束 stockIdx=%d", app.train.stockIdx);
}

void trnResetAccount(AppState& app) {
  std::string notes = resetModeAccount(app.trading, ModeTraining);
  setTrainStatus(app, "训练账户已重置（现金 100 万，持仓/记录清空）" + notes);
  saveGame(app);  // the game now names an empty account
}

double trnEquity(const AppState& app) {
  const Account& acct = trainAccount(app);
  const StockRecord* rec = gameStock(app);
  double equity = yuanOf(acct.cashCents);
  for (const Position& p : acct.positions) {
    double price = p.lastPrice;
    // A position without a last price takes the game's last valid close if it is the game
    // instrument, else its average cost; a price that is still non-positive falls back to the
    // average cost. Example: 500 shares outside the game with lastPrice 0 and avgCost 10.2 add
    // 5100.
    if (price <= 0) price = rec && p.code == rec->code ? lastValidClose(rec->k, app.train.cur) : p.avgCost;
    if (price <= 0) price = p.avgCost;
    equity += double(p.qty) * price;
  }
  return equity;
}

void trnEquitySample(AppState& app) {
  TrainState& t = app.train;
  double e = trnEquity(app);
  t.equity.push_back(e);
  t.peakEquity = std::max(t.peakEquity, e);
  // Drawdown is the fall from the running peak as a fraction: peak 1,000,000 and equity 950,000
  // give 0.05. maxDrawdown keeps the largest value seen.
  if (t.peakEquity > 0) t.maxDrawdown = std::max(t.maxDrawdown, (t.peakEquity - e) / t.peakEquity);
}

namespace {

// A game is recorded when a step first finds no further bar.
void recordIfRanOut(AppState& app) {
  // Acts only when finished is set and the game is not yet recorded; the recording's note joins
  // the status.
  if (!app.train.finished || app.train.recorded) return;
  const std::string note = recordFinishedGame(app);
  if (!note.empty()) setTrainStatus(app, app.train.status + note);
}

}  // namespace

void trainNextBar(AppState& app) {
  trnNextDay(app);
  // Matching runs after the step, so resting orders meet the new bar's price, and the equity
  // sample comes after matching so that fills count.
  matchModeOrders(app, ModeTraining);
  trnEquitySample(app);
  recordIfRanOut(app);
  saveGame(app);
}

void trainBackBar(AppState& app) {
  // A step back runs no matching pass.
  trnBack(app);
  trnEquitySample(app);
  saveGame(app);
}

void trainJump(AppState& app, int p) {
  trnJumpPeriod(app, p);
  matchModeOrders(app, ModeTraining);
  trnEquitySample(app);
  recordIfRanOut(app);
  saveGame(app);
}

void trainTrade(AppState& app, bool buy) {
  trnTrade(app, buy);
  trnEquitySample(app);
  saveGame(app);  // after the account: the game file names the account's last deal
}

bool scoreInput(const AppState& app, ScoreInput& out) {
  // The output is reset first; the result is true when a score could be computed.
  out = ScoreInput{};
  const TrainState& t = app.train;
  const StockRecord* game = gameStock(app);
  // The game branch applies while a game instrument exists and either the game is active or the
  // training tab is shown, so a finished game still scores there.
  if (game && (t.active || isKlineTrainingTab(app.mode.tradeTab))) {
    const Account& acct = trainAccount(app);
    TradeStats stats = tradeStats(acct.deals, trnEquity(app), yuanOf(acct.baselineCents), t.maxDrawdown);
    DaySet days = daySet(acct.deals);
    out.equity = stats.equity;
    out.initial = yuanOf(acct.baselineCents);
    out.maxDrawdownPct = stats.maxDrawdownPct;
    out.winRatePct = stats.winRate;
    out.dealCount = stats.dealCount;
    out.closedTrades = stats.closedTrades;
    out.distinctDays = days.distinctDays;
    out.firstDate = days.firstDate;
    out.lastDate = days.lastDate;
    out.spanDays = daySpan(game->k, t.cur, days.firstDate, days.distinctDays);
    // Holding is valued at the price the account's position in the game is valued at.
    double price = trnPrice(app);
    if (price <= 0) price = lastValidClose(game->k, t.cur);
    // The buy-and-hold return runs from the start bar to cur at the current price; hasHold is
    // whatever buyHoldPct reports.
    out.hasHold = buyHoldPct(game->k, t.start, t.cur, price, out.holdPct);
    return true;
  }
  const Account& hist = app.trading.accounts[ModeHistory];
  // Outside the game, scoring needs at least one history deal.
  if (hist.deals.empty()) return false;
  const Market& m = app.market;
  const StockRecord* cur = m.valid(app.view.curIdx) ? &m.stocks[size_t(app.view.curIdx)] : nullptr;
  int day = app.replay.selectedDay;
  double equity = yuanOf(hist.cashCents);
  for (const Position& p : hist.positions) {
    double price = p.lastPrice > 0 ? p.lastPrice : p.avgCost;
    // The selected instrument's position is valued at the selected day's close when that bar is
    // valid; other positions use their last price or average cost.
    if (cur && p.code == cur->code && day >= 0 && day < int(cur->k.size()) && isValidBar(cur->k[size_t(day)]))
      price = cur->k[size_t(day)].close;
    equity += double(p.qty) * price;
  }
  DaySet days = daySet(hist.deals);
  out.equity = equity;
  out.initial = yuanOf(hist.baselineCents);
  out.dealCount = int(hist.deals.size());
  out.distinctDays = days.distinctDays;
  out.firstDate = days.firstDate;
  out.lastDate = days.lastDate;
  // With no instrument selected, the span is just the count of distinct deal days.
  out.spanDays = cur ? daySpan(cur->k, day, days.firstDate, days.distinctDays) : days.distinctDays;
  return true;
}

void trnShowCurrentBar(AppState& app) {
  StockRecord* rec = gameStock(app);
  if (!rec || app.train.cur < 0 || app.train.cur >= int(rec->k.size())) return;
  // Re-applies the current bar to the quote with the game price, which may be a sub-bar's close.
  followCurrentBar(app, *rec, trnPrice(app));
}

void enterKlineTraining(AppState& app) {
  // A running replay is settled at its close before the switch, not discarded.
  if (app.replay.training) {
    traceLine("MODE 切K线训练: 历史回放已按收盘价结算并退出 trainOn=%d", int(app.replay.training));
    replaySettle(app);
  }
  replayStop(app);
  app.view.trend = false;
  app.fields.dateBox.clear();
  app.replay.dateView = false;
  app.replay.trainDi = app.replay.selectedDay = -1;
  app.replay.trainMin.clear();
  app.replay.cursor = 0;
  switchTab(app, TradeTab::KlineTraining);
  stopAutoplay(app);
  // The game trades in the history trade mode.
  setTradeMode(app, TradeMode::History);
  app.view.tradeView = true;
  app.train.hidden = true;
}

void switchMode(AppState& app, int mode, int days) {
  // Mode 2 starts a game on a random instrument. Mode 3 ends the game and the replay and leaves
  // the rest to the caller. Any other mode returns to history training.
  if (mode == 2) {
    enterKlineTraining(app);
    trnNewGame(app, true, days);
    return;
  }
  // Leaving for any mode other than 2 ends an active game, and trnEnd records it.
  if (app.train.active) {
    stopAutoplay(app);
    trnEnd(app);
  }
  if (mode == 3) {
    // The caller then opens the connection dialog: only its successful test enters real-time
    // trading, so nothing of the mode or tab changes here.
    app.view.trend = false;
    replayStop(app);
    app.replay.replayStockIdx = -1;
    return;
  }
  setTradeMode(app, TradeMode::History);
  switchTab(app, TradeTab::HistoryTraining);
  app.view.tradeView = false;
  app.ui->requestRepaint();
}

}  // namespace zor
