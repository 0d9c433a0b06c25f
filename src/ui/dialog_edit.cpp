/*
 * Keeps an edit field's UTF-8 text, its selection and a one-step undo, and converts positions
 * between UTF-8 bytes and UTF-16 units. replaceSelection and undoEdit change the field and append
 * EditOps for the open window to replay. replaysOnto tells whether replaying those ops on the
 * shown field reaches the wanted text. readBackEdit takes a new text in and records an undo
 * spanning the bytes that differ. withCrLf and withoutCr convert between "\n" and "\r\n" line
 * ends.
 */
#include "ui/dialog_edit.h"

#include <algorithm>
#include <utility>

namespace zor {

namespace {

// Continuation bytes have the form 10xxxxxx.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `i` held within the text and moved back to the start of its character.
size_t charStart(std::string_view s, size_t i) {
  i = std::min(i, s.size());
  while (i > 0 && i < s.size() && continuation(s[i])) --i;
  return i;
}

// Where `a` and `b` differ: the same first `prefix` and last `suffix` bytes, both on
// character boundaries.
void differing(std::string_view a, std::string_view b, size_t& prefix, size_t& suffix) {
  size_t n = std::min(a.size(), b.size());
  prefix = 0;
  while (prefix < n && a[prefix] == b[prefix]) ++prefix;
  // Moving back keeps a shared lead byte out of the prefix. Example: "é" (C3 A9) against "è" (C3
  // A8) gives a prefix of 1, which becomes 0.
  prefix = charStart(a, prefix);
  // The suffix is counted only within n - prefix bytes, so prefix and suffix never overlap in the
  // shorter string.
  suffix = 0;
  while (suffix < n - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
  // The suffix starts where a character starts.
  while (suffix > 0 && continuation(a[a.size() - suffix])) --suffix;
}

bool highSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool lowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The UTF-8 bytes of the control's unit at `i`, and how many units it takes.
size_t unitBytes(std::u16string_view s, size_t i, bool crlf, size_t& units) {
  char16_t c = s[i];
  units = 1;
  // The "\r" of a "\r\n" pair counts 0 bytes, so the pair maps to the one "\n" byte of the field's
  // text.
  if (crlf && c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') return 0;  // the "\n" counts
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (highSurrogate(c) && i + 1 < s.size() && lowSurrogate(s[i + 1])) {
    units = 2;
    return 4;
  }
  return 3;  // a lone surrogate reads as U+FFFD
}

}  // namespace

TextSelection selection(const DialogField& f) {
  // Both ends are clamped, moved to character starts and ordered, so a selection {5,2} reads as
  // {2,5}.
  size_t a = charStart(f.text, f.sel.start), b = charStart(f.text, f.sel.end);
  return TextSelection{std::min(a, b), std::max(a, b)};
}

std::string selectedText(const DialogField& f) {
  TextSelection s = selection(f);
  return f.text.substr(s.start, s.end - s.start);
}

void setSelection(DialogField& f, size_t start, size_t end) {
  f.sel = TextSelection{start, end};
  f.sel = selection(f);
}

void replaceSelection(DialogField& f, std::string_view text) {
  TextSelection s = selection(f);
  // Only one level of undo: the text and selection before this change.
  f.undo = EditUndo{true, f.text, s};
  f.text = f.text.substr(0, s.start) + std::string(text) + f.text.substr(s.end);
  size_t caret = s.start + text.size();
  f.sel = TextSelection{caret, caret};
  // The range is in the text before the change, as the replay on the control expects.
  f.editOps.push_back(EditOp{EditOp::Replace, s, std::string(text)});
}

bool undoEdit(DialogField& f) {
  if (!f.undo.can) return false;
  std::string now = std::move(f.text);
  f.text = std::move(f.undo.text);
  f.sel = f.undo.sel;
  // Undoing again restores what is taken back now, with the text it had put in selected.
  size_t prefix = 0, suffix = 0;
  // Example: "abc" with "b" replaced by "XY" gives "aXYc". Undoing gives prefix 1 and suffix 1, so
  // the next undo selects {1,3}, the "XY" it puts back.
  differing(now, f.text, prefix, suffix);
  f.undo = EditUndo{true, now, TextSelection{prefix, now.size() - suffix}};
  f.editOps.push_back(EditOp{EditOp::Undo, {}, {}});
  return true;
}

void scrollToSelection(DialogField& f) { f.editOps.push_back(EditOp{EditOp::ScrollToCaret, {}, {}}); }

bool replaysOnto(const DialogField& shown, const DialogField& want) {
  // Works on a copy, so the shown field stays unchanged. ScrollToCaret ops are skipped, and only
  // the texts are compared.
  DialogField copy = shown;
  for (const EditOp& op : want.editOps) {
    if (op.kind == EditOp::Replace) {
      copy.sel = op.range;
      replaceSelection(copy, op.text);
    } else if (op.kind == EditOp::Undo) {
      undoEdit(copy);
    }
  }
  return copy.text == want.text;
}

void readBackEdit(DialogField& f, std::string text, TextSelection sel) {
  if (text != f.text) {
    size_t prefix = 0, suffix = 0;
    differing(f.text, text, prefix, suffix);
    // Example: "abc" read back as "abXc" gives prefix 2 and suffix 1, so the undo restores "abc"
    // with the caret at 2.
    f.undo = EditUndo{true, f.text, TextSelection{prefix, f.text.size() - suffix}};
    f.text = std::move(text);
  }
  f.sel = sel;
  // The selection is normalised even when the text did not change.
  f.sel = selection(f);
}

size_t utf8OffsetOfUtf16(std::u16string_view control, size_t pos, bool crlf) {
  size_t bytes = 0;
  pos = std::min(pos, control.size());
  // A position inside a surrogate pair counts the whole pair. Example: u"a\r\nb" with crlf and pos
  // 3 gives 2 bytes.
  for (size_t i = 0, units = 1; i < pos; i += units) bytes += unitBytes(control, i, crlf, units);
  return bytes;
}

size_t utf16OffsetOfUtf8(std::u16string_view control, size_t offset, bool crlf) {
  size_t bytes = 0, i = 0;
  // An offset inside a multi-byte character rounds up to the unit after that character.
  while (i < control.size() && bytes < offset) {
    size_t units = 1;
    bytes += unitBytes(control, i, crlf, units);
    i += units;
  }
  return i;
}

std::string withCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\n" already preceded by "\r" is left as it is.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string withoutCr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace zor
