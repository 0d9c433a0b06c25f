// Finished games in the game history: when a game is recorded (ended, or first out of bars)
// and only once, that its figures are the score card's at that moment, the file beside the
// executable, a file that cannot be written, and an existing file's bytes kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game/game_record.h"
#include "app/game/training_ops.h"
#include "app/trading/game_scores_page.h"
#include "app/window_state.h"
#include "platform/file_io.h"
#include "recording_canvas.h"
#include "training_fixture.h"

namespace zor {
namespace {

using test::TrainingFixture;

std::vector<double> line(int n, double from, double step) {
  std::vector<double> c;
  for (int i = 0; i < n; ++i) c.push_back(from + i * step);
  return c;
}

void startOn(TrainingFixture& f, int idx, int days = 90) {
  f.app.view.curIdx = idx;
  f.app.fields.codeInput.clear();
  f.app.fields.dateInput.clear();
  f.app.train.days = days;
  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(f.app.train.active);
}

void trade(TrainingFixture& f, bool buy, const char* qty) {
  f.app.fields.qtyText = qty;
  trainTrade(f.app, buy);
}

std::vector<GameRecord> fileRecords(const TrainingFixture& f) {
  std::string bytes;
  if (!readFile(f.dir.file(kGameHistoryFile), bytes)) return {};
  return parseGameHistory(bytes).records;
}

// The card's figures at the moment the game ended, as the record must hold them.
void expectCardFigures(const GameRecord& r, const ScoreInput& in) {
  const ScoreResult g = gradeScore(in);
  EXPECT_EQ(r.scored, g.scored);
  EXPECT_EQ(r.score, g.scored ? g.score : 0);
  EXPECT_EQ(r.rating, g.rating);
  EXPECT_EQ(r.note, g.note);
  EXPECT_DOUBLE_EQ(r.annualPct, g.scored ? g.annualPct : 0);
  EXPECT_DOUBLE_EQ(r.cumulativePct, cumulativeReturnPct(in));
  if (g.scored) {
    EXPECT_DOUBLE_EQ(r.cumulativePct, g.cumulativePct);
  }
  EXPECT_DOUBLE_EQ(r.maxDrawdownPct, in.maxDrawdownPct);
  EXPECT_DOUBLE_EQ(r.winRatePct, in.winRatePct);
  EXPECT_EQ(r.deals, in.dealCount);
  EXPECT_EQ(r.closedTrades, in.closedTrades);
  EXPECT_EQ(r.spanDays, in.spanDays);
  EXPECT_EQ(r.hasHold, in.hasHold);
  EXPECT_DOUBLE_EQ(r.holdPct, in.holdPct);
}

TEST(GameRecord, ThreeGamesGiveThreeRecordsWithTheCardsFigures) {
  TrainingFixture f;
  const int up = f.add("600000", "浦发银行", line(300, 10, 0.02));
  const int down = f.add("000001", "平安银行", line(300, 20, -0.03));
  const int flat = f.add("600036", "招商银行", std::vector<double>(300, 15));
  struct Game {
    int idx;
    const char* code;
    int before, held, after;  // bars stepped before buying, while holding, after selling
  } games[] = {{up, "600000", 2, 20, 3}, {down, "000001", 0, 8, 0}, {flat, "600036", 1, 1, 1}};
  for (const Game& g : games) {
    SCOPED_TRACE(g.code);
    startOn(f, g.idx);
    for (int i = 0; i < g.before; ++i) trainNextBar(f.app);
    trade(f, true, "1000");
    for (int i = 0; i < g.held; ++i) trainNextBar(f.app);
    trade(f, false, "1000");
    for (int i = 0; i < g.after; ++i) trainNextBar(f.app);
    ScoreInput in;
    ASSERT_TRUE(scoreInput(f.app, in));
    const int start = f.app.train.start, cur = f.app.train.cur;
    trnEnd(f.app);
    ASSERT_FALSE(f.app.history.records.empty());
    const GameRecord& r = f.app.history.records.back();
    expectCardFigures(r, in);
    EXPECT_EQ(r.code, g.code);
    EXPECT_EQ(r.startDate, f.dateOf(g.idx, start));
    EXPECT_EQ(r.endDate, f.dateOf(g.idx, cur));
    EXPECT_EQ(r.barsStepped, g.before + g.held + g.after);
    EXPECT_TRUE(r.hasHold);
    EXPECT_GT(r.endedDate, 20000101);
  }
  const std::vector<GameRecord>& records = f.app.history.records;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_GT(records[0].holdPct, 0);
  EXPECT_LT(records[1].holdPct, 0);
  EXPECT_EQ(records[2].holdPct, 0);
  EXPECT_FALSE(records[2].scored) << "three bars from the first deal are not enough";
  EXPECT_EQ(records[2].note, "训练不足 5 个交易日，暂不评分");
  // The file holds them in the order played; the page and the export put the newest first.
  EXPECT_EQ(fileRecords(f), records);
  const std::string exported = gameHistoryExportBytes(records, false);
  EXPECT_LT(exported.find("600036"), exported.find("000001"));
  EXPECT_LT(exported.find("000001"), exported.find("600000"));
}

TEST(GameRecord, RecordedOnceWhenTheBarsRunOut) {
  TrainingFixture f;
  const int idx = f.add("600000", "浦发银行", line(12, 10, 0.1));
  startOn(f, idx, 6);  // bars 6..11
  trade(f, true, "100");
  for (int i = 0; i < 5; ++i) trainNextBar(f.app);
  EXPECT_TRUE(f.app.history.records.empty()) << "the last bar is shown, but no step has found the end yet";
  trainNextBar(f.app);
  ASSERT_TRUE(f.app.train.finished);
  ASSERT_EQ(f.app.history.records.size(), 1u);
  EXPECT_TRUE(f.app.train.active) << "the game goes on until it is ended";
  const GameRecord first = f.app.history.records[0];
  EXPECT_EQ(first.barsStepped, 5);

  // While the game is still blind its record shows on the 训练成绩 page without its code, name
  // or dates; the reveal shows them.
  auto pageTexts = [&] {
    RecordingCanvas c(1200, 740);
    LastPainted out;
    paintGameScoresPage(f.app, c, Rect{0, 466, 1200, 716}, out);
    return c.texts();
  };
  ASSERT_TRUE(trnBlind(f.app.train));
  std::vector<std::string> texts = pageTexts();
  for (const std::string& t : texts)
    for (const std::string& secret : {std::string("600000"), std::string("浦发银行"), strPrintf("%08d", first.startDate),
                                      strPrintf("%08d", first.endDate)})
      EXPECT_EQ(t.find(secret), std::string::npos) << t;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "******"), 2);
  trnReveal(f.app);
  texts = pageTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "600000"), 1);

  // Stepping back and running out again, autoplay's end, and 结束训练 add nothing.
  trainBackBar(f.app);
  trainNextBar(f.app);
  trainNextBar(f.app);
  trainJump(f.app, 1);
  trnEnd(f.app);
  ASSERT_EQ(f.app.history.records.size(), 1u);
  EXPECT_EQ(fileRecords(f), std::vector<GameRecord>{first});

  // A week jump that runs out records the next game.
  startOn(f, idx, 6);
  for (int i = 0; i < 4; ++i) trainJump(f.app, 1);
  EXPECT_TRUE(f.app.train.finished);
  EXPECT_EQ(f.app.history.records.size(), 2u);
  EXPECT_EQ(f.app.history.records[1].note, "暂无交易记录");
}

