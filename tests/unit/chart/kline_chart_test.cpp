// The K-line price panel: candles, moving averages, BOLL, the formula overlay, the title line,
// empty-chart messages, deal marks and the geometry the crosshair reads.
#include <gtest/gtest.h>

#include "chart/chart_scale.h"
#include "chart/formula_cache.h"
#include "chart/kline_parts.h"
#include "chart_fixture.h"

namespace zor {
namespace {

// Hands visibleAverage the field to average as a function, so the tests can rebuild from the bars
// the same close averages that the chart prints in its labels.
double closeOf(const DayBar& b) { return b.close; }

// Five bars go in but four candles are expected, because the all-NO_PRICE bar gets none. The
// candle after it still sits at window index 4, so a priceless bar leaves its slot empty instead
// of pulling later candles left.
TEST(KLineCandles, ColourBodyAndWick) {
  ChartFixture f(0);
  StockRecord& s = f.stock();
  s.k = {dayBar(20240102, 10, 11, 9.5, 10.8),    // rising: hollow red
         dayBar(20240103, 10.8, 11, 9.8, 10.0),  // falling: filled cyan
         dayBar(20240104, 10, 10.5, 9.7, 10),    // doji: a one-pixel body
         dayBar(20240105, NO_PRICE, NO_PRICE, NO_PRICE, NO_PRICE),  // not drawn
         dayBar(20240108, 10, 10.2, 9.9, 10.1)};
  // Every test calls barsChanged after it replaces or edits the bars and before it draws.
  barsChanged(s);
  KLineFrame k = f.kline();
  ASSERT_EQ(k.list.candles.size(), 4u);
  const CandleOp& up = k.list.candles[0];
  const CandleOp& down = k.list.candles[1];
  const CandleOp& doji = k.list.candles[2];
  EXPECT_EQ(up.color, kRising);
  EXPECT_TRUE(up.hollow);
  EXPECT_EQ(down.color, kFalling);
  EXPECT_FALSE(down.hollow);
  EXPECT_EQ(doji.bodyBottom - doji.bodyTop, 1);
  EXPECT_EQ(up.right - up.left, 9);  // body width 9 on day periods at 12 pixels a bar
  EXPECT_EQ(up.x, k.geometry.window.indexToX(0));
  EXPECT_EQ(k.list.candles[3].x, k.geometry.window.indexToX(4));
  EXPECT_LT(up.yHigh, up.bodyTop);
  // Comparing with bodyBottom - 1 lets the low wick end on the body's last row, which is what
  // happens when the low equals the body's lower edge.
  EXPECT_GT(up.yLow, up.bodyBottom - 1);

  // Bodies narrower than 1.5 pixels draw the wick alone.
  ChartFixture many(3000);
  // Showing 2000 bars at the fixture's width shrinks bodyWidth below 1.5 pixels, the point at
  // which every candle is expected to be lineOnly.
  many.view.barCount = 2000;
  KLineFrame z = many.kline();
  ASSERT_FALSE(z.list.candles.empty());
  EXPECT_LT(z.geometry.window.bodyWidth, 1.5);
  for (const CandleOp& c : z.list.candles) EXPECT_TRUE(c.lineOnly);
}

TEST(KLineOverlay, MovingAverages) {
  ChartFixture f(300);
  KLineFrame k = f.kline();
  // Four lines by default (5, 10, 20, 60), in their colours, and their values in the title.
  std::vector<Color> colours;
  // Each moving-average colour is counted once, and only for lines that start inside the price
  // rect (left of or on pr.left excluded, below pr.bottom excluded), so a same-coloured line in
  // another panel cannot satisfy the check.
  for (const PolylineOp& p : k.list.polylines)
    if (std::find(std::begin(kMaColors), std::end(kMaColors), p.pen.color) != std::end(kMaColors) &&
        p.pts.front().y < k.geometry.pr.bottom + 1 && p.pts.front().x >= k.geometry.pr.left)
      if (std::find(colours.begin(), colours.end(), p.pen.color) == colours.end()) colours.push_back(p.pen.color);
  EXPECT_EQ(colours, (std::vector<Color>{kMaColors[0], kMaColors[1], kMaColors[2], kMaColors[3]}));
  // The trailing true turns on the missing-price rule traced below, the same rule the chart
  // applies to its averages, so the label text must match exactly.
  const std::vector<double> ma5 = visibleAverage(f.stock().k, k.geometry.window, 5, closeOf, true);
  EXPECT_TRUE(hasText(k.list, strPrintf("MA5: %.2f", ma5.back())));
  EXPECT_TRUE(hasText(k.list, strPrintf("MA60: %.2f", visibleAverage(f.stock().k, k.geometry.window, 60, closeOf, true).back())));

  // A user "MA" with three parameters leaves the defaults; with four its values rule.
  {
    // A user MA with only three parameters is ignored, and maPeriods keeps the default periods 5,
    // 10, 20 and 60.
    ScopedUserFormula ma(f.formulas, userFormula("MA", "A:C;", {{"A", 0, 250, 3}, {"B", 0, 250, 7}, {"C", 0, 250, 9}}));
    EXPECT_EQ(maPeriods(f.formulas), (std::array<int, 8>{5, 10, 20, 60, 0, 0, 0, 0}));
  }
  {
    ScopedUserFormula ma(f.formulas,
        userFormula("MA", "A:C;", {{"A", 0, 250, 3}, {"B", 0, 250, 0}, {"C", 0, 250, 7.6}, {"D", 0, 250, 300}}));
    // With four parameters, 3 stays 3, 0 stays 0 (that slot is off), 7.6 becomes 8 and 300 is held
    // at the parameter's maximum of 250. The last four slots stay 0.
    EXPECT_EQ(maPeriods(f.formulas), (std::array<int, 8>{3, 0, 8, 250, 0, 0, 0, 0}));
    KLineFrame u = f.kline();
    // 10 is no longer a period, so no MA10 label may appear, while MA3 now does.
    EXPECT_FALSE(findText(u.list, strPrintf("MA10: %.2f", visibleAverage(f.stock().k, u.geometry.window, 10, closeOf, true).back())));
    EXPECT_TRUE(hasText(u.list, strPrintf("MA3: %.2f", visibleAverage(f.stock().k, u.geometry.window, 3, closeOf, true).back())));
  }
}

TEST(KLineOverlay, AverageIsMissingWhereItsWindowLacksBarsOrPrices) {
  std::vector<DayBar> bars;
  for (int i = 0; i < 12; ++i) bars.push_back(dayBar(20240102 + i, 10 + i, 11 + i, 9 + i, 10 + i));
  bars[7] = dayBar(20240109, NO_PRICE, NO_PRICE, NO_PRICE, NO_PRICE);
  // The window covers all 12 bars, so index i of the result is bar i.
  BarWindow w = barWindow(BarWindowParams{12, 0, 1000, PeriodDay, 0, 0, false});
  std::vector<double> ma3 = visibleAverage(bars, w, 3, closeOf, true);
  // Closes are 10 + i. Index 2 averages 10, 11 and 12 to give 11. Indices 0 and 1 lack two earlier
  // bars and give 0. Bar 7 has no price, so indices 7, 8 and 9, whose windows hold it, give 0.
  // Index 10 averages 18, 19 and 20 to give 19.
  EXPECT_EQ(ma3, (std::vector<double>{0, 0, 11, 12, 13, 14, 15, 0, 0, 0, 19, 20}));
  // Volumes have no such test.
  EXPECT_NE(visibleAverage(bars, w, 3, [](const DayBar& b) { return b.volume; }, false)[8], 0);
}

TEST(KLineOverlay, BollBandsAreTheFormulasValues) {
  ChartFixture f(300);
  f.view.mainInd = MainBOLL;
  KLineFrame k = f.kline();
  const FormulaDef* boll = findFormula(f.formulas, "BOLL");
  ASSERT_NE(boll, nullptr);
  ChartSeries s = chartSeries(f.ctx(), 0);
  FormulaRunPtr run = runSeriesFormula(*boll, s, f.stock(), f.mode);
  // Rebuilds the price panel's value-to-pixel mapping from the geometry's lo/hi and pr's
  // top/bottom, so each band point can be compared exactly with the formula's own value.
  ValueScale scale{k.geometry.lo, k.geometry.hi, k.geometry.pr.top, k.geometry.pr.bottom};
  const BarWindow& w = k.geometry.window;
  for (size_t band = 0; band < 3; ++band) {
    const PolylineOp* line = nullptr;
    for (const PolylineOp& p : k.list.polylines)
      if (p.pen.color == kBollColors[band]) line = &p;
    ASSERT_NE(line, nullptr) << band;
    ASSERT_EQ(line->pts.size(), size_t(w.count));
    // The formula runs over the whole series while a polyline holds only visible bars, so visible
    // point i matches formula value w.start + i.
    for (int i = 0; i < w.count; ++i) EXPECT_EQ(line->pts[size_t(i)].y, scale.y(run->lines[band].values[size_t(w.start + i)]));
  }
  // The title still lists the moving averages, and the strip lights BOLL.
  EXPECT_TRUE(findText(k.list, "BOLL")->color == kStripHighlight);
  bool maLabel = false;
  for (const TextOp& t : k.list.texts) maLabel = maLabel || t.text.rfind("MA5: ", 0) == 0;
  EXPECT_TRUE(maLabel);

  // The first N - 1 bars of the bands stay hidden, as for the moving averages.
  ChartFixture few(30);
  few.view.mainInd = MainBOLL;
  KLineFrame kf = few.kline();
  for (const PolylineOp& p : kf.list.polylines) {
    if (p.pen.color == kBollColors[0]) {
      EXPECT_EQ(p.pts.size(), 11u);
    }
  }
}

TEST(KLineOverlay, FormulaOverlayAndTitle) {
  ChartFixture f(300);
  f.view.mainInd = MainFormula;
  f.view.mainFormula = "OVL";
  // Each line tries one style. A is a plain line in palette colour 0. B is MA(C,N), dotted and
  // red. H is NODRAW, so it gets no label. S is COLORSTICK, labelled but not drawn on the price
  // panel. DRAWTEXT puts an 'X' on each rising bar. The title shows N's default as OVL(5).
  ScopedUserFormula ovl(f.formulas, userFormula("OVL",
                                                "A:C;\nB:MA(C,N),DOTLINE,COLORRED;\nH:C*2,NODRAW;\nS:C,COLORSTICK;\n"
                                                "DRAWTEXT(C>O,H,'X');\nSTICKLINE(C>O,H,L,2,0);\n",
                                                {{"N", 1, 100, 5}}, DrawMainOverlay));
  KLineFrame k = f.kline();
  const double last = f.stock().k.back().close;
  EXPECT_TRUE(hasText(k.list, "OVL(5)"));
  EXPECT_TRUE(hasText(k.list, strPrintf("A: %.2f", last)));
  // B's label must equal the five-bar close average, printed in the red that COLORRED asks for.
  const TextOp* b = findText(k.list, strPrintf("B: %.2f", visibleAverage(f.stock().k, k.geometry.window, 5, closeOf, false).back()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->color, rgb(255, 0, 0));
  EXPECT_TRUE(hasText(k.list, strPrintf("S: %.2f", last)));  // labelled, not drawn on the price panel
  for (const TextOp& t : k.list.texts) EXPECT_NE(t.text.rfind("H: ", 0), 0u);
  int dotted = 0, plain = 0;
  for (const PolylineOp& p : k.list.polylines) {
    if (p.pen.style == PenStyle::Dot && p.pen.color == rgb(255, 0, 0)) ++dotted;
    if (p.pen.color == paletteColor(0)) ++plain;
  }
  EXPECT_GE(dotted, 1);
  EXPECT_GE(plain, 1);
  int xs = 0;
  for (const TextOp& t : k.list.texts) xs += t.text == "X";
  EXPECT_GT(xs, 0);

  // A missing formula: its name with empty brackets, and nothing else.
  f.view.mainFormula = "NOSUCH";
  KLineFrame none = f.kline();
  // An unknown name still gets a title with empty brackets, since it has no parameters to show.
  EXPECT_TRUE(hasText(none.list, "NOSUCH()"));
}

TEST(KLineTitle, NamePeriodGlyphAndHitArea) {
  ChartFixture f(300);
  for (int period : {int(PeriodDay), int(PeriodWeek), int(PeriodYear)}) {
    f.view.period = period;
    KLineFrame k = f.kline();
    // For each period the title text sits 2 pixels right of pr.left and 1 below mainRect.top. Its
    // hit area starts one pixel below the text and spans 16 pixels.
    const TextOp* t = findText(k.list, chartTitle("平安测试", period));
    ASSERT_NE(t, nullptr) << period;
    EXPECT_EQ(t->x, k.geometry.pr.left + 2);
    EXPECT_EQ(t->y, k.geometry.mainRect.top + 1);
    const HitArea* h = findHit(k.hitAreas, HitKind::MainIndicatorTitle);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->top, t->y + 1);
    EXPECT_EQ(h->bottom, t->y + 17);
  }
  // A blind game shows no name.
  f.view.period = PeriodDay;
  f.train.active = true;
  f.train.stockIdx = 0;
  f.train.cur = 200;
  // An active game on instrument 0 hides the name behind asterisks but keeps the period text.
  EXPECT_TRUE(hasText(f.kline().list, "****** (日线.前复权)"));
}

TEST(KLineEmpty, Messages) {
  struct Case {
    TradeMode mode;
    int period;
    const char* first;
  } cases[] = {
      {TradeMode::History, PeriodDay, "暂无行情数据"},
      {TradeMode::History, PeriodMin5, "暂无行情数据"},
      {TradeMode::RealTime, PeriodWeek, "暂无行情数据"},
      {TradeMode::RealTime, PeriodDay10, "实时分钟K线等待服务器推送..."},
      {TradeMode::RealTime, PeriodMin1, "实时分钟K线等待服务器推送..."},
  };
  for (const Case& c : cases) {
    ChartFixture f(0);
    f.mode = c.mode;
    f.view.period = c.period;
    // In every empty case the first text is the message in kEmptyMessage and the geometry is
    // invalid, so the crosshair has nothing to read.
    KLineFrame k = f.kline();
    ASSERT_FALSE(k.list.texts.empty()) << c.period;
    EXPECT_EQ(k.list.texts[0].text, c.first);
    EXPECT_EQ(k.list.texts[0].color, kEmptyMessage);
    EXPECT_FALSE(k.geometry.valid);
  }
  // A cut that keeps nothing leaves the chart blank.
  ChartFixture f(10);
  f.replay.dateView = true;
  f.dateBox = "19991231";
  KLineFrame k = f.kline();
  EXPECT_TRUE(k.list.texts.empty());
  // Only one fill is drawn and no text, not even an empty-data message.
  EXPECT_EQ(k.list.fills.size(), 1u);
  // No instrument: nothing at all; a window narrower than the side panel: nothing in it.
  f.view.curIdx = 3;
  // The fixture holds no instrument at index 3, so the draw list stays entirely empty.
  EXPECT_TRUE(f.kline().list.order.empty());
  f.view.curIdx = 0;
  f.width = 230;
  EXPECT_FALSE(f.kline().geometry.valid);
}

TEST(KLineDealMarks, NettedPerBar) {
  ChartFixture f(60);
  f.withDeals = true;
  const std::vector<DayBar>& k = f.stock().k;
  // Builds a deal dated on the given bar's date. Code defaults to the charted instrument, so only
  // the "000001" deal belongs to another one.
  auto deal = [&](int bar, int side, int64_t qty, double price, std::string code = "600001") {
    Deal d;
    d.code = code, d.side = side, d.qty = qty, d.price = price, d.date = k[size_t(bar)].dateInt();
    return d;
  };
  f.account.deals = {
      deal(50, 0, 300, 10.0), deal(50, 1, 300, 10.5),  // equal: the later deal (a sell) shows
      deal(55, 0, 500, 10.0), deal(55, 1, 200, 11.0),  // more bought: a buy at the average buy price
      deal(57, 0, 100, 10.0, "000001"),                  // another instrument
      deal(40, 0, 0, 10.0),                              // no quantity
  };
  KLineFrame kf = f.kline();
  std::vector<std::string> letters;
  for (const TextOp& t : kf.list.texts)
    if (t.text == "B" || t.text == "S") letters.push_back(t.text);
  // Marks come in bar order: bar 50 nets to its later sell and bar 55 to a buy. Bar 40's zero
  // quantity and bar 57's other instrument add none.
  EXPECT_EQ(letters, (std::vector<std::string>{"S", "B"}));
  ASSERT_EQ(kf.list.ellipses.size(), 2u);
  const int x50 = kf.geometry.window.indexToX(50 - kf.geometry.window.start);
  // Each mark's circle starts 3 pixels left of its bar's x, and window indices are relative to
  // window.start. The sell is green and the buy red.
  EXPECT_EQ(kf.list.ellipses[0].rect.left, x50 - 3);
  EXPECT_EQ(kf.list.ellipses[0].color, rgb(0, 255, 0));
  EXPECT_EQ(kf.list.ellipses[1].color, rgb(255, 0, 0));

  f.view.dealMarks = false;
  EXPECT_TRUE(f.kline().list.ellipses.empty());
}

TEST(KLineGeometry, WhatTheCrosshairReads) {
  ChartFixture f(300);
  f.view.scrollBack = 30;
  // scrollBack 30 ends the window 30 bars before the last bar, so window.start is 300 - 30 -
  // count.
  KLineFrame k = f.kline();
  const ChartGeometry& g = k.geometry;
  ASSERT_TRUE(g.valid);
  EXPECT_EQ(g.seriesLength, 300);
  EXPECT_EQ(g.window.start, 300 - 30 - g.window.count);
  ASSERT_EQ(g.dates.size(), size_t(g.window.count));
  EXPECT_EQ(g.dates.front(), f.stock().k[size_t(g.window.start)].dateText());
  // dates and closes cover only the visible bars. lastClose comes from the series' final bar even
  // while scrolled back.
  EXPECT_EQ(g.closes.back(), f.stock().k[size_t(g.window.start + g.window.count - 1)].close);
  EXPECT_EQ(g.lastClose, f.stock().k.back().close);
  // The value axis takes axisWidth off the right of mainRect, and that width is at least 50
  // pixels.
  EXPECT_EQ(g.pr.right, g.mainRect.right - k.axisWidth);
  EXPECT_GE(k.axisWidth, 50);
}

}  // namespace
}  // namespace zor
