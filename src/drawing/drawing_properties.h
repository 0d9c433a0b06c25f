// The choices of the drawing property window as plain data: the 16-colour palette, and how a
// drawing's fields become the window's list selections and back. The window edits a staged
// copy of the drawing; nothing reaches the list before 确定.
#pragma once

#include <array>
#include <cstdint>

#include "drawing/drawing_object.h"

namespace zor {

// The palette of the toolbar's swatches and the window's colour lists (packed colours).
extern const std::array<int32_t, 16> drawPalette;

// The palette index of a colour, -1 when it is not in the palette.
int paletteIndex(int32_t packedColor);

// The selections of the window's lists and check boxes.
struct PropertyChoices {
  int color = 0;    // palette index
  int width = 0;    // lineWidth - 1
  int style = 0;    // 0..3
  int extend = 0;   // 0..3
  int arrow = 0;    // 0..2
  int fill = 0;     // 0 no fill, 1..16 palette index + 1
  bool locked = false;
  bool visible = true;
};

// The selections a drawing opens with: its colour's palette entry (the first when its colour
// is not in the palette), its fill's entry (no fill when it has none or one outside the
// palette), and its other fields.
PropertyChoices propertyChoices(const DrawingObject& o);

// Any change of a list or check box copies all the selections into the staged drawing at
// once, so a colour outside the palette is then replaced by the colour list's entry. Out-of-
// range selections are held to their lists.
void applyPropertyChoices(DrawingObject& staged, const PropertyChoices& c);

}  // namespace zor