TEST(GameRecord, WhatIsNotAFinishedGame) {
  TrainingFixture f;
  const int a = f.add("600000", "浦发银行", line(300, 10, 0.02));
  const int b = f.add("000001", "平安银行", line(300, 10, 0.02));
  // A game left for a new one is dropped, not recorded; ending without a game records nothing.
  startOn(f, a);
  trainNextBar(f.app);
  startOn(f, b);
  EXPECT_TRUE(f.app.history.records.empty());
  trnEnd(f.app);
  trnEnd(f.app);
  ASSERT_EQ(f.app.history.records.size(), 1u);
  EXPECT_EQ(f.app.history.records[0].code, "000001");
  // Leaving the training tabs ends the game, and so records it.
  startOn(f, a);
  trnLeave(f.app);
  EXPECT_EQ(f.app.history.records.size(), 2u);
}

TEST(GameRecord, AFileThatCannotBeWritten) {
  TrainingFixture f;
  const int idx = f.add("600000", "浦发银行", line(300, 10, 0.02));
  startOn(f, idx);
  f.app.config.exeDir = f.dir.file("missing/");
  trnEnd(f.app);
  EXPECT_EQ(f.app.train.status, "训练已结束（账户与记录保留，主图恢复完整K线）（训练成绩保存失败）");
  EXPECT_EQ(f.app.history.records.size(), 1u) << "the page still shows the game";

  // Out of bars, the note follows the step's own message.
  f.app.config.exeDir = f.dir.path();
  const int shortOne = f.add("600001", "短线", line(3, 10, 0.1));
  startOn(f, shortOne, 2);
  f.app.config.exeDir = f.dir.file("missing/");
  trainNextBar(f.app);
  trainNextBar(f.app);
  ASSERT_TRUE(f.app.train.finished);
  EXPECT_EQ(f.app.train.status, "已是最后一天，训练结束（点【结束训练】退出，账户与记录已保留）（训练成绩保存失败）");
}

TEST(GameRecord, AnExistingFileKeepsItsBytes) {
  TrainingFixture f;
  GameRecord old;
  old.endedDate = 20240102, old.endedTime = 93000;
  old.code = "600519", old.name = "贵州茅台";
  old.startDate = old.endDate = 20230103;
  old.note = "暂无交易记录";
  // A record, a line of another version, and a torn last line.
  const std::string before = appendGameHistoryBytes("", old) + "9,a future line\n" + "1,2024-01-02 09:3";
  f.dir.write(kGameHistoryFile, before);
  loadGameHistory(f.app);
  ASSERT_EQ(f.app.history.records, std::vector<GameRecord>{old});

  const int idx = f.add("600000", "浦发银行", line(300, 10, 0.02));
  startOn(f, idx);
  trnEnd(f.app);
  std::string after;
  ASSERT_TRUE(readFile(f.dir.file(kGameHistoryFile), after));
  EXPECT_EQ(after.rfind(before + "\n", 0), 0u) << "nothing of the old file is lost";
  const GameHistoryRead read = parseGameHistory(after);
  EXPECT_EQ(read.records, f.app.history.records);
  EXPECT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.skipped, 2);
  EXPECT_FALSE(fileExists(f.dir.file(std::string(kGameHistoryFile) + ".tmp")));
}

}  // namespace
}  // namespace zor
