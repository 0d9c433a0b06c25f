// The quote panel beside the chart: which instrument it shows, the masked code of a blind
// game, the decoration that depends only on the code, the price step of funds, the panel
// without an instrument, and the score card at its foot.
#include <gtest/gtest.h>

#include <algorithm>

#include "../training/training_fixture.h"
#include "app/list/quote_panel.h"
#include "app/list/score_card.h"
#include "app/game/training_ops.h"
#include "recording_canvas.h"

namespace zor {
namespace {

using test::TrainingFixture;

constexpr Rect kPanel{1045, 96, 1280, 672};

std::vector<double> closes(int n) {
  std::vector<double> c;
  for (int i = 0; i < n; ++i) c.push_back(10 + i * 0.05);
  return c;
}

std::vector<std::string> paintPanel(const AppState& app, Rect area = kPanel) {
  RecordingCanvas c(1280, 720);
  paintQuotePanel(app, c, area);
  return c.texts();
}

bool has(const std::vector<std::string>& texts, std::string_view s) {
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

TEST(QuotePanel, WhichInstrumentItShows) {
  TrainingFixture f;
  int a = f.add("600000", "浦发银行", closes(50));
  int b = f.add("000001", "平安银行", closes(50));
  int c = f.add("600036", "招商银行", closes(50));
  struct Case {
    const char* what;
    TradeTab tab;
    TradeMode mode;
    bool game, replay;
    int live;
    int want;
  } cases[] = {
      {"the selected one", TradeTab::HistoryTraining, TradeMode::History, false, false, -1, a},
      {"the game's on a training tab", TradeTab::KlineTraining, TradeMode::History, true, false, -1, b},
      {"a game off its tabs: the selected one", TradeTab::HistoryTraining, TradeMode::History, true, false, -1, a},
      {"the live one in real-time mode", TradeTab::RealTime, TradeMode::RealTime, false, false, c, c},
      {"the selected one during a replay", TradeTab::RealTime, TradeMode::RealTime, false, true, c, a},
      {"no live one: the selected one", TradeTab::RealTime, TradeMode::RealTime, false, false, -1, a},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    f.app.view.curIdx = a;
    f.app.mode.tradeTab = k.tab;
    f.app.mode.tradeMode = k.mode;
    f.app.train.active = k.game;
    f.app.train.stockIdx = b;
    f.app.replay.training = k.replay;
    f.app.live.liveStockIdx = k.live;
    EXPECT_EQ(quotePanelInstrument(f.app), k.want);
  }
}

TEST(QuotePanel, BlindGameMasksCodeAndName) {
  TrainingFixture f;
  f.add("600000", "浦发银行", closes(300));
  f.app.mode.tradeTab = TradeTab::KlineTraining;
  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(trnBlind(f.app.train));
  std::vector<std::string> texts = paintPanel(f.app);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "******"), 2);
  EXPECT_FALSE(has(texts, "600000"));
  EXPECT_FALSE(has(texts, "浦发银行"));
  trnReveal(f.app);
  texts = paintPanel(f.app);
  EXPECT_TRUE(has(texts, "600000"));
  EXPECT_TRUE(has(texts, "浦发银行"));
}

TEST(QuotePanel, DecorationFollowsTheCodeOnly) {
  // Two instruments of one code but different names and table positions show the same book;
  // another code shows another.
  auto book = [](const char* code, const char* name, int position) {
    TrainingFixture f;
    for (int i = 0; i < position; ++i) f.add(strPrintf("60000%d", i + 1), "其他", closes(5));
    int idx = f.add(code, name, closes(5));
    f.app.view.curIdx = idx;
    std::vector<std::string> texts = paintPanel(f.app);
    // From "委比" down to the fund block.
    auto from = std::find(texts.begin(), texts.end(), "委比");
    auto to = std::find(texts.begin(), texts.end(), "IOPV");
    return std::vector<std::string>(from, to);
  };
  std::vector<std::string> first = book("600519", "贵州茅台", 0);
  ASSERT_GT(first.size(), 40u);
  EXPECT_EQ(first, book("600519", "另一个名字", 3));
  EXPECT_NE(first, book("600520", "贵州茅台", 0));
}

TEST(QuotePanel, FundsQuoteInTenthsOfACent) {
  struct Case {
    const char* code;
    double step;
  } cases[] = {{"510300", 0.001}, {"sh510050", 0.001}, {"159915", 0.001}, {"160105", 0.001}, {"588000", 0.001},
               {"563000", 0.001}, {"600000", 0.01},  {"000001", 0.01},  {"sz300750", 0.01}, {"", 0.01}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(priceStep(c.code), c.step) << c.code;

  TrainingFixture f;
  int idx = f.add("510300", "沪深300ETF", {3.2, 3.25});
  f.app.view.curIdx = idx;
  std::vector<std::string> texts = paintPanel(f.app);
  EXPECT_TRUE(has(texts, "3.251")) << "ask 一 one step above 3.250";
  EXPECT_TRUE(has(texts, "3.249"));
  SimulatedBook b = simulatedBook("510300", 3.25, 0.001);
  EXPECT_DOUBLE_EQ(b.askPrice[4], 3.255);
  EXPECT_DOUBLE_EQ(b.bidPrice[4], 3.245);
}

TEST(QuotePanel, WithoutAnInstrument) {
  TrainingFixture f;  // no instruments
  f.app.mode.tradeMode = TradeMode::RealTime;
  std::vector<std::string> texts = paintPanel(f.app);
  EXPECT_EQ(texts, (std::vector<std::string>{"实时行情", "(未加载标的)", "请在左侧输入代码", "并点【加载】"}));
  f.app.mode.tradeMode = TradeMode::History;
  EXPECT_TRUE(paintPanel(f.app).empty());
}

TEST(QuotePanel, ColoursOfTheQuoteBlock) {
  TrainingFixture f;
  int idx = f.add("600000", "浦发银行", {10.0, 10.5});
  f.app.view.curIdx = idx;
  RecordingCanvas c(1280, 720);
  paintQuotePanel(f.app, c, kPanel);
  const Primitive* change = c.findText("0.50");
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->color, rgb(255, 50, 50));
  const Primitive* pct = c.findText("5.00%");
  ASSERT_NE(pct, nullptr);
  EXPECT_EQ(pct->color, rgb(255, 50, 50));
}

TEST(ScoreCard, WhatItShows) {
  struct Case {
    const char* what;
    int bottomSpace;  // pixels from the card's top to the area's bottom
    bool game;
    int steps;        // bars stepped after buying
    const char* want; // a text the card shows; nullptr: nothing drawn
    const char* hold; // the buy-and-hold text; nullptr: none
  } cases[] = {
      {"too little room", 110, false, 0, nullptr, nullptr},
      {"no game, no history deals", 400, false, 0, "未开始训练", nullptr},
      // An unscored card keeps to its note: its size stays what the panel plans for.
      {"a game without deals", 400, true, 0, "暂无交易记录", nullptr},
      {"a game under five days", 400, true, 2, "训练不足 5 个交易日，暂不评分", nullptr},
      {"a scored game", 400, true, 6, "年化回报", "同期持有"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainingFixture f;
    f.add("600000", "浦发银行", closes(300));
    f.app.mode.tradeTab = TradeTab::KlineTraining;
    if (c.game) {
      trnNewGame(f.app, false, -1);
      ASSERT_TRUE(f.app.train.active);
      if (c.steps > 0) {
        f.app.fields.qtyText = "100";
        trainTrade(f.app, true);
        for (int i = 0; i < c.steps; ++i) trainNextBar(f.app);
      }
    }
    RecordingCanvas canvas(1280, 720);
    drawScoreCard(f.app, canvas, 300, 1047, 231, 300 + c.bottomSpace);
    if (!c.want) {
      EXPECT_TRUE(canvas.primitives().empty());
      continue;
    }
    EXPECT_NE(canvas.findText("训练评分"), nullptr);
    EXPECT_NE(canvas.findText(c.want), nullptr);
    if (c.hold)
      EXPECT_NE(canvas.findText(c.hold), nullptr);
    else
      EXPECT_FALSE(canvas.hasTextContaining("同期持有"));
    // The deal dates of a blind game stay masked.
    for (const std::string& t : canvas.texts())
      if (t.rfind("成交日", 0) == 0) {
        EXPECT_NE(t.find("****-**-**"), std::string::npos) << t;
      }
  }
}

TEST(ScoreCard, WrapsBetweenCharacters) {
  RecordingCanvas c(400, 100);
  c.setFont(Font{"SimSun", 12, false});
  // 40 pixels hold three 12-pixel characters; the third line is beyond the limit of two.
  std::vector<std::string> lines = wrapText(c, "一二三四五六七", 40, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"一二三", "四五六"}));
  EXPECT_EQ(wrapText(c, "ab", 40, 2), (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(wrapText(c, "", 40, 2).empty());
}

}  // namespace
}  // namespace zor

