/*
 * Breaks a text into lines by measuring each UTF-8 character in the canvas's current font and
 * adding the widths, then paints those lines top-down inside a clip; paintWrappedText wraps at the
 * box's width, so the font set on the canvas must already be the one to draw with.
 */
#include "ui/text_wrap.h"

#include <algorithm>

#include "platform/text.h"

namespace zor {

std::vector<std::string> wrapText(Canvas& c, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  int lineWidth = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t n = decodeUtf8(text, i, cp);
    // A decode that reports zero bytes still advances by one, so the loop always moves on.
    if (n == 0) n = 1;
    std::string_view ch = text.substr(i, n);
    i += n;
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      continue;
    }
    // Characters are measured one by one: a line's width is their sum.
    int w = c.textSize(ch).cx;
    // With a width of 10 and a character 14 wide, an empty line still takes it, so every line
    // holds at least one character.
    if (!line.empty() && lineWidth + w > width) {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
    }
    line += ch;
    lineWidth += w;
  }
  // The last line is pushed even when empty: an empty text gives one empty line, and a text ending
  // in a line feed gives a trailing empty one.
  lines.push_back(std::move(line));
  return lines;
}

void paintWrappedText(Canvas& c, const Rect& box, std::string_view text, Color color) {
  // The line height comes from measuring one wide glyph, and is at least 1 so y always advances.
  int lineHeight = std::max(1, c.textSize("国").cy);
  c.pushClip(box);
  int y = box.top;
  for (const std::string& line : wrapText(c, text, box.width())) {
    if (y >= box.bottom) break;
    if (!line.empty()) c.text(box.left, y, line, color);
    y += lineHeight;
  }
  c.popClip();
}

}  // namespace zor
