// Painting drawings on a canvas and finding the drawing under the mouse, both from the tool
// geometry of drawing_geometry.h.
#pragma once

#include <string_view>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawings.h"
#include "platform/canvas.h"

namespace zor {

// The font of the drawings' texts, labels and price tags.
Font drawingFont();

// The colour a drawing's lines are painted in (packed): its own, except that the up and down
// arrows are always red and green.
int32_t drawingLineColor(const DrawingObject& o);

// Memory one paint reuses from drawing to drawing.
struct DrawingScratch {
  DrawingGeometry geometry;
  std::vector<Point> path;
};

// One drawing: its fill (the first 16 polygon points, no outline of its own), its segments in
// its width and dash style (joined segments as one polyline, so dashes run on round a curve),
// then the marks of its tool (text, number, arrow icon, price tag), an arrow head, level
// labels and the "0" of the time tools.
void paintDrawing(Canvas& c, const DrawingObject& o, const DrawingView& v, DrawingScratch& scratch);
void paintDrawing(Canvas& c, const DrawingObject& o, const DrawingView& v);

// The drawing layer of a K-line paint: every visible drawing of `list` in list order, clipped
// to v.clip. While a blind game runs (`blind`) the drawings marked at its start stay hidden.
void paintDrawingLayer(Canvas& c, const std::vector<DrawingObject>& list, const DrawingView& v, bool blind);

// What moves with the mouse, painted over the chart with the crosshair: the drawing being
// placed (while point 2 follows the mouse or point 3 is awaited), and small square handles on
// the points of drawing `selected` of `code`'s list (none for -1).
void paintDrawingOverlay(Canvas& c, const Drawings& d, std::string_view code, const DrawingView& v, int selected,
                         bool blind);

// A filled arrow head with its tip at `tip`, pointing away from `tail`: the base centre 9
// pixels back along the line, the base corners 3.5 pixels to either side. Nothing when the
// points are less than 10^-6 pixels apart.
void drawArrowHead(Canvas& c, double tipX, double tipY, double tailX, double tailY, Color color);

// The drawing under the mouse: the index in `list` of the drawing whose segments or anchor
// points come nearest, if nearer than 8 pixels (the earlier drawing on a tie), else -1. Only
// visible, unlocked drawings count, and none while `allLocked`; the marked ones not while
// `blind`. Nothing is hit outside v.clip or when the view has no room for bars.
int hitTestDrawing(const std::vector<DrawingObject>& list, const DrawingView& v, int mouseX, int mouseY,
                   bool allLocked, bool blind);
// The same on `code`'s list with the toolbar's lock.
int hitTestDrawing(const Drawings& d, std::string_view code, const DrawingView& v, int mouseX, int mouseY,
                   bool blind);

constexpr double kHitDistance = 8;  // pixels

}  // namespace zor
