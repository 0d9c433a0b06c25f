// The tools' geometry on a plot whose pixels can be worked out by hand: x = 100 + 10 bar
// (+ 0.5, truncated), y = 600 - 100 (price - 10) (+ 0.5, truncated).
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing_fixture.h"

namespace zor {
namespace {

std::vector<int> rowsOf(const DrawingGeometry& g) {
  std::vector<int> out;
  for (const Segment& s : g.segments) {
    EXPECT_EQ(s.a.y, s.b.y);
    out.push_back(s.a.y);
  }
  return out;
}

std::vector<int> columnsOf(const DrawingGeometry& g) {
  std::vector<int> out;
  for (const Segment& s : g.segments) {
    EXPECT_EQ(s.a.x, s.b.x);
    EXPECT_EQ(s.a.y, 100);
    EXPECT_EQ(s.b.y, 600);
    out.push_back(s.a.x);
  }
  return out;
}

int X(double bar) { return int(100 + 10 * bar + 0.5); }
int Y(double price) { return int(600 - 100 * (price - 10) + 0.5); }

TEST(DrawingGeometry, MappingAndItsLimits) {
  const DrawingView v = handView();
  struct Case {
    double x, p;
    int px, py;
  } cases[] = {
      {0, 10, 100, 600},     {100, 15, 1100, 100},  {12.34, 11.234, 223, 477},
      {-5, 9, 50, 700},      // left of the window, below the range: not clamped
      {0, 1e6, 100, -900},   // far above: held at 3 plot heights above the bottom
      {0, -1e6, 100, 2100},  // far below: 3 heights below
      {1e300, 1e300, 1000000, -900},  // pixels held within 10^6
      {-1e300, std::nan(""), -1000000, 2100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v.xOf(c.x), c.px) << c.x;
    EXPECT_EQ(v.yOf(c.p), c.py) << c.p;
  }
  // The mouse's point maps back onto the pixel it came from.
  for (int x : {100, 101, 555, 1099, 40, 1500})
    for (int y : {100, 333, 600, 90, 650}) {
      const DrawingPoint p = mouseToDrawingPoint(v, x, y).value();
      EXPECT_EQ(v.xOf(p.x), x);
      EXPECT_EQ(v.yOf(p.p), y);
    }
  EXPECT_DOUBLE_EQ(mouseToDrawingPoint(v, 50, 700)->x, -5);
  EXPECT_DOUBLE_EQ(mouseToDrawingPoint(v, 50, 700)->p, 9);
  // No room for bars, or no plot: no drawing input.
  DrawingView none = v;
  none.slot = 0;
  EXPECT_FALSE(mouseToDrawingPoint(none, 500, 300));
  none = v;
  none.plot = Rect{100, 100, 100, 600};
  EXPECT_FALSE(mouseToDrawingPoint(none, 500, 300));
  EXPECT_TRUE(drawingGeometry(drawing(1, 1, 10, 2, 11), none).segments.empty());
}

TEST(DrawingGeometry, HorizontalDivisions) {
  const DrawingView v = handView();
  const std::vector<int> golden = {Y(10), Y(10.472), Y(10.764), Y(11), Y(11.236), Y(11.572), Y(12)};
  // Whatever the order of the two prices.
  EXPECT_EQ(rowsOf(drawingGeometry(drawing(19, 5, 10, 50, 12), v)), golden);
  EXPECT_EQ(rowsOf(drawingGeometry(drawing(19, 5, 12, 50, 10), v)), golden);
  for (const Segment& s : drawingGeometry(drawing(19, 5, 10, 50, 12), v).segments) {
    EXPECT_EQ(s.a.x, 100);  // full width
    EXPECT_EQ(s.b.x, 1100);
  }
  struct Case {
    int tool;
    double p1, p2;
    std::vector<double> prices;
  } cases[] = {
      {20, 10, 12, {10, 10.764, 11, 11.236, 12}},
      {21, 12, 10, {10, 11.236, 12, 12.544, 13.236}},
      {22, 10, 12, {10, 10.25, 10.5, 10.666, 11, 11.334, 11.5, 11.75, 12}},
      {25, 10, 11, {12, 10}},
      {27, 10, 12, {10, 10.5, 11, 11.5, 12}},
      {41, 10, 10.5, {10.5, 11, 11.5, 12, 12.5, 13, 13.5, 14}},
      {42, 14, 14.5, {13.5, 13, 12.5, 12, 11.5, 11, 10.5, 10}},
  };
  for (const Case& c : cases) {
    std::vector<int> want;
    for (double p : c.prices) want.push_back(Y(p));
    EXPECT_EQ(rowsOf(drawingGeometry(drawing(c.tool, 5, c.p1, 50, c.p2), v)), want) << c.tool;
  }
}

TEST(DrawingGeometry, TimeDivisions) {
  const DrawingView v = handView();
  struct Case {
    const char* what;
    DrawingObject o;
    std::vector<double> bars;
  } cases[] = {
      {"等周期线, count 0", drawing(28, 10, 11, 30, 11), {10, 12.5, 15, 17.5, 20, 22.5, 25, 27.5, 30}},
      {"费氏周期, count 0", drawing(29, 0, 11, 54, 11), {1, 2, 4, 7, 12, 20, 33, 54}},
      {"费氏周期 backwards", drawing(29, 54, 11, 0, 11), {1, 2, 4, 7, 12, 20, 33, 54}},
      {"卢卡斯, count 3", [] { DrawingObject o = drawing(36, 0, 11, 12, 11); o.count = 3; return o; }(), {4, 6, 12}},
      {"自由周期, ratio 0",
       drawing(32, 10, 11, 20, 11),
       {10, 11.486983549970351, 13.195079107728942, 15.157165665103980, 17.411011265922482, 20, 22.973967099940702,
        26.390158215457884, 30.314331330207960, 34.822022531844965, 40}},
      {"自由周期, ratio 1: evenly", [] { DrawingObject o = drawing(32, 10, 11, 20, 11); o.ratio = 1; return o; }(),
       {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
      {"自由费氏", drawing(30, 0, 11, 10, 11), {0, 3.82, 6.18, 10, 16.18, 26.179}},
      {"垂直分割", drawing(37, 20, 11, 0, 11), {0, 4.72, 7.64, 10, 12.36, 15.72, 20}},
  };
  for (const Case& c : cases) {
    std::vector<int> want;
    for (double b : c.bars) want.push_back(X(b));
    EXPECT_EQ(columnsOf(drawingGeometry(c.o, v)), want) << c.what;
  }
  // A count of 2·10^9 in memory costs no more than 64 lines.
  DrawingObject many = drawing(28, 10, 11, 30, 11);
  many.count = 2000000000;
  EXPECT_EQ(drawingGeometry(many, v).segments.size(), 65u);
}

TEST(DrawingGeometry, Shapes) {
  const DrawingView v = handView();
  // The triangle with and without fill: the same three sides, a polygon only to fill.
  DrawingObject tri = drawing(49, 10, 11, 30, 12, 20, 13);
  DrawingGeometry g = drawingGeometry(tri, v);
  ASSERT_EQ(g.segments.size(), 3u);
  EXPECT_FALSE(g.filled);
  tri.fillColor = packedRgb(0, 128, 255);
  DrawingGeometry filled = drawingGeometry(tri, v);
  EXPECT_TRUE(filled.filled);
  ASSERT_EQ(filled.polygon.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(samePoint(filled.segments[i].a, g.segments[i].a));
    EXPECT_TRUE(samePoint(filled.polygon[i], g.segments[i].a));
  }
  EXPECT_TRUE(samePoint(g.segments[2].b, g.segments[0].a));  // closed

  // The Gann box without fill is only its seven inner lines.
  g = drawingGeometry(drawing(39, 10, 10, 30, 12), v);
  EXPECT_FALSE(g.filled);
  EXPECT_EQ(rowsOf(g), (std::vector<int>{425, 450, 475, 500, 525, 550, 575}));
  for (const Segment& s : g.segments) EXPECT_EQ(std::make_pair(s.a.x, s.b.x), std::make_pair(X(10), X(30)));

  // The box line: one side at the lower of prices 1 and 2, the other at price 3.
  g = drawingGeometry(drawing(48, 10, 12, 30, 11, 0, 13), v);
  ASSERT_EQ(g.polygon.size(), 4u);
  EXPECT_EQ(g.polygon[0].y, Y(13));
  EXPECT_EQ(g.polygon[2].y, Y(11));

  // Circles close on themselves; no radius below one pixel.
  g = drawingGeometry(drawing(52, 10, 11, 10, 11, 0, 0), v);
  EXPECT_EQ(g.segments.size(), 32u * 4);  // radius 2: the fractions that keep a pixel
  g = drawingGeometry(drawing(51, 10, 11, 30, 12), v);
  ASSERT_EQ(g.segments.size(), 48u);
  EXPECT_TRUE(samePoint(g.segments.front().a, g.segments.back().b));
  EXPECT_EQ(g.segments.front().a.x, X(30));  // the ellipse starts at its right end
}

TEST(DrawingGeometry, StraightLinesAndRays) {
  const DrawingView v = handView();
  struct Case {
    const char* what;
    DrawingObject o;
    Point a, b;
  } cases[] = {
      {"segment", drawing(3, 10, 11, 20, 12), {X(10), Y(11)}, {X(20), Y(12)}},
      {"extended beyond point 2", [] { auto o = drawing(1, 10, 11, 20, 12); o.extendMode = 2; return o; }(),
       {X(10), Y(11)}, {1100, -400}},
      {"extended both ways", [] { auto o = drawing(1, 20, 12, 10, 11); o.extendMode = 3; return o; }(),
       {1100, -400}, {100, Y(10)}},
      {"a vertical line is not extended", [] { auto o = drawing(1, 10, 11, 10, 12); o.extendMode = 3; return o; }(),
       {X(10), Y(11)}, {X(10), Y(12)}},
      // Rays in bars and prices: up through point 2 to the top edge, or to the right edge,
      // whichever comes first.
      {"steep ray to the top", drawing(2, 10, 10, 11, 11), {X(10), Y(10)}, {X(15), 100}},
      {"shallow ray to the right edge", drawing(2, 10, 10, 20, 10.1), {X(10), Y(10)}, {1100, Y(10.9)}},
      {"ray down to the bottom", drawing(4, 50, 12, 40, 11.5), {X(50), Y(12)}, {X(10), Y(10)}},
      {"ray extended backwards too", [] { auto o = drawing(2, 10, 11, 20, 11.5); o.extendMode = 1; return o; }(),
       {100, Y(10.5)}, {X(90), Y(15)}},
      {"ray of one point", drawing(2, 10, 11, 10, 11), {X(10), Y(11)}, {X(10), Y(11)}},
  };
  for (const Case& c : cases) {
    const DrawingGeometry g = drawingGeometry(c.o, v);
    ASSERT_EQ(g.segments.size(), 1u) << c.what;
    EXPECT_EQ(g.segments[0].a.x, c.a.x) << c.what;
    EXPECT_EQ(g.segments[0].a.y, c.a.y) << c.what;
    EXPECT_EQ(g.segments[0].b.x, c.b.x) << c.what;
    EXPECT_EQ(g.segments[0].b.y, c.b.y) << c.what;
  }
  // Channel line: the parallel through point 3 is cut to the plot.
  const DrawingGeometry ch = drawingGeometry(drawing(8, 10, 11, 20, 12, 10, 13), v);
  ASSERT_EQ(ch.segments.size(), 2u);
  EXPECT_EQ(ch.segments[1].a.x, 100);
  EXPECT_EQ(ch.segments[1].b.y, 100);
}

TEST(DrawingGeometry, Regression) {
  DrawingView v = handView();
  // Closes exactly on a line: only the regression line, however the sums round.
  std::vector<DayBar> bars(40);
  for (int i = 0; i < 40; ++i) {
    bars[size_t(i)].open = bars[size_t(i)].high = bars[size_t(i)].low = bars[size_t(i)].close = 10 + 0.1 * i;
  }
  v.bars = bars;
  v.withCloses = true;
  for (int tool : {9, 10, 11, 12, 13}) {
    const DrawingGeometry g = drawingGeometry(drawing(tool, 30.7, 11, 5.2, 12), v);
    ASSERT_EQ(g.segments.size(), 1u) << tool;
    // From the later bar's left edge to the earlier one's, on the closes' line.
    EXPECT_EQ(g.segments[0].a.x, X(30));
    EXPECT_EQ(g.segments[0].a.y, Y(13));
    EXPECT_EQ(g.segments[0].b.x, X(5));
    EXPECT_EQ(g.segments[0].b.y, Y(10.5));
  }
  // Closes symmetric about the middle of bars 0..19: a flat fit at 11, every close 0.5 off it;
  // the bands at 1, 2 and 1.5 standard deviations.
  for (int i = 0; i < 40; ++i) {
    DayBar& b = bars[size_t(i)];
    b.open = b.close = i < 5 || i >= 15 ? 11.5 : 10.5;
    b.high = 12, b.low = 10.2;
  }
  const double sigma = std::sqrt(20 * 0.25 / 19.0);
  struct Case {
    int tool;
    std::vector<double> shifts;
  } cases[] = {{9, {0}}, {10, {0, 1, -1}}, {11, {0, 2, -2}}, {12, {0, 1.5}}, {13, {0, -1.5}}};
  for (const Case& c : cases) {
    const DrawingGeometry g = drawingGeometry(drawing(c.tool, 0, 11, 19.9, 11), v);
    ASSERT_EQ(g.segments.size(), c.shifts.size()) << c.tool;
    for (size_t i = 0; i < c.shifts.size(); ++i) EXPECT_EQ(g.segments[i].a.y, Y(11 + c.shifts[i] * sigma)) << c.tool;
  }
  // Without closes the regression tools draw the segment between their points; bars past the
  // series count as 0, in closed form, so a reach of millions of bars costs nothing.
  v.withCloses = false;
  EXPECT_EQ(drawingGeometry(drawing(10, 0, 11, 19.9, 12), v).segments.size(), 1u);
  v.withCloses = true;
  const DrawingGeometry far = drawingGeometry(drawing(10, -5e8, 11, 5e8, 12), v);
  EXPECT_GE(far.segments.size(), 1u);
}

// A price of 1e300 (legal in a file) is drawn off the plot, and costs no more than any other.
TEST(DrawingGeometry, HugeValuesStayOffThePlot) {
  const DrawingView v = handView();
  for (int tool = 1; tool <= kToolCount; ++tool) {
    DrawingObject o = drawing(tool, 10, 1e300, 20, 1e300, 30, 1e300);
    o.count = 64;
    o.ratio = 1e300;
    const DrawingGeometry g = drawingGeometry(o, v);
    EXPECT_LE(g.segments.size(), 64u * 33) << tool;  // 64 circles of 32 steps at most
    for (const Segment& s : g.segments)
      for (Point p : {s.a, s.b}) {
        EXPECT_LE(std::abs(p.x), 1000000) << tool;
        EXPECT_LE(std::abs(p.y), 1000000) << tool;
      }
  }
}

}  // namespace
}  // namespace zor
