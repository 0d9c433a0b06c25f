// Finding the drawing under the mouse: what is painted can be clicked, what is 10 pixels away
// from everything painted cannot, for every tool at three zoom levels; the nearest drawing wins
// and the earlier one on a tie; locked, hidden and blind-marked drawings are never hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing_fixture.h"

namespace zor {
namespace {

TEST(DrawingHitTest, EveryToolAtThreeZoomLevels) {
  const std::vector<DayBar> bars = wanderingBars(300);
  const Point c1{300, 250}, c2{520, 380}, c3{420, 200};
  for (const ZoomLevel& z : kZoomLevels) {
    const DrawingView v = zoomView(bars, z);
    for (int tool = 1; tool <= kToolCount; ++tool) {
      SCOPED_TRACE(std::string(z.name) + " tool " + std::to_string(tool) + " " + std::string(toolInfo(tool)->name));
      const int n = toolPoints(tool);
      DrawingObject o = n == 1 ? placed(tool, v, {c1}) : n == 2 ? placed(tool, v, {c1, c2}) : placed(tool, v, {c1, c2, c3});
      if (tool == 60) o.text = "文字注释";
      const std::vector<DrawingObject> list{o};
      RecordingCanvas canvas(1100, 700);
      paintDrawing(canvas, o, v);
      const std::vector<Segment> segments = paintedSegments(canvas);
      // The marks of the annotation tools sit at their one point, which is what can be clicked.
      std::vector<Point> anchors;
      if (tool >= 60) anchors.push_back(Point{v.xOf(o.x1), v.yOf(o.p1)});
      ASSERT_FALSE(segments.empty() && anchors.empty());

      int onHits = 0, onMisses = 0;
      auto on = [&](Point p) {
        if (!v.clip.contains(p.x, p.y)) return;
        ++onHits;
        if (hitTestDrawing(list, v, p.x, p.y, false, false) != 0 && onMisses++ == 0)
          ADD_FAILURE() << "painted point (" << p.x << ", " << p.y << ") not hit";
      };
      for (const Segment& s : segments)
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
          on(Point{int(std::lround(s.a.x + t * (s.b.x - s.a.x))), int(std::lround(s.a.y + t * (s.b.y - s.a.y)))});
      for (Point a : anchors) on(a);
      EXPECT_GT(onHits, 0);

      // Points at least 10 pixels from everything painted: beside each segment's middle and
      // ends, and on a grid over the panel.
      auto distance = [&](double x, double y) {
        double d = 1e18;
        for (const Segment& s : segments) d = std::min(d, distanceTo(s, x, y));
        for (Point a : anchors) d = std::min(d, std::hypot(a.x - x, a.y - y));
        return d;
      };
      std::vector<Point> candidates;
      for (const Segment& s : segments) {
        const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, len = std::max(1e-9, std::hypot(dx, dy));
        const double nx = -dy / len * 10, ny = dx / len * 10;
        const double mx = (s.a.x + s.b.x) / 2.0, my = (s.a.y + s.b.y) / 2.0;
        for (int side : {-1, 1}) candidates.push_back(Point{int(std::lround(mx + side * nx)), int(std::lround(my + side * ny))});
        for (Point e : {s.a, s.b})
          for (int k = 0; k < 8; ++k)
            candidates.push_back(Point{e.x + int(std::lround(10 * std::cos(k * 0.785398))), e.y + int(std::lround(10 * std::sin(k * 0.785398)))});
      }
      for (Point a : anchors)
        for (Point d : {Point{10, 0}, Point{-10, 0}, Point{0, 10}, Point{0, -10}}) candidates.push_back(Point{a.x + d.x, a.y + d.y});
      for (int y = v.clip.top; y < v.clip.bottom; y += 29)
        for (int x = v.clip.left; x < v.clip.right; x += 37) candidates.push_back(Point{x, y});
      int offChecked = 0, offHits = 0;
      for (Point p : candidates) {
        if (!v.clip.contains(p.x, p.y) || distance(p.x, p.y) < 10) continue;
        ++offChecked;
        if (hitTestDrawing(list, v, p.x, p.y, false, false) != -1 && offHits++ == 0)
          ADD_FAILURE() << "point (" << p.x << ", " << p.y << ") " << distance(p.x, p.y) << " pixels off is hit";
      }
      EXPECT_GT(offChecked, 0);
    }
  }
}

TEST(DrawingHitTest, NearestWinsAndTheEarlierOnATie) {
  DrawingView v = handView();
  v.clip = Rect{90, 90, 1150, 620};
  // Horizontal lines at y 500, 500 and 480.
  const std::vector<DrawingObject> list = {drawing(5, 0, 11), drawing(5, 0, 11), drawing(5, 0, 11.2)};
  struct Case {
    int y;
    int want;
  } cases[] = {{500, 0}, {493, 0}, {492, -1}, {490, -1}, {487, 2}, {480, 2}, {507, 0}, {508, -1}};
  for (const Case& c : cases) EXPECT_EQ(hitTestDrawing(list, v, 500, c.y, false, false), c.want) << c.y;
  // Outside the clip nothing is hit, even on a line's continuation.
  EXPECT_EQ(hitTestDrawing(list, v, 80, 500, false, false), -1);
}

TEST(DrawingHitTest, WhatIsNeverHit) {
  const DrawingView v = handView();
  struct Case {
    const char* what;
    void (*change)(DrawingObject&);
    bool allLocked, blind;
    int want;
  } cases[] = {
      {"plain", [](DrawingObject&) {}, false, false, 0},
      {"locked", [](DrawingObject& o) { o.locked = true; }, false, false, -1},
      {"hidden", [](DrawingObject& o) { o.visible = false; }, false, false, -1},
      {"toolbar lock", [](DrawingObject&) {}, true, false, -1},
      {"marked, blind", [](DrawingObject& o) { o.gameMark = true; }, false, true, -1},
      {"marked, revealed", [](DrawingObject& o) { o.gameMark = true; }, false, false, 0},
      {"empty object", [](DrawingObject& o) { o.type = 0; }, false, false, -1},
      {"unknown tool", [](DrawingObject& o) { o.type = 65; }, false, false, -1},
  };
  for (const Case& c : cases) {
    DrawingObject o = drawing(5, 0, 11);
    c.change(o);
    EXPECT_EQ(hitTestDrawing({o}, v, 500, 500, c.allLocked, c.blind), c.want) << c.what;
  }
  // A chart without room for bars takes no clicks.
  DrawingView flat = v;
  flat.slot = 0;
  EXPECT_EQ(hitTestDrawing({drawing(5, 0, 11)}, flat, 500, 500, false, false), -1);
  // Through the part: the toolbar's lock.
  Drawings d;
  d.drawings["600000"] = {drawing(5, 0, 11)};
  EXPECT_EQ(hitTestDrawing(d, "600000", v, 500, 500, false), 0);
  EXPECT_EQ(hitTestDrawing(d, "000001", v, 500, 500, false), -1);
  d.drawingsLocked = true;
  EXPECT_EQ(hitTestDrawing(d, "600000", v, 500, 500, false), -1);
}

}  // namespace
}  // namespace zor
