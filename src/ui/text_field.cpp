#include "ui/text_field.h"

#include "platform/keys.h"
#include "platform/text.h"

namespace zor {

namespace {

bool takes(FieldChars chars, char32_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  const bool lower = ch >= 'a' && ch <= 'z';
  switch (chars) {
    case FieldChars::Digits: return digit;
    case FieldChars::DigitsLowercase: return digit || lower;
    case FieldChars::DigitsLetters: return digit || lower || (ch >= 'A' && ch <= 'Z');
    case FieldChars::Decimal: return digit || ch == '.';
    case FieldChars::Printable: return ch >= 32 && ch != 127 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
  }
  return false;
}

size_t charCount(std::string_view s) {
  size_t n = 0;
  char32_t cp;
  for (size_t i = 0; i < s.size(); i += decodeUtf8(s, i, cp)) ++n;
  return n;
}

// True when `text` with `add` appended stays within the rule's limits.
bool fits(const FieldRule& rule, const std::string& text, const std::string& add) {
  if (rule.maxBytes > 0 && text.size() + add.size() > rule.maxBytes) return false;
  if (rule.maxChars > 0 && charCount(text) + 1 > rule.maxChars) return false;
  return true;
}

}  // namespace

void paintTextField(Canvas& c, const TextFieldStyle& s, const TextFieldView& f, std::vector<HitArea>& areas) {
  if (s.font) c.setFont(*s.font);
  c.fillRect(f.rect, f.focused ? s.focusedFill : s.fill);
  c.frameRect(f.rect, s.frame, 1);
  // Everything inside stays within the frame. A text wider than the room shows its end, where
  // typing goes, as an edit control scrolled to its caret does; a focused field keeps two
  // pixels for the caret so the text does not move as it blinks.
  const Rect inner{f.rect.left + 1, f.rect.top + 1, f.rect.right - 1, f.rect.bottom - 1};
  int x = f.rect.left + s.textLeft;
  const int y = f.rect.top + s.textTop;
  const int width = f.text.empty() ? 0 : int(c.textSize(f.text).cx);
  const int room = inner.right - (f.focused ? 2 : 0);
  if (x + width > room) x = room - width;
  c.pushClip(inner);
  if (!f.text.empty())
    c.text(x, y, f.text, s.text);
  else if (f.focused && !s.emptyFocusedMark.empty())
    c.text(x, y, s.emptyFocusedMark, s.text);
  else if (!f.focused && !f.placeholder.empty())
    c.text(x, y, f.placeholder, s.placeholder);
  if (f.focused && f.blink && (s.caretWhenEmpty || !f.text.empty())) {
    const int cx = x + width + 1;
    c.fillRect(Rect{cx, f.rect.top + s.caretInset, cx + 1, f.rect.bottom - s.caretInset}, s.text);
  }
  c.popClip();
  if (!f.ref.empty()) areas.push_back(HitArea::of(f.rect, f.ref.kind, f.ref.index));
}

bool fieldTypeChar(std::string& text, const FieldRule& rule, char32_t ch, bool* replaceNext) {
  if (!takes(rule.chars, ch)) return false;
  std::string add;
  appendUtf8(add, ch);
  if (replaceNext && *replaceNext) {
    *replaceNext = false;
    text.clear();
  }
  if (!fits(rule, text, add)) {
    // A full field either refuses the character or starts over with it.
    if (!rule.fullStartsOver || !fits(rule, std::string(), add)) return false;
    text.clear();
  }
  text += add;
  return true;
}

FieldKey fieldKeyDown(std::string& text, int key, bool* replaceNext) {
  switch (key) {
    case KeyBackspace: {
      if (replaceNext) *replaceNext = false;
      // The last whole character: its continuation bytes and the lead byte before them; stray
      // continuation bytes without a lead go alone.
      const size_t end = text.size();
      size_t n = end;
      while (n > 0 && (uint8_t(text[n - 1]) & 0xC0) == 0x80) --n;
      if (n > 0 && (n == end || uint8_t(text[n - 1]) >= 0xC0)) --n;
      text.resize(n);
      return FieldKey::Edited;
    }
    case KeyEnter: return FieldKey::Enter;
    case KeyEscape: return FieldKey::Escape;
    default: return FieldKey::None;
  }
}

}  // namespace zor
