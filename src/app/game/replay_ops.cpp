/*
 * Runs the history replay: one day of one instrument's real minute bars is copied into
 * `replay.trainMin` and fed to the chart, one frame per Replay timer tick. On each frame the
 * instrument's quote is rebuilt from frames 0..cursor and the history account's resting orders are
 * matched. replayStart checks the instrument, the date and any holding conflict, then fills the
 * frames and starts the timer. trainTick advances the cursor, and past the last frame it chains
 * into replayNextDay, which stops and restarts on the next daily bar. replayStop discards the day,
 * while replaySettle keeps the full day and values positions at its close; both end through
 * endReplay, whose `generation` bump voids answers to questions asked about an earlier replay.
 */
#include "app/game/replay_ops.h"

#include <algorithm>
#include <cstdlib>

#include "app/app_state.h"
#include "app/shell/timers.h"
#include "app/game/order_matching.h"
#include "app/game/training_ops.h"
#include "data/loaders.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "trading/matching.h"
#include "trading/trading_state.h"

namespace zor {

namespace {

// Frame intervals in milliseconds for replaySpeed's indices 0..5; the chosen entry is stored as
// `replayIntervalMs`.
constexpr int kReplaySpeeds[] = {2000, 667, 333, 167, 83, 42};

Account& historyAccount(AppState& app) { return app.trading.accounts[ModeHistory]; }

// The replayed instrument, else the selected one; null when neither is valid.
StockRecord* replayStock(AppState& app) {
  Market& m = app.market;
  // A replayed index that is no longer valid falls back to the selected instrument.
  int idx = m.valid(app.replay.replayStockIdx) ? app.replay.replayStockIdx : app.view.curIdx;
  return m.valid(idx) ? &m.stocks[size_t(idx)] : nullptr;
}

void loadBarsAndMinutes(AppState& app, StockRecord& rec) {
  loadDayBars(app.market, rec, app.mode.tradeMode);
  // Minute bars load once per record, and the minute cache is trimmed after each load. replayStop
  // clears `minLoaded`, so the next start reads the minutes again.
  if (!rec.minLoaded) {
    loadMinuteBars(app.market, rec, app.mode.tradeMode);
    trimMinuteCache(app);
  }
}

// A failed start leaves the chosen day shown without a replay.
void cancelStart(AppState& app) {
  app.replay.training = false;
  app.replay.dateView = true;
  app.replay.replayStockIdx = -1;
}

// Where training on a holding goes on: the day after its last replay (or after its newest
// deal when it was never replayed), when the instrument has such a day. 0 when unknown.
int continuationDate(const Account& acct, const Position& p, const StockRecord& rec) {
  // A positive replayDate wins. Otherwise the newest deal in this code with a positive date is
  // used, found by scanning the deals from the end.
  int date = p.replayDate;
  if (date < 1) {
    date = 0;
    for (size_t i = acct.deals.size(); i-- > 0;) {
      const Deal& d = acct.deals[i];
      if (d.code == p.code && d.date > 0) {
        date = d.date;
        break;
      }
    }
  }
  if (date < 1) return 0;
  // Finds the last daily bar on or before `date` and moves to the bar after it. When that bar is
  // the newest, or no bar is that early, `date` stays as found. Example: bars 20240105, 20240108,
  // 20240109 and date 20240106 give 20240108.
  for (size_t i = rec.k.size(); i-- > 0;) {
    if (rec.k[i].dateInt() > date) continue;
    if (i + 1 < rec.k.size()) date = rec.k[i + 1].dateInt();
    break;
  }
  return date;
}

// Positions of the history account in `rec` take `price`.
void markHistoryPositions(AppState& app, const StockRecord& rec, double price) {
  // Non-positive prices are ignored, so an invalid frame never marks a position at 0.
  if (price <= 0) return;
  for (Position& p : historyAccount(app).positions)
    if (p.code == rec.code) p.lastPrice = price;
}

// The quote of the replayed day so far: frames 0..cursor.
void quoteFromFrames(StockRecord& rec, const std::vector<MinuteBar>& frames, int cursor) {
  // `cursor` must index `frames`. Volume and amount are summed again from frame 0 on every call,
  // so they stay right after any jump of the cursor.
  const MinuteBar& f = frames[size_t(cursor)];
  double volume = 0, amount = 0;
  for (int i = 0; i <= cursor; ++i) {
    volume += frames[size_t(i)].volume;
    amount += frames[size_t(i)].amount;
  }
  if (isValidMinute(f)) {
    rec.lastPrice = f.close;
    // Frame 0 sets open, high and low; later frames only widen high and low, with a low of 0
    // treated as unset. Invalid frames leave prices alone but still add their volume and amount.
    if (cursor == 0) {
      rec.open = f.open > 0 ? f.open : f.close;
      rec.high = f.high;
      rec.low = f.low;
    } else {
      rec.high = std::max(rec.high, double(f.high));
      rec.low = rec.low > 0 ? std::min(rec.low, double(f.low)) : f.low;
    }
  }
  rec.volume = volume;
  rec.amount = amount;
  // Amplitude as a percentage of prevClose: high 10.5, low 9.9 and prevClose 10 give 6. With no
  // previous close the old amplitude stays.
  if (rec.prevClose > 0) rec.amplitude = (rec.high - rec.low) / rec.prevClose * 100.0;
}

// Timers that move the market on while a question is open: a replay frame or an autoplay step
// would otherwise act on a day the question was not about.
struct HeldTimers {
  // The replay generation at the moment the question was asked.
  uint64_t generation;
};
HeldTimers holdTimers(AppState& app) {
  // Both timers stop before the modal question, so no frame or autoplay step runs while it is
  // open.
  stopTimer(app, TimerId::Replay);
  stopTimer(app, TimerId::Autoplay);
  return HeldTimers{app.replay.generation};
}
void resumeTimers(AppState& app) {
  // Restarts only what the current state still calls for, which may differ from the state before
  // the question.
  if (app.replay.training && !app.replay.replayPaused) startTimer(app, TimerId::Replay);
  if (app.train.autoplay && app.train.active) startTimer(app, TimerId::Autoplay);
}

// The answer applies only to the replay the question was about.
bool replayUnchanged(const AppState& app, const HeldTimers& held) { return app.replay.generation == held.generation; }

// The end of a replay, discarded or settled: no frames and no frame timer; the charts stay
// cut at the replayed day, showing the intraday chart or not as `trend` says.
void endReplay(AppState& app, bool trend) {
  ReplayState& r = app.replay;
  r.training = false;
  r.replayPaused = false;
  r.dateView = true;
  app.view.trend = trend;
  stopTimer(app, TimerId::Replay);
  r.trainMin.clear();
  r.cursor = 0;
  // The bump voids every HeldTimers taken earlier, so a pending answer cannot act on the next
  // replay.
  ++r.generation;
}

}  // namespace

void replayStart(AppState& app, bool askConflict) {
  ReplayState& r = app.replay;
  Market& m = app.market;
  // A running training game ends first; trainTick also stops a replay whenever a game is active,
  // so the two never advance together.
  if (app.train.active) trnEnd(app);
  // Discards any earlier replay and restores its instrument's quote before the new one is set up.
  replayStop(app);
  r.dateView = false;
  r.replayStockIdx = -1;
  r.fullDayShown = false;

  int idx = app.view.curIdx;
  // A code in the replay code box takes precedence over the selected instrument.
  if (!app.fields.replayCode.empty()) {
    idx = instrumentOfCode(m, app.fields.replayCode);
    if (idx < 0) {
      app.ui->messageBox(strPrintf("代码 %s 不存在，请检查输入。", app.fields.replayCode.c_str()), "代码无效",
                         MsgWarning | MsgOk);
      return;
    }
  } else if (!m.valid(idx)) {
    setStatus(app, "未选中标的");
    return;
  }
  selectStock(app, idx);
  r.replayStockIdx = idx;
  StockRecord& rec = m.stocks[size_t(idx)];
  loadBarsAndMinutes(app, rec);
  if (rec.k.empty()) {
    setStatus(app, "该标的无K线数据");
    cancelStart(app);
    return;
  }
  // Only positivity of the date is checked here; a date without minute data shows up below as too
  // few frames.
  int d = std::atoi(app.fields.dateBox.c_str());
  if (d <= 0) {
    setStatus(app, "请输入8位日期 YYYYMMDD");
    cancelStart(app);
    return;
  }

  // The holding is looked up in the account of the current tab's mode, which need not be the
  // history account.
  int accountMode = modeOfTab(int(app.mode.tradeTab));
  Account& acct = app.trading.accounts[size_t(accountMode)];
  int pos = findPosition(acct, rec.code);
  if (askConflict && pos >= 0) {
    std::string text = strPrintf(
        "标的 %s %s 已存在持仓列表中。\n\n如需重新训练此标的，需先重置账户（清空全部持仓与交易记录，现金恢复 100 万）。\n"
        "【是】重置账户并以 %08d 重新训练\n【否】从持仓日期的下一天继续训练",
        rec.code.c_str(), rec.name.c_str(), d);
    if (app.ui->messageBox(text, "持仓冲突", MsgQuestion | MsgYesNo) == ResultYes) {
      // Yes resets that account and saves all accounts. pos becomes -1, so no replayDate is
      // written to a holding afterwards.
      std::string notes = resetModeAccount(app.trading, accountMode);
      bool saved = saveAccounts(app.trading);
      setStatus(app, withSaveNotes(strPrintf("已重置账户，重新训练 %08d", d) + notes, saved, true));
      pos = -1;
    } else {
      // No keeps the account and moves the date to continuationDate's result; without a usable
      // result, the typed date stays.
      int cont = continuationDate(acct, acct.positions[size_t(pos)], rec);
      if (cont >= 1) {
        d = cont;
        app.fields.dateBox = strPrintf("%08d", d);
        setStatus(app, strPrintf("继续训练：从 %08d 起", d));
      } else {
        setStatus(app, strPrintf("继续训练：%08d", d));
      }
    }
  }

  // The frames: the real minute bars of the day, in data order.
  r.trainMin.clear();
  // Frames are the minute bars whose date equals d exactly, kept in minAll's order.
  for (const MinuteBar& mb : rec.minAll)
    if (mb.date == d) r.trainMin.push_back(mb);
  // Fewer than kMinReplayFrames (30) frames cancel the start. The message tells apart no minute
  // data at all from a date outside the loaded range.
  if (int(r.trainMin.size()) < kMinReplayFrames) {
    std::string text;
    if (rec.minAll.empty() || rec.minAll.front().date == 0) {
      text = strPrintf("代码 %s：未加载到任何分钟数据。\n请检查数据目录(vipdoc)是否包含该标的的 .lc1 分钟文件。",
                       rec.code.c_str());
    } else {
      // Dates are YYYYMMDD integers split for display, so 20240315 shows as 2024-03-15.
      int first = rec.minAll.front().date, last = rec.minAll.back().date;
      text = strPrintf(
          "代码 %s 在 %08d 没有真实的分钟数据，无法回放。\n本地分钟数据范围：%04d-%02d-%02d ~ %04d-%02d-%02d。\n"
          "请选择该范围内的交易日。",
          rec.code.c_str(), d, first / 10000, first / 100 % 100, first % 100, last / 10000, last / 100 % 100,
          last % 100);
    }
    r.trainMin.clear();
    app.ui->messageBox(text, "无分钟数据 · 无法回放", MsgWarning | MsgOk);
    setStatus(app, strPrintf("无分钟数据(%08d)，已取消训练", d));
    cancelStart(app);
    return;
  }

  int frames = int(r.trainMin.size());
  std::string message = strPrintf("训练开始(真实回放) %s %08d 共%d分钟", rec.code.c_str(), d, frames);
  if (pos >= 0) {
    // Records the replayed day on the holding; continuationDate reads it later.
    acct.positions[size_t(pos)].replayDate = d;
    message = withSaveNotes(message, saveAccounts(app.trading), true);
  }
  setStatus(app, message);

  // selectedDay follows only when a daily bar for d exists.
  r.trainDi = findBarByDate(rec, strPrintf("%08d", d));
  if (r.trainDi >= 0) r.selectedDay = r.trainDi;
  // prevClose becomes the last valid minute close on an earlier date, found by scanning minAll
  // from the end; quoteFromFrames uses it for the amplitude.
  for (size_t i = rec.minAll.size(); i-- > 0;) {
    const MinuteBar& mb = rec.minAll[i];
    if (mb.date < d && mb.close > 0 && isValidMinute(mb)) {
      rec.prevClose = mb.close;
      break;
    }
  }
  r.cursor = 0;
  r.frames = frames;
  // The chart's intraday series starts with the first frame alone; trainTick grows it by one frame
  // per tick.
  rec.minc.assign(r.trainMin.begin(), r.trainMin.begin() + 1);
  quoteFromFrames(rec, r.trainMin, 0);
  r.replayPaused = false;
  r.training = true;
  // The start also bumps generation, so a question held across a restart is void.
  ++r.generation;
  app.view.period = PeriodDay;
  app.view.trend = true;
  app.view.barCount = 0;
  // The replayed day plays in front: its intraday chart replaces the list, as Enter opens a
  // chart, and the code-entry box has done its work.
  app.view.listView = false;
  app.list.codeEntry.clear();
  // The history account's resting orders are tested against the first frame before the timer runs.
  matchModeOrders(app, ModeHistory);
  startTimer(app, TimerId::Replay);
  app.ui->requestRepaint();
}

void trainTick(AppState& app) {
  ReplayState& r = app.replay;
  if (msgTraceOn())
    traceLine("trainTick IN training=%d cursor=%d frames=%d curIdx=%d trainMin=%zu", int(r.training), r.cursor,
              r.frames, app.view.curIdx, r.trainMin.size());
  if (!r.training) return;
  // A training game in progress stops the replay instead of advancing it.
  if (app.train.active) {
    r.training = false;
    stopTimer(app, TimerId::Replay);
    return;
  }
  ++r.cursor;
  // Past the last frame the replay ends without settling, and replayNextDay starts the next
  // trading day.
  if (r.cursor >= r.frames || r.cursor >= int(r.trainMin.size())) {
    stopTimer(app, TimerId::Replay);
    r.training = false;
    r.replayPaused = false;
    ++r.generation;
    replayNextDay(app);
    return;
  }
  StockRecord* rec = replayStock(app);
  if (!rec) return;
  // The intraday series is rebuilt from frames 0..cursor on each tick.
  rec->minc.assign(r.trainMin.begin(), r.trainMin.begin() + r.cursor + 1);
  const MinuteBar& f = r.trainMin[size_t(r.cursor)];
  if (isValidMinute(f)) markHistoryPositions(app, *rec, f.close);
  quoteFromFrames(*rec, r.trainMin, r.cursor);
  matchModeOrders(app, ModeHistory);
  app.ui->requestRepaint();
}

void replayNextDay(AppState& app) {
  StockRecord* rec = replayStock(app);
  if (!rec) return;
  if (rec->k.empty()) {
    setStatus(app, "无K线数据，无法跳下一天");
    return;
  }
  // An empty date box starts from the newest daily bar, which then reports that there is no next
  // day.
  if (app.fields.dateBox.empty()) app.fields.dateBox = strPrintf("%08d", rec->k.back().dateInt());
  int base = std::atoi(app.fields.dateBox.c_str());
  int at = -1;
  // The date box must match a daily bar exactly. A date between bars, or the newest bar, stops
  // here with a status.
  for (size_t i = 0; i < rec->k.size(); ++i)
    if (rec->k[i].dateInt() == base) at = int(i);
  if (at < 0 || at + 1 >= int(rec->k.size())) {
    setStatus(app, strPrintf("已是最后一天(%08d)，无下一天", base));
    return;
  }
  app.fields.dateBox = strPrintf("%08d", rec->k[size_t(at + 1)].dateInt());
  // The code is copied before replayStop and passed back through the replay code box, so
  // replayStart reopens the same instrument.
  std::string code = rec->code;
  replayStop(app);
  app.fields.replayCode = code;
  // The next day keeps the chart's zoom and scroll.
  int barCount = app.view.barCount, scrollBack = app.view.scrollBack;
  // askConflict is false, so moving on to the next day never asks about holdings again.
  replayStart(app, false);
  app.view.barCount = barCount;
  app.view.scrollBack = scrollBack;
}

void replayStop(AppState& app) {
  ReplayState& r = app.replay;
  // Nothing happens when no replay runs and no frames are kept, so a second stop does nothing.
  if (!r.training && r.trainMin.empty()) return;
  r.frames = 0;
  app.view.period = PeriodDay;
  app.view.barCount = 0;
  endReplay(app, false);
  if (StockRecord* rec = replayStock(app)) {
    // The day's frames go; the quote returns to the daily bars until the minutes load again.
    rec->minc.clear();
    rec->lastPrice = rec->open = rec->high = rec->low = 0;
    buildQuoteSnapshot(*rec, app.mode.tradeMode);
    // Clearing minLoaded makes the next loadBarsAndMinutes read the minute bars again.
    rec->minLoaded = false;
  }
  app.ui->requestRepaint();
}

void replaySettle(AppState& app) {
  ReplayState& r = app.replay;
  StockRecord* rec = replayStock(app);
  if (!rec) return;
  // The settled date is the first frame's date, or 0 when there were no frames.
  int date = r.trainMin.empty() ? 0 : r.trainMin.front().date;
  bool saved = true;
  if (!r.trainMin.empty()) {
    // The whole day's frames replace the partial series, so the chart shows the full day after
    // settling.
    rec->minc = r.trainMin;
    const MinuteBar& last = r.trainMin.back();
    if (isValidMinute(last)) {
      rec->lastPrice = last.close;
      // High and low widen to include the final close, with a low of 0 treated as unset.
      rec->high = std::max(rec->high, double(last.close));
      rec->low = rec->low > 0 ? std::min(rec->low, double(last.close)) : last.close;
      // The history account is valued at the day's close.
      markHistoryPositions(app, *rec, last.close);
      // Accounts are saved only when the last frame is valid; otherwise `saved` stays true and no
      // failure note appears.
      saved = saveAccounts(app.trading);
    }
  }
  endReplay(app, true);
  setStatus(app, withSaveNotes(strPrintf("训练停止·已结算 %s %08d 共%d分钟", rec->code.c_str(), date,
                                         int(rec->minc.size())),
                               saved, true));
}

void replayFullDay(AppState& app) {
  ReplayState& r = app.replay;
  // Real-time mode has no local full-day intraday data to show.
  if (app.mode.tradeMode == TradeMode::RealTime) {
    setStatus(app, "实时模式不使用历史全天分时数据，请用『数据接口』配置服务器后点「加载」");
    return;
  }
  if (!app.market.valid(app.view.curIdx)) return;
  StockRecord& rec = app.market.stocks[size_t(app.view.curIdx)];
  loadBarsAndMinutes(app, rec);
  if (rec.minAll.empty()) {
    app.ui->messageBox("当日没有可用的分钟数据，无法显示全天分时图。\n请确认该日期在本地分钟数据范围内。", "提示",
                       MsgInfo | MsgOk);
    return;
  }
  // The date box names the day; when it is empty, the newest minute bar's day is used. A day with
  // no minutes falls back to the newest day, with a notice.
  int date = app.fields.dateBox.empty() ? rec.minAll.back().date : std::atoi(app.fields.dateBox.c_str());
  std::vector<MinuteBar> day;
  for (const MinuteBar& mb : rec.minAll)
    if (mb.date == date) day.push_back(mb);
  if (day.empty()) {
    int last = rec.minAll.back().date;
    for (const MinuteBar& mb : rec.minAll)
      if (mb.date == last) day.push_back(mb);
    app.ui->messageBox(strPrintf("日期 %08d 没有分钟数据，已显示最后一天的分时图。", date), "提示", MsgInfo | MsgOk);
  }
  rec.minc = std::move(day);
  // minc cannot be empty here: it was filled from minAll, which is non-empty.
  const MinuteBar& last = rec.minc.back();
  if (isValidMinute(last)) {
    rec.lastPrice = last.close;
    markHistoryPositions(app, rec, last.close);
  }
  bool wasRunning = r.training;
  app.view.trend = true;
  r.training = false;
  // A running replay ends without settling, and its frames are kept. The generation bump voids any
  // question held about it.
  if (wasRunning) {
    r.dateView = true;
    ++r.generation;
  }
  r.fullDayShown = true;
  stopTimer(app, TimerId::Replay);
  setStatus(app, strPrintf("全天分时图 %s %08d 共%d分钟", rec.code.c_str(), rec.minc.front().date,
                           int(rec.minc.size())));
}

void replayPause(AppState& app) {
  ReplayState& r = app.replay;
  if (!r.training) return;
  // Toggles the pause: pausing stops the timer, and resuming starts it again.
  r.replayPaused = !r.replayPaused;
  if (r.replayPaused)
    stopTimer(app, TimerId::Replay);
  else
    startTimer(app, TimerId::Replay);
  app.ui->requestRepaint();
}

void replaySpeed(AppState& app, int i) {
  // Index 6 is not a speed but the full-day view.
  if (i == 6) {
    replayFullDay(app);
    return;
  }
  if (i < 0 || i > 5) return;
  app.replay.replayIntervalMs = kReplaySpeeds[i];
  // A running, unpaused replay restarts its timer after the interval changes.
  if (app.replay.training && !app.replay.replayPaused) startTimer(app, TimerId::Replay);
  app.ui->requestRepaint();
}

void locateDate(AppState& app) {
  ReplayState& r = app.replay;
  // dateView is cleared even when no instrument is selected.
  r.dateView = false;
  if (!app.market.valid(app.view.curIdx)) return;
  StockRecord& rec = app.market.stocks[size_t(app.view.curIdx)];
  loadDayBars(app.market, rec, app.mode.tradeMode);
  // An empty or zero date box takes the newest daily bar's date.
  if (app.fields.dateBox.empty() || std::atoi(app.fields.dateBox.c_str()) == 0) {
    if (rec.k.empty()) {
      setStatus(app, "请输入8位日期 YYYYMMDD");
      return;
    }
    app.fields.dateBox = strPrintf("%08d", rec.k.back().dateInt());
  }
  // Only an 8-character box is looked up; findBarByDate receives the text itself.
  if (app.fields.dateBox.size() != 8) {
    setStatus(app, strPrintf("日期需 8 位 YYYYMMDD（当前 \"%s\"），可直接重新输入", app.fields.dateBox.c_str()));
    return;
  }
  int day = findBarByDate(rec, app.fields.dateBox);
  // When no bar is found, the message cites the instrument's first and last bar dates.
  if (day < 0) {
    if (rec.k.empty())
      setStatus(app, "该标的无日线数据");
    else
      setStatus(app, strPrintf("该日期早于数据起点（本股 %s ~ %s），可直接重新输入",
                               std::string(rec.k.front().dateText()).c_str(),
                               std::string(rec.k.back().dateText()).c_str()));
    return;
  }
  r.selectedDay = day;
  setStatus(app, strPrintf("已定位 %s 收盘 %.2f", std::string(rec.k[size_t(day)].dateText()).c_str(),
                           rec.k[size_t(day)].close));
}

void replayContinueHolding(AppState& app, int positionIndex) {
  // The position comes from the current tab's account, which is not always the history one.
  const Account& acct = currentAccount(app.trading, int(app.mode.tradeTab));
  if (positionIndex < 0 || positionIndex >= int(acct.positions.size())) return;
  const Position& p = acct.positions[size_t(positionIndex)];
  const StockRecord* found = findInstrument(app.market.stocks, p.code);
  if (!found) return;
  // The pointer difference turns the found record into its market index.
  int idx = int(found - app.market.stocks.data());
  if (!selectStock(app, idx)) return;
  StockRecord& rec = app.market.stocks[size_t(idx)];
  loadBarsAndMinutes(app, rec);
  int cont = continuationDate(acct, p, rec);
  // Without a continuation date, the date box keeps whatever it held.
  if (cont >= 1) app.fields.dateBox = strPrintf("%08d", cont);
  app.fields.replayCode = rec.code;
  // askConflict is false, so no reset question is asked for the holding being continued.
  replayStart(app, false);
}

void replayAskSettle(AppState& app) {
  if (!app.replay.training) return;
  HeldTimers held = holdTimers(app);
  int answer = app.ui->messageBox(
      "确定停止训练吗？\n\n停止后将自动加载当天全量分时图，并按当天收盘价结算盈亏。若想继续训练，请点【取消】。\n\n"
      "【确定】停止并结算    【取消】继续训练",
      "停止训练确认", MsgQuestion | MsgOkCancel);
  // Settles only on OK, and only if the replay that was asked about still runs. Otherwise the
  // answer is unused and the timers resume as the current state allows.
  if (answer == ResultOk && replayUnchanged(app, held))
    replaySettle(app);
  else
    resumeTimers(app);
}

void replayAskNextDay(AppState& app) {
  // With no replay running, the skip needs no question.
  if (!app.replay.training) {
    replayNextDay(app);
    return;
  }
  HeldTimers held = holdTimers(app);
  int answer = app.ui->messageBox(
      "当前正在训练回放，是否确定跳过当天？\n\n【是】停止当前训练，跳到下一天重新开跑\n【否】关闭提示，继续当前训练",
      "训练中 · 跳下一天确认", MsgQuestion | MsgYesNo);
  // Skips only on Yes while the same replay runs; in every other case the held timers resume.
  if (answer == ResultYes && replayUnchanged(app, held))
    replayNextDay(app);
  else
    resumeTimers(app);
}

}  // namespace zor

namespace zor {

void replayAskDateField(AppState& app) {
  if (app.replay.training) {
    HeldTimers held = holdTimers(app);
    int answer = app.ui->messageBox(
        "当前正在训练回放，是否确定跳过当天？\n\n【是】停止当前训练，允许切换日期\n【否】不停止训练，但日期框同样可以编辑",
        "训练中 · 切换日期确认", MsgQuestion | MsgYesNo);
    // Yes stops the replay without settling; No keeps the replay and its timers running.
    if (answer == ResultYes && replayUnchanged(app, held)) {
      replayStop(app);
    } else {
      resumeTimers(app);
      // The note appears only for an actual No, not when a Yes came after the replay had already
      // changed.
      if (answer != ResultYes)
        setStatus(app, "当前训练继续（日期框已可编辑：改完点【开始训练】会先停当前训练，再用新日期开练）");
    }
  }
  // Either way the date box takes the keys.
  app.fields.focus = FieldId::ReplayDate;
}

}  // namespace zor
