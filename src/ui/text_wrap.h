// Text painted into a box: broken at line feeds and wherever the next character would pass
// the box's width, then drawn line by line from the top and clipped to the box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace zor {

// The lines `text` takes in a box `width` pixels wide in the canvas's current font. A line
// breaks after a line feed ("\r\n" counts as one) and before the character that would pass the
// width; each line holds at least one character, so a box narrower than one never loops.
std::vector<std::string> wrapText(Canvas& c, std::string_view text, int width);

// Draws the lines of `text` in `box`, top-aligned, one font height apart, clipped to the box.
void paintWrappedText(Canvas& c, const Rect& box, std::string_view text, Color color);

}  // namespace zor
