// The text field: what each rule takes and how it keeps its limits, the field's own keys, and
// the two looks the bars give it (placeholder, the mark of an empty focused field, the fill
// while focused, the caret on the blink).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "recording_canvas.h"
#include "ui/text_field.h"

namespace zor {
namespace {

// code takes digits and lower-case letters up to nine characters; name takes printable characters
// up to four characters and seven bytes. "中文" is six UTF-8 bytes, so 'a' makes seven, 'b' would
// make eight and 字 would make nine, both past the byte limit.
TEST(TextFieldTyping, RulesAndLimits) {
  const FieldRule code{FieldChars::DigitsLowercase, 9, 0, false};
  const FieldRule name{FieldChars::Printable, 4, 7, false};
  struct Case {
    const char* what;
    FieldRule rule;
    std::string start;
    std::u32string typed;
    std::string want;
  } cases[] = {
      {"a code takes digits and lower-case letters", code, "", U"6A0b!0 0", "60b00"},
      {"a code stops at nine characters", code, "60000000", U"123", "600000001"},
      {"a date takes digits only", kDateFieldRule, "", U"2024-01x05", "20240105"},
      {"a digit typed into a full date starts a new one", kDateFieldRule, "20240105", U"9", "9"},
      {"a letter leaves a full date as it is", kDateFieldRule, "20240105", U"a", "20240105"},
      {"digits and letters of both cases", FieldRule{FieldChars::DigitsLetters, 9}, "", U"Sh6-0", "Sh60"},
      {"a price takes digits and the point", FieldRule{FieldChars::Decimal, 12}, "", U"10.5元0", "10.50"},
      {"digits only, without limit", FieldRule{FieldChars::Digits}, "", U"12a34", "1234"},
      {"the byte limit stops a fourth character", name, "中文", U"ab", "中文a"},
      {"a character that would pass the byte limit is refused", name, "中文", U"字", "中文"},
      {"the character limit", FieldRule{FieldChars::Printable, 4}, "", U"ab中de", "ab中d"},
      {"control characters and DEL are not printable", name, "", std::u32string{0x07, U'a', 0x7F}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.start;
    // Each character is applied in turn and refusals are ignored, so a refused character does not
    // stop later ones, as "6A0b!0 0" giving "60b00" shows.
    for (char32_t ch : c.typed) fieldTypeChar(text, c.rule, ch);
    EXPECT_EQ(text, c.want);
  }
  // fieldTypeChar reports whether the character was taken; a refusal leaves the text unchanged.
  std::string text = "12";
  EXPECT_TRUE(fieldTypeChar(text, kDateFieldRule, U'3'));
  EXPECT_FALSE(fieldTypeChar(text, kDateFieldRule, U'x')) << "a refused character changes nothing";
  EXPECT_EQ(text, "123");
}

TEST(TextFieldTyping, ASelectedTextIsReplacedByTheNextCharacterItTakes) {
  // With a replace flag passed in and set, the first character the rule takes clears the text
  // before it is added and clears the flag. A refused one touches neither, so 'x', then '5' and
  // '0', turn "300" into "50".
  const FieldRule qty{FieldChars::Digits, 12, 0, true};
  std::string text = "300";
  bool replace = true;
  fieldTypeChar(text, qty, U'x', &replace);
  EXPECT_EQ(text, "300");
  EXPECT_TRUE(replace) << "a refused character keeps the selection";
  fieldTypeChar(text, qty, U'5', &replace);
  fieldTypeChar(text, qty, U'0', &replace);
  EXPECT_EQ(text, "50");
  EXPECT_FALSE(replace);
  replace = true;
  // Backspace also clears the flag and edits instead of replacing, leaving "5" from "50".
  EXPECT_EQ(fieldKeyDown(text, KeyBackspace, &replace), FieldKey::Edited);
  EXPECT_EQ(text, "5");
  EXPECT_FALSE(replace) << "Backspace edits the text rather than replacing it";
}

// Backspace removes a whole trailing UTF-8 sequence: three bytes for 中, and trailing continuation
// bytes with no lead byte, down to "a". Enter and Escape are reported to the caller and keep the
// text; other keys give None.
TEST(TextFieldKeys, BackspaceEnterEscape) {
  struct Case {
    const char* what;
    std::string start;
    int key;
    FieldKey result;
    std::string want;
  } cases[] = {
      {"Backspace removes the last character", "6000", KeyBackspace, FieldKey::Edited, "600"},
      {"a whole UTF-8 character", "a中", KeyBackspace, FieldKey::Edited, "a"},
      {"stray continuation bytes go alone", "a\x80\x80", KeyBackspace, FieldKey::Edited, "a"},
      {"an empty text stays empty", "", KeyBackspace, FieldKey::Edited, ""},
      {"Enter is the owner's", "6000", KeyEnter, FieldKey::Enter, "6000"},
      {"Esc is the owner's", "6000", KeyEscape, FieldKey::Escape, "6000"},
      {"other keys are not the field's", "6000", KeyPageDown, FieldKey::None, "6000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.start;
    EXPECT_EQ(fieldKeyDown(text, c.key), c.result);
    EXPECT_EQ(text, c.want);
  }
}

// The two looks of the bars' fields.
TextFieldStyle toolbarLook() {
  // The toolbar look draws "|" in an empty focused field instead of a caret; the training look
  // fills the field while it is focused and draws the placeholder in its own grey.
  TextFieldStyle s;
  s.emptyFocusedMark = "|";
  s.caretWhenEmpty = false;
  return s;
}
TextFieldStyle trainingLook() {
  TextFieldStyle s;
  s.focusedFill = rgb(255, 255, 235);
  s.placeholder = rgb(150, 150, 150);
  return s;
}

// For r, text starts 4 pixels in at x 58 and at y 35, and the caret is one pixel wide, from y 34
// to 50. "600" in a 14-pixel font is 21 pixels wide, so the caret sits one pixel after it, at 80.
// The placeholder is drawn in 128 grey unless the style gives its own colour.
TEST(TextFieldPaint, FillPlaceholderMarkAndCaret) {
  const Rect r{54, 30, 134, 54};
  const TextFieldStyle toolbar = toolbarLook(), training = trainingLook();
  struct Case {
    const char* what;
    const TextFieldStyle* style;
    std::string text;
    bool focused, blink;
    Color fill;
    const char* shown;  // the one text drawn, null none
    Color shownColor;
    int caretLeft;      // -1 no caret
  } cases[] = {
      {"placeholder while empty", &toolbar, "", false, true, rgb(255, 255, 255), "输入代码", rgb(128, 128, 128), -1},
      {"a bar while empty and focused", &toolbar, "", true, true, rgb(255, 255, 255), "|", 0, -1},
      {"the caret after the text", &toolbar, "600", true, true, rgb(255, 255, 255), "600", 0, 58 + 21 + 1},
      {"no caret off the blink", &toolbar, "600", true, false, rgb(255, 255, 255), "600", 0, -1},
      {"no caret unfocused", &toolbar, "600", false, true, rgb(255, 255, 255), "600", 0, -1},
      {"training: placeholder while empty", &training, "", false, false, rgb(255, 255, 255), "输入代码",
       rgb(150, 150, 150), -1},
      {"training: empty and focused shows the caret alone", &training, "", true, true, rgb(255, 255, 235), nullptr,
       0, 58 + 1},
      {"training: the fill while focused", &training, "60", true, false, rgb(255, 255, 235), "60", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCanvas canvas(400, 100);
    canvas.setFont(Font{"Microsoft YaHei UI", 14, false});
    std::vector<HitArea> areas;
    paintTextField(canvas, *c.style, TextFieldView{r, c.text, "输入代码", c.focused, c.blink, {HitKind::ReplayCodeField, 3}},
                   areas);
    const std::vector<Primitive>& p = canvas.primitives();
    ASSERT_GE(p.size(), 2u);
    // In every case the fill and then the frame, in 166 grey, are the first two primitives.
    EXPECT_EQ(p[0].kind, Primitive::FillRect);
    EXPECT_EQ(p[0].rect, r);
    EXPECT_EQ(p[0].color, c.fill);
    EXPECT_EQ(p[1].kind, Primitive::FrameRect);
    EXPECT_EQ(p[1].color, rgb(166, 166, 166));
    std::vector<std::string> texts = canvas.texts();
    ASSERT_EQ(texts.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      const Primitive* t = canvas.findText(c.shown);
      EXPECT_EQ(t->rect.left, 58);
      EXPECT_EQ(t->rect.top, 35);
      EXPECT_EQ(t->color, c.shownColor);
    }
    const Primitive* caret = nullptr;
    for (const Primitive& q : p)
      if (q.kind == Primitive::FillRect && q.rect.width() == 1) caret = &q;
    if (c.caretLeft < 0) {
      EXPECT_EQ(caret, nullptr);
    } else {
      ASSERT_NE(caret, nullptr);
      EXPECT_EQ(caret->rect, (Rect{c.caretLeft, 34, c.caretLeft + 1, 50}));
    }
    // The field's rectangle becomes its single hit area, with the kind and index passed in the
    // view.
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].kind, HitKind::ReplayCodeField);
    EXPECT_EQ(areas[0].index, 3);
    EXPECT_EQ((Rect{areas[0].left, areas[0].top, areas[0].right, areas[0].bottom}), r);
  }
}

// A text wider than its field (a 9-character code in a box sized for six digits) stays inside
// the frame and shows its end, where the next character goes; a text that fits starts at the
// field's left margin as before.
TEST(TextFieldPaint, WideTextShowsItsEndInsideTheFrame) {
  // In SimSun 14 an ASCII character is 7 pixels wide. "6005" is 28 pixels and fits from the margin
  // at 284. "600570" is 42 pixels, and 284 + 42 = 326 passes the inner right of 323, so the text
  // is right-aligned to end at 323, or at 321 when focused, which leaves two pixels for a caret at
  // 322. Nine characters, 63 pixels, start left of the clip, which hides their start.
  const Rect r{280, 30, 324, 50};  // the order form's code box; inside: 281..322
  struct Case {
    const char* what;
    std::string text;
    bool focused;
    int textLeft;   // where the text is drawn
    int caretLeft;  // -1 no caret
  } cases[] = {
      {"fits: at the margin", "6005", false, 284, -1},
      {"fits when focused: at the margin, caret after", "6005", true, 284, 284 + 28 + 1},
      {"one pixel too wide: ends at the frame", "600570", false, 323 - 42, -1},
      {"focused: two pixels kept for the caret", "600570", true, 321 - 42, 322},
      {"nine characters focused: the end shown", "SH6005701", true, 321 - 63, 322},
      {"nine characters unfocused: the end shown", "SH6005701", false, 323 - 63, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCanvas canvas(400, 100);
    canvas.setFont(Font{"SimSun", 14, false});  // ASCII 7 pixels wide
    std::vector<HitArea> areas;
    paintTextField(canvas, TextFieldStyle{}, TextFieldView{r, c.text, "", c.focused, true, {}}, areas);
    const Primitive* t = canvas.findText(c.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect.left, c.textLeft);
    // Text and caret are both clipped to the inside of the frame, one pixel in on every side.
    EXPECT_EQ(t->clip, (Rect{281, 31, 323, 49}));
    const Primitive* caret = nullptr;
    for (const Primitive& q : canvas.primitives())
      if (q.kind == Primitive::FillRect && q.rect.width() == 1) caret = &q;
    if (c.caretLeft < 0) {
      EXPECT_EQ(caret, nullptr);
    } else {
      ASSERT_NE(caret, nullptr);
      EXPECT_EQ(caret->rect.left, c.caretLeft);
      EXPECT_LE(caret->rect.right, 323) << "the caret inside the frame";
      EXPECT_EQ(caret->clip, (Rect{281, 31, 323, 49}));
    }
    // A default hit target in the view adds no area.
    EXPECT_TRUE(areas.empty());
  }
}

}  // namespace
}  // namespace zor
