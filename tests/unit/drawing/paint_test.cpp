// Painting one drawing and the layer on the recording canvas: pens, fills, texts, icons, the
// price tag, arrow heads, level labels and the time tools' "0".
#include <gtest/gtest.h>

#include "drawing_fixture.h"

namespace zor {
namespace {

RecordingCanvas paintOne(const DrawingObject& o, const DrawingView& v = handView()) {
  RecordingCanvas c(1200, 700);
  paintDrawing(c, o, v);
  return c;
}

const Primitive* firstOf(const RecordingCanvas& c, Primitive::Kind kind) {
  for (const Primitive& p : c.primitives())
    if (p.kind == kind) return &p;
  return nullptr;
}

TEST(DrawingPaint, PenOfTheLines) {
  struct Case {
    int32_t style;
    PenStyle want;
  } cases[] = {{0, PenStyle::Solid}, {1, PenStyle::Dash}, {2, PenStyle::Dot}, {3, PenStyle::DashDot}, {7, PenStyle::Solid}};
  for (const Case& c : cases) {
    DrawingObject o = drawing(3, 10, 11, 20, 12);
    o.lineStyle = c.style;
    o.lineWidth = 2;
    o.color = packedRgb(1, 2, 3);
    const RecordingCanvas rc = paintOne(o);
    const Primitive* line = firstOf(rc, Primitive::Line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->style, c.want) << c.style;
    EXPECT_EQ(line->width, 2);
    EXPECT_EQ(line->color, rgb(1, 2, 3));
  }
  // The arrows keep their own colours whatever is stored.
  DrawingObject up = drawing(62, 10, 11);
  up.color = packedRgb(0, 0, 255);
  const RecordingCanvas upCanvas = paintOne(up);
  const Primitive* icon = firstOf(upCanvas, Primitive::Polygon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->color, rgb(255, 64, 64));
  EXPECT_EQ(icon->fill, int64_t(rgb(255, 64, 64)));
  EXPECT_EQ(icon->pts[0].y, 500 - 11);  // pointing up
  DrawingObject down = drawing(63, 10, 11);
  down.color = packedRgb(0, 0, 255);
  const RecordingCanvas downCanvas = paintOne(down);
  icon = firstOf(downCanvas, Primitive::Polygon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->color, rgb(64, 192, 64));
  EXPECT_EQ(icon->pts[0].y, 500 + 11);
}

TEST(DrawingPaint, FillUnderTheOutline) {
  DrawingObject tri = drawing(49, 10, 11, 30, 12, 20, 13);
  RecordingCanvas plain = paintOne(tri);
  EXPECT_EQ(firstOf(plain, Primitive::Polygon), nullptr);
  ASSERT_EQ(plain.primitives().size(), 1u);
  EXPECT_EQ(plain.primitives()[0].kind, Primitive::Polyline);  // the three sides, joined
  EXPECT_EQ(plain.primitives()[0].pts.size(), 4u);

  tri.fillColor = packedRgb(0, 128, 255);
  RecordingCanvas filled = paintOne(tri);
  ASSERT_EQ(filled.primitives().size(), 2u);
  const Primitive& fill = filled.primitives()[0];
  EXPECT_EQ(fill.kind, Primitive::Polygon);
  EXPECT_EQ(fill.fill, int64_t(rgb(0, 128, 255)));
  EXPECT_EQ(fill.color, rgb(0, 128, 255));  // no outline of another colour
  EXPECT_EQ(fill.pts.size(), 3u);
  EXPECT_EQ(filled.primitives()[1].pts.size(), 4u);

  // The Gann box fills its box but draws no outline of it.
  DrawingObject box = drawing(39, 10, 10, 30, 12);
  box.fillColor = 0;
  RecordingCanvas gann = paintOne(box);
  EXPECT_EQ(gann.primitives()[0].kind, Primitive::Polygon);
  EXPECT_EQ(paintedSegments(gann).size(), 7u);
}

TEST(DrawingPaint, TextsAndMarks) {
  const DrawingView v = handView();
  // Points at bar 10 and price 11: the marks sit at x 200, y 500 (truncated, not rounded).
  struct Case {
    const char* what;
    DrawingObject o;
    const char* text;
    int x, y;  // top-left of the text; x < 0: centred on -x
    Color color;
  } cases[] = {
      {"annotation", [] { auto o = drawing(60, 10, 11); o.text = "突破"; o.color = packedRgb(255, 0, 0); return o; }(),
       "突破", 202, 500, rgb(255, 0, 0)},
      {"empty annotation", drawing(60, 10, 11), "文字", 202, 500, rgb(255, 255, 0)},
      {"label without a number", drawing(61, 10, 11), "1", 202, 500, rgb(255, 255, 0)},
      {"label 5", [] { auto o = drawing(61, 10, 11); o.count = 5; return o; }(), "5", 202, 500, rgb(255, 255, 0)},
      {"等周期线", drawing(28, 30, 11, 10, 12), "0", -200, 102, rgb(255, 255, 0)},
      {"时间尺", drawing(33, 10, 11, 30, 12), "0", -200, 102, rgb(255, 255, 0)},
  };
  for (const Case& c : cases) {
    const RecordingCanvas rc = paintOne(c.o, v);
    const Primitive* t = rc.findText(c.text);
    ASSERT_NE(t, nullptr) << c.what;
    if (c.x >= 0)
      EXPECT_EQ(t->rect.left, c.x) << c.what;
    else
      EXPECT_EQ((t->rect.left + t->rect.right) / 2, -c.x) << c.what;
    EXPECT_EQ(t->rect.top, c.y) << c.what;
    EXPECT_EQ(t->color, c.color) << c.what;
    EXPECT_EQ(t->font, drawingFont());
  }

  // The price tag: a navy box framed in white with the price in white in its middle.
  const RecordingCanvas tag = paintOne(drawing(64, 10, 12.34), v);
  const Primitive* box = firstOf(tag, Primitive::FillRect);
  const Primitive* frame = firstOf(tag, Primitive::FrameRect);
  const Primitive* price = tag.findText("12.34");
  ASSERT_TRUE(box && frame && price);
  const int w = price->rect.width();
  EXPECT_EQ(box->rect, (Rect{200, v.markY(12.34) - 8, 200 + w + 10, v.markY(12.34) + 8}));
  EXPECT_EQ(box->color, rgb(0, 0, 128));
  EXPECT_EQ(frame->rect, box->rect);
  EXPECT_EQ(frame->color, rgb(255, 255, 255));
  EXPECT_EQ(price->rect.left, 200 + (w + 10) / 2 - w / 2);
  EXPECT_EQ(price->rect.top, v.markY(12.34) - 6);
  EXPECT_EQ(price->color, rgb(255, 255, 255));

  // Level labels right-aligned at the plot's right edge - 2, 7 pixels above their line.
  DrawingObject gold = drawing(19, 5, 12, 50, 10);
  gold.color = packedRgb(64, 255, 64);
  const RecordingCanvas g = paintOne(gold, v);
  const std::vector<std::string> labels = {"0%", "23.6%", "38.2%", "50%", "61.8%", "78.6%", "100%"};
  EXPECT_EQ(g.texts(), labels);
  const double levels[] = {0, 0.236, 0.382, 0.5, 0.618, 0.786, 1};
  for (size_t i = 0; i < labels.size(); ++i) {
    const Primitive* t = g.findText(labels[i]);
    EXPECT_EQ(t->rect.right, 1098);
    EXPECT_EQ(t->rect.top, v.markY(10 + levels[i] * 2) - 7);
    EXPECT_EQ(t->color, rgb(64, 255, 64));
  }
}

TEST(DrawingPaint, ArrowHeads) {
  struct Case {
    int mode;
    Point tip;
  } cases[] = {{0, {}}, {1, {200, 500}}, {2, {400, 400}}};
  for (const Case& c : cases) {
    DrawingObject o = drawing(3, 10, 11, 30, 12);
    o.arrowMode = c.mode;
    const RecordingCanvas rc = paintOne(o);
    const Primitive* head = firstOf(rc, Primitive::Polygon);
    if (c.mode == 0) {
      EXPECT_EQ(head, nullptr);
      continue;
    }
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->fill, int64_t(rgb(255, 255, 0)));
    EXPECT_TRUE(samePoint(head->pts[0], c.tip)) << c.mode;
    // The base 9 pixels back from the tip, 7 pixels wide (each corner truncated to a pixel).
    const double bx = (head->pts[1].x + head->pts[2].x) / 2.0, by = (head->pts[1].y + head->pts[2].y) / 2.0;
    EXPECT_NEAR(std::hypot(bx - c.tip.x, by - c.tip.y), 9, 1.5);
    EXPECT_NEAR(std::hypot(head->pts[1].x - head->pts[2].x, head->pts[1].y - head->pts[2].y), 7, 1.5);
    // It points away from the other point.
    const Point tail = c.mode == 1 ? Point{400, 400} : Point{200, 500};
    EXPECT_LT(std::hypot(bx - tail.x, by - tail.y), std::hypot(c.tip.x - tail.x, c.tip.y - tail.y));
  }
  // Two points on one pixel: no head.
  DrawingObject dot = drawing(3, 10, 11, 10, 11);
  dot.arrowMode = 2;
  const RecordingCanvas dotCanvas = paintOne(dot);
  EXPECT_EQ(firstOf(dotCanvas, Primitive::Polygon), nullptr);
}

TEST(DrawingPaint, Layer) {
  DrawingView v = handView();
  v.clip = Rect{90, 90, 1150, 620};
  std::vector<DrawingObject> list = {drawing(5, 0, 11), drawing(5, 0, 12), drawing(0, 0, 13), drawing(5, 0, 14)};
  list[1].visible = false;
  list[3].locked = true;  // locked drawings are painted
  RecordingCanvas c(1200, 700);
  paintDrawingLayer(c, list, v, false);
  const std::vector<Segment> rows = paintedSegments(c);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].a.y, 500);
  EXPECT_EQ(rows[1].a.y, 200);
  for (const Primitive& p : c.primitives()) EXPECT_EQ(p.clip, v.clip);

  // A price of 1e300 paints nothing on the plot.
  for (int tool : {1, 2, 5, 19, 41, 46, 51, 57, 64}) {
    RecordingCanvas far(1200, 700);
    paintDrawing(far, drawing(tool, 10, 1e300, 20, 1e300, 30, 1e300), v);
    for (const Primitive& p : far.primitives()) {
      for (Point pt : p.pts) EXPECT_FALSE(v.plot.contains(pt.x, pt.y)) << tool;
      if (p.kind != Primitive::Line && p.kind != Primitive::Polyline && p.kind != Primitive::Polygon) {
        EXPECT_TRUE(p.rect.bottom < v.plot.top || p.rect.top > v.plot.bottom) << tool;
      }
    }
  }
}

