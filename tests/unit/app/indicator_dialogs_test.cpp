// Choosing and tuning a panel's indicator: the picker's tree per panel and tab, its preview,
// applying a choice with its refusals, the parameter window's clamping and stored defaults,
// the usage box, and the callers (title clicks, F8, the panel menu and its commands).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/indicators/indicator_choice.h"
#include "app/indicators/indicator_picker.h"
#include "app/indicators/panel_commands.h"
#include "app/indicators/parameter_window.h"
#include "app/shell/commands.h"
#include "app/shell/context_menus.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/keyboard.h"
#include "fake_dialog_host.h"
#include "formula/formula_file.h"
#include "platform/file_io.h"
#include "temp_dir.h"
#include "test_ui.h"
#include "platform/text.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"

namespace zor {
namespace {

FormulaDef userFormula(std::string name, int drawMethod, bool favourite = false) {
  FormulaDef d;
  d.name = std::move(name);
  d.description = "说明" + d.name;
  d.drawMethod = drawMethod;
  d.favourite = favourite;
  d.params = {FormulaParam{"N", 1, 250, 10}};
  d.source = "X:MA(CLOSE,N);";
  return d;
}

// A program folder whose store holds a favourite of each panel kind, a user "macd" over the
// built-in and one formula of every draw method.
struct Fixture {
  TempDir dir;
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  AppState app;

