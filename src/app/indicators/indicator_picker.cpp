/*
 * Builds the indicator picker as a dialog spec whose callbacks all share one PickerState through a
 * shared pointer. fillTree asks indicatorPickerTree for the tree and the names list; each tree
 * item's payload indexes that list, and chosenName turns a selection back into a formula name.
 * Selecting an item writes the preview into the hidden PickerPreview text, which the paint
 * callback draws inside kPickerPreviewBox. 确定 or an activation sends the name through
 * applyIndicatorChoice. A tab click flips userTab and rebuilds the tree, so names is valid only
 * for the tree last filled.
 */
#include "app/indicators/indicator_picker.h"

#include <memory>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/formulas/formula_manager.h"
#include "app/formulas/tool_window.h"
#include "app/indicators/indicator_choice.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"
#include "ui/text_wrap.h"

namespace zor {

namespace {

// What the picker keeps while it is open: the names its tree items stand for.
struct PickerState {
  AppState* app = nullptr;
  int slot = 0;
  bool userTab = false;
  std::vector<std::string> names;  // item payload p stands for names[p - 1]
};

// The reply every handler gives after it has changed the tree or the preview text itself.
DialogReply again() { return DialogReply{false, true, true}; }

void fillTree(Dialog& d, PickerState& s) {
  DialogField* tree = d.field(PickerTree);
  // Both the tree and s.names come from this one call, so payloads and names stay matched.
  refillTree(*tree, indicatorPickerTree(s.app->formulas, s.slot, s.userTab, s.names));
  // The old selection is gone with the old tree, so its preview is cleared as well.
  d.setText(PickerPreview, "");
}

// The name of the chosen item, empty for none (the root, the child and the group).
std::string chosenName(const Dialog& d, const PickerState& s) {
  int64_t p = selectedPayload(*d.field(PickerTree));
  // Payload 3 gives names[2]; payload 0 or any value past the list gives the empty string.
  return p >= 1 && p <= int64_t(s.names.size()) ? s.names[size_t(p - 1)] : std::string();
}

void showPreview(Dialog& d, PickerState& s) {
  std::string name = chosenName(d, s);
  std::string text;
  // The no-indicator entry has no formula, so it gets a fixed text; a name not found leaves the
  // text empty, which blanks the box.
  if (name == kNoIndicator) {
    text = kNoIndicatorPreview;
  } else if (const FormulaDef* def = findFormula(s.app->formulas, name)) {
    text = indicatorPreview(*def);
  }
  d.setText(PickerPreview, text);
}

DialogReply choose(Dialog& d, PickerState& s, DialogEnv& env) {
  std::string name = chosenName(d, s);
  // With nothing chosen the default reply is returned and the picker stays as it is.
  if (name.empty()) return {};
  IndicatorChoice c = applyIndicatorChoice(*s.app, s.slot, name);
  if (!c.accepted) {
    // A refused choice shows its message in a box titled 提示 and leaves the picker open for another
    // pick.
    env.ui.messageBox(c.message, "提示", MsgInfo | MsgOk);
    return {};
  }
  s.app->ui->requestRepaint();
  d.result = 1;
  return DialogReply{true};
}

void paintTab(Canvas& c, const Rect& r, const char* label, bool current) {
  // The current tab is filled white and the other one light grey.
  c.fillRect(r, current ? rgb(255, 255, 255) : rgb(240, 240, 240));
  c.frameRect(r, rgb(0, 0, 0), 1);
  c.textInRect(Rect{r.left, r.top + 5, r.right, r.bottom}, label, rgb(0, 0, 0), AlignCenter);
}

}  // namespace

Dialog indicatorPickerSpec(AppState& app, int slot) {
  // The state is shared so that every callback below sees the same names and tab flag for as long
  // as the dialog holds them.
  auto s = std::make_shared<PickerState>();
  s->app = &app;
  s->slot = slot;
  Dialog d = toolWindowDialog(kIndicatorPickerClass, indicatorPickerTitle(slot), Size{576, 440});
  const FieldBuilder& b = kToolFields;
  d.fields = {
      b.tree(PickerTree, fieldRect(8, 52, 300, 336), {}),
      b.label(fieldRect(12, 396, 300, 18), "请在上面树中选择您需要的指标，可设置合适参数", PickerHint),
      b.button(PickerManager, fieldRect(330, 410, 84, 24), "公式管理"),
      b.button(PickerOk, fieldRect(422, 410, 64, 24), "确定", ButtonRole::Command, true),
      b.button(PickerCancel, fieldRect(494, 410, 64, 24), "取消", ButtonRole::Cancel),
      b.label(kPickerPreviewBox, "", PickerPreview),
  };
  // The preview is not shown by the field itself: paint wraps its text into kPickerPreviewBox.
  d.field(PickerPreview)->visible = false;
  d.focus = PickerTree;
  // Filled before the dialog runs, on the 全部 tab because userTab starts false.
  fillTree(d, *s);

  d.onCommand = [s](Dialog& dlg, int id, DialogEnv& env) {
    if (id == PickerOk) return choose(dlg, *s, env);
    if (id == PickerManager) {
      openFormulaManager(*s->app);
      // The formulas may have changed under the tree.
      fillTree(dlg, *s);
      return again();
    }
    return DialogReply{};
  };
  d.onChange = [s](Dialog& dlg, int id, DialogEnv& env) {
    if (id != PickerTree) return DialogReply{};
    // An activation (a double click) chooses exactly as 确定 does.
    if (dlg.change.kind == ChangeKind::Activate) return choose(dlg, *s, env);
    if (dlg.change.kind != ChangeKind::Select) return DialogReply{};
    showPreview(dlg, *s);
    return again();
  };
  d.onInput = [s](Dialog& dlg, const DialogInput& in, DialogEnv&) {
    if (in.kind != DialogInput::LeftDown) return DialogReply{};
    bool user = kPickerTabUser.contains(in.x, in.y);
    // Presses outside both tab rectangles are ignored.
    if (!user && !kPickerTabAll.contains(in.x, in.y)) return DialogReply{};
    // A click on the tab already shown does not rebuild the tree.
    if (user == s->userTab) return DialogReply{};
    s->userTab = user;
    fillTree(dlg, *s);
    return again();
  };
  d.paint = [s](const Dialog& dlg, Canvas& c) {
    c.setFont(Font{"宋体", 12, false});
    paintTab(c, kPickerTabAll, "全部", !s->userTab);
    paintTab(c, kPickerTabUser, "用户", s->userTab);
    c.fillRect(kPickerPreviewBox, rgb(255, 255, 255));
    const Rect& r = kPickerPreviewBox;
    paintWrappedText(c, Rect{r.left + 6, r.top + 6, r.right - 6, r.bottom - 6}, dlg.text(PickerPreview), rgb(0, 0, 0));
  };
  // Cancelling and failing both report 0, so only choose can produce 1.
  d.cancelResult = d.failResult = 0;
  return d;
}

int openIndicatorPicker(AppState& app, int slot) {
  Dialog d = indicatorPickerSpec(app, slot);
  return runDialog(app, d);
}

}  // namespace zor
