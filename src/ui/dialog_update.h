// Changing a dialog's fields while its window is open, and what the window then has to show
// again. A dialog's functions change the fields with these (or Dialog::setText, ui/dialog_edit.h,
// ui/dialog_tree.h) and reply `refresh` (or call DialogHost::refresh from outside an event);
// the platform compares each field with what it last showed (fieldChanges) and redoes only that.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"

namespace zor {

// The kinds whose `text` the user edits or reads: Edit, TextBox, MultiEdit.
bool holdsText(FieldKind kind);

void setEnabled(Dialog& d, int id, bool on);
void setVisible(Dialog& d, int id, bool on);
void setReadOnly(Dialog& d, int id, bool on);
void setTextColor(Dialog& d, int id, std::optional<Color> color);
// A combo's or list's entries, with `selected` held within them (-1 none).
void setItems(Dialog& d, int id, std::vector<std::string> items, int selected = -1);
// The selection of a combo, list or tree: an index of its entries or items, -1 for none
// (anything out of range selects nothing).
void selectItem(Dialog& d, int id, int index);
// A check box's mark; a radio that is checked unchecks the other radios of its group.
void setChecked(Dialog& d, int id, bool on);
// The radio of `group` that is checked, 0 for none.
int checkedRadio(const Dialog& d, int group);
// A spin's or progress bar's position, held within its range.
void setValue(Dialog& d, int id, int value);
// A spin's or progress bar's range (lo <= hi); the position is held within it.
void setRange(Dialog& d, int id, int lo, int hi);

// What a window redoes to show a field as `want` where it last showed `shown`.
enum FieldChange : unsigned {
  ChangeText = 1u << 0,        // the label or the text
  ChangeItems = 1u << 1,       // combo or list entries: refill
  ChangeSelected = 1u << 2,    // combo, list or tree selection
  ChangeChecked = 1u << 3,
  ChangeValue = 1u << 4,       // spin or progress position
  ChangeRange = 1u << 5,
  ChangeEnabled = 1u << 6,
  ChangeVisible = 1u << 7,
  ChangeReadOnly = 1u << 8,
  ChangeColor = 1u << 9,
  ChangeSelection = 1u << 10,  // an edit's selection
  ChangeTree = 1u << 11,       // tree items (texts or shape): refill
  ChangeExpansion = 1u << 12,  // which tree items are expanded, items otherwise the same
  ChangeEdits = 1u << 13,      // edit operations to replay (ui/dialog_edit.h)
};
unsigned fieldChanges(const DialogField& shown, const DialogField& want);

}  // namespace zor
