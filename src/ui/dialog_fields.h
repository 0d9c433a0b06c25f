// The fields every dialog repeats, built in one place: labels, edits, buttons and rows of
// buttons, and the other control kinds, all in the dialog's one font.
//
//   FieldBuilder b{Font{"宋体", 12, false}};
//   d.fields = {b.label(fieldRect(12, 34, 436, 18), "提示："), b.edit(kName, fieldRect(12, 58, 436, 22))};
//   b.addButtonRow(d.fields, 288, 100, Size{76, 24}, 8, {{kOk, "确 定", ButtonRole::Submit, true},
//                                                       {kCancel, "取 消", ButtonRole::Cancel}});
#pragma once

#include <string>
#include <vector>

#include "ui/dialog.h"

namespace zor {

// The rectangle of a field at (x, y), w × h.
constexpr Rect fieldRect(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

struct ButtonSpec {
  int id = 0;
  std::string label;
  ButtonRole role = ButtonRole::Command;
  bool isDefault = false;
};

struct FieldBuilder {
  Font font;

  DialogField label(Rect r, std::string text, int id = 0) const;
  DialogField edit(int id, Rect r, std::string text = {}) const;
  DialogField button(int id, Rect r, std::string label, ButtonRole role = ButtonRole::Command,
                     bool isDefault = false) const;
  DialogField checkBox(int id, Rect r, std::string label, bool checked = false) const;
  DialogField radio(int id, int group, Rect r, std::string label, bool checked = false) const;
  DialogField combo(int id, Rect r, std::vector<std::string> items, int selected = -1) const;
  DialogField list(int id, Rect r, std::vector<std::string> items, int selected = -1) const;
  DialogField tree(int id, Rect r, std::vector<TreeItem> items) const;
  DialogField textBox(int id, Rect r, std::string text) const;
  DialogField multiEdit(int id, Rect r, std::string text = {}) const;
  // Up and down arrows beside the edit `buddy`, stepping `value` by `step` within lo..hi.
  DialogField spin(int id, Rect r, int buddy, int lo, int hi, int value, int step = 1) const;
  DialogField progress(int id, Rect r, int lo, int hi, int value = 0) const;

  // Buttons of one size side by side from (x, y), `gap` pixels apart, appended to `fields`.
  void addButtonRow(std::vector<DialogField>& fields, int x, int y, Size each, int gap,
                    const std::vector<ButtonSpec>& buttons) const;
  // The same one below the other.
  void addButtonColumn(std::vector<DialogField>& fields, int x, int y, Size each, int gap,
                       const std::vector<ButtonSpec>& buttons) const;
};

}  // namespace zor
