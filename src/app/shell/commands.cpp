/*
 * Maps menu command ids to their actions and to how their menu items read. kCommands holds one row
 * per id: text, action, an optional check predicate and an optional hint. findCommand looks rows
 * up by binary search, so the table must stay in ascending id order. The menu arrays list ids,
 * with None for separators, and commandMenu turns them into entries, asking each row's predicate
 * for its check mark against the current state. runCommand runs a row's action and then asks for a
 * repaint.
 */
#include "app/shell/commands.h"

#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "app/dialogs/data_dir_dialog.h"
#include "app/dialogs/random_pool_dialog.h"
#include "app/drawing/draw_panel.h"
#include "app/drawing/drawing_actions.h"
#include "app/drawing/drawing_windows.h"
#include "app/shell/instrument_rebuild.h"
#include "app/bars/training_bar.h"
#include "app/indicators/indicator_choice.h"
#include "app/indicators/indicator_picker.h"
#include "app/indicators/panel_commands.h"
#include "app/shell/shell_panels.h"
#include "app/update/update_windows.h"
#include "app/ticket/customer_dialog.h"
#include "app/ticket/funds_dialog.h"
#include "app/ticket/quick_order.h"
#include "app/trading/trading_panel.h"
#include "platform/text.h"

namespace zor {

namespace {

// setTradeRule returns the status text that reports the change.
void tradeRule(AppState& app, bool tPlusOne) { setStatus(app, setTradeRule(app.trading, tPlusOne)); }

// The setting survives a restart; a failed save keeps it for this run and says so.
void togglePriceLimitRule(AppState& app) {
  // The new state is reported before the write, so when the write fails its message is the status
  // set last.
  app.config.priceLimit = !app.config.priceLimit;
  setStatus(app, app.config.priceLimit ? "涨跌停限制已开启：一字板不可成交，委托价须在涨跌停范围内" : "涨跌停限制已关闭");
  if (!writeConfig(app.config)) setStatus(app, kConfigSaveFailed);
}

// A cancelled dialog, or a save that failed, leaves the table as it was.
void editDataDirs(AppState& app) {
  if (dataDirDialog(app, DataDirOrigin::Menu) == DataDirOutcome::Saved) rebuildInstrumentTable(app);
}

// Asks first: the reset cannot be undone. The training account is not touched.
void oneKeyResetCommand(AppState& app) {
  int answer = app.ui->messageBox(
      "确定要执行「一键重置」吗？\n\n此操作将清空：\n  · 当日委托 / 历史委托\n  · 当日成交 / 历史成交\n"
      "  · 全部持仓，现金恢复为初始 100 万\n\n该操作不可恢复！\n\n【是】确认重置    【否】取消",
      "一键重置确认", MsgWarning | MsgYesNo);
  // Any answer other than Yes, including closing the box, leaves everything untouched.
  if (answer == ResultYes) {
    setStatus(app, oneKeyReset(app.trading));
    // The lists lose their rows: no selection survives, the history pages' dates open up, and
    // the form starts over as a buy.
    clearOrderForm(app.tradePanel.form);
    app.tradePanel.selectedHolding = app.tradePanel.selectedOrder = -1;
    app.tradePanel.rangeFrom = app.tradePanel.rangeTo = 0;
    app.tradePanel.tradeListTop = 0;
  }
}

void toggleTradeMarkers(AppState& app) {
  // Flips the flag and reports the state it now holds.
  app.view.dealMarks = !app.view.dealMarks;
  setStatus(app, app.view.dealMarks ? "成交标记已开启：B=买入(红) / S=卖出(绿)" : "成交标记已关闭");
}

// The chart's period menu: the period, the K-line chart, the newest bars at the automatic zoom.
template <int kPeriod>
void choosePeriod(AppState& app) {
  app.view.period = kPeriod;
  // Turning trend off leaves the intraday chart for the K-line one.
  app.view.trend = false;
  app.view.scrollBack = 0;
  app.view.barCount = 0;
}

// A training-bar button run from the bar's "»" menu: the same operation, questions included.
template <HitKind kKind, int kIndex = 0>
void trainingBarButton(AppState& app) {
  // The hit area's rectangle is empty; only its kind and index reach the action. The 30, 15 and 5
  // minute rows reach their kinds as offsets 1 to 3 from TrainNextMinutesFirst, so reordering
  // those kinds changes which button each row presses.
  runTrainingBarAction(app, HitArea{0, 0, 0, 0, kKind, kIndex});
}

// A tool of the 画图(H) menu.
template <int kTool>
void menuTool(AppState& app) {
  chooseMenuTool(app, kTool);
}

// This is a check predicate: an item is checked while its tool is the current one. Each row passes
// the same number to menuTool and toolChosen, so the mark follows the chosen tool.
template <int kTool>
bool toolChosen(const AppState& a) {
  return a.drawings.tool == kTool;
}

bool drawingsHidden(const AppState& a) { return a.drawings.drawingsHidden; }

void openSelectedDrawingProperties(AppState& app) { drawingPropertiesCommand(app); }
void openDefaultDrawingProperties(AppState& app) { openDrawingProperties(app, -1); }

template <int kSpeed>
bool isAutoplaySpeed(const AppState& app) {
  // The speed rows use indexes 0 to 3 of kAutoplayMs for 0.5x, 1x, 2x and 4x; the item whose delay
  // equals the current one is checked.
  return app.train.autoplayMs == kAutoplayMs[kSpeed];
}

// An indicator-panel command; on the intraday chart its panels are the intraday ones.
template <int kPanel, int kAction>
void panelCommand(AppState& app) {
  // intradayShown decides whether the action goes to the intraday panels or the K-line ones.
  runIndicatorPanelAction(app, kPanel, kAction, intradayShown(app));
}

// F8 and the intraday menu: a new sub panel below the first one when that one is set.
void intradaySubPicker(AppState& app) {
  // The slot is 0 while the first intraday sub indicator is empty and 1 otherwise, so the picker
  // fills the first panel before adding a second.
  app.win.fsSubSlot = app.config.fsLive.sub1.empty() ? 0 : 1;
  openIndicatorPicker(app, SlotIntradaySub);
}

// Expands to six rows for one panel, one per action, with ids from indicatorPanelCommand. Each use
// sits between FlashSell and ContinueTraining in the table, so these ids must fall between those
// two for the sorted order to hold.
#define ZOR_PANEL_ROWS(panel)                                                                      \
  {CommandId(indicatorPanelCommand(panel, ActionChoose)), "选择指标",                              \
   panelCommand<panel, ActionChoose>, nullptr},                                           \
      {CommandId(indicatorPanelCommand(panel, ActionUsage)), "指标用法",                           \
       panelCommand<panel, ActionUsage>, nullptr},                                        \
      {CommandId(indicatorPanelCommand(panel, ActionParameters)), "调整指标参数",                  \
       panelCommand<panel, ActionParameters>, nullptr},                                   \
      {CommandId(indicatorPanelCommand(panel, ActionEditFormula)), "修改指标公式",                 \
       panelCommand<panel, ActionEditFormula>, nullptr},                                  \
      {CommandId(indicatorPanelCommand(panel, ActionCopySource)), "复制公式源码",                  \
       panelCommand<panel, ActionCopySource>, nullptr},                                   \
      {CommandId(indicatorPanelCommand(panel, ActionRemove)), "删除当前指标",                      \
       panelCommand<panel, ActionRemove>, nullptr}

// Keep sorted by id: findCommand searches by halves.
constexpr CommandRow kCommands[] = {
    {CommandId::PeriodDay, "日线", choosePeriod<zor::PeriodDay>, nullptr},
    {CommandId::PeriodWeek, "周线", choosePeriod<zor::PeriodWeek>, nullptr},
    {CommandId::PeriodMonth, "月线", choosePeriod<zor::PeriodMonth>, nullptr},
    {CommandId::PeriodMin60, "60分钟", choosePeriod<zor::PeriodMin60>, nullptr},
    {CommandId::PeriodMin30, "30分钟", choosePeriod<zor::PeriodMin30>, nullptr},
    {CommandId::PeriodMin15, "15分钟", choosePeriod<zor::PeriodMin15>, nullptr},
    {CommandId::PeriodMin5, "5分钟", choosePeriod<zor::PeriodMin5>, nullptr},
    {CommandId::PeriodMin1, "1分钟", choosePeriod<zor::PeriodMin1>, nullptr},
    {CommandId::FlashBuy, "闪电买入(1)", [](AppState& a) { openQuickOrder(a, 0); }, nullptr, "21"},
    {CommandId::FlashSell, "闪电卖出(2)", [](AppState& a) { openQuickOrder(a, 1); }, nullptr, "23"},
    ZOR_PANEL_ROWS(PanelMain),
    ZOR_PANEL_ROWS(PanelSub),
    ZOR_PANEL_ROWS(PanelVolume),
#undef ZOR_PANEL_ROWS
    {CommandId::ContinueTraining, "继续训练", continueFromHolding, nullptr},
    {CommandId::CancelOrder, "撤销委托", cancelSelectedOrder, nullptr},
    {CommandId::DataDirs, "数据配置(D)...", editDataDirs, nullptr},
    {CommandId::TPlusOne, "T+1 交易规则（当日买入不可卖）", [](AppState& a) { tradeRule(a, true); },
     [](const AppState& a) { return a.trading.tPlusOne; }},
    {CommandId::Funds, "", fundsDialog, nullptr},
    {CommandId::TPlusZero, "T+0 交易规则（当日可回转）", [](AppState& a) { tradeRule(a, false); },
     [](const AppState& a) { return !a.trading.tPlusOne; }},
    {CommandId::CustomerInfo, "客户信息（姓名/账号）...", customerDialog, nullptr},
    {CommandId::OneKeyReset, "一键重置（清空交易记录并还原）...", oneKeyResetCommand, nullptr},
    {CommandId::UpdateCheck, "在线更新（检查新版本）(U)...", [](AppState& a) { checkForUpdate(a); }, nullptr},
    {CommandId::TradeMarkers, "显示成交标记(B/S)", toggleTradeMarkers,
     [](const AppState& a) { return a.view.dealMarks; }},
    {CommandId::PriceLimitRule, "涨跌停限制", togglePriceLimitRule, [](const AppState& a) { return a.config.priceLimit; }},
    {CommandId::RandomPool, "随机选股范围...", randomPoolDialog, nullptr},
    {CommandId::ToolTrendLine, "直线/趋势线", menuTool<1>, toolChosen<1>},
    {CommandId::ToolHorizontalLine, "水平线(价位)", menuTool<5>, toolChosen<5>},
    {CommandId::ToolVerticalLine, "竖线(时间)", menuTool<6>, toolChosen<6>},
    {CommandId::ToolGoldenSection, "黄金分割", menuTool<19>, toolChosen<19>},
    {CommandId::ToolPercentLines, "百分比线", menuTool<22>, toolChosen<22>},
    {CommandId::ToolParallelChannel, "平行通道", menuTool<7>, toolChosen<7>},
    {CommandId::ToolRectangle, "矩形框", menuTool<46>, toolChosen<46>},
    {CommandId::ToolEllipse, "圆/椭圆", menuTool<51>, toolChosen<51>},
    {CommandId::ToolArc, "圆弧", menuTool<53>, toolChosen<53>},
    {CommandId::ToolTextNote, "文字标注", menuTool<60>, toolChosen<60>},
    {CommandId::ToolUpArrow, "向上箭头", menuTool<62>, toolChosen<62>},
    {CommandId::ToolDownArrow, "向下箭头", menuTool<63>, toolChosen<63>},
    {CommandId::ClearDrawings, "清空画线", clearDrawingsCommand, nullptr},
    {CommandId::ToggleDrawings, "隐藏/显示画线(Alt+F11)", toggleDrawingsHidden, drawingsHidden},
    {CommandId::UndoDrawing, "撤销上一步(Ctrl+Z)", undoDrawingCommand, nullptr},
    {CommandId::DrawingToolbar, "画线工具栏(Alt+F12 / F9)…", openDrawPanel, nullptr},
    {CommandId::DrawingProperties, "单根画线属性设置(Ctrl+D)…", openSelectedDrawingProperties, nullptr},
    {CommandId::DefaultDrawingProperties, "默认新画线属性…", openDefaultDrawingProperties, nullptr},
    {CommandId::ToggleDrawingLock, "锁定画线", toggleSelectedDrawingLock, nullptr},
    {CommandId::ToggleDrawingVisible, "隐藏本条", toggleSelectedDrawingVisible, nullptr},
    {CommandId::DeleteDrawing, "删除此画线", deleteSelectedDrawing, nullptr},
    {CommandId::IntradaySubIndicator, "分时副图指标(指标库)…", intradaySubPicker, nullptr, "F8"},
    {CommandId::IntradayMainIndicator, "分时主图指标(指标库)…",
     [](AppState& a) { openIndicatorPicker(a, SlotIntradayMain); }, nullptr},
    {CommandId::TrainNextBar, "下一根", trainingBarButton<HitKind::TrainNextBar>, nullptr},
    {CommandId::TrainNextWeek, "下一周", trainingBarButton<HitKind::TrainNextWeek>, nullptr},
    {CommandId::TrainNextMonth, "下一个月", trainingBarButton<HitKind::TrainNextMonth>, nullptr},
    {CommandId::TrainNextMin60, "下60分钟", trainingBarButton<HitKind::TrainNextMinutesFirst>, nullptr},
    {CommandId::TrainNextMin30, "下30分钟", trainingBarButton<HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 1)>, nullptr},
    {CommandId::TrainNextMin15, "下15分钟", trainingBarButton<HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 2)>, nullptr},
    {CommandId::TrainNextMin5, "下5分钟", trainingBarButton<HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 3)>, nullptr},
    {CommandId::TrainNextMin1, "下1分钟", trainingBarButton<HitKind::TrainNextMinutesLast>, nullptr},
    {CommandId::TrainBack, "后退一根", trainingBarButton<HitKind::TrainBack>, nullptr},
    {CommandId::TrainAutoplay, "自动播放", trainingBarButton<HitKind::TrainAutoplay>,
     [](const AppState& a) { return a.train.autoplay; }},
    {CommandId::TrainReveal, "显示答案", trainingBarButton<HitKind::TrainReveal>, nullptr},
    {CommandId::TrainSpeedHalf, "0.5x", trainingBarButton<HitKind::TrainAutoplaySpeed, 0>, isAutoplaySpeed<0>},
    {CommandId::TrainSpeed1, "1x", trainingBarButton<HitKind::TrainAutoplaySpeed, 1>, isAutoplaySpeed<1>},
    {CommandId::TrainSpeed2, "2x", trainingBarButton<HitKind::TrainAutoplaySpeed, 2>, isAutoplaySpeed<2>},
    {CommandId::TrainSpeed4, "4x", trainingBarButton<HitKind::TrainAutoplaySpeed, 3>, isAutoplaySpeed<3>},
    {CommandId::TrainEnd, "结束训练", trainingBarButton<HitKind::TrainEnd>, nullptr},
    {CommandId::TrainResetAccount, "重置账户", trainingBarButton<HitKind::TrainResetAccount>, nullptr},
};

