/*
 * Builds the default tool frame, places its close box from the client width, classifies presses
 * and paints the frame. Both the hit test and the painting get the box from toolFrameCloseBox, so
 * they agree whatever the width. The box is tested before the strip, so a box reaching below the
 * strip still closes the window.
 */
#include "ui/tool_frame.h"

#include <utility>

namespace zor {

ToolFrame toolWindowFrame(std::string title) {
  ToolFrame f;
  f.title = std::move(title);
  return f;
}

Rect toolFrameCloseBox(const ToolFrame& f, int width) {
  // With the defaults and a width of 300, the box runs from x 278 to 296 and from y 2 to 20.
  return Rect{width - f.closeLeft, f.closeTop, width - f.closeRight, f.closeBottom};
}

ToolFrameHit toolFrameHit(const ToolFrame& f, int width, int x, int y) {
  // The box's right and bottom edges are drawn, so they belong to it.
  Rect box = toolFrameCloseBox(f, width);
  if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return ToolFrameHit::Close;
  // Outside the strip, or outside the client width, a press does nothing.
  if (y < 0 || y >= f.stripHeight || x < 0 || x >= width) return ToolFrameHit::None;
  if (f.dragRight > 0 && x >= f.dragRight) return ToolFrameHit::None;
  return ToolFrameHit::Drag;
}

void paintToolFrame(const ToolFrame& f, Canvas& c) {
  int w = c.width(), h = c.height();
  c.fillRect(Rect{0, 0, w, h}, f.body);
  c.fillRect(Rect{0, 0, w, f.stripHeight}, f.strip);
  c.setFont(f.titleFont);
  c.text(f.titleAt.x, f.titleAt.y, f.title, f.titleColor);
  if (f.drawClose) {
    Rect box = toolFrameCloseBox(f, w);
    // The frame covers the box's corners inclusively, as a pen outline does.
    c.frameRect(Rect{box.left, box.top, box.right + 1, box.bottom + 1}, rgb(0, 0, 0), 1);
    Pen pen{rgb(0, 0, 0), 1, PenStyle::Solid};
    // The two diagonals are inset from the box's corners, 5 and 6 pixels across and 4 and 5 down,
    // so they form a cross inside the frame.
    c.line(Point{box.left + 5, box.top + 4}, Point{box.right - 6, box.bottom - 5}, pen);
    c.line(Point{box.right - 6, box.top + 4}, Point{box.left + 5, box.bottom - 5}, pen);
  }
  // The border is painted last, so the strip and the body never cover it.
  c.frameRect(Rect{0, 0, w, h}, f.border, 1);
}

}  // namespace zor
