// A painted one-line text field: its look (frame, fill while focused, placeholder, caret on the
// blink flag) and its editing (which characters it takes, its limits, Backspace, Enter, Esc).
// The text itself lives with its owner; the field only paints it and edits it in place. Which
// field has the keys is the owner's one focus.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/hit_area.h"

namespace zor {

// How a field looks. Texts are drawn in the canvas's current font unless `font` is given.
struct TextFieldStyle {
  Color fill = rgb(255, 255, 255);
  Color focusedFill = rgb(255, 255, 255);
  Color frame = rgb(166, 166, 166);
  Color text = rgb(0, 0, 0);
  Color placeholder = rgb(128, 128, 128);
  // Shown in place of an empty text while focused ("|"); empty: nothing.
  std::string_view emptyFocusedMark;
  bool caretWhenEmpty = true;  // the caret blinks in an empty focused field too
  int textLeft = 4;   // the text's left, from the field's left
  int textTop = 5;    // the text's top, from the field's top
  int caretInset = 4; // the caret runs from this far below the top to this far above the bottom
  const Font* font = nullptr;
};

// One field as it is to be painted.
struct TextFieldView {
  Rect rect;
  std::string_view text;         // as shown (a masked text where the owner hides it)
  std::string_view placeholder;  // shown while empty and not focused; empty: nothing
  bool focused = false;
  bool blink = false;            // the caret's phase
  HitRef ref;                    // the field's hit area; an empty ref registers none
};

// Paints the field and registers its area.
void paintTextField(Canvas& c, const TextFieldStyle& s, const TextFieldView& f, std::vector<HitArea>& areas);

// The characters a field takes.
enum class FieldChars : unsigned char {
  Digits,           // 0-9
  DigitsLowercase,  // 0-9, a-z: codes as typed into the bars
  DigitsLetters,    // 0-9, a-z, A-Z
  Decimal,          // 0-9 and '.'
  Printable,        // any character from the blank on, except DEL; kept as UTF-8
};

// What a field takes and how much of it.
struct FieldRule {
  FieldChars chars = FieldChars::Printable;
  size_t maxChars = 0;  // characters; 0: no limit
  size_t maxBytes = 0;  // bytes of the UTF-8 text; 0: no limit
  // A character typed into a full field starts a new text with it (a date typed again).
  bool fullStartsOver = false;
};

// A date typed as yyyymmdd: eight digits, a digit typed into a full date starts a new one.
constexpr FieldRule kDateFieldRule{FieldChars::Digits, 8, 0, true};

// Offers a typed character to `text`. A character the field does not take, or one that would
// pass a limit, changes nothing; true when the text changed. With `replaceNext` set the
// character replaces the whole text (a text shown selected) and clears the flag.
bool fieldTypeChar(std::string& text, const FieldRule& rule, char32_t ch, bool* replaceNext = nullptr);

// What a key did to a focused field.
enum class FieldKey {
  None,       // not one of the field's keys: the owner decides
  Edited,     // Backspace: the last character removed (nothing when empty)
  Enter,      // for the owner to confirm
  Escape,     // for the owner to leave the field
};

// The field's own keys (codes of platform/keys.h). Backspace also clears `replaceNext`.
FieldKey fieldKeyDown(std::string& text, int key, bool* replaceNext = nullptr);

}  // namespace zor
