// One drawing on the K-line price panel and the small facts every part of the drawing layer
// shares: how colours are packed, the limits of the fields, the run-time mark of a blind game.
//
// Coordinates are series space, not window space: `x` is a real position on the bars of the
// display series (bar i covers [i, i + 1), its centre is i + 0.5) and `p` a price in yuan. A
// drawing therefore stays on its bars whatever the zoom, scroll or period.
#pragma once

#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace zor {

// Colours of drawings are packed as red + 256 green + 65536 blue (the byte order of a Windows
// COLORREF), which is how the drawings files store them; the canvas takes 0xRRGGBB.
constexpr int32_t packedRgb(int r, int g, int b) { return int32_t((r & 255) | (g & 255) << 8 | (b & 255) << 16); }
constexpr Color canvasColor(int32_t packed) {
  return rgb(packed & 255, (packed >> 8) & 255, (packed >> 16) & 255);
}

constexpr int kToolCount = 64;            // tool ids 1..64
constexpr size_t kDrawingTextMax = 63;    // bytes of `text`
constexpr int32_t kDrawingYellow = packedRgb(255, 255, 0);
constexpr int kMaxDrawingWidth = 3;       // pixels
constexpr int kMaxDrawingCount = 64;      // `count` above this would only cost time

enum DrawingLineStyle : int32_t { LineSolid = 0, LineDashed = 1, LineDotted = 2, LineDashDot = 3 };
enum DrawingExtend : int32_t { ExtendNone = 0, ExtendPoint1 = 1, ExtendPoint2 = 2, ExtendBoth = 3 };
enum DrawingArrow : int32_t { ArrowNone = 0, ArrowAtPoint1 = 1, ArrowAtPoint2 = 2 };

struct DrawingObject {
  int32_t type = 0;  // tool id 1..64; 0 is an empty object, never painted
  double x1 = 0, p1 = 0;
  double x2 = 0, p2 = 0;
  double x3 = 0, p3 = 0;  // three-point tools only
  int32_t color = kDrawingYellow;  // packed
  std::string text;                // UTF-8, at most kDrawingTextMax bytes, no CR, LF or NUL
  int32_t lineWidth = 1;
  int32_t lineStyle = LineSolid;   // any other value draws solid
  int32_t extendMode = ExtendNone;
  int32_t arrowMode = ArrowNone;
  int32_t fillColor = -1;          // packed; -1 no fill
  bool locked = false;             // cannot be selected with the mouse
  bool visible = true;
  int32_t count = 0;               // below the tool's minimum: the tool's default
  double ratio = 0;                // 0: the tool's default
  // Run-time only, never stored: the drawing existed when a blind game on its instrument
  // started, so it must not show (it could give the instrument or its dates away) while the
  // game stays blind. Copies on the undo stack keep it.
  bool gameMark = false;

  friend bool operator==(const DrawingObject&, const DrawingObject&) = default;
};

// A point of a drawing: series position and price.
struct DrawingPoint {
  double x = 0, p = 0;
  friend bool operator==(const DrawingPoint&, const DrawingPoint&) = default;
};

// True when every real field is finite: only such drawings are placed, kept and written.
bool drawingIsFinite(const DrawingObject& o);

// The text as a drawing may hold it: cut at the first CR, LF or NUL (they would break the
// file's lines), then to kDrawingTextMax bytes at a character boundary.
std::string drawingText(std::string_view s);

}  // namespace zor
