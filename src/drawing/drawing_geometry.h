// What a drawing is made of on screen: its segments, anchor points and fill polygon in pixels,
// computed from the drawing and the chart's scale by one pure function per tool. Painting and
// hit-testing both use it, so what can be clicked is exactly what is drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "data/market.h"
#include "drawing/drawing_object.h"
#include "platform/canvas.h"

namespace zor {

// The chart's scale for drawings, taken from the last K-line paint: the price plot, the first
// visible bar and the pixels per bar, and the drawing layer's own price range (the visible
// bars' range padded by 8 %, wider than the candles' 5 %).
struct DrawingView {
  Rect plot;          // the price plot: left, top, right, bottom in pixels
  int start = 0;      // series index of the first visible bar
  double slot = 0;    // pixels per bar
  double lo = 0, hi = 0;
  // The display series shown, for the regression tools' closes; `withCloses` false when the
  // caller has none to give (the regression tools then draw the segment between the points).
  std::span<const DayBar> bars;
  bool withCloses = false;
  // Painting is clipped to it and clicks outside it hit nothing (the main panel: drawings
  // never cover the lower panels or the rest of the window). Empty: no clip.
  Rect clip;

  // A chart with room for bars: drawing input, hit tests and painting need it.
  bool usable() const;

  // The pixel column of series position x and the pixel row of price p, rounded to the
  // nearest pixel. A row lies within 3 plot heights of the bottom whatever the price; a
  // column is held within +-10^6 pixels.
  int xOf(double x) const;
  int yOf(double p) const;
  // The same truncated instead of rounded and without the 3-heights hold, for the marks that
  // sit at a point (texts, icons, the price tag, arrow heads).
  int markX(double x) const;
  int markY(double p) const;
  // The close of series bar b; 0 for a bar outside the series. A bar whose prices failed
  // validation has none (false).
  bool closeAt(int64_t b, double& close) const;
};

// A real pixel coordinate stored as an integer: truncated toward zero and held within +-10^6,
// so that a drawing far off-screen (or with a price of 1e300) still gives ordinary integers; a
// NaN (only opposite infinities summed give one) goes off-screen.
inline int drawingPixel(double v) {
  if (!(v == v)) return -1000000;
  return int(std::clamp(v, -1e6, 1e6));
}

// The nearest pixel, also left of and above the window, so that a mouse pixel maps back onto
// itself wherever it is.
inline int nearestDrawingPixel(double v) { return drawingPixel(std::floor(v + 0.5)); }

inline int DrawingView::xOf(double x) const { return nearestDrawingPixel((x - start) * slot + plot.left); }

inline int DrawingView::yOf(double p) const {
  const double h = plot.bottom - plot.top, r = std::max(hi - lo, 1e-9);
  double c = (p - lo) / r;
  if (!(c > -3))
    c = -3;
  else if (c > 3)
    c = 3;
  return nearestDrawingPixel(plot.bottom - c * h);
}

inline int DrawingView::markX(double x) const { return drawingPixel((x - start) * slot + plot.left); }

inline int DrawingView::markY(double p) const {
  const double h = plot.bottom - plot.top, r = std::max(hi - lo, 1e-9);
  return drawingPixel(plot.bottom - (p - lo) / r * h);
}

// Mouse pixel to drawing point: x = (mouse x - left) / slot + start, p = (bottom - mouse y) /
// (bottom - top) (hi - lo) + lo, neither rounded nor clamped (a click left of the first bar
// gives a smaller position). Nothing when the view has no room for bars.
std::optional<DrawingPoint> mouseToDrawingPoint(const DrawingView& v, int mouseX, int mouseY);

struct Segment {
  Point a, b;
};

inline bool samePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

struct DrawingGeometry {
  std::vector<Segment> segments;
  std::vector<Point> anchors;
  std::vector<Point> polygon;
  bool filled = false;  // the polygon is to be filled (with the drawing's fill colour)

  void clear() {
    segments.clear();
    anchors.clear();
    polygon.clear();
    filled = false;
  }
};

// The geometry of `o` on `v`, written into `out` (cleared first; its memory is reused).
// Nothing for type 0 or an unknown tool. Loops are bounded by `count` held to 0..64 and by
// pixels held to +-10^6, so no drawing costs more than a few hundred points.
void drawingGeometry(const DrawingObject& o, const DrawingView& v, DrawingGeometry& out);
DrawingGeometry drawingGeometry(const DrawingObject& o, const DrawingView& v);

// Pixel distance from (x, y) to the segment a-b (to the nearer end when the foot of the
// perpendicular falls outside it; a point segment is a point).
double segmentDistance(Point a, Point b, double x, double y);
// Its square, for comparisons.
double segmentDistance2(Point a, Point b, double x, double y);

// The levels of the horizontal-division tools with labels (19-23, 26): fractions of the price
// span from the lower price up, with their label texts. Empty for other tools.
struct Level {
  double f;
  const char* label;
};
std::span<const Level> toolLevels(int toolId);

}  // namespace zor
