#include "app/game/game_record.h"

#include "app/app_state.h"
#include "app/game/training_ops.h"
#include "platform/file_io.h"
#include "platform/trace_log.h"
#include "training/scoring.h"

namespace zor {

namespace {

// A history of even ten thousand games is about two megabytes.
constexpr uint64_t kHistoryBytesMax = 64ull << 20;

std::string historyPath(const AppState& app) { return joinPath(app.config.exeDir, kGameHistoryFile); }

}  // namespace

GameRecord gameRecordNow(const AppState& app, const LocalTime& now) {
  GameRecord r;
  r.endedDate = now.yyyymmdd();
  r.endedTime = now.hour * 10000 + now.minute * 100 + now.second;
  const TrainState& t = app.train;
  if (!app.market.valid(t.stockIdx)) return r;
  const StockRecord& rec = app.market.stocks[size_t(t.stockIdx)];
  if (t.start < 0 || t.cur < t.start || t.cur >= int(rec.k.size())) return r;
  r.code = stripMarketPrefix(rec.code);
  r.name = rec.name;
  r.startDate = rec.k[size_t(t.start)].dateInt();
  r.endDate = rec.k[size_t(t.cur)].dateInt();
  r.barsStepped = t.cur - t.start;
  ScoreInput in;
  if (!scoreInput(app, in)) return r;
  const ScoreResult g = gradeScore(in);
  r.deals = in.dealCount;
  r.closedTrades = in.closedTrades;
  r.spanDays = in.spanDays;
  r.cumulativePct = cumulativeReturnPct(in);
  r.maxDrawdownPct = in.maxDrawdownPct;
  r.winRatePct = in.winRatePct;
  r.scored = g.scored;
  if (g.scored) {
    r.annualPct = g.annualPct;
    r.score = g.score;
    r.rating = g.rating;
  } else {
    r.note = g.note;
  }
  r.hasHold = in.hasHold;
  r.holdPct = in.holdPct;
  return r;
}

void loadGameHistory(AppState& app) {
  GameHistory& h = app.history;
  if (h.loaded) return;
  h.loaded = true;
  const std::string path = historyPath(app);
  if (!fileExists(path)) return;
  std::string bytes;
  if (!readFile(path, bytes, kHistoryBytesMax)) {
    traceLine("GAMEHISTORY read failed file=%s", path.c_str());
    return;
  }
  GameHistoryRead read = parseGameHistory(bytes);
  if (read.skipped > 0)
    traceLine("GAMEHISTORY skip file=%s lines=%d first=%d torn=%d", kGameHistoryFile, read.skipped,
              read.firstSkippedLine, int(read.tornTail));
  // Records added before the file was read (none in the program, which reads it at start-up)
  // stay after the file's.
  read.records.insert(read.records.end(), h.records.begin(), h.records.end());
  h.records = std::move(read.records);
}

std::string recordFinishedGame(AppState& app) {
  TrainState& t = app.train;
  if (!t.active || t.recorded || !app.market.valid(t.stockIdx)) return "";
  loadGameHistory(app);
  t.recorded = true;
  GameRecord r = gameRecordNow(app, localNow());
  // The file's bytes as they are, unreadable lines included, with the new line after them; a
  // file that cannot be read is not replaced.
  const std::string path = historyPath(app);
  std::string existing;
  bool saved = (!fileExists(path) || readFile(path, existing, kHistoryBytesMax)) &&
               writeFileAtomic(path, appendGameHistoryBytes(existing, r));
  // The trace names no instrument: the game may still be blind.
  traceLine("GAMEHISTORY append n=%d scored=%d score=%d saved=%d", int(app.history.records.size()) + 1, int(r.scored),
            r.score, int(saved));
  app.history.records.push_back(std::move(r));
  return saved ? "" : "（训练成绩保存失败）";
}

bool newestRecordMasked(const AppState& app) {
  return trnBlind(app.train) && app.train.recorded && !app.history.records.empty();
}

}  // namespace zor