  Fixture() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.formulas.path = dir.file("userformula.txt");
    app.formulas.loaded = true;
    FormulaDef macd = userFormula("macd", DrawSubPanel);
    macd.description = "我的MACD";
    for (const FormulaDef& d : {macd, userFormula("MYMAIN", DrawMainOverlay, true), userFormula("MYREP", DrawMainReplace),
                                userFormula("MYSUB", DrawSubPanel, true), userFormula("MYK", DrawSubWithK),
                                userFormula("MYBAR", DrawSubWithBars), userFormula("MYCLOSE", DrawSubWithClose)})
      putUserFormula(app.formulas, d);
  }
  std::vector<std::string> names(int slot, bool userTab) {
    std::vector<std::string> out;
    indicatorPickerTree(app.formulas, slot, userTab, out);
    return out;
  }
  std::string file() {
    std::string text;
    readFile(app.formulas.path, text);
    return text;
  }
};

// The picker's tree: the root and child named by the panel, "<无>" where the panel can go, the
// favourites group, then the fitting formulas, built-ins (as the user overrides them) first.
TEST(IndicatorPicker, TreePerSlotAndTab) {
  Fixture f;
  const std::vector<std::string> userSub = {"<无>", "MYSUB", "macd", "MYSUB", "MYK", "MYBAR", "MYCLOSE"};
  struct Case {
    int slot;
    bool userTab;
    std::vector<std::string> want;  // the names of the choosable items, in tree order
  } cases[] = {
      {SlotMain, true, {"MYMAIN", "MYMAIN", "MYREP"}},
      {SlotSub, true, userSub},
      {SlotVolume, true, {}},
      {SlotVolume, false, {"VOL", "AMO"}},
      {SlotIntradayMain, true, {"<无>", "MYMAIN", "MYMAIN", "MYREP"}},
      {SlotIntradaySub, true, userSub},
      {SlotMain, false, {"MYMAIN", "MA", "MA2", "BBI", "EXPMA", "BOLL", "SAR", "唐奇安", "WAVE", "MYMAIN", "MYREP"}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.names(c.slot, c.userTab), c.want) << c.slot << " " << c.userTab;

  // The whole tree of one panel: labels, parents, payloads and expansion.
  std::vector<std::string> names;
  std::vector<TreeItem> tree = indicatorPickerTree(f.app.formulas, SlotIntradayMain, true, names);
  std::vector<TreeItem> want = {
      {"分时主图指标", -1, 0, true},      {"分时主图指标", 0, 0, true}, {"(不显示 —— 删除主图指标)", 1, 1, false},
      {"常用指标", 1, 0, true},           {"MYMAIN 说明MYMAIN", 3, 2, false},
      {"MYMAIN 说明MYMAIN", 1, 3, false}, {"MYREP 说明MYREP", 1, 4, false},
  };
  EXPECT_EQ(tree, want);

  // Under 全部 the user "macd" stands where the built-in MACD stood, with its own description;
  // VOL is not for the intraday sub panel; the favourites group is left out when none fits.
  std::vector<std::string> all = f.names(SlotIntradaySub, false);
  EXPECT_EQ(std::count(all.begin(), all.end(), "macd"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "MACD"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "VOL"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "KDJ"), 1);
  tree = indicatorPickerTree(f.app.formulas, SlotVolume, false, names);
  for (const TreeItem& t : tree) EXPECT_NE(t.text, "常用指标");
  EXPECT_EQ(tree[2].text, "VOL 成交量");
}

TEST(IndicatorPicker, PreviewText) {
  FormulaDef d = userFormula("TEST", DrawSubWithK);
  d.type = 7;  // unknown types read as 技术指标
  d.decimals = 3;
  d.params = {FormulaParam{"N", 1, 100, 12}, FormulaParam{"M", 0, 10, 0.5}};
  d.usage = "金叉买入";
  EXPECT_EQ(indicatorPreview(d),
            "【TEST】说明TEST\n\n类    型：技术指标\n画线方法：副图叠加K线\n显示小数：3\n参    数：N=12  M=0.5\n"
            "\n\n—— 公式内容 ——\nX:MA(CLOSE,N);\n\n—— 用法注释 ——\n金叉买入");
  FormulaDef bare;
  bare.name = "B";
  bare.drawMethod = 9;
  EXPECT_EQ(indicatorPreview(bare), "【B】\n\n类    型：技术指标\n画线方法：副图\n显示小数：2\n参    数：无\n");
}

// Choosing, as the picker's 确定 and double click do: what each panel takes and refuses.
TEST(IndicatorChoice, ApplyPerSlot) {
  const std::string notMain =
      "这条公式的「画线方法」不是主图型（主图叠加 / 主图替换），不能当主图指标用。\n\n请到「公式管理器 → 修改」，把画线方法改成「主图叠加」后再试。";
  const std::string notSub =
      "这条公式的「画线方法」是主图型，不能当副图指标用。\n\n请到「公式管理器 → 修改」，把画线方法改成「副图」后再试。";
  const std::string name16 = "ABCDEFGHIJKLMNOP", name31 = std::string(31, 'S'), name32 = std::string(32, 'S');
  struct Case {
    int slot;
    std::string name;
    std::string refusal;  // empty: accepted
    std::string shown;    // currentIndicatorName afterwards
  } cases[] = {
      {SlotMain, "<无>", "该指标无法用于当前位置。", "MA"},
      {SlotMain, "BOLL", "", "BOLL"},
      {SlotMain, "MYREP", "", "MYREP"},
      {SlotMain, "KDJ", notMain, "MA"},
      {SlotMain, "NOSUCH", "该指标无法用于当前位置。", "MA"},
      {SlotMain, name32, "公式名称过长，不能用于该指标窗。", "MA"},
      {SlotMain, "MA2", "", "MA2"},
      {SlotSub, "KDJ", "", "KDJ"},
      {SlotSub, "MYK", "", "MYK"},
      {SlotSub, "MYMAIN", notSub, "MACD"},
      {SlotSub, name31, "", name31},
      {SlotVolume, "VOL", "", "VOL"},
      {SlotVolume, "AMO", "该指标无法用于当前位置。", "VOL"},
      {SlotIntradayMain, "<无>", "", "<无>"},
      {SlotIntradayMain, "MYMAIN", "", "MYMAIN"},
      {SlotIntradaySub, "MYSUB", "", "MYSUB"},
      {SlotIntradaySub, name16, "公式名称过长，不能用于该指标窗。", "MACD"},
      {SlotIntradaySub, "MYREP", notSub, "MACD"},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const std::string& n : {name16, name31, name32}) putUserFormula(f.app.formulas, userFormula(n, c.slot == SlotMain ? DrawMainOverlay : DrawSubPanel));
    f.app.config.fsLive.sub1.clear();
    IndicatorChoice r = applyIndicatorChoice(f.app, c.slot, c.name);
    EXPECT_EQ(r.accepted, c.refusal.empty()) << c.slot << " " << c.name;
    EXPECT_EQ(r.message, c.refusal) << c.slot << " " << c.name;
    EXPECT_EQ(currentIndicatorName(f.app, c.slot), c.shown) << c.slot << " " << c.name;
  }

  // The settings behind the names: BOLL is the main panel's own overlay; "<无>" hides the sub
  // panel; the intraday sub panel fsSubSlot takes the name with its overrides cleared.
  Fixture f;
  applyIndicatorChoice(f.app, SlotMain, "BOLL");
  EXPECT_EQ(f.app.view.mainInd, MainBOLL);
  applyIndicatorChoice(f.app, SlotMain, "MYMAIN");
  EXPECT_EQ(f.app.view.mainInd, MainFormula);
  applyIndicatorChoice(f.app, SlotSub, "<无>");
  EXPECT_FALSE(f.app.view.showSub);
  applyIndicatorChoice(f.app, SlotSub, "RSI");
  EXPECT_TRUE(f.app.view.showSub);
  EXPECT_EQ(f.app.view.subInd, SubRSI);
  f.app.config.fsLive.sub1 = "MACD";
  f.app.config.fsLive.sub2Param = {5, 6, 7, 8};
  f.app.win.fsSubSlot = 1;
  applyIndicatorChoice(f.app, SlotIntradaySub, "KDJ");
  EXPECT_EQ(f.app.config.fsLive.sub1, "MACD");
  EXPECT_EQ(f.app.config.fsLive.sub2, "KDJ");
  EXPECT_EQ(f.app.config.fsLive.sub2Param, (std::array<int, 4>{}));
  applyIndicatorChoice(f.app, SlotIntradaySub, "<无>");
  EXPECT_TRUE(f.app.config.fsLive.sub2.empty());
}

// The picker window: a tree choice fills the preview; 确定 applies and closes; a refusal keeps it
// open with the box; the tabs refill the tree; a double click applies.
TEST(IndicatorPicker, Window) {
  Fixture f;
  Dialog d = indicatorPickerSpec(f.app, SlotVolume);
  EXPECT_EQ(d.className, "ZORINDPICK");
  EXPECT_EQ(d.title, "请选择成交量指标");
  EXPECT_EQ(d.size.cx, 576);
  EXPECT_EQ(d.size.cy, 440);
  EXPECT_EQ(d.frame, DialogFrame::Borderless);
  EXPECT_TRUE(d.gbCharset);
  EXPECT_EQ(defaultButton(d), PickerOk);
  DialogField& tree = *d.field(PickerTree);

  // Nothing chosen: 确定 does nothing.
  EXPECT_FALSE(pressDialogButton(d, PickerOk, f.env).close);
  selectItem(d, PickerTree, treeItemWithPayload(tree, 2));  // AMO
  changeField(d, PickerTree, ChangeKind::Select, f.env);
  EXPECT_EQ(d.text(PickerPreview).rfind("【AMO】成交金额\n\n", 0), 0u);
  DialogReply r = pressDialogButton(d, PickerOk, f.env);
  EXPECT_FALSE(r.close);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "该指标无法用于当前位置。");
  EXPECT_EQ(f.ui.boxes[0].caption, "提示");

