// The owner-drawn menu entries: their sizes, the text and its hint split at the tab, the tones,
// and the selected look.
#include <gtest/gtest.h>

#include "recording_canvas.h"
#include "ui/owner_menu.h"

namespace zor {
namespace {

// An entry with text and an empty MenuEntry, which this test treats as a separator, both come out
// 189 pixels wide; only the heights differ, 20 against 4, so the width does not follow the length
// of the text.
TEST(OwnerMenu, SizesOfEntriesAndSeparators) {
  Size entry = ownerMenuItemSize(MenuEntry{"闪电买入(1)\t21", 7000}), separator = ownerMenuItemSize(MenuEntry{});
  EXPECT_EQ(entry.cx, 189);
  EXPECT_EQ(entry.cy, 20);
  EXPECT_EQ(separator.cx, 189);
  EXPECT_EQ(separator.cy, 4);
}

TEST(OwnerMenu, TextHintAndTone) {
  // This canvas only supplies the system colours the cases compare against; each case paints on a
  // fresh canvas of the same 189 by 20 size.
  RecordingCanvas normal(189, 20);
  Color menuText = normal.systemColor(SysColor::MenuText);
  Color highlightText = normal.systemColor(SysColor::HighlightText);
  struct Case {
    MenuEntry entry;
    bool selected;
    const char* label;
    const char* hint;  // nullptr: none drawn
    Color color;
  } cases[] = {
      {{"闪电买入(1)\t21", 7000, false, true, true, MenuTone::Red}, false, "闪电买入(1)", "21", rgb(220, 0, 0)},
      {{"闪电卖出(2)\t23", 7001, false, true, true, MenuTone::Green}, false, "闪电卖出(2)", "23", rgb(0, 160, 0)},
      {{"分时主图指标(指标库)…", 9201, false, true, true}, false, "分时主图指标(指标库)…", nullptr, menuText},
      {{"闪电买入(1)\t21", 7000, false, true, true, MenuTone::Red}, true, "闪电买入(1)", "21", highlightText},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas(189, 20);
    paintOwnerMenuItem(c.entry, OwnerMenuItemState{c.selected, false}, canvas);
    const Primitive* label = canvas.findText(c.label);
    ASSERT_NE(label, nullptr) << c.label;
    EXPECT_EQ(label->color, c.color) << c.label;
    // The label must lack the right-align bit and the hint must carry it, so the text before the
    // tab is placed from the left and the part after it against the right edge.
    EXPECT_EQ(label->align & AlignRight, 0u) << c.label;
    EXPECT_EQ(label->font, (Font{"宋体", 12, false}));
    if (c.hint) {
      const Primitive* hint = canvas.findText(c.hint);
      ASSERT_NE(hint, nullptr) << c.label;
      EXPECT_EQ(hint->align & AlignRight, unsigned(AlignRight)) << c.label;
      EXPECT_EQ(hint->color, c.color);
    } else {
      // With no tab in the entry, the whole text is the label and it is the only text drawn.
      EXPECT_EQ(canvas.texts().size(), 1u) << c.label;
    }
    // The background, the edge strip and the icon column come first.
    const auto& p = canvas.primitives();
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0].color, rgb(239, 239, 239));
    EXPECT_EQ(p[1].rect, (Rect{0, 0, 2, 20}));
    EXPECT_EQ(p[2].rect, (Rect{2, 0, 22, 20}));
    EXPECT_EQ(p[2].color, rgb(204, 204, 204));
    // A FillRect in the system highlight colour stands for the selected look; only the fourth
    // case, which is selected, expects one, and its texts switch from the red tone to
    // HighlightText.
    bool highlighted = false;
    for (const Primitive& q : p)
      highlighted |= q.kind == Primitive::FillRect && q.color == canvas.systemColor(SysColor::Highlight);
    EXPECT_EQ(highlighted, c.selected) << c.label;
  }
}

}  // namespace
}  // namespace zor