#include "app/shell/hit_dispatch.h"
#include "app/shell/main_window.h"
#include "app/trading/trading_panel.h"

namespace zor {
namespace {

TEST(QuotePanel, GivesWayToTheScoreCard) {
  // A scored card needs 349 pixels, 313 compact; the card starts 412 pixels down the panel
  // with the whole book and 38 pixels higher for each level less.
  struct Case {
    int height, full, compact;
    QuotePanelPlan want;
  } cases[] = {
      {800, 349, 313, {5, true, false}},
      {725, 349, 313, {4, true, false}},
      {700, 349, 313, {3, true, false}},
      {611, 349, 313, {1, true, false}},
      {604, 349, 313, {1, false, false}},  // the fund block goes once the book has one level
      {540, 349, 313, {1, false, true}},   // then the card keeps one line of each text
      {430, 349, 313, {1, false, true, false}},  // then the quote rows go
      {385, 349, 313, {0, false, true, false}},  // and the last level of the book
      {300, 349, 313, {0, false, true, false}},  // nothing fits: the smallest panel
      {600, 60, 60, {5, true, false}},     // an unscored card takes little room
      // A game's card carries buy-and-hold: one row more, 368 pixels, 318 compact.
      {782, 368, 318, {5, true, false}},
      {781, 368, 318, {4, true, false}},
      {560, 368, 318, {1, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(planQuotePanel(c.height, c.full, c.compact), c.want);
  }
}

// Whatever the window's height, every line of a scored card, its advice included, is painted
// inside the side panel; a text cut short shows whole on a click.
TEST(ScoreCard, EveryLineIsReadableAtAnyHeight) {
  TrainingFixture f;
  f.add("600000", "浦发银行", closes(300));
  f.app.mode.tradeTab = TradeTab::KlineTraining;
  f.app.view.listView = false;
  trnNewGame(f.app, false, -1);
  ASSERT_TRUE(f.app.train.active);
  f.app.fields.qtyText = "100";
  trainTrade(f.app, true);
  for (int i = 0; i < 6; ++i) trainNextBar(f.app);
  const std::string advice = scoreCardText(f.app, 1);
  ASSERT_FALSE(advice.empty());
  for (int h : {560, 600, 652, 701, 740, 764, 800, 900}) {
    SCOPED_TRACE(h);
    RecordingCanvas c(1184, h);
    prepareFrame(f.app);
    f.app.win.painted = paintMainWindow(f.app, c);
    const int bottom = h - 48;  // the side panel's bottom
    // With the trading panel under the chart (at least 274 pixels high, what its order form
    // needs), from 764 pixels on the card ends above it.
    const int tradingTop = f.app.view.tradeView ? tradingPanelRect(f.app, 1184, h).top : bottom;
    const Primitive* title = c.findText("建议");
    ASSERT_NE(title, nullptr);
    int lines = 0;
    for (const Primitive& p : c.primitives()) {
      if (p.kind != Primitive::Text || p.rect.left < 1184 - 235 || p.rect.top <= title->rect.top) continue;
      if (p.rect.top > title->rect.top + 40) continue;  // the footnotes below
      ++lines;
      EXPECT_LE(p.rect.top + 14, bottom) << p.text;
      if (h >= 764) {
        EXPECT_LE(p.rect.top + 14, tradingTop) << p.text;
      }
    }
    EXPECT_GE(lines, 1) << "the advice itself";
    // Buy-and-hold's row: above the verdict, inside the panel, its comparison on the same line.
    const Primitive* hold = c.findText("同期持有");
    const Primitive* verdict = c.findText("评语");
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(verdict, nullptr);
    EXPECT_LT(hold->rect.top + 14, verdict->rect.top);
    EXPECT_GE(hold->rect.left, 1184 - 235);
    bool compared = false;
    for (const Primitive& p : c.primitives())
      if (p.kind == Primitive::Text && p.rect.top == hold->rect.top && p.rect.right <= 1184 &&
          (p.text.rfind("跑赢 ", 0) == 0 || p.text.rfind("跑输 ", 0) == 0 || p.text.rfind("持平 ", 0) == 0))
        compared = true;
    EXPECT_TRUE(compared);
    const HitArea* cut = nullptr;
    for (const HitArea& a : f.app.win.painted.hitAreas)
      if (a.kind == HitKind::ScoreCardText && a.index == 1) cut = &a;
    if (cut) {
      f.ui.boxes.clear();
      runHitArea(f.app, *cut);
      ASSERT_EQ(f.ui.boxes.size(), 1u);
      EXPECT_EQ(f.ui.boxes[0].text, advice);
    }
  }
}

}  // namespace
}  // namespace zor
