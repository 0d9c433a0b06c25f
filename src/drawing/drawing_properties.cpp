/*
 * Converts between a drawing's packed fields and the property window's selections. propertyChoices
 * turns a drawing into list indexes and falls back to the first entry or to defaults for values
 * out of range. applyPropertyChoices writes every selection back, each held to its list.
 */
#include "drawing/drawing_properties.h"

#include <algorithm>

namespace zor {

const std::array<int32_t, 16> drawPalette = {
    packedRgb(255, 255, 255), packedRgb(255, 255, 0), packedRgb(0, 255, 0),     packedRgb(0, 255, 255),
    packedRgb(255, 0, 255),   packedRgb(255, 0, 0),   packedRgb(0, 0, 255),     packedRgb(255, 128, 0),
    packedRgb(128, 255, 0),   packedRgb(0, 128, 255), packedRgb(128, 0, 255),   packedRgb(128, 128, 128),
    packedRgb(192, 192, 192), packedRgb(64, 64, 64),  packedRgb(0, 128, 0),     packedRgb(128, 64, 0),
};

// A linear search; the 16 entries are distinct, so the match is unique.
int paletteIndex(int32_t packedColor) {
  for (size_t i = 0; i < drawPalette.size(); ++i)
    if (drawPalette[i] == packedColor) return int(i);
  return -1;
}

PropertyChoices propertyChoices(const DrawingObject& o) {
  PropertyChoices c;
  // A colour outside the palette gives -1, which max turns into entry 0.
  c.color = std::max(0, paletteIndex(o.color));
  // Width 1 becomes selection 0; widths above kMaxDrawingWidth show as the last entry.
  c.width = std::clamp(o.lineWidth, 1, kMaxDrawingWidth) - 1;
  c.style = o.lineStyle >= LineSolid && o.lineStyle <= LineDashDot ? o.lineStyle : LineSolid;
  c.extend = o.extendMode >= ExtendNone && o.extendMode <= ExtendBoth ? o.extendMode : ExtendNone;
  c.arrow = o.arrowMode >= ArrowNone && o.arrowMode <= ArrowAtPoint2 ? o.arrowMode : ArrowNone;
  // A fill outside the palette gives -1 + 1 = 0, the no-fill entry.
  c.fill = o.fillColor < 0 ? 0 : paletteIndex(o.fillColor) + 1;
  c.locked = o.locked;
  c.visible = o.visible;
  return c;
}

void applyPropertyChoices(DrawingObject& staged, const PropertyChoices& c) {
  const int last = int(drawPalette.size()) - 1;
  staged.color = drawPalette[size_t(std::clamp(c.color, 0, last))];
  // Selection 0 becomes width 1.
  staged.lineWidth = std::clamp(c.width, 0, kMaxDrawingWidth - 1) + 1;
  staged.lineStyle = std::clamp(c.style, 0, int(LineDashDot));
  staged.extendMode = std::clamp(c.extend, 0, int(ExtendBoth));
  staged.arrowMode = std::clamp(c.arrow, 0, int(ArrowAtPoint2));
  // Selection 1 gives palette entry 0; selections past 16 take the last entry.
  staged.fillColor = c.fill <= 0 ? -1 : drawPalette[size_t(std::min(c.fill - 1, last))];
  staged.locked = c.locked;
  staged.visible = c.visible;
}

}  // namespace zor