// None entries become separators. TPlusOne and TPlusZero are checked by opposite predicates over
// tPlusOne, so exactly one of the pair shows a mark.
constexpr CommandId kSettingsMenu[] = {
    CommandId::DataDirs,    CommandId::None,        CommandId::TPlusOne,     CommandId::TPlusZero,
    CommandId::PriceLimitRule,
    CommandId::None,        CommandId::TradeMarkers, CommandId::RandomPool,   CommandId::CustomerInfo,
    CommandId::None,
    CommandId::OneKeyReset, CommandId::None,        CommandId::UpdateCheck,
};

// The tools are listed in the order the menu shows them, not by tool number; each tool item gets
// its check mark through toolChosen.
constexpr CommandId kDrawingMenu[] = {
    CommandId::DrawingToolbar,      CommandId::None,
    CommandId::ToolTrendLine,       CommandId::ToolHorizontalLine,
    CommandId::ToolVerticalLine,    CommandId::ToolGoldenSection,
    CommandId::ToolPercentLines,    CommandId::ToolParallelChannel,
    CommandId::ToolRectangle,       CommandId::ToolEllipse,
    CommandId::ToolArc,             CommandId::ToolTextNote,
    CommandId::ToolUpArrow,         CommandId::ToolDownArrow,
    CommandId::None,                CommandId::DrawingProperties,
    CommandId::DefaultDrawingProperties, CommandId::None,
    CommandId::UndoDrawing,         CommandId::ClearDrawings,
    CommandId::ToggleDrawings,
};

