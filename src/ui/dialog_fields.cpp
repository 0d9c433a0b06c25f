/*
 * Builds the `DialogField` value for each control kind, each stamped with the builder's font
 * through `make` before its own members are set. `list` builds a combo and `progress` builds a
 * spin, then each overwrites the kind, so they share the selection check and the value clamping.
 * The two `add` functions append buttons to the caller's vector, moving the position on by one
 * button's size plus the gap after each.
 */
#include "ui/dialog_fields.h"

#include <utility>

namespace zor {

namespace {

// Sets only the id, kind, rectangle and font; every other member keeps the default that
// `DialogField` gives it, and the builders below rely on those defaults for whatever they leave
// alone.
DialogField make(const Font& font, int id, FieldKind kind, Rect r) {
  DialogField f;
  f.id = id;
  f.kind = kind;
  f.rect = r;
  f.font = font;
  return f;
}

}  // namespace

DialogField FieldBuilder::label(Rect r, std::string text, int id) const {
  DialogField f = make(font, id, FieldKind::Label, r);
  f.label = std::move(text);
  return f;
}

DialogField FieldBuilder::edit(int id, Rect r, std::string text) const {
  DialogField f = make(font, id, FieldKind::Edit, r);
  f.text = std::move(text);
  return f;
}

DialogField FieldBuilder::button(int id, Rect r, std::string label, ButtonRole role, bool isDefault) const {
  DialogField f = make(font, id, FieldKind::Button, r);
  f.label = std::move(label);
  f.role = role;
  f.isDefault = isDefault;
  return f;
}

DialogField FieldBuilder::checkBox(int id, Rect r, std::string label, bool checked) const {
  DialogField f = make(font, id, FieldKind::CheckBox, r);
  f.label = std::move(label);
  f.checked = checked;
  return f;
}

DialogField FieldBuilder::radio(int id, int group, Rect r, std::string label, bool checked) const {
  DialogField f = make(font, id, FieldKind::Radio, r);
  f.group = group;
  f.label = std::move(label);
  f.checked = checked;
  return f;
}

DialogField FieldBuilder::combo(int id, Rect r, std::vector<std::string> items, int selected) const {
  DialogField f = make(font, id, FieldKind::Combo, r);
  f.items = std::move(items);
  // An index outside the entries becomes -1 (none): with three items, 3 or -2 both give -1, while
  // 2 stays 2.
  f.selected = selected >= 0 && size_t(selected) < f.items.size() ? selected : -1;
  return f;
}

DialogField FieldBuilder::list(int id, Rect r, std::vector<std::string> items, int selected) const {
  // Built as a combo so the selected index is checked against the entries in the same way, then
  // relabelled as a List.
  DialogField f = combo(id, r, std::move(items), selected);
  f.kind = FieldKind::List;
  return f;
}

DialogField FieldBuilder::tree(int id, Rect r, std::vector<TreeItem> items) const {
  DialogField f = make(font, id, FieldKind::Tree, r);
  f.tree = std::move(items);
  return f;
}

DialogField FieldBuilder::textBox(int id, Rect r, std::string text) const {
  DialogField f = make(font, id, FieldKind::TextBox, r);
  f.text = std::move(text);
  return f;
}

DialogField FieldBuilder::multiEdit(int id, Rect r, std::string text) const {
  DialogField f = make(font, id, FieldKind::MultiEdit, r);
  f.text = std::move(text);
  return f;
}

DialogField FieldBuilder::spin(int id, Rect r, int buddy, int lo, int hi, int value, int step) const {
  DialogField f = make(font, id, FieldKind::Spin, r);
  f.buddy = buddy;
  f.minValue = lo;
  f.maxValue = hi;
  // The value is held within lo..hi: lo 0, hi 10 and value 15 give 10; value -3 gives 0.
  f.value = value < lo ? lo : value > hi ? hi : value;
  f.step = step;
  return f;
}

DialogField FieldBuilder::progress(int id, Rect r, int lo, int hi, int value) const {
  // A progress bar is a spin with buddy 0 and the spin's default step of 1, clamped the same way,
  // then relabelled.
  DialogField f = spin(id, r, 0, lo, hi, value);
  f.kind = FieldKind::Progress;
  return f;
}

void FieldBuilder::addButtonRow(std::vector<DialogField>& fields, int x, int y, Size each, int gap,
                                const std::vector<ButtonSpec>& buttons) const {
  for (const ButtonSpec& b : buttons) {
    // Every button gets the same size; x moves right by the width plus the gap, so 76-wide buttons
    // with gap 8 from x 288 put the second at 372.
    fields.push_back(button(b.id, fieldRect(x, y, each.cx, each.cy), b.label, b.role, b.isDefault));
    x += each.cx + gap;
  }
}

void FieldBuilder::addButtonColumn(std::vector<DialogField>& fields, int x, int y, Size each, int gap,
                                   const std::vector<ButtonSpec>& buttons) const {
  for (const ButtonSpec& b : buttons) {
    fields.push_back(button(b.id, fieldRect(x, y, each.cx, each.cy), b.label, b.role, b.isDefault));
    // y moves down by the height plus the gap: 24-high buttons with gap 8 from y 100 put the next
    // at 132.
    y += each.cy + gap;
  }
}

}  // namespace zor