  f.app.view.showVol = false;
  selectItem(d, PickerTree, treeItemWithPayload(tree, 1));  // VOL, by double click
  r = changeField(d, PickerTree, ChangeKind::Activate, f.env);
  EXPECT_TRUE(r.close);
  EXPECT_EQ(d.result, 1);
  EXPECT_TRUE(f.app.view.showVol);

  // The 用户 tab lists only user formulas: none fits the volume panel.
  Dialog sub = indicatorPickerSpec(f.app, SlotSub);
  dialogInput(sub, DialogInput{DialogInput::LeftDown, 80, 30}, f.env);
  std::vector<std::string> texts;
  for (const TreeItem& t : sub.field(PickerTree)->tree) texts.push_back(t.text);
  EXPECT_EQ(texts.size(), 10u);  // root, child, <无>, group + favourite, five formulas
  EXPECT_EQ(texts[2], "(不显示 —— 删除该指标窗)");
  selectItem(sub, PickerTree, 2);
  changeField(sub, PickerTree, ChangeKind::Select, f.env);
  EXPECT_EQ(sub.text(PickerPreview), kNoIndicatorPreview);
  EXPECT_TRUE(pressDialogButton(sub, PickerOk, f.env).close);
  EXPECT_FALSE(f.app.view.showSub);
}

