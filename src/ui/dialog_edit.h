// The caret, selection and undo of an edit field (Edit, MultiEdit) as a dialog sees them.
// Offsets are UTF-8 bytes into the field's text. While the window is open each change here is
// also recorded in `editOps`, which the platform replays on its control, so that the control's
// own undo takes a replacement back in one step; natively the undo is modelled on the
// platform's edit: one level, and undoing twice restores the change.
#pragma once

#include <string>
#include <string_view>

#include "ui/dialog.h"

namespace zor {

// The selection held within the text, its ends moved back to character starts.
TextSelection selection(const DialogField& f);
std::string selectedText(const DialogField& f);
void setSelection(DialogField& f, size_t start, size_t end);
// Replaces the selection with `text` as one undoable change; the caret follows the new text.
void replaceSelection(DialogField& f, std::string_view text);
// Takes the last change back and selects what it restored; false when there is none.
bool undoEdit(DialogField& f);
// The open window scrolls the caret into view.
void scrollToSelection(DialogField& f);
// True when the changes recorded in `want.editOps`, made on `shown` (the field as the window
// last showed it), give `want`'s text: the window can then replay them on its control. They
// cannot when the dialog also set the whole text meanwhile.
bool replaysOnto(const DialogField& shown, const DialogField& want);
// What the window read back from its control: a text the user changed becomes the change an
// undo takes back.
void readBackEdit(DialogField& f, std::string text, TextSelection sel);

// The platform's controls hold UTF-16 text, a multi-line one with "\r\n" line ends where the
// field has "\n" (`crlf`). Positions in the control's text and byte offsets in the field's.
size_t utf8OffsetOfUtf16(std::u16string_view control, size_t pos, bool crlf);
size_t utf16OffsetOfUtf8(std::u16string_view control, size_t offset, bool crlf);
// "\n" as "\r\n" (a "\r\n" stays as it is), and back.
std::string withCrLf(std::string_view text);
std::string withoutCr(std::string_view text);

}  // namespace zor
