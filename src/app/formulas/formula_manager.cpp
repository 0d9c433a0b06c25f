/*
 * Shows the formula manager window: a tree of formulas on the left, a column of command buttons on
 * the right, and four painted tabs across the top that change which formulas the tree lists. One
 * ManagerState is shared through a shared_ptr by the command, input and paint callbacks. It holds
 * the current tab and the entries behind the tree nodes. After every action that may change the
 * store, refill rebuilds both the entries and the tree. Editing goes through the formula editor,
 * and store operations receive the UI services so they can report their own failures.
 */
#include "app/formulas/formula_manager.h"

#include <memory>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/formulas/formula_editor.h"
#include "app/formulas/formula_tree.h"
#include "app/formulas/small_windows.h"
#include "app/formulas/tool_window.h"
#include "formula/formula_import.h"
#include "platform/text.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"

namespace zor {

namespace {

constexpr const char* kTabLabels[4] = {"公式组", "全部", "系统", "用户"};
constexpr const char* kPickFirst = "请先在左侧树中选择一条公式。";
constexpr const char* kChooseFirst = "请先选择一条公式。";
constexpr const char* kFooter = "系统公式提供常用指标及理想的实现样本，不表示操作建议";

struct ManagerState {
  AppState* app = nullptr;
  int tab = TabGroups;
  // refill replaces this vector, so a FormulaEntry pointer taken before a refill must not be used
  // after it.
  std::vector<FormulaEntry> entries;  // node payload p stands for entries[p - 1]
};

DialogReply refreshed() { return DialogReply{false, true, true}; }

// The tree is rebuilt from the whole store for the current tab, and the entries are replaced at
// the same time.
void refill(Dialog& d, ManagerState& s) { refillTree(*d.field(MgrTree), fillFormulaTree(s.app->formulas, s.tab, s.entries)); }

const FormulaEntry* selectedEntry(const Dialog& d, const ManagerState& s) {
  int64_t p = selectedPayload(*d.field(MgrTree));
  // A payload of 0 or one past the list size gives null; for example payload 3 gives entries[2].
  return p >= 1 && p <= int64_t(s.entries.size()) ? &s.entries[size_t(p - 1)] : nullptr;
}

void box(DialogEnv& env, std::string_view text, std::string_view caption, unsigned flags = MsgOk) {
  env.ui.messageBox(text, caption, flags);
}

FileDialogRequest formulaFileRequest(bool save) {
  FileDialogRequest r;
  r.save = save;
  r.filters = {{"公式文件 (*.txt)", "*.txt"}, {"所有文件", "*.*"}};
  r.defaultExtension = "txt";
  r.askOverwrite = true;
  return r;
}

void exportList(DialogEnv& env, const std::vector<FormulaDef>& list) {
  std::string path;
  // If the file choice is cancelled, nothing happens and no message is shown.
  if (!env.host.chooseFile(formulaFileRequest(true), path)) return;
  if (exportFormulas(list, path))
    box(env, "导出完成。", "导出公式", MsgInfo | MsgOk);
  else
    box(env, "导出失败：无法写入文件。", "导出公式", MsgWarning | MsgOk);
}

// Selects the node of the entry named `name`; false when the tree has none.
bool selectEntryNode(Dialog& d, const ManagerState& s, std::string_view name) {
  DialogField& tree = *d.field(MgrTree);
  for (size_t i = 0; i < s.entries.size(); ++i) {
    // Names match without regard to case. An entry with no node in the tree is skipped, so the
    // search continues with later entries of the same name.
    if (!equalsIgnoreCase(s.entries[i].name, name)) continue;
    int node = treeItemWithPayload(tree, int64_t(i + 1));
    if (node < 0) continue;
    // The node shows: its ancestors open.
    for (int p = tree.tree[size_t(node)].parent; p >= 0; p = tree.tree[size_t(p)].parent) tree.tree[size_t(p)].expanded = true;
    selectItem(d, MgrTree, node);
    return true;
  }
  return false;
}

DialogReply find(Dialog& d, ManagerState& s, DialogEnv& env) {
  std::string keyword;
  // A cancelled or empty input ends the search with no message.
  if (!inputBox(*s.app, "查找公式（F3）", "输入公式名称 / 描述里的关键字：", false, keyword) || keyword.empty()) return {};
  const FormulaDef* match = findFormulaByKeyword(s.app->formulas, keyword);
  if (!match) {
    box(env, "没有找到包含「" + keyword + "」的公式。", "查找公式", MsgInfo | MsgOk);
    return {};
  }
  std::string name = match->name;
  DialogReply r = refreshed();
  r.focus = MgrTree;
  // If the current tab does not show the match, the view switches to 全部 and the tree is rebuilt
  // before selecting again. The result of that second try is not checked.
  if (selectEntryNode(d, s, name)) return r;
  s.tab = TabAll;
  refill(d, s);
  selectEntryNode(d, s, name);
  return r;
}

DialogReply command(Dialog& d, ManagerState& s, int id, DialogEnv& env) {
  FormulaStore& store = s.app->formulas;
  UiServices& ui = env.ui;
  const FormulaEntry* picked = selectedEntry(d, s);
  // The name is copied because the refills below replace the entries that picked points into.
  std::string name = picked ? picked->name : std::string();
  switch (id) {
    case MgrNew:
      openFormulaEditor(*s.app, nullptr);
      refill(d, s);
      return refreshed();
    case MgrEdit: {
      // The comma expression shows the message first and then returns an empty reply.
      if (!picked) return box(env, kPickFirst, "修改"), DialogReply{};
      const FormulaDef* def = findFormula(store, name);
      if (!def) return {};
      // The editor is given a copy of the stored formula, not a pointer into the store. The tree
      // is refilled whether or not anything was saved.
      FormulaDef copy = *def;
      openFormulaEditor(*s.app, &copy);
      refill(d, s);
      return refreshed();
    }
    case MgrDelete:
      if (!picked) return box(env, kPickFirst, "删除"), DialogReply{};
      if (!picked->isUser) return box(env, "系统公式不可删除。", "删除", MsgWarning | MsgOk), DialogReply{};
      deleteUserFormula(store, name, ui);
      refill(d, s);
      return refreshed();
    case MgrUp:
    case MgrDown:
      if (!picked || !picked->isUser) return box(env, "只能调整用户公式的顺序。", "提示"), DialogReply{};
      // If the move fails, the tree is left as it is.
      if (!moveUserFormula(store, name, id == MgrUp, ui)) return {};
      refill(d, s);
      return refreshed();
    case MgrFavourite: {
      if (!picked) return box(env, kPickFirst, "加入常用"), DialogReply{};
      bool now = false;
      // now receives the new favourite state, which chooses between the added and removed messages
      // below.
      const bool saved = toggleFavouriteFormula(store, name, ui, now);
      refill(d, s);
      if (!saved) return refreshed();  // the failure has been reported: no confirmation
      box(env,
          now ? "已把「" + name + "」加入常用。\n\n「选择指标」窗口里会多出一个「常用指标」分组，PC 上安装的公式管理器里也会用 ★ 标出。"
              : "已把「" + name + "」从常用里移除。",
          "加入常用", MsgInfo | MsgOk);
      return refreshed();
    }
    case MgrFind: return find(d, s, env);
    case MgrPreview: {
      if (!picked) return box(env, kChooseFirst, "预览"), DialogReply{};
      const FormulaDef* def = findFormula(store, name);
      if (!def) return {};
      std::string text = formulaPreviewText(*def);
      showTextWindow(*s.app, "公式预览", text, true, 700, 560);
      return {};
    }
    case MgrExport: {
      if (!picked) return box(env, kChooseFirst, "导出公式"), DialogReply{};
      const FormulaDef* def = findFormula(store, name);
      if (def) exportList(env, {*def});
      return {};
    }
    case MgrQuickExport:
      // The user formulas are reloaded from storage first, so the export holds what is stored
      // right now.
      loadUserFormulas(store);
      if (store.formulas.empty()) return box(env, "暂无用户公式可导出。", "快速导出"), DialogReply{};
      exportList(env, store.formulas);
      return {};
    case MgrImport:
    case MgrTempImport: {
      std::string path;
      if (!env.host.chooseFile(formulaFileRequest(false), path)) return {};
      // The last argument is true for 导入公式 and false for 临时导入. In both cases the tree is refilled
      // afterwards.
      importFormulaFile(store, path, id == MgrImport, ui);
      refill(d, s);
      return refreshed();
    }
    case MgrRestore: {
      if (!picked) return box(env, kChooseFirst, "公式恢复"), DialogReply{};
      // Restoring means deleting the user formula of that name after a yes/no question. A system
      // formula can't be restored, so it only gets a notice.
      if (!isUserFormula(store, name)) {
        box(env, "「" + name + "」是系统公式，本来就是缺省状态，无需恢复。", "公式恢复", MsgInfo | MsgOk);
        return {};
      }
      if (ui.messageBox("要把「" + name + "」恢复成系统缺省吗？\n\n这会删除你自己修改过的那份（包括参数、密码、常用标记），恢复成出厂的系统公式。",
                        "公式恢复", MsgQuestion | MsgYesNo) != ResultYes)
        return {};
      const bool restored = deleteUserFormula(store, name, ui);
      refill(d, s);
      // The confirmation appears only when the deletion succeeded, but the tree is refilled either
      // way.
      if (restored) box(env, "已恢复成系统缺省。", "公式恢复", MsgInfo | MsgOk);
      return refreshed();
    }
    // Any id without a case of its own gets a notice that the function is not available.
    default: box(env, "该功能暂未开放。", "提示"); return {};
  }
}

void paintManager(const Dialog& d, const ManagerState& s, Canvas& c) {
  c.setFont(Font{"宋体", 12, false});
  // The current tab is filled white with a 2-pixel blue strip along its top edge. The other tabs
  // are grey, and every tab has a black frame.
  for (int t = 0; t < 4; ++t) {
    const Rect& r = kFormulaTabRects[t];
    bool current = t == s.tab;
    c.fillRect(r, current ? rgb(255, 255, 255) : rgb(240, 240, 240));
    if (current) c.fillRect(Rect{r.left, r.top, r.right, r.top + 2}, rgb(0, 90, 180));
    c.frameRect(r, rgb(0, 0, 0), 1);
    c.textInRect(Rect{r.left, r.top + 5, r.right, r.bottom}, kTabLabels[t], rgb(0, 0, 0), AlignCenter);
  }
  // The footer is drawn 32 pixels above the bottom edge of the dialog.
  c.text(8, d.size.cy - 32, kFooter, rgb(0, 0, 0));
}

}  // namespace

Dialog formulaManagerSpec(AppState& app) {
  auto s = std::make_shared<ManagerState>();
  s->app = &app;
  Dialog d = toolWindowDialog(kFormulaManagerClass, "公式管理器V6.06", Size{472, 565});
  const FieldBuilder& b = kToolFields;
  d.fields = {b.tree(MgrTree, fieldRect(8, 52, 330, 468), {})};
  struct Button {
    int id;
    const char* label;
    int y;
  };
  // All buttons share the same x position and size. The larger steps in y, at 290 and 442, set
  // groups apart.
  constexpr Button kButtons[] = {
      {MgrNew, "新 建", 52},         {MgrEdit, "修 改", 80},          {MgrDelete, "删 除", 108},
      {MgrUp, "上 移", 136},         {MgrDown, "下 移", 164},         {MgrFavourite, "加入常用", 192},
      {MgrFind, "查找F3", 220},      {MgrPreview, "预 览", 248},      {MgrExport, "导出公式", 290},
      {MgrQuickExport, "快速导出", 318}, {MgrImport, "导入公式", 346}, {MgrTempImport, "临时导入", 374},
      {MgrRestore, "公式恢复", 402}, {MgrClose, "关 闭", 442},
  };
  for (const Button& k : kButtons)
    d.fields.push_back(b.button(k.id, fieldRect(346, k.y, 118, 24), k.label,
                                k.id == MgrClose ? ButtonRole::Cancel : ButtonRole::Command));
  d.focus = MgrTree;
  // The tree is filled before the dialog runs, starting on the 公式组 tab.
  refill(d, *s);
  d.onCommand = [s](Dialog& dlg, int id, DialogEnv& env) { return command(dlg, *s, id, env); };
  d.onInput = [s](Dialog& dlg, const DialogInput& in, DialogEnv&) {
    // Only a left-button press is handled. A press outside the tabs, or on the tab already shown,
    // does nothing.
    if (in.kind != DialogInput::LeftDown) return DialogReply{};
    for (int t = 0; t < 4; ++t) {
      if (!kFormulaTabRects[t].contains(in.x, in.y) || t == s->tab) continue;
      s->tab = t;
      refill(dlg, *s);
      return refreshed();
    }
    return DialogReply{};
  };
  d.paint = [s](const Dialog& dlg, Canvas& c) { paintManager(dlg, *s, c); };
  // Cancelling and failing both end the dialog with result 0.
  d.cancelResult = d.failResult = 0;
  return d;
}

void openFormulaManager(AppState& app) {
  Dialog d = formulaManagerSpec(app);
  runDialog(app, d);
}

}  // namespace zor