// The parameter window: typed values held to their ranges become the defaults of a stored user
// formula; 恢复成缺省 brings the built-in's back and keeps the window open.
TEST(ParameterWindow, ApplyClampAndRestore) {
  Fixture f;
  deleteUserFormula(f.app.formulas, "macd", f.ui);
  f.app.view.period = PeriodWeek;
  const FormulaDef* kdj = findFormula(f.app.formulas, "KDJ");
  ASSERT_TRUE(kdj);
  Dialog d = parameterWindowSpec(f.app, SlotSub, *kdj, f.app.view.period);
  EXPECT_EQ(d.className, "ZORPARAM");
  EXPECT_EQ(d.title, "[KDJ]指标参数调整（周线）");
  EXPECT_EQ(d.size.cx, 417);
  EXPECT_EQ(d.size.cy, 246);
  EXPECT_EQ(d.text(ParamEditFirst), "9");
  EXPECT_EQ(d.text(ParamNoteFirst), "日移动平均线");
  // Rows beyond the parameters: 0 in 0..250.
  const DialogField* spare = d.field(ParamSpinFirst + 7);
  EXPECT_EQ(d.text(ParamEditFirst + 7), "0");
  EXPECT_EQ(spare->minValue, 0);
  EXPECT_EQ(spare->maxValue, 250);
  const FormulaParam& n = kdj->params[0];
  EXPECT_EQ(d.field(ParamSpinFirst)->minValue, int(n.minimum));
  EXPECT_EQ(d.field(ParamSpinFirst)->maxValue, int(n.maximum));

  struct Case {
    std::string typed;
    double want;
  } cases[] = {{"300", n.maximum}, {"-5", n.minimum}, {"12", 12}, {" 7 ", 7}, {"abc", 7}, {"", 7}};
  for (const Case& c : cases) {
    std::vector<std::string> rows(kParameterRows, "");
    rows[0] = c.typed;
    FormulaDef base = *kdj;
    base.params[0].defaultValue = 7;
    EXPECT_EQ(withTypedDefaults(base, rows).params[0].defaultValue, c.want) << c.typed;
  }

  // A parameter whose maximum is 250 stores 250 for a typed 300.
  EXPECT_EQ(withTypedDefaults(userFormula("U", DrawSubPanel), {"300"}).params[0].defaultValue, 250);

  d.setText(ParamEditFirst, "300");
  DialogReply r = pressDialogButton(d, ParamApplyAll, f.env);
  EXPECT_TRUE(r.close);
  ASSERT_TRUE(isUserFormula(f.app.formulas, "KDJ"));
  EXPECT_EQ(findFormula(f.app.formulas, "KDJ")->params[0].defaultValue, n.maximum);
  EXPECT_NE(f.file().find("KDJ"), std::string::npos);
  EXPECT_GT(f.ui.repaints, 0);

  Dialog again = parameterWindowSpec(f.app, SlotSub, *findFormula(f.app.formulas, "KDJ"), 0);
  EXPECT_EQ(again.text(ParamEditFirst), strPrintf("%g", n.maximum));
  r = pressDialogButton(again, ParamRestore, f.env);
  EXPECT_FALSE(r.close);
  EXPECT_EQ(again.text(ParamEditFirst), "9");
  EXPECT_EQ(findFormula(f.app.formulas, "KDJ")->params[0].defaultValue, 9);

  // Formulas of the main panel other than MA have no row notes.
  Dialog boll = parameterWindowSpec(f.app, SlotMain, *findFormula(f.app.formulas, "BOLL"), 0);
  EXPECT_EQ(boll.text(ParamNoteFirst), "");
}

// The usage box, the parameter window and the panel commands when the panel's formula is gone.
TEST(IndicatorCommands, UsageCopyRemoveAndMissingFormula) {
  Fixture f;
  f.app.view.subInd = SubFormula;
  f.app.view.subFormula = "MYSUB";
  runCommand(f.app, indicatorPanelCommand(PanelSub, ActionUsage));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "MYSUB");
  EXPECT_EQ(f.ui.boxes[0].text, "【说明MYSUB】\n\nX:MA(CLOSE,N);");

  runCommand(f.app, indicatorPanelCommand(PanelSub, ActionCopySource));
  EXPECT_EQ(f.ui.clipboard, "X:MA(CLOSE,N);");
  EXPECT_EQ(f.ui.boxes.back().text, "公式源码已复制到剪贴板。");
  EXPECT_EQ(f.ui.boxes.back().caption, "分享当前公式");

  // Removing: a system formula is refused; a user formula goes and the panel shows MACD again.
  runCommand(f.app, indicatorPanelCommand(PanelMain, ActionRemove));
  EXPECT_EQ(f.ui.boxes.back().text, "系统公式不可删除。");
  EXPECT_EQ(f.ui.boxes.back().caption, "删除当前指标");
  EXPECT_EQ(f.ui.boxes.back().flags & MsgWarning, unsigned(MsgWarning));
  runCommand(f.app, indicatorPanelCommand(PanelSub, ActionRemove));
  EXPECT_FALSE(isUserFormula(f.app.formulas, "MYSUB"));
  EXPECT_EQ(currentIndicatorName(f.app, SlotSub), "MACD");

  f.app.view.subInd = SubFormula;
  f.app.view.subFormula = "GONE";
  size_t before = f.ui.boxes.size();
  openParameterDialog(f.app, SlotSub);
  showIndicatorUsage(f.app, SlotSub);
  ASSERT_EQ(f.ui.boxes.size(), before + 2);
  EXPECT_EQ(f.ui.boxes[before].text, "找不到当前指标公式。");
  EXPECT_EQ(f.ui.boxes[before].caption, "调整指标参数");
  EXPECT_EQ(f.ui.boxes[before + 1].caption, "指标用法选择");
  EXPECT_TRUE(f.host.opened.empty());
}

