// The K-line training bar: which buttons a window of a given width shows, the fields and
// their typing, the days button and picker, and the questions before the commands that throw
// the training account away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../training/training_fixture.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/keyboard.h"
#include "app/shell/main_window.h"
#include "app/shell/startup.h"
#include "app/shell/state_query.h"
#include "app/bars/training_bar.h"
#include "app/dialogs/training_days.h"
#include "app/game/training_ops.h"
#include "fake_dialog_host.h"
#include "recording_canvas.h"

namespace zor {
namespace {

using test::TrainingFixture;

std::vector<double> closes(int n) {
  std::vector<double> c;
  for (int i = 0; i < n; ++i) c.push_back(10 + i * 0.05);
  return c;
}

struct BarFixture : TrainingFixture {
  FakeDialogHost host;
  BarFixture() {
    add("600000", "浦发银行", closes(300));
    add("000001", "平安银行", closes(300));
    app.win.dialogs = &host;
    app.mode.tradeTab = TradeTab::KlineTraining;
    app.view.listView = false;
  }
  LastPainted paint(int width = 1600) {
    canvas = RecordingCanvas(width, 720);
    prepareFrame(app);
    app.win.painted = paintMainWindow(app, canvas);
    return app.win.painted;
  }
  const HitArea* area(HitKind kind, int index = 0) const {
    for (const HitArea& h : app.win.painted.hitAreas)
      if (h.kind == kind && h.index == index) return &h;
    return nullptr;
  }
  bool run(HitKind kind, int index = 0) {
    const HitArea* h = area(kind, index);
    if (!h) return false;
    HitArea copy = *h;
    return runHitArea(app, copy);
  }
  void buyOneLot() {
    app.fields.qtyText = "100";
    trainTrade(app, true);
  }
  RecordingCanvas canvas{1600, 720};
};

TEST(TrainingBar, NarrowWindowsMoveButtonsFromTheRightIntoTheOverflowMenu) {
  // The limit is the width - 70; the step buttons start at x 466. Whatever does not fit goes
  // into the "»" menu, and "»" (24 pixels after a 5-pixel gap, 5 before the limit) takes back
  // buttons until it fits.
  const std::vector<HitKind> flow = {HitKind::TrainNextBar, HitKind::TrainNextWeek, HitKind::TrainNextMonth,
                                     HitKind(102), HitKind(103), HitKind(104), HitKind(105), HitKind(106),
                                     HitKind::TrainBack, HitKind::TrainAutoplay, HitKind::TrainReveal,
                                     HitKind::TrainAutoplaySpeed, HitKind::TrainEnd, HitKind::TrainResetAccount};
  struct Case {
    int width;
    size_t shown;     // how many of `flow` show, from the left
    int speeds;
    size_t overflow;  // entries of the "»" menu
    bool button;      // "»" drawn
  } cases[] = {
      {1700, 14, 4, 0, false},
      {1600, 13, 4, 1, true},   // 重置账户 needs 69 pixels before the limit
      {1500, 12, 3, 3, true},   // 结束训练 and 重置账户 go before the speed buttons; "»" takes 4x
      {1400, 12, 1, 5, true},
      {1290, 10, 0, 7, true},
      {1240, 9, 0, 8, true},
      {1200, 9, 0, 8, true},    // the default window: 自动播放 and everything after it in the menu
      {1000, 6, 0, 11, true},   // the minute jumps go from the right end: 下1分钟 and 下5分钟 first
      {700, 2, 0, 15, true},
      {500, 0, 0, 17, false},   // no room even for "»"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    BarFixture f;
    f.paint(c.width);
    for (size_t i = 0; i < flow.size(); ++i)
      EXPECT_EQ(f.area(flow[i], 0) != nullptr, i < c.shown) << hitKindValue(flow[i]);
    int speeds = 0;
    for (int i = 0; i < 4; ++i) speeds += f.area(HitKind::TrainAutoplaySpeed, i) != nullptr;
    EXPECT_EQ(speeds, c.speeds);
    EXPECT_EQ(f.app.win.painted.trainingOverflow.size(), c.overflow);
    const HitArea* more = f.area(HitKind::TrainOverflow);
    EXPECT_EQ(more != nullptr, c.button);
    if (more) {
      const HitArea* f12 = f.area(HitKind::F12Trading);
      ASSERT_NE(f12, nullptr);
      EXPECT_LE(more->right, c.width - 75) << "before the limit, clear of F12交易";
      EXPECT_EQ(more->right - more->left, 24);
    }
    // The fixed part of the bar shows at any width.
    for (HitKind k : {HitKind::TrainCodeField, HitKind::TrainDateField, HitKind::TrainStart,
                      HitKind::TrainRandomStock, HitKind::TrainDays, HitKind::F12Trading})
      EXPECT_NE(f.area(k, k == HitKind::TrainCodeField ? 6 : k == HitKind::TrainDateField ? 7 : 0), nullptr);
  }
}

TEST(TrainingBar, OwnsTheToolbarOnTheTrainingTabs) {
  BarFixture f;
  f.paint();
  // The replay row's kinds never show beside the training bar.
  for (HitKind k : {HitKind::ReplayStartStop, HitKind::ReplayCodeField, HitKind::ReplayDateField,
                    HitKind::ReplayNextDay})
    EXPECT_EQ(queryState(f.app, QueryHitCount, uint64_t(hitKindValue(k)), 0), 0);
  EXPECT_EQ(queryState(f.app, QueryHitCount, uint64_t(hitKindValue(HitKind::TrainStart)), 0), 1);
  EXPECT_NE(f.canvas.findText("留空=随机"), nullptr);
  EXPECT_NE(f.canvas.findText("留空=中段"), nullptr);
  EXPECT_NE(f.canvas.findText("90天"), nullptr) << "the days button at start";
  // Without a game the step buttons are grey.
  const HitArea& next = *f.area(HitKind::TrainNextBar);
  auto fillOf = [&](const HitArea& h) {
    for (const Primitive& p : f.canvas.primitives())
      if (p.kind == Primitive::FillRect && p.rect == Rect{h.left, h.top, h.right, h.bottom}) return p.color;
    return Color(0xFFFFFFFF);
  };
  EXPECT_EQ(fillOf(next), rgb(0x78, 0x78, 0x82));
  EXPECT_EQ(fillOf(*f.area(HitKind::TrainDays)), rgb(0x96, 0x96, 0xA0));

  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(f.app.train.active);
  f.app.train.autoplayMs = 750;
  f.paint();
  EXPECT_EQ(fillOf(*f.area(HitKind::TrainNextBar)), rgb(0x3C, 0x6E, 0xAA));
  EXPECT_EQ(fillOf(*f.area(HitKind::TrainDays)), rgb(0x46, 0x82, 0xB4));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(fillOf(*f.area(HitKind::TrainAutoplaySpeed, i)), i == 2 ? rgb(0x46, 0x82, 0xB4) : rgb(0x96, 0x96, 0xA0));
  // The progress of a blind game, its date masked; left out where it would overlap the buttons.
  auto progressShown = [&] {
    for (const std::string& t : f.canvas.texts())
      if (t.rfind("第 1/", 0) == 0) return true;
    return false;
  };
  EXPECT_FALSE(progressShown());
  f.paint(2000);
  bool progress = false;
  for (const std::string& t : f.canvas.texts())
    if (t.rfind("第 1/", 0) == 0) {
      progress = true;
      EXPECT_NE(t.find("****-**-**"), std::string::npos) << t;
    }
  EXPECT_TRUE(progress);
}

TEST(TrainingBar, TypingIntoTheFields) {
  BarFixture f;
  f.paint();
  ASSERT_TRUE(f.run(HitKind::TrainCodeField, 6));
  EXPECT_EQ(f.app.fields.focus, FieldId::TrainCode);
  for (char32_t ch : {U'6', U'0', U'A', U'0', U'0', U'0', U'0'}) onChar(f.app, ch);
  EXPECT_EQ(f.app.fields.codeInput, "600000") << "an upper-case letter is ignored";

  ASSERT_TRUE(f.run(HitKind::TrainDateField, 7));
  EXPECT_EQ(f.app.fields.focus, FieldId::TrainDate);
  for (char32_t ch : U"202401059") if (ch) onChar(f.app, ch);
  EXPECT_EQ(f.app.fields.dateInput, "9") << "a ninth digit starts a new date";
  onKeyDown(f.app, KeyBackspace, 0);
  EXPECT_EQ(f.app.fields.dateInput, "");

  // Enter starts a game on the typed code, no random pick; then Enter steps the game.
  onKeyDown(f.app, KeyEnter, 0);
  ASSERT_TRUE(f.app.train.active);
  EXPECT_EQ(f.app.train.stockIdx, 0);
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(f.app.fields.focus, FieldId::None);
  const int cur = f.app.train.cur;
  onKeyDown(f.app, KeyEnter, 0);
  EXPECT_EQ(f.app.train.cur, cur + 1);
}

TEST(TrainingBar, QuestionsBeforeTheAccountIsThrownAway) {
  struct Case {
    const char* what;
    HitKind kind;
    bool positions;
    int answer;            // the box's answer, 0 when no box is expected
    const char* caption;
    bool newGame;          // a new game started (the position is gone)
  } cases[] = {
      {"开始训练 without positions", HitKind::TrainStart, false, 0, "", true},
      {"开始训练 with positions, Yes", HitKind::TrainStart, true, ResultYes, "开始训练确认", true},
      {"开始训练 with positions, No", HitKind::TrainStart, true, ResultNo, "开始训练确认", false},
      {"随机换股 without positions", HitKind::TrainRandomStock, false, 0, "", true},
      {"随机换股 with positions, No", HitKind::TrainRandomStock, true, ResultNo, "随机换股确认", false},
      {"随机换股 with positions, Yes", HitKind::TrainRandomStock, true, ResultYes, "随机换股确认", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BarFixture f;
    trnNewGame(f.app, false, -1);
    ASSERT_TRUE(f.app.train.active);
    trainNextBar(f.app);
    if (c.positions) f.buyOneLot();
    ASSERT_EQ(f.trainingAccount().positions.empty(), !c.positions);
    f.paint();
    if (c.answer) f.ui.answers = {c.answer};
    f.ui.boxes.clear();
    EXPECT_TRUE(f.run(c.kind));
    ASSERT_EQ(f.ui.boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(f.ui.boxes[0].caption, c.caption);
      EXPECT_TRUE(f.ui.boxes[0].flags & MsgQuestion);
    }
    EXPECT_EQ(f.trainingAccount().positions.empty(), c.newGame || !c.positions);
    EXPECT_TRUE(f.app.train.active);
  }
  // From the menu during a game with positions: No keeps the game, its length and its tab.
  BarFixture f;
  trnNewGame(f.app, false, -1);
  trainNextBar(f.app);
  f.buyOneLot();
  const int cur = f.app.train.cur;
  f.host.script = [](Dialog&) { return 30; };
  f.ui.answers = {ResultNo};
  f.ui.boxes.clear();
  applyStartMode(f.app, 2);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "开始训练确认");
  EXPECT_EQ(f.app.train.days, 90);
  EXPECT_EQ(f.app.train.cur, cur);
  EXPECT_FALSE(f.trainingAccount().positions.empty());
}

TEST(TrainingBar, DaysPickerAndItsQuestion) {
  struct Case {
    const char* what;
    int picked;          // what the picker answers; -1 cancelled
    bool positions;
    int answer;          // the new-game question's answer, 0 when none is expected
    int wantDays;
    bool newGame;
  } cases[] = {
      {"cancelled keeps the setting", -1, false, 0, 90, false},
      {"whole history", 0, false, 0, 0, true},
      {"thirty days", 30, false, 0, 30, true},
      {"with positions, No: nothing, the days not applied", 30, true, ResultNo, 90, false},
      {"with positions, Yes", 30, true, ResultYes, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BarFixture f;
    trnNewGame(f.app, false, -1);
    trainNextBar(f.app);
    trainNextBar(f.app);
    if (c.positions) f.buyOneLot();
    const int curBefore = f.app.train.cur;
    f.host.script = [&](Dialog& d) {
      EXPECT_EQ(d.className, kTrainingDaysClass);
      return c.picked;
    };
    if (c.answer) f.ui.answers = {c.answer};
    f.ui.boxes.clear();
    f.paint();
    EXPECT_TRUE(f.run(HitKind::TrainDays));
    EXPECT_EQ(f.ui.boxes.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(f.app.train.days, c.wantDays);
    if (c.picked < 0) {
      EXPECT_EQ(f.app.train.status, "天数未改，沿用当前设置");
    }
    if (!c.newGame) {
      EXPECT_EQ(f.app.train.cur, curBefore);
    }
    if (c.newGame && c.picked == 0) {
      EXPECT_EQ(f.app.train.start, 0) << "the whole history starts at the first bar";
    }
    f.paint();
    EXPECT_NE(f.canvas.findText(c.wantDays == 0 ? std::string("全部") : strPrintf("%d天", c.wantDays)), nullptr);
  }
}

TEST(TrainingBar, ResetAccountAsksWithAWarning) {
  for (int answer : {ResultNo, ResultYes}) {
    BarFixture f;
    trnNewGame(f.app, false, -1);
    trainNextBar(f.app);
    f.buyOneLot();
    f.paint(1700);
    f.ui.answers = {answer};
    f.ui.boxes.clear();
    EXPECT_TRUE(f.run(HitKind::TrainResetAccount));
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].caption, "重置训练账户确认");
    EXPECT_TRUE(f.ui.boxes[0].flags & MsgWarning);
    EXPECT_EQ(f.trainingAccount().positions.empty(), answer == ResultYes);
  }
}

TEST(TrainingBar, StepButtonsDriveTheGame) {
  BarFixture f;
  trnNewGame(f.app, false, -1);
  f.paint();
  const int start = f.app.train.cur;
  struct Step {
    HitKind kind;
    int index;
    std::function<bool(const AppState&)> done;
  } steps[] = {
      {HitKind::TrainNextBar, 0, [&](const AppState& a) { return a.train.cur == start + 1; }},
      {HitKind::TrainBack, 0, [&](const AppState& a) { return a.train.cur == start; }},
      {HitKind::TrainNextWeek, 0, [](const AppState& a) { return a.train.jumpPeriod == 1; }},
      {HitKind::TrainAutoplaySpeed, 3, [](const AppState& a) { return a.train.autoplayMs == 375; }},
      {HitKind::TrainAutoplay, 0, [](const AppState& a) { return a.train.autoplay; }},
      {HitKind::TrainReveal, 0, [](const AppState& a) { return a.train.revealed; }},
      {HitKind::TrainEnd, 0, [](const AppState& a) { return !a.train.active; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(hitKindValue(s.kind));
    ASSERT_TRUE(f.run(s.kind, s.index));
    EXPECT_TRUE(s.done(f.app));
    f.paint();
  }
}

TEST(TrainingDaysPicker, CardsKeysAndCancel) {
  TrainingDaysState s;
  Dialog d = trainingDaysSpec(s);
  struct Case {
    DialogInput in;
    int want;  // the result, or -2 when the dialog stays open
  } cases[] = {
      {{DialogInput::Key, 0, 0, '1'}, 30},
      {{DialogInput::Key, 0, 0, '6'}, 0},
      {{DialogInput::Key, 0, 0, KeyEscape}, -1},
      {{DialogInput::Key, 0, 0, '7'}, -2},
      {{DialogInput::LeftDown, 224 + 10, 78 + 10}, 60},
      {{DialogInput::LeftDown, 426 + 10, 216 + 10}, 0},
      {{DialogInput::LeftDown, 620 - 20, 10}, -1},  // the close mark
      {{DialogInput::LeftDown, 10, 10}, -2},
  };
  for (const Case& c : cases) {
    d.result = -2;
    DialogReply r = trainingDaysInput(s, d, c.in);
    EXPECT_EQ(r.close, c.want != -2) << c.in.key << " " << c.in.x;
    if (r.close) {
      EXPECT_EQ(d.result, c.want);
    }
  }
  // Without a window the picker answers "cancelled".
  AppState app;
  EXPECT_EQ(pickTrainingDays(app), -1);
}

// The card of the length in force carries the bar along its top; the hovered card is
// highlighted without it; the whole history has no "天".
TEST(TrainingDaysPicker, Picture) {
  constexpr Color kAccent = rgb(70, 130, 180), kPlainFill = rgb(252, 252, 252);
  struct Case {
    int current, hover;
    Rect strip;        // the bar of the current card
    int plainCards;    // cards neither current nor hovered
  } cases[] = {
      {90, -1, Rect{428, 80, 596, 85}, 5},
      {90, 0, Rect{428, 80, 596, 85}, 4},
      {0, 2, Rect{428, 218, 596, 223}, 4},
      {-3, 5, Rect{428, 218, 596, 223}, 5},  // no length: the whole history
      {30, 0, Rect{24, 80, 192, 85}, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.current << " " << k.hover);
    TrainingDaysState s;
    s.current = k.current;
    s.hover = k.hover;
    RecordingCanvas c(620, 372);
    paintTrainingDays(s, c);
    std::vector<Rect> strips;
    int plainFills = 0, accentFrames = 0, dayMarks = 0;
    for (const Primitive& p : c.primitives()) {
      if (p.kind == Primitive::FillRect && p.color == kAccent) strips.push_back(p.rect);
      if (p.kind == Primitive::FillRect && p.color == kPlainFill) ++plainFills;
      if (p.kind == Primitive::FrameRect && p.color == kAccent && p.width == 2) ++accentFrames;
      if (p.kind == Primitive::Text && p.text == "天") ++dayMarks;
    }
    EXPECT_EQ(strips, (std::vector<Rect>{k.strip}));
    EXPECT_EQ(plainFills, k.plainCards);
    EXPECT_EQ(accentFrames, 6 - k.plainCards);
    EXPECT_EQ(dayMarks, 5);
    for (const char* t : {"请选择训练天数", "决定本局从哪一天开始训练", "全部", "从最前面开始 · 全长", "按 6 键",
                          "点击卡片选择 · 按 1 ~ 6 键 · ESC 保持当前设置"})
      EXPECT_NE(c.findText(t), nullptr) << t;
    EXPECT_EQ(c.findText("150")->rect, (Rect{22, 216 + 26, 194, 216 + 60}));
    EXPECT_EQ(c.findText("150")->font, (Font{"Microsoft YaHei", 30, true}));
  }
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

TEST(TrainingDaysPicker, ChoosingKlineTrainingAsksForTheLength) {
  for (int picked : {30, -1}) {
    BarFixture f;
    f.app.mode.tradeTab = TradeTab::HistoryTraining;
    f.host.script = [&](Dialog&) { return picked; };
    applyStartMode(f.app, 2);
    EXPECT_EQ(f.host.opened, (std::vector<std::string>{kTrainingDaysClass}));
    EXPECT_EQ(f.app.train.days, picked < 0 ? 90 : picked);
    EXPECT_TRUE(f.app.train.active);
  }
  // From the menu during a game with positions: No keeps the game, its length and its tab.
  BarFixture f;
  trnNewGame(f.app, false, -1);
  trainNextBar(f.app);
  f.buyOneLot();
  const int cur = f.app.train.cur;
  f.host.script = [](Dialog&) { return 30; };
  f.ui.answers = {ResultNo};
  f.ui.boxes.clear();
  applyStartMode(f.app, 2);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "开始训练确认");
  EXPECT_EQ(f.app.train.days, 90);
  EXPECT_EQ(f.app.train.cur, cur);
  EXPECT_FALSE(f.trainingAccount().positions.empty());
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

TEST(TrainingBar, TheOverflowMenuListsWhatDidNotFitAndRunsIt) {
  const std::vector<std::string> speedsAndAfter = {"0.5x", "1x", "2x", "4x", "结束训练", "重置账户"};
  std::vector<std::string> at1200 = {"自动播放", "显示答案"};
  at1200.insert(at1200.end(), speedsAndAfter.begin(), speedsAndAfter.end());
  struct Case {
    int width;
    std::vector<std::string> entries;  // in bar order; empty: no "»"
  } cases[] = {
      {1200, at1200},          // the default window
      {1366, speedsAndAfter},  // a common laptop screen
      {1920, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    BarFixture f;
    f.paint(c.width);
    EXPECT_EQ(f.area(HitKind::TrainOverflow) != nullptr, !c.entries.empty());
    if (c.entries.empty()) continue;

    // Without a game the entries are there, greyed.
    ASSERT_TRUE(f.run(HitKind::TrainOverflow));
    ASSERT_EQ(f.ui.menus.size(), 1u);
    std::vector<std::string> texts;
    for (const MenuEntry& e : f.ui.menus[0]) {
      texts.push_back(e.text);
      EXPECT_FALSE(e.enabled) << e.text;
    }
    EXPECT_EQ(texts, c.entries);

    // In a game: enabled, the current speed checked, and an entry runs its button's command
    // with the same question.
    trnNewGame(f.app, false, -1);
    ASSERT_TRUE(f.app.train.active);
    f.paint(c.width);
    f.ui.menuChoice = "重置账户";
    f.ui.answers = {ResultNo};
    f.ui.boxes.clear();
    ASSERT_TRUE(f.run(HitKind::TrainOverflow));
    ASSERT_EQ(f.ui.menus.size(), 2u);
    for (const MenuEntry& e : f.ui.menus[1]) {
      EXPECT_TRUE(e.enabled) << e.text;
      EXPECT_EQ(e.checked, e.text == "1x") << e.text;  // 1500 ms, the normal speed
    }
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].caption, "重置训练账户确认");
    f.ui.menuChoice = "结束训练";
    ASSERT_TRUE(f.run(HitKind::TrainOverflow));
    EXPECT_FALSE(f.app.train.active);
  }
}

// What the game or a command said last is what the status line shows on the training tabs.
TEST(TrainingBar, TheStatusLineShowsTheGamesMessages) {
  struct Case {
    const char* what;
    std::function<void(AppState&)> act;
    const char* want;  // the start of the message shown
  } cases[] = {
      {"an accepted buy",
       [](AppState& a) {
         a.fields.qtyText = "100";
         trainTrade(a, true);
       },
       "买入 "},
      {"a same-bar sale under T+1",
       [](AppState& a) {
         a.trading.tPlusOne = true;
         a.fields.qtyText = "100";
         trainTrade(a, true);
         trainTrade(a, false);
       },
       "T+1"},
      {"back at the start", [](AppState& a) { trainBackBar(a); }, "已回到本局起点，不能再后退"},
      {"the end of the data",
       [](AppState& a) {
         while (!a.train.finished) trainNextBar(a);
       },
       "已是最后一天，训练结束"},
  };
  for (TradeTab tab : {TradeTab::KlineTraining, TradeTab::KlineTraining2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      BarFixture f;
      trnNewGame(f.app, false, -1);
      ASSERT_TRUE(f.app.train.active);
      setStatus(f.app, "较早的命令消息");
      f.app.mode.tradeTab = tab;
      c.act(f.app);
      f.paint();
      const std::string shown = f.app.win.painted.statusMessage;
      EXPECT_EQ(shown, f.app.train.status);
      EXPECT_NE(shown.find(c.want), std::string::npos) << shown;
      EXPECT_NE(f.canvas.findText(shown), nullptr) << "painted";
      EXPECT_EQ(queryState(f.app, QueryText, 4, 0), queryState(f.app, QueryText, 3, 0)) << "the query reads it";

      // A later command message takes its place; on the history tab the game's never shows.
      setStatus(f.app, "画线保存失败：无法写入 drawings/600000.txt。");
      f.paint();
      EXPECT_EQ(f.app.win.painted.statusMessage, f.app.win.statusText);
      f.app.mode.tradeTab = TradeTab::HistoryTraining;
      setTrainStatus(f.app, "下一天");
      f.paint();
      EXPECT_EQ(f.app.win.painted.statusMessage, f.app.win.statusText);
    }
  }
}

// While blind neither field shows what was typed: the code of the game or a date of it.
TEST(TrainingBar, BlindFieldsShowNoDigitOfTheTypedCodeOrDate) {
  BarFixture f;
  const std::string date = std::to_string(f.dateOf(0, 100));
  f.paint(1700);
  ASSERT_TRUE(f.run(HitKind::TrainCodeField, 6));
  for (char ch : std::string("600000")) onChar(f.app, char32_t(ch));
  ASSERT_TRUE(f.run(HitKind::TrainDateField, 7));
  for (char ch : date) onChar(f.app, char32_t(ch));
  onKeyDown(f.app, KeyEnter, 0);
  ASSERT_TRUE(f.app.train.active);
  ASSERT_TRUE(trnBlind(f.app.train));
  trainNextBar(f.app);  // the typed date follows the game's bar
  EXPECT_NE(f.app.fields.dateInput, date);

  auto fieldTexts = [&](HitKind kind, int index) {
    f.paint(1700);
    const HitArea* a = f.area(kind, index);
    std::vector<std::string> out;
    for (const Primitive& p : f.canvas.primitives())
      if (p.kind == Primitive::Text && a && a->contains(p.rect.left, p.rect.top)) out.push_back(p.text);
    return out;
  };
  EXPECT_EQ(fieldTexts(HitKind::TrainCodeField, 6), std::vector<std::string>{"******"});
  EXPECT_EQ(fieldTexts(HitKind::TrainDateField, 7), std::vector<std::string>{"********"});
  for (const std::string& t : f.canvas.texts()) {
    EXPECT_EQ(t.find("600000"), std::string::npos) << t;
    EXPECT_EQ(t.find(f.app.fields.dateInput), std::string::npos) << t;
  }

  // After the reveal both show again, and the progress gives the date with dashes.
  trnReveal(f.app);
  EXPECT_EQ(fieldTexts(HitKind::TrainCodeField, 6), std::vector<std::string>{"600000"});
  EXPECT_EQ(fieldTexts(HitKind::TrainDateField, 7), std::vector<std::string>{f.app.fields.dateInput});
  const int d = f.dateOf(0, f.app.train.cur);
  f.paint(2000);  // room for the progress text
  EXPECT_TRUE(f.canvas.hasTextContaining(strPrintf("%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100)));

  // A field clicked while blind is cleared for the next game's values.
  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(trnBlind(f.app.train));
  f.paint(1700);
  ASSERT_TRUE(f.run(HitKind::TrainDateField, 7));
  EXPECT_EQ(f.app.fields.dateInput, "");
  ASSERT_TRUE(f.run(HitKind::TrainCodeField, 6));
  EXPECT_EQ(f.app.fields.codeInput, "");
}

// PgUp and PgDn, a click on a list row, a typed code: a running game keeps its instrument.
TEST(TrainingBar, AGameKeepsItsInstrumentSelected) {
  BarFixture f;
  f.add("600036", "招商银行", closes(300));
  f.app.view.curIdx = 1;  // a neighbour on either side
  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(f.app.train.active);
  const int game = f.app.train.stockIdx;
  ASSERT_EQ(game, 1);
  f.app.view.tradeView = true;
  for (int key : {KeyPageDown, KeyPageUp}) {
    setTrainStatus(f.app, "");
    onKeyDown(f.app, key, 0);
    EXPECT_EQ(f.app.view.curIdx, game);
    EXPECT_EQ(f.app.train.status, "训练进行中，不能切换标的（结束训练后再切换）");
  }
  EXPECT_FALSE(selectStock(f.app, 0));
  openStock(f.app, 2);
  EXPECT_EQ(f.app.view.curIdx, game);
  // After the end the selection moves again.
  trnEnd(f.app);
  EXPECT_TRUE(selectStock(f.app, 0));
}

}  // namespace
}  // namespace zor
