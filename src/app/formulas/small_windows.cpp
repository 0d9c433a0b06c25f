/*
 * Builds and runs three modal tool windows. Each Spec function lays out a dialog on
 * toolWindowDialog with kToolFields, and the matching runner passes it to runDialog and turns the
 * returned code into its result. The input and text windows map cancel and failure to 0 and read
 * their text only on 1. The picker maps both to -1, so any other return is an item index, set by
 * chooseListItem.
 */
#include "app/formulas/small_windows.h"

#include <algorithm>

#include "app/dialogs/run_dialog.h"
#include "app/formulas/tool_window.h"
#include "platform/text.h"

namespace zor {

namespace {

// The list's selection chooses; nothing selected, nothing happens.
DialogReply chooseListItem(Dialog& d) {
  const DialogField* list = d.field(ListItems);
  // A missing list, no selection, or an index outside the items gives an empty reply and sets no
  // result.
  if (!list || list->selected < 0 || list->selected >= int(list->items.size())) return {};
  d.result = list->selected;
  return DialogReply{true};
}

}  // namespace

std::string fromBoxText(std::string_view text) {
  std::string out;
  // Every CR is dropped, lone ones included, so CR LF and LF both end up as LF.
  for (char ch : text)
    if (ch != '\r') out += ch;
  return out;
}

Dialog inputBoxSpec(std::string_view title, std::string_view prompt, bool masked) {
  Dialog d = toolWindowDialog("ZORINWND", std::string(title), Size{460, 158});
  const FieldBuilder& b = kToolFields;
  d.fields = {b.label(fieldRect(12, 34, 436, 18), std::string(prompt), InputPrompt),
              b.edit(InputEdit, fieldRect(12, 58, 436, 22))};
  d.fields[1].masked = masked;
  d.fields[1].maxChars = kInputBoxMaxChars;
  // Two 76-pixel buttons with an 8-pixel gap starting at x 288 end at 448, 12 pixels in from the
  // 460-pixel edge, matching the prompt's margin.
  b.addButtonRow(d.fields, 288, 100, Size{76, 24}, 8,
                 {{SmallOk, "确 定", ButtonRole::Submit, true}, {SmallCancel, "取 消", ButtonRole::Cancel}});
  d.focus = InputEdit;
  d.cancelResult = d.failResult = 0;
  return d;
}

bool inputBox(AppState& app, std::string_view title, std::string_view prompt, bool masked, std::string& text) {
  Dialog d = inputBoxSpec(title, prompt, masked);
  if (runDialog(app, d) != 1) return false;
  // Characters, not bytes: the edit's own limit.
  std::string typed = d.text(InputEdit);
  size_t chars = 0, i = 0;
  while (i < typed.size() && chars < kInputBoxMaxChars) {
    char32_t cp;
    // At least one byte per step, so a zero length from decodeUtf8 still counts as one character
    // and the loop ends.
    i += std::max<size_t>(1, decodeUtf8(typed, i, cp));
    ++chars;
  }
  text = typed.substr(0, i);
  return true;
}

Dialog pickFromListSpec(std::string_view title, const std::vector<std::string>& items, int initial, int width, int height) {
  Dialog d = toolWindowDialog("ZORLSTWND", std::string(title), Size{width, height});
  const FieldBuilder& b = kToolFields;
  // initial is clamped: with five items, 9 selects 4 and -3 selects 0; no items leaves -1.
  int selected = items.empty() ? -1 : std::clamp(initial, 0, int(items.size()) - 1);
  d.fields = {b.list(ListItems, fieldRect(8, 28, width - 16, height - 76), items, selected)};
  b.addButtonRow(d.fields, width - 172, height - 40, Size{76, 24}, 8,
                 {{SmallOk, "确 定", ButtonRole::Command, true}, {SmallCancel, "取 消", ButtonRole::Cancel}});
  d.focus = ListItems;
  d.onCommand = [](Dialog& dlg, int id, DialogEnv&) { return id == SmallOk ? chooseListItem(dlg) : DialogReply{}; };
  d.onChange = [](Dialog& dlg, int id, DialogEnv&) {
    return id == ListItems && dlg.change.kind == ChangeKind::Activate ? chooseListItem(dlg) : DialogReply{};
  };
  d.cancelResult = d.failResult = -1;
  return d;
}

int pickFromList(AppState& app, std::string_view title, const std::vector<std::string>& items, int initial, int width,
                 int height) {
  Dialog d = pickFromListSpec(title, items, initial, width, height);
  return runDialog(app, d);
}

Dialog textWindowSpec(std::string_view title, std::string_view text, bool readOnly, int width, int height) {
  Dialog d = toolWindowDialog("ZORTEXTWND", std::string(title), Size{width, height});
  const FieldBuilder& b = kToolFields;
  // The incoming text also goes through fromBoxText, so it reaches the edit with LF line ends
  // whatever it held.
  d.fields = {b.multiEdit(TextBody, fieldRect(8, 28, width - 16, height - 70), fromBoxText(text))};
  d.fields[0].readOnly = readOnly;
  if (readOnly) {
    d.fields.push_back(b.button(SmallCancel, fieldRect(width - 96, height - 38, 80, 24), "关 闭", ButtonRole::Cancel, true));
  } else {
    d.fields.push_back(b.button(SmallOk, fieldRect(width - 96, height - 38, 80, 24), "确 定", ButtonRole::Submit, true));
    d.fields.push_back(b.button(SmallCancel, fieldRect(width - 182, height - 38, 80, 24), "取 消", ButtonRole::Cancel));
  }
  d.focus = TextBody;
  d.cancelResult = d.failResult = 0;
  return d;
}

bool showTextWindow(AppState& app, std::string_view title, std::string& text, bool readOnly, int width, int height) {
  Dialog d = textWindowSpec(title, text, readOnly, width, height);
  // A read-only window reports false whatever closed it, and `text` keeps its value unless 确 定
  // ended an editable one.
  if (runDialog(app, d) != 1 || readOnly) return false;
  text = fromBoxText(d.text(TextBody));
  return true;
}

}  // namespace zor