// The minute periods appear here from 1 up to 60, the reverse of their order in kCommands; the
// order of this array sets only the menu, not the lookup.
constexpr CommandId kPeriodMenu[] = {
    CommandId::PeriodDay,   CommandId::PeriodWeek,  CommandId::PeriodMonth, CommandId::None,
    CommandId::PeriodMin1,  CommandId::PeriodMin5,  CommandId::PeriodMin15, CommandId::PeriodMin30,
    CommandId::PeriodMin60,
};

// Flash trades and the intraday indicator pickers.
constexpr CommandId kIntradayMenu[] = {
    CommandId::FlashBuy, CommandId::FlashSell, CommandId::None, CommandId::IntradaySubIndicator,
    CommandId::IntradayMainIndicator,
};

}  // namespace

// lower_bound finds the first row whose id is not below `id`, and that row counts only on an exact
// match, so an id missing from the table gives nullptr. With rows out of order the search can miss
// an id that is present, without any error; of two rows with the same id, only the first is found.
const CommandRow* findCommand(int id) {
  auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), id,
                             [](const CommandRow& r, int v) { return int(r.id) < v; });
  return it != std::end(kCommands) && int(it->id) == id ? &*it : nullptr;
}

std::vector<MenuEntry> commandMenu(const AppState& app, std::span<const CommandId> ids) {
  std::vector<MenuEntry> out;
  out.reserve(ids.size());
  for (CommandId id : ids) {
    // None becomes a separator without a lookup; an id that findCommand does not know also becomes
    // a separator.
    const CommandRow* row = id == CommandId::None ? nullptr : findCommand(int(id));
    if (!row) {
      out.push_back({});  // separator
      continue;
    }
    // A hint, such as "F8" or "21", is appended after a tab character.
    std::string text = row->hint ? std::string(row->text) + "\t" + row->hint : std::string(row->text);
    // The check mark comes from the row's predicate on the current state; rows without a predicate
    // are never checked.
    out.push_back({std::move(text), int(row->id), row->checked && row->checked(app)});
  }
  return out;
}

