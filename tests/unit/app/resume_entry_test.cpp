// Where a saved K-line game is offered: choosing K线训练 in the mode picker asks about it before
// the days picker (a continued game needs no length), and so does the K-line training tab;
// a damaged file is reported before the new game starts and named in its status.
#include <gtest/gtest.h>

#include <memory>

#include "../training/training_fixture.h"
#include "app/dialogs/training_days.h"
#include "app/game/game_resume.h"
#include "app/game/training_ops.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/placement.h"
#include "app/shell/startup.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"

namespace zor {
namespace {

using test::TrainingFixture;

std::vector<double> closes(int n) {
  std::vector<double> c;
  for (int i = 0; i < n; ++i) c.push_back(10 + (i % 9) * 0.05);
  return c;
}

struct EntryFixture : TrainingFixture {
  FakeDialogHost host;
  EntryFixture() {
    add("600000", "浦发银行", closes(300));
    add("000001", "平安银行", closes(300));
    app.win.dialogs = &host;
    host.script = [](Dialog&) { return 30; };  // the days picker's first card
  }
};

// A random game of 30 days played three bars, then the program closed; the next run's state,
// its trading files read from the same folder.
std::unique_ptr<EntryFixture> playedAndRestarted(EntryFixture& f) {
  applyStartMode(f.app, 2);
  EXPECT_TRUE(f.app.train.active);
  for (int i = 0; i < 3; ++i) trainNextBar(f.app);
  onMainWindowDestroyed(f.app, Rect{0, 0, 800, 600}, false);
  auto g = std::make_unique<EntryFixture>();
  g->app.config.exeDir = f.dir.path();
  loadTrading(g->app.trading, f.dir.path(), LocalTime{});
  return g;
}

TEST(ResumeEntry, TheModePickerAsksBeforeTheGameLength) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "是" : "否");
    EntryFixture f;
    auto g = playedAndRestarted(f);
    g->host.script = [](Dialog&) { return 60; };
    g->ui.answers = {yes ? ResultYes : ResultNo};
    applyStartMode(g->app, 2);
    ASSERT_FALSE(g->ui.boxes.empty());
    EXPECT_EQ(g->ui.boxes[0].caption, "继续训练");
    EXPECT_EQ(g->ui.boxes[0].text, "发现未结束的训练（第 4/30 根），是否继续？");
    ASSERT_TRUE(g->app.train.active);
    EXPECT_EQ(g->app.mode.tradeTab, TradeTab::KlineTraining);
    if (yes) {
      EXPECT_TRUE(g->host.opened.empty()) << "a continued game keeps its length";
      EXPECT_EQ(g->app.train.stockIdx, f.app.train.stockIdx);
      EXPECT_EQ(g->app.train.cur, f.app.train.cur);
      EXPECT_EQ(g->app.train.days, 30);
      EXPECT_EQ(g->app.train.equity, f.app.train.equity);
    } else {
      EXPECT_EQ(g->host.opened, (std::vector<std::string>{kTrainingDaysClass}));
      EXPECT_EQ(g->app.train.days, 60);
      EXPECT_EQ(g->app.train.equity.size(), 1u) << "a new game";
      SavedGame saved;
      std::string why;
      ASSERT_TRUE(decodeGameFile(f.dir.read(kGameFileName), saved, why)) << why;
      EXPECT_EQ(saved.equity.size(), 1u) << "the file holds the new game";
    }
  }
}

TEST(ResumeEntry, TheKlineTrainingTabOffersItToo) {
  EntryFixture f;
  auto g = playedAndRestarted(f);
  g->app.mode.tradeTab = TradeTab::HistoryTraining;
  HitArea tab;
  tab.kind = HitKind::TabKlineTraining;
  runHitArea(g->app, tab);
  ASSERT_EQ(g->ui.boxes.size(), 1u);
  EXPECT_EQ(g->ui.boxes[0].caption, "继续训练");
  EXPECT_TRUE(g->app.train.active);
  EXPECT_EQ(g->app.train.cur, f.app.train.cur);
  EXPECT_EQ(g->app.mode.tradeTab, TradeTab::KlineTraining);
  // Moving between the two training tabs asks nothing more.
  tab.kind = HitKind::TabKlineTraining2;
  runHitArea(g->app, tab);
  EXPECT_EQ(g->ui.boxes.size(), 1u);
  EXPECT_TRUE(g->app.train.active);
}

TEST(ResumeEntry, ADamagedFileIsReportedAndANewGameStarts) {
  EntryFixture f;
  auto g = playedAndRestarted(f);
  f.dir.write(kGameFileName, std::string(120, '\xff'));
  applyStartMode(g->app, 2);
  ASSERT_EQ(g->ui.boxes.size(), 1u);
  EXPECT_EQ(g->ui.boxes[0].caption, "提示");
  EXPECT_EQ(g->host.opened, (std::vector<std::string>{kTrainingDaysClass}));
  EXPECT_TRUE(g->app.train.active);
  EXPECT_EQ(g->app.train.status.rfind("上次未结束的训练无法继续（训练进度文件已损坏）", 0), 0u) << g->app.train.status;
  EXPECT_EQ(listDirectory(f.dir.path(), "train_game.dat.bad-*").size(), 1u);
}

}  // namespace
}  // namespace zor
