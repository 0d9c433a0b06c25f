// Wrapping a text into a box: line feeds, the width, characters wider than the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_canvas.h"
#include "ui/text_wrap.h"

namespace zor {
namespace {

TEST(TextWrap, Lines) {
  // The recording canvas measures ASCII at half the font height and other characters at its
  // height: 6 and 12 pixels in a 12-pixel font.
  RecordingCanvas c(200, 100);
  c.setFont(Font{"宋体", 12, false});
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> want;
  } cases[] = {
      {"", 100, {""}},
      {"abc\r\ndef\n", 100, {"abc", "def", ""}},
      {"abcdef", 18, {"abc", "def"}},
      {"指标参数", 30, {"指标", "参数"}},
      {"指a", 5, {"指", "a"}},  // narrower than one character: one a line, never stuck
  };
  for (const Case& k : cases) EXPECT_EQ(wrapText(c, k.text, k.width), k.want) << k.text;

  // Painted lines stop at the box's bottom.
  paintWrappedText(c, Rect{0, 0, 18, 20}, "abcdefghi", rgb(0, 0, 0));
  EXPECT_EQ(c.texts(), (std::vector<std::string>{"abc", "def"}));
}

}  // namespace
}  // namespace zor
