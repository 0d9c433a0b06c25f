// The formula manager and the small windows: the tree of each tab, a user formula over a
// built-in, delete and restore, favourites, moving, find (with the switch of tab), preview,
// export and its failure; the input box, list picker and text window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/formulas/formula_manager.h"
#include "app/formulas/formula_tree.h"
#include "app/formulas/small_windows.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "temp_dir.h"
#include "test_ui.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"

namespace zor {
namespace {

FormulaDef formula(std::string name, std::string description = "自编") {
  FormulaDef d;
  d.name = std::move(name);
  d.description = std::move(description);
  d.source = "X:C;";
  return d;
}

struct Fixture {
  TempDir dir;
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  AppState app;
  Dialog d;
  std::vector<std::string> inputs;  // what the input boxes answer, in order

  Fixture() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.formulas.path = dir.file("userformula.txt");
    app.formulas.loaded = true;
    host.script = [this](Dialog& dlg) {
      if (dlg.className == "ZORINWND" && !inputs.empty()) {
        dlg.setText(InputEdit, inputs.front());
        inputs.erase(inputs.begin());
        return 1;
      }
      return dlg.cancelResult;
    };
  }
  void open() { d = formulaManagerSpec(app); }
  // Texts of the tree's items, indented two spaces a level.
  std::vector<std::string> tree() {
    std::vector<std::string> out;
    const DialogField& t = *d.field(MgrTree);
    for (size_t i = 0; i < t.tree.size(); ++i) out.push_back(std::string(2 * treeDepth(t, int(i)), ' ') + t.tree[i].text);
    return out;
  }
  bool has(const std::string& line) {
    for (const std::string& t : tree())
      if (t == line) return true;
    return false;
  }
  void tab(int t) { dialogInput(d, DialogInput{DialogInput::LeftDown, kFormulaTabRects[t].left + 5, 30}, env); }
  // Selects the formula node whose label starts with `label`.
  void pick(const std::string& label) {
    const DialogField& t = *d.field(MgrTree);
    for (size_t i = 0; i < t.tree.size(); ++i)
      if (t.tree[i].payload > 0 && t.tree[i].text.rfind(label, 0) == 0) return selectItem(d, MgrTree, int(i));
    FAIL() << "no node " << label;
  }
  std::string selected() {
    const DialogField& t = *d.field(MgrTree);
    return t.selected >= 0 ? t.tree[size_t(t.selected)].text : "";
  }
  const ShownBox& lastBox() { return ui.boxes.back(); }
};

TEST(FormulaManager, FreshInstallationAndGroups) {
  Fixture f;
  f.open();
  EXPECT_EQ(f.d.className, "ZORFMLMGR");
  EXPECT_EQ(f.d.title, "公式管理器V6.06");
  EXPECT_EQ(f.d.size.cx, 472);
  EXPECT_EQ(f.d.size.cy, 565);
  // Tab 0: all six draw-method groups, empty ones kept and collapsed.
  std::vector<std::string> t = f.tree();
  EXPECT_EQ(t[0], "技术指标公式");
  EXPECT_EQ(t[1], "  技术指标公式");
  EXPECT_TRUE(f.has("    主图叠加型"));
  EXPECT_TRUE(f.has("      MA 均线（系统）"));
  const DialogField& tree = *f.d.field(MgrTree);
  for (size_t i = 0; i < tree.tree.size(); ++i)
    if (tree.tree[i].text == "主图替换型") {
      EXPECT_FALSE(tree.tree[i].expanded);
    }
  // Tab 1 files by the group rule.
  f.tab(TabAll);
  EXPECT_TRUE(f.has("    超买超卖型"));
  EXPECT_TRUE(f.has("      KDJ 随机指标（系统）"));
  // Tab 3 of a fresh installation: the root and its child, nothing else.
  f.tab(TabUser);
  EXPECT_EQ(f.tree(), (std::vector<std::string>{"用户公式", "  用户公式"}));
  pressDialogButton(f.d, MgrQuickExport, f.env);
  EXPECT_EQ(f.lastBox().text, "暂无用户公式可导出。");
  EXPECT_EQ(f.lastBox().caption, "快速导出");
}

// A user "macd" hides the built-in: its entry keeps the built-in's description, marked 用户;
// 删除 brings the built-in back at once, 公式恢复 after its question.
TEST(FormulaManager, UserFormulaOverABuiltin) {
  Fixture f;
  putUserFormula(f.app.formulas, formula("macd", "我的"));
  f.open();
  EXPECT_TRUE(f.has("      MACD 平滑异同平均线（用户）"));
  f.tab(TabAll);
  EXPECT_TRUE(f.has("      MACD 平滑异同平均线（用户）"));
  f.tab(TabSystem);
  for (const std::string& line : f.tree()) EXPECT_EQ(line.find("MACD"), std::string::npos) << line;
  f.tab(TabUser);
  EXPECT_TRUE(f.has("    macd 我的（用户）"));

  struct Case {
    int button;
    std::vector<std::string> boxes;  // captions of the boxes shown
  } cases[] = {{MgrDelete, {}}, {MgrRestore, {"公式恢复", "公式恢复"}}};
  for (const Case& c : cases) {
    upsertUserFormula(f.app.formulas, formula("macd", "我的"), f.ui);
    f.ui.boxes.clear();
    f.tab(TabGroups);
    f.pick("MACD");
    pressDialogButton(f.d, c.button, f.env);
    std::vector<std::string> captions;
    for (const ShownBox& b : f.ui.boxes) captions.push_back(b.caption);
    EXPECT_EQ(captions, c.boxes);
    EXPECT_FALSE(isUserFormula(f.app.formulas, "MACD"));
    EXPECT_TRUE(f.has("      MACD 平滑异同平均线（系统）"));
  }
  // On a built-in: 删除 is refused, 公式恢复 says there is nothing to restore.
  f.pick("KDJ");
  pressDialogButton(f.d, MgrDelete, f.env);
  EXPECT_EQ(f.lastBox().text, "系统公式不可删除。");
  pressDialogButton(f.d, MgrRestore, f.env);
  EXPECT_EQ(f.lastBox().text, "「KDJ」是系统公式，本来就是缺省状态，无需恢复。");
}

TEST(FormulaManager, FavouriteAndMove) {
  Fixture f;
  putUserFormula(f.app.formulas, formula("A1"));
  putUserFormula(f.app.formulas, formula("A2"));
  saveUserFormulas(f.app.formulas, f.ui);
  f.open();
  f.pick("KDJ");
  pressDialogButton(f.d, MgrFavourite, f.env);
  EXPECT_EQ(f.lastBox().caption, "加入常用");
  EXPECT_EQ(f.lastBox().text.rfind("已把「KDJ」加入常用。", 0), 0u);
  f.tab(TabUser);
  EXPECT_EQ(f.tree(), (std::vector<std::string>{"用户公式", "  用户公式", "    ★ 常用", "      ★KDJ 随机指标（用户）",
                                               "    A1 自编（用户）", "    A2 自编（用户）"}));

  // 上移 on the first user formula: nothing, the file as it was; on a built-in: refused.
  std::string before;
  readFile(f.app.formulas.path, before);
  f.pick("A1");
  pressDialogButton(f.d, MgrDown, f.env);
  f.pick("A1");
  pressDialogButton(f.d, MgrDown, f.env);  // already last: stays
  f.pick("★KDJ");
  pressDialogButton(f.d, MgrUp, f.env);  // first: stays
  std::string after;
  readFile(f.app.formulas.path, after);
  EXPECT_EQ(f.app.formulas.formulas[0].name, "KDJ");
  EXPECT_EQ(f.app.formulas.formulas[1].name, "A2");
  f.tab(TabGroups);
  f.pick("MA ");
  size_t boxes = f.ui.boxes.size();
  pressDialogButton(f.d, MgrUp, f.env);
  ASSERT_EQ(f.ui.boxes.size(), boxes + 1);
  EXPECT_EQ(f.lastBox().text, "只能调整用户公式的顺序。");
  // Nothing selected.
  selectItem(f.d, MgrTree, 0);
  pressDialogButton(f.d, MgrPreview, f.env);
  EXPECT_EQ(f.lastBox().text, "请先选择一条公式。");
  pressDialogButton(f.d, MgrEdit, f.env);
  EXPECT_EQ(f.lastBox().text, "请先在左侧树中选择一条公式。");
  EXPECT_EQ(f.lastBox().caption, "修改");
}

TEST(FormulaManager, Find) {
  Fixture f;
  putUserFormula(f.app.formulas, formula("ZZ", "独门秘籍"));
  f.open();
  struct Case {
    std::string keyword;
    std::string selected;  // empty: no match
  } cases[] = {
      {"kd", "KDJ 随机指标（系统）"},   {"KD", "KDJ 随机指标（系统）"},    {"乖离", "BIAS 乖离率（系统）"},
      {"秘籍", "ZZ 独门秘籍（用户）"},  {"Kd随", ""},
  };
  for (const Case& c : cases) {
    selectItem(f.d, MgrTree, -1);
    f.inputs = {c.keyword};
    DialogReply r = pressDialogButton(f.d, MgrFind, f.env);
    EXPECT_EQ(f.selected(), c.selected) << c.keyword;
    if (c.selected.empty()) {
      EXPECT_EQ(f.lastBox().text, "没有找到包含「" + c.keyword + "」的公式。");
    } else {
      EXPECT_EQ(r.focus, MgrTree);
    }
  }
  // Only a user formula matches while tab 2 shows: tab 1 takes over and selects it.
  f.tab(TabSystem);
  f.inputs = {"秘籍"};
  pressDialogButton(f.d, MgrFind, f.env);
  EXPECT_EQ(f.selected(), "ZZ 独门秘籍（用户）");
  EXPECT_TRUE(f.has("    其他类型"));
}

TEST(FormulaManager, PreviewAndExport) {
  Fixture f;
  FormulaDef d = formula("P1", "试");
  d.params = {FormulaParam{"N", 1, 100, 5}, FormulaParam{"M", 0, 9, 2}};
  EXPECT_EQ(formulaPreviewText(d),
            "【P1】试\n类型：技术指标    画线方法：副图\n参数：N (1~100, 缺省 5)   M (0~9, 缺省 2)\n\n—— 公式内容 ——\nX:C;"
            "\n\n—— 用法注释 ——\n（未填写）");
  putUserFormula(f.app.formulas, d);
  f.open();
  f.tab(TabUser);
  f.pick("P1");
  std::string shown;
  f.host.script = [&](Dialog& dlg) {
    shown = dlg.className + " " + dlg.title + " " + dlg.text(TextBody);
    return 0;
  };
  pressDialogButton(f.d, MgrPreview, f.env);
  EXPECT_EQ(shown.rfind("ZORTEXTWND 公式预览 【P1】试\n类型", 0), 0u);

  // Export: the file as the blocks, no byte-order mark; a folder that cannot take it fails.
  std::string target = f.dir.file("out.txt");
  f.host.file = target;
  pressDialogButton(f.d, MgrExport, f.env);
  EXPECT_EQ(f.lastBox().text, "导出完成。");
  std::string text;
  ASSERT_TRUE(readFile(target, text));
  EXPECT_EQ(text.rfind("###FORMULA###", 0), 0u);
  f.host.file = f.dir.file("no/such/folder/out.txt");
  pressDialogButton(f.d, MgrQuickExport, f.env);
  EXPECT_EQ(f.lastBox().text, "导出失败：无法写入文件。");
  EXPECT_EQ(f.lastBox().caption, "导出公式");
  EXPECT_EQ(f.host.fileRequests.back().defaultExtension, "txt");
}

TEST(SmallWindows, Layouts) {
  Dialog in = inputBoxSpec("查找", "关键字：", true);
  EXPECT_EQ(in.className, "ZORINWND");
  EXPECT_EQ(in.size.cx, 460);
  EXPECT_TRUE(in.field(InputEdit)->masked);
  EXPECT_EQ(in.field(InputEdit)->rect, (Rect{12, 58, 448, 80}));
  EXPECT_EQ(defaultButton(in), SmallOk);

  // The list picker: the initial item held within the list; 确 定 and a double click choose.
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  struct Case {
    std::vector<std::string> items;
    int initial, selected;
  } cases[] = {{{"a", "b", "c"}, 7, 2}, {{"a", "b"}, -3, 0}, {{}, 1, -1}};
  for (const Case& c : cases) {
    Dialog l = pickFromListSpec("选", c.items, c.initial, 300, 200);
    EXPECT_EQ(l.field(ListItems)->selected, c.selected);
    DialogReply r = pressDialogButton(l, SmallOk, env);
    EXPECT_EQ(r.close, c.selected >= 0);
    if (r.close) {
      EXPECT_EQ(l.result, c.selected);
    }
  }
  Dialog l = pickFromListSpec("选", {"a", "b"}, 0, 300, 200);
  EXPECT_EQ(l.field(ListItems)->rect, (Rect{8, 28, 292, 152}));
  selectItem(l, ListItems, 1);
  EXPECT_TRUE(changeField(l, ListItems, ChangeKind::Activate, env).close);
  EXPECT_EQ(l.result, 1);

  // The text window: LF in the field (the platform shows CR LF); read-only has one button.
  Dialog t = textWindowSpec("看", "a\r\nb\n", true, 700, 560);
  EXPECT_EQ(t.text(TextBody), "a\nb\n");
  EXPECT_TRUE(t.field(TextBody)->readOnly);
  EXPECT_EQ(t.field(SmallCancel)->label, "关 闭");
  EXPECT_EQ(t.field(SmallOk), nullptr);
  EXPECT_EQ(fromBoxText("a\r\nb\r\n"), "a\nb\n");
}

}  // namespace
}  // namespace zor
