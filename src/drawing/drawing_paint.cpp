/*
 * Turns each drawing's tool geometry into canvas calls, and finds the drawing nearest the mouse.
 * paintDrawing computes the geometry into a DrawingScratch, fills the polygon, strokes the
 * segments, then adds tool marks and an arrow head. paintDrawingLayer and paintDrawingOverlay wrap
 * that in v.clip, and the layer reuses one scratch for the whole list. hitTestDrawing runs the
 * same geometry for each drawing and keeps the smallest squared distance below kHitDistance
 * squared. The layer and the hit test both skip invisible drawings, and while `blind` they also
 * skip the gameMark ones.
 */
#include "drawing/drawing_paint.h"

#include <algorithm>
#include <cmath>

#include "drawing/tool_catalogue.h"
#include "platform/text.h"

namespace zor {

namespace {

// Same RGB values as drawingLineColor gives types 62 and 63, so the icon and the line colour
// agree.
constexpr Color kUpArrow = rgb(255, 64, 64);
constexpr Color kDownArrow = rgb(64, 192, 64);
constexpr Color kTagFill = rgb(0, 0, 128);
constexpr Color kWhite = rgb(255, 255, 255);
// Fills take at most this many polygon points; longer polygons are cut, not simplified.
constexpr size_t kFillPoints = 16;

// LineSolid and any unknown or out-of-range value fall to solid.
PenStyle penStyle(int32_t lineStyle) {
  switch (lineStyle) {
    case LineDashed: return PenStyle::Dash;
    case LineDotted: return PenStyle::Dot;
    case LineDashDot: return PenStyle::DashDot;
    default: return PenStyle::Solid;
  }
}

// The arrow icons of the indicator panels: 14 pixels wide, the up one with its apex 11 pixels
// above (x, y) and its base 6 below, the down one mirrored.
void arrowIcon(Canvas& c, int x, int y, bool up, Color color) {
  // Example: up at y=100 puts the apex at 89 and the base corners at y=106, x-7 and x+7.
  const int apex = up ? y - 11 : y + 11, base = up ? y + 6 : y - 6;
  const Point pts[3] = {Point{x, apex}, Point{x - 7, base}, Point{x + 7, base}};
  c.polygon(pts, 3, Pen{color, 1, PenStyle::Solid}, int64_t(color));
}

// Segments joined end to start become one polyline.
void paintSegments(Canvas& c, const std::vector<Segment>& segments, const Pen& pen, std::vector<Point>& path) {
  // i jumps to j, so each segment is painted once. A run continues only while the next segment
  // starts where the path ends. Example: A-B, B-C, D-E give the polyline A-B-C and the line D-E.
  for (size_t i = 0; i < segments.size();) {
    // The path buffer comes from the scratch, so runs reuse its memory.
    path.assign({segments[i].a, segments[i].b});
    size_t j = i + 1;
    while (j < segments.size() && samePoint(segments[j].a, path.back())) path.push_back(segments[j++].b);
    // A run of a single segment is painted as a plain line.
    if (path.size() == 2)
      c.line(path[0], path[1], pen);
    else
      c.polyline(path.data(), path.size(), pen);
    i = j;
  }
}

// Right-aligned: the text ends at x, measured in the canvas's current font.
void textRight(Canvas& c, int x, int y, std::string_view s, Color color) {
  c.text(x - c.textSize(s).cx, y, s, color);
}

void paintMarks(Canvas& c, const DrawingObject& o, const DrawingView& v, Color line) {
  // Point 1 in view pixels; the single-point marks are placed from it.
  const int ax = v.markX(o.x1), ay = v.markY(o.p1);
  // The font is set only for the types that paint text, so other types leave the canvas font
  // unchanged.
  const bool texts = o.type == 60 || o.type == 61 || o.type == 64 || !toolLevels(o.type).empty() || o.type == 28 ||
                     o.type == 33 || o.type == 37;
  if (texts) c.setFont(drawingFont());
  const Color own = canvasColor(o.color);
  switch (o.type) {
    // An empty text paints a default label rather than nothing.
    case 60: c.text(ax + 2, ay, o.text.empty() ? std::string_view("文字") : std::string_view(o.text), line); break;
    // Counts of zero or below show as 1.
    case 61: c.text(ax + 2, ay, strPrintf("%d", o.count <= 0 ? 1 : o.count), line); break;
    case 62: arrowIcon(c, ax, ay, true, kUpArrow); break;
    case 63: arrowIcon(c, ax, ay, false, kDownArrow); break;
    case 64: {
      const std::string price = strPrintf("%.2f", o.p1);
      const int w = c.textSize(price).cx;
      // A box 16 pixels tall around the anchor row and 10 pixels wider than the price. The text
      // starts at ax+(w+10)/2-w/2: with w=30 that is ax+5, which centres it.
      const Rect box{ax, ay - 8, ax + w + 10, ay + 8};
      c.fillRect(box, kTagFill);
      c.frameRect(box, kWhite, 1);
      c.text(ax + (w + 10) / 2 - w / 2, ay - 6, price, kWhite);
      break;
    }
    case 28: case 33: case 37: {
      // The "0" is centred on the earlier of the two x positions, 2 pixels below the plot top.
      const int x = v.markX(std::min(o.x1, o.x2)), w = c.textSize("0").cx;
      c.text(x - w / 2, v.plot.top + 2, "0", own);
      break;
    }
    default: break;
  }
  const std::span<const Level> levels = toolLevels(o.type);
  if (!levels.empty()) {
    // Labels sit at fraction l.f of the price span above the lower price, 2 pixels inside the
    // plot's right edge and raised 7 pixels. Example: p1=20, p2=10, f=0.5 gives price 15. A span
    // below 1e-9 counts as zero, so every label then stacks at pmin.
    const double pmin = std::min(o.p1, o.p2);
    double pspan = std::max(o.p1, o.p2) - pmin;
    if (pspan < 1e-9) pspan = 0;
    for (const Level& l : levels) textRight(c, v.plot.right - 2, v.markY(pmin + l.f * pspan) - 7, l.label, own);
  }
}

}  // namespace

Font drawingFont() { return Font{"Microsoft YaHei UI", 12, false}; }

int32_t drawingLineColor(const DrawingObject& o) {
  if (o.type == 62) return packedRgb(255, 64, 64);
  if (o.type == 63) return packedRgb(64, 192, 64);
  return o.color;
}

void drawArrowHead(Canvas& c, double tipX, double tipY, double tailX, double tailY, Color color) {
  // The direction runs from tail to tip. The base centre is 9 pixels back from the tip, truncated
  // toward zero, and the corners sit 3.5 pixels either way along the perpendicular (-uy, ux).
  const double dx = tipX - tailX, dy = tipY - tailY, len = std::hypot(dx, dy);
  // The negated comparison also returns on a NaN length, and the finiteness test returns on an
  // infinite one.
  if (!(len >= 1e-6) || !std::isfinite(len)) return;
  const double ux = dx / len, uy = dy / len;
  const double bx = std::trunc(tipX - 9 * ux), by = std::trunc(tipY - 9 * uy);
  const Point pts[3] = {Point{int(tipX), int(tipY)}, Point{int(bx - 3.5 * uy), int(by + 3.5 * ux)},
                        Point{int(bx + 3.5 * uy), int(by - 3.5 * ux)}};
  c.polygon(pts, 3, Pen{color, 1, PenStyle::Solid}, int64_t(color));
}

void paintDrawing(Canvas& c, const DrawingObject& o, const DrawingView& v, DrawingScratch& scratch) {
  // Unknown types and views without room return before the scratch is touched.
  if (o.type < 1 || o.type > kToolCount || !v.usable()) return;
  DrawingGeometry& g = scratch.geometry;
  drawingGeometry(o, v, g);
  const Color line = canvasColor(drawingLineColor(o));
  // A fill needs a fill colour (negative means none), geometry marked as filled, and at least 3
  // points.
  if (o.fillColor >= 0 && g.filled && g.polygon.size() >= 3) {
    const Color fill = canvasColor(o.fillColor);
    c.polygon(g.polygon.data(), std::min(g.polygon.size(), kFillPoints), Pen{fill, 1, PenStyle::Solid},
              int64_t(fill));
  }
  // The stored width is held to 1..kMaxDrawingWidth, whatever value it has.
  paintSegments(c, g.segments, Pen{line, std::clamp<int32_t>(o.lineWidth, 1, kMaxDrawingWidth), penStyle(o.lineStyle)},
                scratch.path);
  // Marks come after the lines, so text and icons lie on top of them.
  paintMarks(c, o, v, line);
  if (o.arrowMode == ArrowAtPoint1 || o.arrowMode == ArrowAtPoint2) {
    const bool at1 = o.arrowMode == ArrowAtPoint1;
    // The arrow uses points 1 and 2 only. The head goes on the chosen end and points away from the
    // other end.
    const double x1 = v.markX(o.x1), y1 = v.markY(o.p1), x2 = v.markX(o.x2), y2 = v.markY(o.p2);
    if (at1)
      drawArrowHead(c, x1, y1, x2, y2, line);
    else
      drawArrowHead(c, x2, y2, x1, y1, line);
  }
}

// Allocates its own scratch for each call; loops use the four-argument form.
void paintDrawing(Canvas& c, const DrawingObject& o, const DrawingView& v) {
  DrawingScratch scratch;
  paintDrawing(c, o, v, scratch);
}

void paintDrawingLayer(Canvas& c, const std::vector<DrawingObject>& list, const DrawingView& v, bool blind) {
  if (!v.usable() || list.empty()) return;
  // An empty clip means no clipping; the same test keeps push and pop paired.
  if (!v.clip.empty()) c.pushClip(v.clip);
  DrawingScratch scratch;
  for (const DrawingObject& o : list)
    if (o.visible && !(blind && o.gameMark)) paintDrawing(c, o, v, scratch);
  if (!v.clip.empty()) c.popClip();
}

void paintDrawingOverlay(Canvas& c, const Drawings& d, std::string_view code, const DrawingView& v, int selected,
                         bool blind) {
  if (!v.usable()) return;
  // The draft shows only on the instrument it was begun on.
  const bool draft = (d.draftActive || d.draftAwaitP3) && d.draftCode == code;
  const DrawingList* list = drawingList(d, code);
  const DrawingObject* sel = list && selected >= 0 && size_t(selected) < list->size() ? &(*list)[size_t(selected)] : nullptr;
  // A hidden selection, or one hidden by the blind game, gets no handles, as in paintDrawingLayer.
  if (sel && (!sel->visible || (blind && sel->gameMark))) sel = nullptr;
  if (!draft && !sel) return;
  if (!v.clip.empty()) c.pushClip(v.clip);
  if (draft) paintDrawing(c, d.draftDrawing, v);
  if (sel) {
    const DrawingPoint points[3] = {{sel->x1, sel->p1}, {sel->x2, sel->p2}, {sel->x3, sel->p3}};
    const int n = toolPoints(sel->type);
    for (int i = 0; i < n; ++i) {
      const int x = v.xOf(points[i].x), y = v.yOf(points[i].p);
      // A square from x-3 to x+4 on each of the tool's toolPoints points.
      c.fillRect(Rect{x - 3, y - 3, x + 4, y + 4}, 0);
      c.frameRect(Rect{x - 3, y - 3, x + 4, y + 4}, kWhite, 1);
    }
  }
  if (!v.clip.empty()) c.popClip();
}

int hitTestDrawing(const std::vector<DrawingObject>& list, const DrawingView& v, int mouseX, int mouseY,
                   bool allLocked, bool blind) {
  // While all drawings are locked, nothing can be hit.
  if (allLocked || !v.usable()) return -1;
  if (!v.clip.empty() && !v.clip.contains(mouseX, mouseY)) return -1;
  const double mx = mouseX, my = mouseY;
  int best = -1;
  // Squared distances: the comparisons need no square roots.
  double bestDistance2 = kHitDistance * kHitDistance;
  DrawingGeometry g;
  // The loop stops once a distance of exactly 0 is found, since nothing later can be strictly
  // nearer.
  for (size_t i = 0; i < list.size() && bestDistance2 > 0; ++i) {
    const DrawingObject& o = list[i];
    if (!o.visible || o.locked || (blind && o.gameMark)) continue;
    drawingGeometry(o, v, g);
    // Starting from the current best means only a strictly nearer drawing replaces it, so ties
    // keep the earlier index.
    double d2 = bestDistance2;
    for (const Segment& s : g.segments) d2 = std::min(d2, segmentDistance2(s.a, s.b, mx, my));
    for (const Point& a : g.anchors) d2 = std::min(d2, (a.x - mx) * (a.x - mx) + (a.y - my) * (a.y - my));
    if (d2 < bestDistance2) best = int(i), bestDistance2 = d2;
  }
  return best;
}

int hitTestDrawing(const Drawings& d, std::string_view code, const DrawingView& v, int mouseX, int mouseY,
                   bool blind) {
  const DrawingList* list = drawingList(d, code);
  // A code with no list hits nothing.
  return list ? hitTestDrawing(*list, v, mouseX, mouseY, d.drawingsLocked, blind) : -1;
}

}  // namespace zor
