// Clickable areas and their kinds. Painters register one HitArea per clickable element they
// draw; the main window dispatches clicks by kind, and outside tools (zorctl, the end-to-end
// scenarios) find elements by kind and index through the state queries.
//
// CONTRACT: the numeric values of HitKind are read by the state queries (APP + 96, 97, 98
// codes 120/121) and written into scenarios. Never renumber a kind; add new ones with new
// numbers. Kinds that stand for a range (a first kind plus an index or a panel number) are
// listed with their first and last values.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace zor {

enum class HitKind : int {
  None = 0,
  // Top toolbar (chart and list views).
  PeriodButton = 1,       // index: chart period 0..7
  MainIndicatorButton = 2,  // index 0 MA, 1 BOLL
  SubIndicatorButton = 3,   // index 0 MACD, 1 KDJ, 2 RSI, 3 VOL
  ChartKindButton = 5,    // index 0 K-line, 1 intraday
  QuoteRow = 6,           // index: instrument index (never a view position)
  LiveCodeField = 7,      // the real-time row's code field
  LiveLoadButton = 8,     // its "加载": loads the typed code from the quote server
  OpenTradingView = 9,
  RealTimeTrading = 10,
  HistoryTrading = 11,
  CloseTradingView = 12,
  // Tab bar: 14 + tab for tabs 0..5 (16 and 17 both open K-line training).
  TabHistoryTraining = 14,
  TabTradeRecords = 15,
  TabKlineTraining = 16,
  TabKlineTraining2 = 17,
  TabRealTime = 18,
  TabRealTimeRecords = 19,
  // Replay controls of the toolbar.
  ReplayStartStop = 26,
  ReplayDateField = 31,
  ReplayCodeField = 33,
  // K-line training bar.
  TrainCodeField = 36,
  TrainDateField = 37,
  TrainResetAccount = 41,
  TrainNextBar = 42,
  TrainEnd = 43,
  ToggleVolumePanel = 40,
  ToggleSubPanel = 50,
  ReplaySpeed = 60,       // index 0..5 speeds, 6 the whole day
  ReplayNextDay = 70,
  ReplayPause = 71,
  TrainStart = 80,
  // Trading panel.
  TradingPanelFirst = 90,
  SubmitOrder = 91,
  FractionButton = 92,  // index 1 "全部", 2..5 "1/2".."1/5"
  HideCancelledBox = 93,
  F12Trading = 95,
  TrainNextWeek = 100,
  TrainNextMonth = 101,
  TrainNextMinutesFirst = 102,  // 102..106: next 60, 30, 15, 5, 1 minutes
  TrainNextMinutesLast = 106,
  TrainOverflow = 107,       // "»": the bar's buttons that did not fit, as a menu
  TrainBack = 110,
  TrainAutoplay = 111,
  TrainReveal = 112,
  TrainAutoplaySpeed = 113,  // index 0..3
  TrainDays = 114,
  TrainRandomStock = 115,
  IndicatorStripItem = 120,  // index: item 0..25 of the K-line indicator strip
  ScoreCardText = 130,       // a verdict (index 0) or advice (1) the score card cut short
  TradingListsFirst = 150,   // 150..152
  PanelMinimise = 150,       // the trading panel's own caption buttons
  PanelMaximise = 151,
  PanelClose = 152,
  TradingListsLast = 152,
  TradingButtonFirst = 170,  // 170..187: button row, order form fields and spinners
  TradingBuy = 170,          // the button row: buy form, sell form, cancel all, today's fills,
  TradingSell = 171,         // order form, release T+1
  TradingCancelAll = 172,
  TradingTodayFills = 173,
  TradingFormPage = 174,
  TradingReleaseT1 = 175,
  PriceUp = 180,
  PriceDown = 181,
  QtyUp = 182,
  QtyDown = 183,
  PriceBox = 184,
  QtyBox = 185,
  HolderBox = 186,
  CodeBox = 187,
  TradingButtonLast = 187,
  TradingToolFirst = 200,    // 200..205: export, query, paging, date boxes
  ExportAll = 200,           // index: list type 1..4
  QueryList = 201,
  NextPage = 202,
  FirstPage = 203,
  RangeStart = 204,
  RangeEnd = 205,
  TradingToolLast = 205,
  TradingFunctionFirst = 300,  // 300..343: the function tree and its pages
  FunctionItemFirst = 300,     // 300..306: 买入, 卖出, 当日委托, 当日成交, 历史委托, 历史成交, 持仓资金
  FunctionItemLast = 306,
  FunctionListScroll = 307,    // the function list's scroll bar, when its items do not fit
  HoldingRow = 310,            // index: the row shown (0 = first shown)
  OrderRow = 311,              // index: the row shown of today's orders
  TradeListScroll = 312,       // the list page's scroll bar
  RecordsScroll = 313,         // the records page's scroll bar
  RecordsViewSwitch = 320,     // tabs 2 and 3: 0 交易记录 (the deals), 1 训练成绩 (the games), 2 返回交易 (tab 3 only)
  GameScoreRow = 321,          // index: the game row shown (0 = first shown, the newest first)
  GameScoresScroll = 322,      // the games table's scroll bar
  GameScoresNextPage = 323,
  GameScoresFirstPage = 324,
  GameScoresExport = 325,
  TradingFunctionLast = 343,
  // Indicator pickers and intraday sub-panel switches.
  MainIndicatorTitle = 500,
  SubPanelTitle = 501,
  VolumePanelTitle = 502,
  IntradayIndicatorCaption = 505,
  IntradaySubPanelTitleFirst = 506,  // 506 + K for intraday sub panel K (0, 1)
  IntradaySubPanelToggle = 508,
  // Title strip. Clicks there are handled before the hit-area dispatch; these exist so that
  // outside tools can find the menu-bar items (index: MenuBarItem) and caption buttons
  // (index: CaptionSlot) like any other element.
  MenuBarItem = 900,
  CaptionButton = 901,
};

constexpr int hitKindValue(HitKind k) { return static_cast<int>(k); }

// Buttons that act when the press is released over them (pressed on button-down, with the
// mouse captured; acted on at button-up over the same area). Every other kind acts on
// button-down.
constexpr bool isPressReleaseKind(HitKind k) {
  switch (k) {
    case HitKind::PeriodButton:
    case HitKind::MainIndicatorButton:
    case HitKind::SubIndicatorButton:
    case HitKind::ChartKindButton:
    case HitKind::ReplayStartStop:
    case HitKind::ToggleVolumePanel:
    case HitKind::ToggleSubPanel:
    case HitKind::ReplaySpeed:
    case HitKind::ReplayNextDay:
    case HitKind::ReplayPause:
    case HitKind::F12Trading:
    case HitKind::LiveLoadButton:
      return true;
    default:
      return false;
  }
}

// One clickable element: a kind and an index within that kind. Hover and press state hold a
// HitRef, so that index 16 of one kind is never confused with index 0 of the next.
struct HitRef {
  HitKind kind = HitKind::None;
  int index = 0;
  bool empty() const { return kind == HitKind::None; }
  friend bool operator==(const HitRef&, const HitRef&) = default;
};

// A clickable rectangle registered while painting; clicks are dispatched by kind.
struct HitArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  HitKind kind = HitKind::None;
  int index = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  HitRef ref() const { return HitRef{kind, index}; }
  Rect rect() const { return Rect{left, top, right, bottom}; }
  static HitArea of(const Rect& r, HitKind kind, int index) { return HitArea{r.left, r.top, r.right, r.bottom, kind, index}; }
};

}  // namespace zor
