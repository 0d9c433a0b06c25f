// The K-line chart and its drawings: the scales the geometry keeps (window position, series
// position and pixel; the candles' and the drawings' prices), the series it keeps for the
// regression tools, and the drawing layer in its place in the paint.
#include <gtest/gtest.h>

#include "../chart/chart_fixture.h"
#include "drawing_fixture.h"

namespace zor {
namespace {

KLineFrame klineWith(const ChartFixture& f, const Drawings* d) {
  RecordingCanvas canvas(f.width, f.height);
  CanvasMeasure m(canvas);
  ChartContext ctx = f.ctx();
  ctx.drawings = d;
  return buildKLine(ctx, f.area(), m);
}

TEST(ChartDrawingScale, SpacesAndScalesRoundTrip) {
  struct Case {
    int period, barCount, scrollBack;
  } cases[] = {{PeriodDay, 0, 0}, {PeriodDay, 37, 50}, {PeriodDay, 400, 0}, {PeriodWeek, 0, 3}};
  for (const Case& c : cases) {
    ChartFixture f(500);
    f.view.period = c.period;
    f.view.barCount = c.barCount;
    f.view.scrollBack = c.scrollBack;
    const ChartGeometry g = klineWith(f, nullptr).geometry;
    ASSERT_TRUE(g.valid);
    const BarWindow& w = g.window;
    SCOPED_TRACE(testing::Message() << "period " << c.period << " bars " << c.barCount << " back " << c.scrollBack);

    // Series position <-> pixel, also far outside the window; window position i is series
    // index start + i, centred on the candle.
    for (double pos : {-1000.25, 0.0, double(w.start), w.start + 7.3, double(g.seriesLength) + 500.5})
      EXPECT_NEAR(w.xToSeries(w.seriesToX(SeriesPos{pos})).value, pos, 1e-9);
    for (int i = 0; i < w.count; i += std::max(1, w.count / 7))
      EXPECT_EQ(int(std::floor(w.seriesToX(SeriesPos{w.start + i + 0.5}))), w.indexToX(i));

    // The series kept with the geometry: every bar of it, not only the visible ones.
    ASSERT_EQ(g.seriesBars().size(), size_t(g.seriesLength));
    EXPECT_EQ(g.seriesBars()[0].close, g.series->front().close);
    if (c.period == PeriodDay) {
      EXPECT_EQ(g.seriesBars().back().close, f.stock().k.back().close);
    }

    // The drawing scale: the visible highs and lows padded by 8 % (the candles' by 5 % and
    // their moving averages).
    double lo = 1e18, hi = -1e18;
    for (int i = w.start; i < w.start + w.count && i < g.seriesLength; ++i) {
      lo = std::min(lo, g.seriesBars()[size_t(i)].low);
      hi = std::max(hi, g.seriesBars()[size_t(i)].high);
    }
    EXPECT_NEAR(g.drawingScale.lo, lo - 0.08 * (hi - lo), 1e-9);
    EXPECT_NEAR(g.drawingScale.hi, hi + 0.08 * (hi - lo), 1e-9);
    EXPECT_EQ(g.drawingScale.top, g.pr.top);
    EXPECT_EQ(g.drawingScale.bottom, g.pr.bottom);
    EXPECT_LE(g.lo, lo);
    EXPECT_GT(g.lo, g.drawingScale.lo);

    // Price <-> row on both scales, and mouse -> drawing point -> the same pixel.
    // (The scales truncate to pixel rows, so a row's price comes back to that row or, by a
    // rounding error below it, the one above; the real mapping inverts exactly.)
    for (const ValueScale& s : {g.priceScale(), g.drawingScale})
      for (int y = g.pr.top; y <= g.pr.bottom; y += 37) {
        const double p = s.value(y);
        EXPECT_NEAR(s.bottom - (p - s.lo) / (s.hi - s.lo) * (s.bottom - s.top), y, 1e-9);
        EXPECT_GE(s.y(p), y - 1);
        EXPECT_LE(s.y(p), y);
      }
    const DrawingView v = g.drawingView();
    ASSERT_TRUE(v.usable());
    EXPECT_EQ(v.clip, g.mainRect);
    for (int x : {g.pr.left - 40, g.pr.left, (g.pr.left + g.pr.right) / 2, g.pr.right + 30})
      for (int y : {g.pr.top, (g.pr.top + g.pr.bottom) / 2, g.pr.bottom + 9}) {
        const DrawingPoint p = mouseToDrawingPoint(v, x, y).value();
        EXPECT_EQ(v.xOf(p.x), x);
        EXPECT_EQ(v.yOf(p.p), y);
        EXPECT_NEAR(p.x, w.xToSeries(x).value, 1e-9);
        EXPECT_NEAR(p.p, g.drawingScale.value(y), 1e-9);
      }
  }
  // A geometry that was never laid out gives a view that takes no input.
  EXPECT_FALSE(ChartGeometry{}.drawingView().usable());
}

// A week series of a game is built for the cut; the geometry keeps it all the same.
TEST(ChartDrawingScale, SeriesBuiltForACutIsKept) {
  ChartFixture f(300);
  f.tab = TradeTab::KlineTraining;
  f.view.period = PeriodWeek;
  f.train.active = true;
  f.train.stockIdx = 0;
  f.train.cur = 200;
  const ChartGeometry g = klineWith(f, nullptr).geometry;
  ASSERT_TRUE(g.valid);
  ASSERT_NE(g.series, nullptr);
  ASSERT_EQ(g.seriesBars().size(), size_t(g.seriesLength));
  EXPECT_LT(g.seriesLength, 60);
  EXPECT_EQ(g.seriesBars().back().close, f.stock().k[200].close);
  EXPECT_EQ(g.stockIdx, 0);
}

TEST(ChartDrawingLayer, PaintedAfterThePanelsBeforeTheFoot) {
  ChartFixture f(300);
  f.view.showVol = true;
  f.view.showSub = true;
  const ChartGeometry g = klineWith(f, nullptr).geometry;
  const DrawingView v = g.drawingView();
  Drawings d;
  const double price = (g.drawingScale.lo + g.drawingScale.hi) / 2;
  d.drawings["600001"] = {drawing(5, 0, price), drawing(5, 0, price - 0.5)};
  d.drawings["600001"][1].visible = false;
  const int row = v.yOf(price);

  auto drawn = [&](const KLineFrame& k) {
    std::vector<size_t> at;  // positions in the paint order of horizontal lines at `row` across pr
    for (size_t i = 0; i < k.list.order.size(); ++i) {
      const DrawList::Ref& r = k.list.order[i];
      if (r.kind != DrawList::Line) continue;
      const LineOp& l = k.list.lines[r.index];
      if (l.a.y == row && l.b.y == row && l.a.x == g.pr.left && l.b.x == g.pr.right) at.push_back(i);
    }
    return at;
  };
  const KLineFrame k = klineWith(f, &d);
  const std::vector<size_t> at = drawn(k);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(k.list.lines[k.list.order[at[0]].index].pen.color, canvasColor(kDrawingYellow));
  // After the lower panels' ops, before the foot's first text; clipped to the main panel.
  size_t strip = 0;
  while (strip < k.list.order.size() &&
         !(k.list.order[strip].kind == DrawList::Text && k.list.texts[k.list.order[strip].index].text == "指标A"))
    ++strip;
  EXPECT_LT(at[0], strip);
  size_t lastPanelText = 0;
  for (size_t i = 0; i < k.list.order.size(); ++i) {
    if (k.list.order[i].kind != DrawList::Text) continue;
    const TextOp& t = k.list.texts[k.list.order[i].index];
    if (g.subRect.contains(t.x, t.y) || g.volRect.contains(t.x, t.y)) lastPanelText = i;
  }
  ASSERT_GT(lastPanelText, 0u);
  EXPECT_GT(at[0], lastPanelText);
  ASSERT_GT(at[0], 0u);
  EXPECT_EQ(k.list.order[at[0] - 1].kind, DrawList::PushClip);
  EXPECT_EQ(k.list.clips[k.list.order[at[0] - 1].index].rect, g.mainRect);

  // Hidden layer, no drawings part, another instrument's list: nothing.
  d.drawingsHidden = true;
  EXPECT_TRUE(drawn(klineWith(f, &d)).empty());
  EXPECT_TRUE(drawn(klineWith(f, nullptr)).empty());
  d.drawingsHidden = false;
  Drawings other;
  other.drawings["000001"] = d.drawings["600001"];
  EXPECT_TRUE(drawn(klineWith(f, &other)).empty());

  // In a blind game the drawings made before it stay hidden.
  markGameDrawings(d, "600001");
  f.train.active = true;
  f.train.stockIdx = 0;
  f.train.cur = 299;
  EXPECT_TRUE(drawn(klineWith(f, &d)).empty());
  f.train.revealed = true;
  EXPECT_EQ(drawn(klineWith(f, &d)).size(), 1u);
}

}  // namespace
}  // namespace zor
