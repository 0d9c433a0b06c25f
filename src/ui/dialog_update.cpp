/*
 * Holds the setters that change one field of an open dialog, found by id, and `fieldChanges`,
 * which compares the field the window last showed with the wanted one and returns a bit for each
 * thing the window must redo. Each setter does nothing when no field has the id. Selections and
 * spin values are kept in range here, so the window only compares fields that are already
 * normalised.
 */
#include "ui/dialog_update.h"

#include <algorithm>
#include <utility>

namespace zor {

namespace {

// Trees count their items, every other kind its entries, so `selectItem` checks combos, lists and
// trees against the right vector.
int entryCount(const DialogField& f) {
  return int(f.kind == FieldKind::Tree ? f.tree.size() : f.items.size());
}

// The shape is the texts and parents in order; a different item count already means a refill.
bool sameTreeShape(const std::vector<TreeItem>& a, const std::vector<TreeItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].parent != b[i].parent) return false;
  return true;
}

// Compared only over the shorter length; `fieldChanges` calls this only after `sameTreeShape` has
// found both sizes equal.
bool sameExpansion(const std::vector<TreeItem>& a, const std::vector<TreeItem>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i].expanded != b[i].expanded) return false;
  return true;
}

}  // namespace

bool holdsText(FieldKind kind) {
  return kind == FieldKind::Edit || kind == FieldKind::TextBox || kind == FieldKind::MultiEdit;
}

void setEnabled(Dialog& d, int id, bool on) {
  if (DialogField* f = d.field(id)) f->enabled = on;
}

void setVisible(Dialog& d, int id, bool on) {
  if (DialogField* f = d.field(id)) f->visible = on;
}

void setReadOnly(Dialog& d, int id, bool on) {
  if (DialogField* f = d.field(id)) f->readOnly = on;
}

void setTextColor(Dialog& d, int id, std::optional<Color> color) {
  if (DialogField* f = d.field(id)) f->textColor = color;
}

void setItems(Dialog& d, int id, std::vector<std::string> items, int selected) {
  DialogField* f = d.field(id);
  if (!f) return;
  f->items = std::move(items);
  // The old index is checked again against the new entries, so an index past the end of the new
  // list becomes -1.
  selectItem(d, id, selected);
}

void selectItem(Dialog& d, int id, int index) {
  DialogField* f = d.field(id);
  if (!f) return;
  f->selected = index >= 0 && index < entryCount(*f) ? index : -1;
}

void setChecked(Dialog& d, int id, bool on) {
  DialogField* f = d.field(id);
  if (!f) return;
  // Checking a radio clears every radio of its group, this one included, before setting it;
  // unchecking a radio leaves the others as they are.
  if (f->kind == FieldKind::Radio && on)
    for (DialogField& other : d.fields)
      if (other.kind == FieldKind::Radio && other.group == f->group) other.checked = false;
  f->checked = on;
}

// Fields are scanned in order and the first checked radio of the group wins.
int checkedRadio(const Dialog& d, int group) {
  for (const DialogField& f : d.fields)
    if (f.kind == FieldKind::Radio && f.group == group && f.checked) return f.id;
  return 0;
}

void setValue(Dialog& d, int id, int value) {
  if (DialogField* f = d.field(id)) f->value = std::clamp(value, f->minValue, f->maxValue);
}

void setRange(Dialog& d, int id, int lo, int hi) {
  DialogField* f = d.field(id);
  if (!f) return;
  // Swapped bounds are put in order: setRange(d, id, 10, 2) gives 2..10, and a value of 15 then
  // becomes 10.
  f->minValue = std::min(lo, hi);
  f->maxValue = std::max(lo, hi);
  f->value = std::clamp(f->value, f->minValue, f->maxValue);
}

unsigned fieldChanges(const DialogField& shown, const DialogField& want) {
  unsigned c = 0;
  if (shown.label != want.label || shown.text != want.text) c |= ChangeText;
  if (shown.items != want.items) c |= ChangeItems;
  if (!sameTreeShape(shown.tree, want.tree))
    c |= ChangeTree;
  else if (!sameExpansion(shown.tree, want.tree))
    c |= ChangeExpansion;
  if (shown.selected != want.selected) c |= ChangeSelected;
  if (shown.checked != want.checked) c |= ChangeChecked;
  if (shown.value != want.value) c |= ChangeValue;
  if (shown.minValue != want.minValue || shown.maxValue != want.maxValue) c |= ChangeRange;
  if (shown.enabled != want.enabled) c |= ChangeEnabled;
  if (shown.visible != want.visible) c |= ChangeVisible;
  if (shown.readOnly != want.readOnly) c |= ChangeReadOnly;
  if (shown.textColor != want.textColor) c |= ChangeColor;
  if (shown.sel != want.sel) c |= ChangeSelection;
  // Pending edit operations are not compared with `shown`: they are what the window must replay.
  if (!want.editOps.empty()) c |= ChangeEdits;
  // A refilled list or tree shows its selection again.
  if (c & (ChangeItems | ChangeTree)) c |= ChangeSelected;
  return c;
}

}  // namespace zor
