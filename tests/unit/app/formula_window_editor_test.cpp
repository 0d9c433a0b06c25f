// The formula editor: the password prompt, collecting the fields (names, decimals, parameter
// pages and the ones beyond 16), 确 定 and 另存为 with their refusals and questions, renames,
// the insertion aids, the error's place after a failed compile, and the trial run.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/formulas/formula_editor.h"
#include "app/formulas/small_windows.h"
#include "fake_dialog_host.h"
#include "formula/formula_file.h"
#include "temp_dir.h"
#include "test_ui.h"
#include "ui/dialog_edit.h"
#include "ui/dialog_update.h"

namespace zor {
namespace {

FormulaDef formula(std::string name, std::string source = "X:C;") {
  FormulaDef d;
  d.name = std::move(name);
  d.description = "说明";
  d.source = std::move(source);
  return d;
}

struct Fixture {
  TempDir dir;
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  AppState app;
  std::deque<std::string> typed;  // answers of input boxes; none left: cancelled
  int listChoice = -1;            // the list picker's answer
  std::vector<std::string> listRows;  // the rows the list picker showed last
  std::vector<std::string> windows;  // class and title of each small window, with a text window's text
  std::shared_ptr<FormulaEditorState> state;
  Dialog d;

  Fixture() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.formulas.path = dir.file("userformula.txt");
    app.formulas.loaded = true;
    host.script = [this](Dialog& w) {
      windows.push_back(w.className + " " + w.title + (w.field(TextBody) ? "\n" + w.text(TextBody) : ""));
      if (w.className == "ZORINWND") {
        if (typed.empty()) return 0;
        w.setText(InputEdit, typed.front());
        typed.pop_front();
        return 1;
      }
      if (w.className == "ZORLSTWND") {
        if (const DialogField* rows = w.field(ListItems)) listRows = rows->items;
        return listChoice;
      }
      return w.cancelResult;
    };
  }
  void open(const FormulaDef* def) {
    state = formulaEditorState(app, def);
    d = formulaEditorSpec(state, def);
  }
  void openStored(std::string_view name) {
    FormulaDef copy = *findFormula(app.formulas, name);
    open(&copy);
  }
  DialogReply press(int id) { return pressDialogButton(d, id, env); }
  std::vector<std::string> userNames() {
    std::vector<std::string> out;
    for (const FormulaDef& f : app.formulas.formulas) out.push_back(f.name);
    return out;
  }
  const ShownBox& box() { return ui.boxes.back(); }
};

TEST(FormulaEditor, Password) {
  Fixture f;
  FormulaDef locked = formula("LOCK");
  locked.password = storedPasswordForm("pw");
  struct Case {
    std::vector<std::string> answers;
    bool opens;
    std::vector<std::string> prompts;  // the input boxes' prompts in order
  } cases[] = {
      {{"a", "", "c"}, false,
       {"这条公式设置了密码保护，请输入修改密码：", "密码不对，请重新输入（还可以试 2 次）：", "密码不对，请重新输入（还可以试 1 次）："}},
      {{"x", "pw"}, true, {"这条公式设置了密码保护，请输入修改密码：", "密码不对，请重新输入（还可以试 2 次）："}},
      {{}, false, {"这条公式设置了密码保护，请输入修改密码："}},
  };
  for (const Case& c : cases) {
    f.ui.boxes.clear();
    f.typed.assign(c.answers.begin(), c.answers.end());
    std::vector<std::string> prompts;
    f.host.script = [&](Dialog& w) {
      prompts.push_back(w.text(InputPrompt));
      if (f.typed.empty()) return 0;
      w.setText(InputEdit, f.typed.front());
      f.typed.pop_front();
      return 1;
    };
    EXPECT_EQ(askFormulaPassword(f.app, locked), c.opens);
    EXPECT_EQ(prompts, c.prompts);
    bool warned = !f.ui.boxes.empty() && f.ui.boxes.back().text == "密码错误，无法修改这条公式。";
    EXPECT_EQ(warned, c.answers.size() == 3);
  }

  // Opened: 密码保护 ticked, the box empty; saving without a password is refused; clearing the
  // tick saves it without one.
  putUserFormula(f.app.formulas, locked);
  f.openStored("LOCK");
  EXPECT_TRUE(f.d.field(EdProtect)->checked);
  EXPECT_TRUE(f.d.field(EdPassword)->enabled);
  EXPECT_EQ(f.d.text(EdPassword), "");
  EXPECT_FALSE(f.press(EdOk).close);
  EXPECT_EQ(f.box().text, "勾选了「密码保护」，但密码框是空的，请先输入密码。");
  setChecked(f.d, EdProtect, false);
  changeField(f.d, EdProtect, ChangeKind::Toggle, f.env);
  EXPECT_FALSE(f.d.field(EdPassword)->enabled);
  EXPECT_TRUE(f.press(EdOk).close);
  EXPECT_EQ(findFormula(f.app.formulas, "LOCK")->password, "");
}

TEST(FormulaEditor, CollectedFields) {
  Fixture f;
  f.open(nullptr);
  EXPECT_EQ(f.d.title, "指标公式编辑器");
  EXPECT_EQ(f.d.size.cx, 769);
  EXPECT_EQ(f.d.size.cy, 649);
  f.d.setText(EdName, "MY MA");
  f.d.setText(EdSource, "X:MA(C,N)+M;");
  // Page 1: rows 1 and 3 filled, row 2 empty.
  f.d.setText(EdCellFirst + 0, "n");
  f.d.setText(EdCellFirst + 1, "1");
  f.d.setText(EdCellFirst + 2, "100");
  f.d.setText(EdCellFirst + 3, "5");
  f.d.setText(EdCellFirst + 8, "M");
  f.d.setText(EdCellFirst + 11, "2.5");
  f.d.setText(EdDividerFirst + 1, "20");
  bool protect = true;
  FormulaDef def = collectFormulaDef(f.d, *f.state, protect);
  EXPECT_FALSE(protect);
  EXPECT_EQ(def.name, "MYMA");
  EXPECT_EQ(def.decimals, 2);
  EXPECT_EQ(def.yDividers, std::vector<double>{20});
  ASSERT_EQ(def.params.size(), 2u);
  EXPECT_EQ(def.params[0].name, "N");
  EXPECT_EQ(def.params[1].name, "M");
  EXPECT_EQ(def.params[1].defaultValue, 2.5);
  selectItem(f.d, EdDecimals, 4);
  EXPECT_TRUE(f.press(EdOk).close);
  EXPECT_EQ(findFormula(f.app.formulas, "MYMA")->decimals, 3);

  // Reopened: decimals 3 selected; parameters 17 and 18 kept through a save; pages.
  FormulaDef many = *findFormula(f.app.formulas, "MYMA");
  many.params.clear();
  for (int i = 0; i < 18; ++i) many.params.push_back(FormulaParam{"P" + std::to_string(i + 1), 0, 10, double(i)});
  many.source = "X:C;";
  upsertUserFormula(f.app.formulas, many, f.ui);
  f.openStored("MYMA");
  EXPECT_EQ(f.d.field(EdDecimals)->selected, 4);
  EXPECT_EQ(f.d.title, "指标公式编辑器（修改）");
  f.press(EdPageFirst + 3);
  EXPECT_EQ(f.d.text(EdCellFirst + 0), "P13");
  EXPECT_EQ(f.d.text(EdRowLabelFirst), "13");
  EXPECT_TRUE(f.press(EdOk).close);
  const FormulaDef* saved = findFormula(f.app.formulas, "MYMA");
  ASSERT_EQ(saved->params.size(), 18u);
  EXPECT_EQ(saved->params[17].name, "P18");
}

// The refusals of 确 定 and 另存为, and what renames leave behind.
TEST(FormulaEditor, SaveRules) {
  Fixture f;
  putUserFormula(f.app.formulas, formula("AA"));
  putUserFormula(f.app.formulas, formula("BB"));
  putUserFormula(f.app.formulas, formula("CC"));
  struct Case {
    std::string name, source;
    int button;
    std::string message;  // the refusal's text
  } cases[] = {
      {"", "X:C;", EdOk, "公式名称不能为空。"},
      {std::string(32, 'N'), "X:C;", EdOk, "公式名称不能超过 31 个字节（约 10 个汉字）。"},
      {"aa", "X:C;", EdSaveAs, "「另存为」需要换一个公式名称。\n\n如果只是改内容，请直接点「确定」。"},
      {"AA", "X:C;\n###END###\n", EdOk,
       "公式无法保存：源码中不能有单独成行的 ###FORMULA###、###END### 或 USAGE:，注释中不能有单独成行的 ###FORMULA### 或 ###END###。"},
      {"AA", "X:MA(C,5)+?;", EdOk, "公式无法通过校验：\n\n"},
  };
  for (const Case& c : cases) {
    f.openStored("AA");
    f.d.setText(EdName, c.name);
    f.d.setText(EdSource, c.source);
    EXPECT_FALSE(f.press(c.button).close) << c.message;
    EXPECT_EQ(f.box().text.rfind(c.message, 0), 0u) << f.box().text;
  }
  // A parameter name that is no identifier, or longer than 23 bytes: refused whole.
  for (const char* bad : {"1N", "N,2", "ABCDEFGHIJKLMNOPQRSTUVWX" /* 24 bytes */, "长参数名称八个汉字"}) {
    f.openStored("AA");
    f.d.setText(EdCellFirst, bad);
    f.press(EdOk);
    EXPECT_EQ(f.box().text, std::string("参数名「") + bad + "」无效：最多 23 个字节，只能由字母、数字、下划线或汉字组成，且不能以数字开头。");
  }

  // 确 定 onto another formula asks; No keeps the editor open and both formulas.
  f.openStored("AA");
  f.d.setText(EdName, "BB");
  f.ui.answers = {ResultNo};
  EXPECT_FALSE(f.press(EdOk).close);
  EXPECT_EQ(f.box().text, "已存在名为「BB」的公式，要覆盖它吗？");
  // Renaming AA to a new name: AA goes, the new one is last.
  f.d.setText(EdName, "周期AA");
  f.d.setText(EdCellFirst, "周期");
  f.d.setText(EdCellFirst + 3, "3");
  EXPECT_TRUE(f.press(EdOk).close);
  EXPECT_EQ(f.userNames(), (std::vector<std::string>{"BB", "CC", "周期AA"}));
  // A built-in saved under another name stays in place; saved as onto a built-in asks first.
  f.openStored("KDJ");
  f.d.setText(EdName, "KDJ2");
  EXPECT_TRUE(f.press(EdOk).close);
  EXPECT_FALSE(isUserFormula(f.app.formulas, "KDJ"));
  EXPECT_TRUE(isUserFormula(f.app.formulas, "KDJ2"));
  f.openStored("CC");
  f.d.setText(EdName, "MACD");
  f.ui.answers = {ResultYes};
  EXPECT_FALSE(f.press(EdSaveAs).close);
  EXPECT_EQ(f.ui.boxes[f.ui.boxes.size() - 2].text, "已存在名为「MACD」的公式，要覆盖它吗？");
  EXPECT_EQ(f.box().text, "已另存为「MACD」。");
  EXPECT_TRUE(isUserFormula(f.app.formulas, "MACD"));
  EXPECT_EQ(f.state->openedName, "MACD");
}

// A save the file refuses is reported and never followed by a success: 确 定 keeps the editor
// open, 另存为 keeps it on the formula it had.
TEST(FormulaEditor, AFailedSaveIsNoSuccess) {
  Fixture f;
  putUserFormula(f.app.formulas, formula("AA"));
  f.app.formulas.path = f.dir.file("no such folder/userformula.txt");
  for (int button : {EdOk, EdSaveAs}) {
    SCOPED_TRACE(button);
    f.openStored("AA");
    f.d.setText(EdName, button == EdOk ? "AB" : "AC");  // the first try's AB is in memory now
    f.d.setText(EdSource, "X:C;");
    f.ui.boxes.clear();
    EXPECT_FALSE(f.press(button).close);
    ASSERT_EQ(f.ui.boxes.size(), 1u) << f.ui.boxes.front().text;
    EXPECT_EQ(f.box().text, "公式保存失败：无法写入 userformula.txt。");
    EXPECT_EQ(f.state->openedName, "AA");
    EXPECT_TRUE(isUserFormula(f.app.formulas, "AA")) << "the old one is not removed";
  }
}

TEST(FormulaEditor, AidsAndErrorPlace) {
  Fixture f;
  f.open(nullptr);
  f.d.setText(EdSource, "X:A;");
  setSelection(*f.d.field(EdSource), 2, 3);
  f.listChoice = 27;  // CROSS
  DialogReply r = f.press(EdInsertFunction);
  EXPECT_EQ(f.d.text(EdSource), "X:CROSS(;");
  EXPECT_EQ(r.focus, EdSource);
  EXPECT_EQ(f.windows.back(), "ZORLSTWND 插入函数（双击或点确定插入到光标处）");
  // Functions that read later bars are marked in the list.
  ASSERT_EQ(f.listRows.size(), 93u);
  EXPECT_EQ(f.listRows[27], "CROSS(A,B)    —— A 上穿 B（金叉）");
  EXPECT_EQ(f.listRows[26], "BACKSET(X,N)    —— 向前赋值 N 周期（未来函数）");
  EXPECT_EQ(f.listRows[49], "ZIG(K,N)    —— 之字转向（K：0开1高2低3收，N 为百分比）（未来函数）");
  undoEdit(*f.d.field(EdSource));
  EXPECT_EQ(f.d.text(EdSource), "X:A;");

  // The edit menu opens at the mouse (in the main window's client pixels) and works on the
  // source box; a template goes in at the caret after a line feed.
  f.host.cursor = Point{900, 620};
  f.ui.clientOrigin = Point{100, 40};
  f.ui.menuChoice = "全选\tCtrl+A";
  f.press(EdEditMenu);
  ASSERT_EQ(f.ui.menuPoints.size(), 1u);
  EXPECT_EQ(f.ui.menuPoints[0].x, 800);
  EXPECT_EQ(f.ui.menuPoints[0].y, 580);
  EXPECT_EQ(selection(*f.d.field(EdSource)), (TextSelection{0, 4}));
  f.ui.menuChoice = "删除选中";
  f.press(EdEditMenu);
  EXPECT_EQ(f.d.text(EdSource), "");
  // Its note comes once the window shows the text, not over the old one.
  f.listChoice = 8;
  const size_t boxes = f.ui.boxes.size();
  DialogReply inserted = pressDialogButton(f.d, EdTemplates, f.env);
  EXPECT_EQ(f.d.text(EdSource), "\nMID:MA(C,20),COLORYELLOW;\nUP:MID+2*STD(C,20),COLORMAGENTA;\nDN:MID-2*STD(C,20),COLORGREEN;\n");
  EXPECT_TRUE(inserted.refresh);
  EXPECT_EQ(f.ui.boxes.size(), boxes);
  ASSERT_TRUE(inserted.after);
  inserted.after(f.env);
  EXPECT_EQ(f.box().caption, "写公式助手");

  // The compile error's character is selected: the full-width bracket counts as one byte.
  f.d.setText(EdSource, "X:MA（C,5)+?;");
  DialogReply tested = f.press(EdTest);
  EXPECT_TRUE(tested.refresh);  // the window shows the selection, in the source box
  EXPECT_EQ(tested.focus, EdSource);
  EXPECT_EQ(f.box().caption, "测试公式");
  EXPECT_NE(f.box().text.find("无法识别的字符 '?'"), std::string::npos) << f.box().text;
  TextSelection sel = selection(*f.d.field(EdSource));
  EXPECT_EQ(f.d.text(EdSource).substr(sel.start, sel.end - sel.start), "?");
  EXPECT_EQ(sourceRangeOfErrorPosition("（?", 1), (TextSelection{3, 4}));
  EXPECT_EQ(sourceRangeOfErrorPosition("ab", 5), TextSelection{});

  // 动态翻译 and 测试结果 in their text windows; no instrument selected.
  f.d.setText(EdSource, "DRAWTEXT(C>O,L,'a;b');");
  f.press(EdTranslate);
  EXPECT_EQ(f.windows.back(),
            "ZORTEXTWND 动态翻译\n动态翻译（按引擎支持的函数表逐词对照）：\n\n1. 赋值  ＝ 条件成立时写文字(收盘价>开盘价,最低价,'a;b')\n");
  f.app.view.curIdx = 5;
  f.press(EdTrial);
  EXPECT_EQ(f.windows.back(), "ZORTEXTWND 测试结果\n编译：通过\n参数：（无）\n\n数据：当前没有选中的标的，无法试算。");
  // The usage editor offers its hint for an empty note, and keeps what comes back.
  f.press(EdUsageEditor);
  EXPECT_EQ(f.windows.back().rfind("ZORTEXTWND 用法注释\n在这里写这条公式的用法说明", 0), 0u);
}

// 测试结果 in a blind game on the game's instrument: no code, name or date, and the bars end at
// the current one.
TEST(FormulaEditor, TrialInABlindGame) {
  Fixture f;
  StockRecord s;
  s.code = "600519";
  s.name = "茅台";
  s.dayLoaded = s.minLoaded = true;
  for (int i = 0; i < 10; ++i) {
    DayBar b;
    b.setDate(20240101 + i);
    b.open = b.high = b.low = b.close = 10 + i;
    b.volume = 100;
    s.k.push_back(b);
  }
  f.app.market.stocks.push_back(s);
  f.app.view.curIdx = 0;
  f.app.train.active = f.app.train.hidden = true;
  f.app.train.stockIdx = 0;
  f.app.train.cur = 4;
  f.open(nullptr);
  f.d.setText(EdSource, "X:C;");
  f.press(EdTrial);
  EXPECT_EQ(f.windows.back(),
            "ZORTEXTWND 测试结果\n编译：通过\n参数：（无）\n数据：(****** ******) 日线 5 根，最后一根 ****-**-**\n\n试算：通过\n\n"
            "  X          最新     14.000   有效 5/5 根（****-**-**）\n\n绘图指令：0 条（图标 / 文字 / 柱线 / 连线）\n");
  f.app.train.revealed = true;
  f.press(EdTrial);
  EXPECT_NE(f.windows.back().find("(600519 茅台) 日线 10 根，最后一根 20240110"), std::string::npos) << f.windows.back();
}

}  // namespace
}  // namespace zor
