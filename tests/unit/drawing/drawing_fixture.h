// Views and drawings for the drawing tests: a plot whose pixels are easy to work out by hand
// (100 pixels a yuan, 10 a bar), the views of three zoom levels over a wandering daily series,
// and a drawing placed with the mouse as the chart would place it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_paint.h"
#include "drawing/drawings.h"
#include "drawing/tool_catalogue.h"
#include "recording_canvas.h"

namespace zor {

// Plot (100, 100) - (1100, 600): x = 100 + 10 (bar - 0) + 0.5, y = 600 - 100 (price - 10) + 0.5.
inline DrawingView handView() {
  DrawingView v;
  v.plot = Rect{100, 100, 1100, 600};
  v.start = 0;
  v.slot = 10;
  v.lo = 10;
  v.hi = 15;
  return v;
}

// Daily bars around 10 yuan.
inline std::vector<DayBar> wanderingBars(int n) {
  std::vector<DayBar> out;
  for (int i = 0; i < n; ++i) {
    DayBar b;
    b.setDate(20200101 + i);
    const double c = 10 + 2 * std::sin(i * 0.05) + 0.3 * std::sin(i * 0.7);
    b.open = c - 0.05, b.close = c, b.high = c + 0.2, b.low = c - 0.25;
    b.volume = 1e6, b.amount = 1e7;
    out.push_back(b);
  }
  return out;
}

// The chart's drawing view at three zoom levels: minute-like 3 pixels a bar, the daily 12, and
// zoomed in to 40; the window starts at bar 100, 200 and 260 of a 300-bar series.
struct ZoomLevel {
  const char* name;
  int start;
  double slot;
};
inline constexpr ZoomLevel kZoomLevels[] = {{"3px", 100, 3}, {"12px", 200, 12}, {"40px", 260, 40}};

inline DrawingView zoomView(const std::vector<DayBar>& bars, const ZoomLevel& z) {
  DrawingView v;
  v.plot = Rect{2, 102, 1000, 560};
  v.clip = Rect{0, 96, 1060, 586};
  v.start = z.start;
  v.slot = z.slot;
  v.lo = 7.5;
  v.hi = 12.8;
  v.bars = bars;
  v.withCloses = true;
  return v;
}

// A drawing of `tool` placed by clicks at the given pixels (its points, in order).
inline DrawingObject placed(int tool, const DrawingView& v, std::initializer_list<Point> clicks) {
  DrawingObject o;
  o.type = tool;
  o.color = creationColor(tool);
  double* xs[3] = {&o.x1, &o.x2, &o.x3};
  double* ps[3] = {&o.p1, &o.p2, &o.p3};
  int i = 0;
  for (Point c : clicks) {
    const DrawingPoint p = mouseToDrawingPoint(v, c.x, c.y).value();
    *xs[i] = p.x, *ps[i] = p.p;
    ++i;
  }
  return o;
}

// A drawing from series positions and prices.
inline DrawingObject drawing(int tool, double x1, double p1, double x2 = 0, double p2 = 0, double x3 = 0,
                             double p3 = 0) {
  DrawingObject o;
  o.type = tool;
  o.x1 = x1, o.p1 = p1, o.x2 = x2, o.p2 = p2, o.x3 = x3, o.p3 = p3;
  return o;
}

// The painted line pieces (lines and the legs of polylines) of a recording.
inline std::vector<Segment> paintedSegments(const RecordingCanvas& c) {
  std::vector<Segment> out;
  for (const Primitive& p : c.primitives())
    if (p.kind == Primitive::Line || p.kind == Primitive::Polyline)
      for (size_t i = 0; i + 1 < p.pts.size(); ++i) out.push_back(Segment{p.pts[i], p.pts[i + 1]});
  return out;
}

// Distance from a point to a segment, worked out here rather than taken from the library.
inline double distanceTo(const Segment& s, double x, double y) {
  const double vx = s.b.x - s.a.x, vy = s.b.y - s.a.y, wx = x - s.a.x, wy = y - s.a.y;
  const double len2 = vx * vx + vy * vy;
  const double t = len2 == 0 ? 0 : std::max(0.0, std::min(1.0, (wx * vx + wy * vy) / len2));
  const double dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace zor
