// A K-line game that survives the program: saved at every step, offered again when K-line
// training is entered, restored as the steps left it, kept in step with the training account
// across a kill between the two files' writes, and given up (with a note) when its file,
// instrument, bars or account no longer fit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/game/game_resume.h"
#include "app/game/replay_ops.h"
#include "app/game/training_ops.h"
#include "platform/file_io.h"
#include "training/game_history.h"
#include "training/scoring.h"
#include "training_fixture.h"

namespace zor {
namespace {

using test::dayMinutes;
using test::TrainingFixture;

constexpr int kBars = 80;
constexpr int kStart = 50;

std::vector<double> wavy(int n) {
  std::vector<double> c;
  for (int i = 0; i < n; ++i) c.push_back(10 + (i % 7) * 0.3 - (i % 3) * 0.2);
  return c;
}

// The game's instrument: 80 daily bars, with minutes on bar 56's day, whose third quarter
// hour closes at 9.50.
int addGameStock(TrainingFixture& f, const std::string& code = "600001") {
  int day = test::weekdays(kBars)[56];
  std::vector<MinuteBar> minutes = dayMinutes(day, 10.2);
  minutes[44].close = 9.50f;  // 10:15
  minutes[44].low = 9.49f;
  return f.add(code, "测试一", wavy(kBars), minutes);
}

bool startGame(TrainingFixture& f, int idx) {
  f.app.view.curIdx = idx;
  f.app.fields.codeInput.clear();
  f.app.fields.dateInput = std::to_string(f.dateOf(idx, kStart));
  trnNewGame(f.app, false, -1);
  f.app.fields.dateInput.clear();
  return f.app.train.active;
}

// A later run of the program in the same directory: the same instruments (their quotes not
// yet following any game), the trading files read as at start-up.
std::unique_ptr<TrainingFixture> restart(TrainingFixture& f, bool sameInstrument = true) {
  auto g = std::make_unique<TrainingFixture>();
  if (sameInstrument) {
    addGameStock(*g);
  } else {
    g->add("000002", "其他", wavy(kBars));
  }
  g->app.config.exeDir = f.dir.path();
  loadTrading(g->app.trading, f.dir.path(), LocalTime{});
  return g;
}

std::string gameFile(TrainingFixture& f) { return f.dir.file(kGameFileName); }

// A game traded, stepped, stepped back and jumped into the minutes, traded there, its autoplay
// speed changed: blind all along.
void playSomeSteps(TrainingFixture& f) {
  trainTrade(f.app, true);
  for (int i = 0; i < 3; ++i) trainNextBar(f.app);
  trainNextBar(f.app);
  trainNextBar(f.app);
  trainBackBar(f.app);
  trainNextBar(f.app);
  trainNextBar(f.app);  // bar 56, the day with minutes
  trainJump(f.app, 3);
  trainJump(f.app, 3);
  trainTrade(f.app, true);
  trnAutoplaySpeed(f.app, 3);
}

ScoreResult card(const AppState& app) {
  ScoreInput in;
  EXPECT_TRUE(scoreInput(app, in));
  return gradeScore(in);
}

TEST(GameResume, ARestartContinuesTheGameAsItWas) {
  TrainingFixture f;
  int idx = addGameStock(f);
  ASSERT_TRUE(startGame(f, idx));
  playSomeSteps(f);
  const TrainState& t = f.app.train;
  ASSERT_EQ(t.cur, 56);
  ASSERT_EQ(t.sub, 1);
  ASSERT_TRUE(trnBlind(t));
  ASSERT_EQ(f.trainingAccount().deals.size(), 2u);
  ScoreResult before = card(f.app);
  ASSERT_TRUE(before.scored);

  auto g = restart(f);
  g->ui.answers = {ResultYes};
  SavedGameOffer offer = offerSavedGame(g->app);
  ASSERT_TRUE(offer.resumed);
  ASSERT_EQ(g->ui.boxes.size(), 1u);
  EXPECT_EQ(g->ui.boxes[0].text, "发现未结束的训练（第 7/30 根），是否继续？");
  EXPECT_EQ(g->ui.boxes[0].caption, "继续训练");
  EXPECT_TRUE(g->ui.boxes[0].flags & MsgYesNo);

  const TrainState& r = g->app.train;
  EXPECT_TRUE(r.active);
  EXPECT_TRUE(trnBlind(r)) << "still blind";
  EXPECT_EQ(r.stockIdx, 0);
  EXPECT_EQ(r.start, kStart);
  EXPECT_EQ(r.cur, 56);
  EXPECT_EQ(r.jumpPeriod, 3);
  EXPECT_EQ(r.sub, 1);
  EXPECT_FALSE(r.finished);
  EXPECT_FALSE(r.autoplay);
  EXPECT_EQ(r.autoplayMs, 375);
  EXPECT_EQ(r.equity, t.equity) << "the same equity curve";
  EXPECT_EQ(r.peakEquity, t.peakEquity);
  EXPECT_EQ(r.maxDrawdown, t.maxDrawdown);
  EXPECT_EQ(g->app.view.curIdx, 0);
  EXPECT_EQ(g->app.view.period, PeriodMin60);
  EXPECT_EQ(g->app.mode.tradeTab, TradeTab::KlineTraining);
  EXPECT_TRUE(g->app.view.tradeView);
  EXPECT_EQ(g->app.fields.dateBox, f.app.fields.dateBox);
  EXPECT_EQ(g->app.replay.trainDi, 56);
  EXPECT_DOUBLE_EQ(trnPrice(g->app), trnPrice(f.app));
  EXPECT_DOUBLE_EQ(g->stock(0).lastPrice, f.stock(idx).lastPrice);
  EXPECT_DOUBLE_EQ(g->stock(0).prevClose, f.stock(idx).prevClose);
  ASSERT_EQ(g->trainingAccount().positions.size(), 1u);
  EXPECT_DOUBLE_EQ(g->trainingAccount().positions[0].lastPrice, f.trainingAccount().positions[0].lastPrice);
  EXPECT_DOUBLE_EQ(trnEquity(g->app), trnEquity(f.app));
  EXPECT_EQ(r.status.find("600001"), std::string::npos) << r.status;

  ScoreResult after = card(g->app);
  EXPECT_EQ(after.score, before.score);
  EXPECT_EQ(after.rating, before.rating);
  EXPECT_DOUBLE_EQ(after.annualPct, before.annualPct);
  EXPECT_DOUBLE_EQ(after.cumulativePct, before.cumulativePct);
  EXPECT_EQ(after.spanDays, before.spanDays);

  // The game goes on and keeps being saved.
  trainNextBar(g->app);
  EXPECT_EQ(g->app.train.cur, 57);
  auto h = restart(f);
  h->ui.answers = {ResultYes};
  ASSERT_TRUE(offerSavedGame(h->app).resumed);
  EXPECT_EQ(h->app.train.cur, 57);
  EXPECT_EQ(h->app.train.equity.size(), t.equity.size() + 1);
}

TEST(GameResume, ARevealedGameStaysRevealed) {
  TrainingFixture f;
  ASSERT_TRUE(startGame(f, addGameStock(f)));
  trainNextBar(f.app);
  trnReveal(f.app);
  auto g = restart(f);
  ASSERT_TRUE(offerSavedGame(g->app).resumed);
  EXPECT_TRUE(g->app.train.revealed);
  EXPECT_FALSE(trnBlind(g->app.train));
  EXPECT_EQ(g->app.view.period, PeriodDay);
}

// The account file is written before the game file. A kill between the two leaves the account
// ahead (the game moves on to the account's newest deal) or, should only the game file have
// been written, a game the account does not know (given up).
TEST(GameResume, AKillBetweenTheTwoWrites) {
  struct Case {
    const char* what;
    bool keepOldGameFile;     // the game's write was lost
    bool keepOldAccountFile;  // the account's write was lost
    // 0 a trade now; 2 a quarter-hour step filling a resting order (orders last one day, so no
    // day step fills one)
    int step;
    bool resumed;
    int sub;  // the resumed game's sub-bar
  } cases[] = {
      {"a trade: account written, game not", true, false, 0, true, -1},
      {"a quarter-hour step that fills an order: account written, game not", true, false, 2, true, 2},
      {"a trade: game written, account not", false, true, 0, false, -1},
      {"both written", false, false, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainingFixture f;
    int idx = addGameStock(f);
    ASSERT_TRUE(startGame(f, idx));
    for (int i = 0; i < 5; ++i) trainNextBar(f.app);
    if (c.step == 2) {
      trainNextBar(f.app);
      trainJump(f.app, 5);
      trainJump(f.app, 5);  // 10:00
    }
    const int cur = f.app.train.cur;
    ASSERT_EQ(cur, c.step == 2 ? 56 : 55);
    if (c.step == 2) {
      ASSERT_TRUE(f.buyLimit(ModeTraining, "600001", 9.50).ok);  // reached at 10:15
    }
    ASSERT_TRUE(f.trainingAccount().deals.empty());
    std::string oldGame = f.dir.read(kGameFileName);
    std::string oldAccount = f.dir.read("train_account.dat");
    if (c.step == 2) {
      trainJump(f.app, 5);
    } else {
      trainTrade(f.app, true);
    }
    ASSERT_EQ(f.trainingAccount().deals.size(), 1u);
    if (c.keepOldGameFile) f.dir.write(kGameFileName, oldGame);
    if (c.keepOldAccountFile) f.dir.write("train_account.dat", oldAccount);

    auto g = restart(f);
    SavedGameOffer offer = offerSavedGame(g->app);
    EXPECT_EQ(offer.resumed, c.resumed);
    if (!c.resumed) {
      EXPECT_TRUE(g->ui.boxes.empty()) << "nothing to ask";
      EXPECT_NE(offer.note.find("与训练账户的成交记录不一致"), std::string::npos) << offer.note;
      EXPECT_FALSE(fileExists(gameFile(f)));
      continue;
    }
    EXPECT_EQ(g->app.train.cur, cur);
    EXPECT_EQ(g->app.train.sub, c.sub);
    EXPECT_EQ(g->app.train.sub, f.app.train.sub);
    EXPECT_EQ(g->trainingAccount().deals.size(), 1u);
    EXPECT_EQ(g->app.train.equity.size(), f.app.train.equity.size()) << "the step's sample is taken again";
    EXPECT_DOUBLE_EQ(g->app.train.equity.back(), trnEquity(g->app));
    EXPECT_DOUBLE_EQ(g->app.train.equity.back(), f.app.train.equity.back());
    // The file names the deal now: the next start agrees without moving.
    auto h = restart(f);
    ASSERT_TRUE(offerSavedGame(h->app).resumed);
    EXPECT_EQ(h->app.train.cur, cur);
  }
}

TEST(GameResume, AnEndedGameIsNotOffered) {
  struct Case {
    const char* what;
    std::function<void(TrainingFixture&)> end;
  } cases[] = {
      {"结束训练", [](TrainingFixture& f) { trnEnd(f.app); }},
      {"history mode chosen", [](TrainingFixture& f) { switchMode(f.app, 1); }},
      {"a history replay started", [](TrainingFixture& f) { replayStart(f.app, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainingFixture f;
    ASSERT_TRUE(startGame(f, addGameStock(f)));
    trainNextBar(f.app);
    ASSERT_TRUE(fileExists(gameFile(f)));
    c.end(f);
    EXPECT_FALSE(f.app.train.active);
    EXPECT_FALSE(fileExists(gameFile(f)));
    auto g = restart(f);
    EXPECT_FALSE(offerSavedGame(g->app).resumed);
    EXPECT_TRUE(g->ui.boxes.empty());
  }
  // While a game runs, its own file is not offered back to it.
  TrainingFixture f;
  ASSERT_TRUE(startGame(f, addGameStock(f)));
  EXPECT_FALSE(offerSavedGame(f.app).resumed);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(GameResume, DecliningRemovesTheSavedGame) {
  TrainingFixture f;
  ASSERT_TRUE(startGame(f, addGameStock(f)));
  auto g = restart(f);
  g->ui.answers = {ResultNo};
  SavedGameOffer offer = offerSavedGame(g->app);
  EXPECT_FALSE(offer.resumed);
  EXPECT_TRUE(offer.note.empty());
  EXPECT_EQ(g->ui.boxes.size(), 1u);
  EXPECT_FALSE(g->app.train.active);
  EXPECT_FALSE(fileExists(gameFile(f)));
}

TEST(GameResume, AGameThatCannotGoOnIsGivenUpWithANote) {
  struct Case {
    const char* what;
    std::function<void(TrainingFixture&)> spoil;
    bool otherInstrument;
    const char* note;
    bool keptAside;  // renamed .bad-..., with a warning box
  } cases[] = {
      {"damaged", [](TrainingFixture& f) { f.dir.write(kGameFileName, "ZTGM garbage"); }, false, "训练进度文件已损坏",
       true},
      {"foreign", [](TrainingFixture& f) { f.dir.write(kGameFileName, f.dir.read("train_account.dat")); }, false,
       "训练进度文件已损坏", true},
      {"its instrument is gone", [](TrainingFixture&) {}, true, "其标的已不在行情数据中", false},
      {"its bars are gone",
       [](TrainingFixture& f) {
         std::string b = f.dir.read(kGameFileName);
         int32_t date = 19950104;  // the start's date: no bar carries it
         std::memcpy(&b[26], &date, 4);
         f.dir.write(kGameFileName, b);
       },
       false, "行情数据已变化", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainingFixture f;
    ASSERT_TRUE(startGame(f, addGameStock(f)));
    trainNextBar(f.app);
    c.spoil(f);
    auto g = restart(f, !c.otherInstrument);
    SavedGameOffer offer = offerSavedGame(g->app);
    EXPECT_FALSE(offer.resumed);
    EXPECT_FALSE(g->app.train.active);
    EXPECT_NE(offer.note.find(c.note), std::string::npos) << offer.note;
    EXPECT_FALSE(fileExists(gameFile(f)));
    int aside = 0;
    for (const DirEntry& e : listDirectory(f.dir.path(), "train_game.dat.bad-*")) aside += !e.isDirectory;
    EXPECT_EQ(aside, c.keptAside ? 1 : 0);
    ASSERT_EQ(g->ui.boxes.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(g->ui.boxes[0].caption, "提示");
      EXPECT_NE(g->ui.boxes[0].text.find("已改名为 train_game.dat.bad-"), std::string::npos) << g->ui.boxes[0].text;
    }
  }
}

TEST(GameResume, AGameAtItsLastBarWaitsToBeEnded) {
  TrainingFixture f;
  ASSERT_TRUE(startGame(f, addGameStock(f)));
  for (int i = kStart; i < kBars; ++i) trainNextBar(f.app);
  ASSERT_TRUE(f.app.train.finished);
  // Running out recorded the game; the resumed game knows it and ending it adds nothing.
  auto historyRecords = [&] {
    std::string bytes;
    readFile(f.dir.file(kGameHistoryFile), bytes);
    return parseGameHistory(bytes).records.size();
  };
  ASSERT_EQ(historyRecords(), 1u);
  auto g = restart(f);
  ASSERT_TRUE(offerSavedGame(g->app).resumed);
  EXPECT_EQ(g->ui.boxes[0].text, "发现未结束的训练（第 30/30 根），是否继续？");
  EXPECT_TRUE(g->app.train.finished);
  EXPECT_TRUE(g->app.train.recorded);
  trnEnd(g->app);
  EXPECT_FALSE(fileExists(gameFile(f)));
  EXPECT_EQ(historyRecords(), 1u);
}

TEST(GameResume, AFailedSaveKeepsTheLastGoodFileAndSaysSo) {
  TrainingFixture f;
  ASSERT_TRUE(startGame(f, addGameStock(f)));
  std::string saved = f.dir.read(kGameFileName);
  // A folder in the place of the temporary file makes the write fail, whoever runs the test.
  f.dir.mkdir(std::string(kGameFileName) + ".tmp");
  trainNextBar(f.app);
  EXPECT_NE(f.app.train.status.find("（训练进度保存失败）"), std::string::npos) << f.app.train.status;
  EXPECT_EQ(f.dir.read(kGameFileName), saved);
}

}  // namespace
}  // namespace zor