// Who opens the picker for which panel: the title areas, F8 and the intraday menu, and the
// panel menu of a right click on a title line.
TEST(IndicatorCommands, Callers) {
  Fixture f;
  StockRecord s;
  s.code = "600000";
  s.dayLoaded = s.minLoaded = true;  // nothing to load from disk
  f.app.market.stocks.push_back(s);
  std::vector<std::string> titles;
  f.host.script = [&](Dialog& d) {
    titles.push_back(d.title);
    return 0;
  };
  struct Case {
    HitKind kind;
    std::string sub1;
    std::string title;
    int fsSubSlot;  // -1: not a sub-panel picker
  } cases[] = {
      {HitKind::MainIndicatorTitle, "", "请选择主图指标", -1},
      {HitKind::SubPanelTitle, "", "请选择副图指标", -1},
      {HitKind::VolumePanelTitle, "", "请选择成交量指标", -1},
      {HitKind::IntradayIndicatorCaption, "", "请选择分时副图指标", 0},
      {HitKind::IntradayIndicatorCaption, "MACD", "请选择分时副图指标", 1},
      {HitKind(hitKindValue(HitKind::IntradaySubPanelTitleFirst) + 1), "MACD", "请选择分时副图指标", 1},
      {HitKind::IntradaySubPanelTitleFirst, "MACD", "请选择分时副图指标", 0},
  };
  for (const Case& c : cases) {
    titles.clear();
    f.app.config.fsLive.sub1 = c.sub1;
    f.app.win.fsSubSlot = 7;
    runHitArea(f.app, HitArea{0, 0, 10, 10, c.kind, 0});
    EXPECT_EQ(titles, std::vector<std::string>{c.title}) << hitKindValue(c.kind);
    if (c.fsSubSlot >= 0) {
      EXPECT_EQ(f.app.win.fsSubSlot, c.fsSubSlot) << hitKindValue(c.kind);
    }
  }

  // F8 on the intraday chart: the second sub panel when the first is set.
  f.app.view.listView = false;
  f.app.view.trend = true;
  for (const char* sub1 : {"", "KDJ"}) {
    titles.clear();
    f.app.config.fsLive.sub1 = sub1;
    onKeyDown(f.app, KeyF8, 0);
    EXPECT_EQ(titles, std::vector<std::string>{"请选择分时副图指标"});
    EXPECT_EQ(f.app.win.fsSubSlot, *sub1 ? 1 : 0);
  }
  titles.clear();
  runCommand(f.app, int(CommandId::IntradayMainIndicator));
  EXPECT_EQ(titles, std::vector<std::string>{"请选择分时主图指标"});

  // A right click on the K-line sub panel's title offers the panel menu; 选择指标 runs 7516.
  f.app.view.trend = false;
  f.app.win.painted.chart.valid = true;
  f.app.win.painted.chart.chartArea = Rect{0, 0, 800, 600};
  f.app.win.painted.hitAreas = {HitArea{10, 300, 200, 317, HitKind::SubPanelTitle, 0}};
  f.ui.menuChoice = "选择指标";
  titles.clear();
  EXPECT_TRUE(onRightButtonUp(f.app, 50, 305));
  ASSERT_FALSE(f.ui.menus.empty());
  std::vector<int> ids;
  for (const MenuEntry& e : f.ui.menus.back()) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int>{7516, 7517, 7518, 7519, 7520, 0, 7522}));
  EXPECT_EQ(f.ui.menus.back()[0].text, "选择指标");
  EXPECT_EQ(titles, std::vector<std::string>{"请选择副图指标"});
  // Also with the trading panel under the chart (a game); elsewhere on the chart the period
  // menu stays, and with the trading panel no menu shows there.
  f.app.view.tradeView = true;
  titles.clear();
  EXPECT_TRUE(onRightButtonUp(f.app, 50, 305));
  EXPECT_EQ(titles, std::vector<std::string>{"请选择副图指标"});
  EXPECT_FALSE(onRightButtonUp(f.app, 50, 100));
  f.app.view.tradeView = false;
  f.ui.menuChoice.clear();
  onRightButtonUp(f.app, 50, 100);
  EXPECT_EQ(f.ui.menus.back()[0].text, "日线");
}

}  // namespace
}  // namespace zor
