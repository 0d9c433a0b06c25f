#include "app/game/game_resume.h"

#include "app/app_state.h"
#include "app/drawing/drawing_actions.h"
#include "app/game/training_ops.h"
#include "data/loaders.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "training/game_rules.h"

namespace zor {

namespace {

const Account& trainAccount(const AppState& app) { return app.trading.accounts[ModeTraining]; }

// A free name "<file>.bad-YYYYMMDD-HHMMSS" beside it (with "-2", "-3", ... when taken).
std::string asidePath(const std::string& path, const LocalTime& t) {
  std::string base = strPrintf("%s.bad-%04d%02d%02d-%02d%02d%02d", path.c_str(), t.year, t.month, t.day, t.hour,
                               t.minute, t.second);
  std::string name = base;
  for (int n = 2; fileExists(name) && n < 1000; ++n) name = base + "-" + std::to_string(n);
  return name;
}

// The part of a path after its last separator.
std::string fileNameOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A saved game that cannot go on: its file is removed, and the note says why.
SavedGameOffer dropSavedGame(AppState& app, const std::string& path, const char* reason, const std::string& why) {
  traceLine("GAMEFILE discard %s", why.c_str());
  removeFile(path);
  return {false, strPrintf("上次未结束的训练无法继续（%s），已放弃", reason)};
}

}  // namespace

std::string savedGamePath(const AppState& app) {
  return app.trading.dir.empty() ? std::string() : joinPath(app.trading.dir, kGameFileName);
}

SavedGame savedGameOf(const AppState& app) {
  const TrainState& t = app.train;
  SavedGame g;
  const StockRecord& rec = app.market.stocks[size_t(t.stockIdx)];
  g.market = rec.market;
  g.code = rec.code;
  g.start = t.start;
  g.startDate = rec.k[size_t(t.start)].dateInt();
  g.cur = t.cur;
  g.curDate = rec.k[size_t(t.cur)].dateInt();
  g.days = t.days;
  g.jumpPeriod = t.jumpPeriod;
  g.sub = t.sub;
  g.hidden = t.hidden;
  g.revealed = t.revealed;
  g.finished = t.finished;
  g.recorded = t.recorded;
  g.autoplayMs = t.autoplayMs;
  g.peakEquity = t.peakEquity;
  g.maxDrawdown = t.maxDrawdown;
  g.lastDeal = dealMarkOf(trainAccount(app));
  g.equity = t.equity;
  return g;
}

bool writeSavedGame(AppState& app) {
  const TrainState& t = app.train;
  std::string path = savedGamePath(app);
  if (!t.active || path.empty() || !app.market.valid(t.stockIdx)) return true;
  const StockRecord& rec = app.market.stocks[size_t(t.stockIdx)];
  if (t.start < 0 || t.cur < t.start || t.cur >= int(rec.k.size())) return true;
  // The account goes first, with the positions' last prices of this step: a resumed game reads
  // them as the step left them. Without it on disk the game file would name deals the account
  // file lacks, so it is not written either.
  if (!saveTrainAccount(app.trading)) return false;
  return writeFileAtomic(path, encodeGameFile(savedGameOf(app)));
}

void saveGame(AppState& app) {
  if (!writeSavedGame(app)) setTrainStatus(app, app.train.status + "（训练进度保存失败）");
}

void discardSavedGame(AppState& app) {
  std::string path = savedGamePath(app);
  if (!path.empty() && fileExists(path)) removeFile(path);
}

SavedGameOffer offerSavedGame(AppState& app) {
  std::string path = savedGamePath(app);
  // A running game owns the file; without instruments nothing could be checked or started,
  // so the file waits for a later start.
  if (app.train.active || path.empty() || !fileExists(path) || app.market.stocks.empty()) return {};

  std::string bytes, why;
  SavedGame g;
  bool good = readFile(path, bytes, kGameFileReadMax);
  if (!good) why = "unreadable or too large";
  if (good) good = decodeGameFile(bytes, g, why);
  if (!good) {
    // Damaged or foreign: its bytes are kept under another name, never overwritten unseen.
    std::string aside = asidePath(path, localNow());
    bool kept = renameFile(path, aside) || (copyFile(path, aside) && removeFile(path));
    traceLine("GAMEFILE damaged %s kept=%d", why.c_str(), int(kept));
    std::string name = fileNameOf(path);
    app.ui->messageBox(kept ? strPrintf("训练进度文件 %s 已损坏，无法继续上次的训练；原文件已改名为 %s 保留。", name.c_str(),
                                        fileNameOf(aside).c_str())
                            : strPrintf("训练进度文件 %s 已损坏，无法继续上次的训练。", name.c_str()),
                       "提示", MsgWarning | MsgOk);
    return {false, "上次未结束的训练无法继续（训练进度文件已损坏）"};
  }

  int idx = findStock(app.market.stocks, g.market, g.code);
  if (idx < 0) return dropSavedGame(app, path, "其标的已不在行情数据中", "instrument " + g.code + " not found");
  StockRecord& rec = app.market.stocks[size_t(idx)];
  if (!rec.dayLoaded) loadDayBars(app.market, rec, app.mode.tradeMode);
  if (!fitGameToBars(g, rec.k, why)) return dropSavedGame(app, path, "行情数据已变化，找不到其所在的K线", why);
  // A game in the minutes needs them to place a fill the file does not know yet.
  if (isMinuteJump(g.jumpPeriod) && !rec.minLoaded && app.mode.tradeMode != TradeMode::RealTime) {
    loadMinuteBars(app.market, rec, app.mode.tradeMode);
    trimMinuteCache(app);
  }
  AccountAgreement agree = reconcileWithAccount(g, trainAccount(app), rec.k, rec.minAll, why);
  if (agree == AccountAgreement::Disagrees) return dropSavedGame(app, path, "与训练账户的成交记录不一致", why);

  int n = int(rec.k.size());
  int answer = app.ui->messageBox(strPrintf("发现未结束的训练（第 %d/%d 根），是否继续？", g.cur - g.start + 1, n - g.start),
                                  "继续训练", MsgQuestion | MsgYesNo);
  if (answer != ResultYes) {
    removeFile(path);
    traceLine("GAMEFILE declined");
    return {};
  }
  enterKlineTraining(app);
  resumeGame(app, g, idx, agree == AccountAgreement::Ahead);
  return {true, {}};
}

void resumeGame(AppState& app, const SavedGame& g, int stockIdx, bool accountAhead) {
  TrainState& t = app.train;
  selectGameStock(app, stockIdx);
  app.list.codeEntry.clear();
  app.fields.codeInput.clear();
  app.fields.dateInput.clear();
  loadStockOnDemand(app, stockIdx);
  StockRecord& rec = app.market.stocks[size_t(stockIdx)];

  t.stockIdx = stockIdx;
  t.start = g.start;
  t.cur = g.cur;
  t.jumpPeriod = g.jumpPeriod;
  t.sub = g.sub;
  t.active = true;
  t.finished = g.finished;
  t.recorded = g.recorded;
  t.hidden = g.hidden;
  t.revealed = g.revealed;
  t.autoplay = false;
  t.autoplayMs = g.autoplayMs;
  t.days = g.days;
  t.equity = g.equity;
  t.peakEquity = g.peakEquity;
  t.maxDrawdown = g.maxDrawdown;

  app.view.period = g.jumpPeriod != 0 ? g.jumpPeriod : int(PeriodDay);
  app.view.trend = false;
  app.view.tradeView = true;
  app.view.listView = false;
  app.view.barCount = 0;
  app.view.scrollBack = 0;
  switchTab(app, TradeTab::KlineTraining);
  trnShowCurrentBar(app);
  // What was drawn before the game must not tell its instrument or dates while it is blind.
  markDrawingsForGame(app, stockIdx);
  if (accountAhead) trnEquitySample(app);

  int n = int(rec.k.size());
  std::string status = strPrintf("已继续未结束的训练  第 %d/%d 根", t.cur - t.start + 1, n - t.start);
  if (trnBlind(t)) status += "（双盲：代码与日期已隐藏，按 D 可揭示）";
  setTrainStatus(app, status);
  traceLine("trnResume OK stock=%s start=%d cur=%d period=%d sub=%d samples=%zu", trnBlind(t) ? kMaskedName : rec.code.c_str(),
            t.start, t.cur, t.jumpPeriod, t.sub, t.equity.size());
  saveGame(app);
}

}  // namespace zor