// Each call rebuilds the menu from the state, so the check marks match the state at the moment the
// menu is built.
std::vector<MenuEntry> settingsMenu(const AppState& app) { return commandMenu(app, kSettingsMenu); }
std::vector<MenuEntry> drawingMenu(const AppState& app) { return commandMenu(app, kDrawingMenu); }
std::vector<MenuEntry> periodMenu(const AppState& app) { return commandMenu(app, kPeriodMenu); }
// Drawn by the program: the flash trades in the colours of their sides.
std::vector<MenuEntry> intradayMenu(const AppState& app) {
  // Every entry, separators included, is owner-drawn; only the two flash trades get a colour, red
  // for buy and green for sell.
  std::vector<MenuEntry> menu = commandMenu(app, kIntradayMenu);
  for (MenuEntry& e : menu) {
    e.ownerDrawn = true;
    e.tone = e.id == int(CommandId::FlashBuy) ? MenuTone::Red : e.id == int(CommandId::FlashSell) ? MenuTone::Green : MenuTone::Plain;
  }
  return menu;
}

std::vector<MenuEntry> indicatorPanelMenu(const AppState& app, int panel) {
  std::vector<CommandId> ids;
  // The panel's ids come as ints and go through commandMenu like the others; an id missing from
  // kCommands shows as a separator.
  for (int id : indicatorPanelMenuIds(panel)) ids.push_back(CommandId(id));
  return commandMenu(app, ids);
}

void runCommand(AppState& app, int id) {
  // An unknown id or a row without an action runs nothing, yet a repaint is still requested.
  const CommandRow* row = findCommand(id);
  if (row && row->run) row->run(app);
  app.ui->requestRepaint();
}

}  // namespace zor