// The overlay: the drawing being placed, and handles on the points of the selected drawing.
TEST(DrawingPaint, Overlay) {
  const DrawingView v = handView();
  Drawings d;
  d.drawings["600000"] = {drawing(7, 10, 11, 20, 12, 30, 13)};
  RecordingCanvas none(1200, 700);
  paintDrawingOverlay(none, d, "600000", v, -1, false);
  EXPECT_TRUE(none.primitives().empty());

  RecordingCanvas sel(1200, 700);
  paintDrawingOverlay(sel, d, "600000", v, 0, false);
  std::vector<Rect> handles;
  for (const Primitive& p : sel.primitives())
    if (p.kind == Primitive::FrameRect) handles.push_back(p.rect);
  EXPECT_EQ(handles, (std::vector<Rect>{{197, 497, 204, 504}, {297, 397, 304, 404}, {397, 297, 404, 304}}));

  std::string message;
  d.tool = 1;
  d.exeDir.clear();
  pressDrawing(d, "600000", DrawingPoint{10, 11}, message);
  dragDrawing(d, DrawingPoint{20, 12});
  RecordingCanvas draft(1200, 700);
  paintDrawingOverlay(draft, d, "600000", v, -1, false);
  ASSERT_EQ(paintedSegments(draft).size(), 1u);
  EXPECT_EQ(paintedSegments(draft)[0].b.x, 300);
  RecordingCanvas other(1200, 700);
  paintDrawingOverlay(other, d, "000001", v, -1, false);  // begun on another instrument
  EXPECT_TRUE(other.primitives().empty());
}

}  // namespace
}  // namespace zor
