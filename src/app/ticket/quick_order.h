// The quick order ticket ("闪电买入" / "闪电卖出"), opened from the intraday chart's menu: a
// compact broker-style window that enters one limit order. The ticket trades the instrument
// the user is looking at in the current mode: the live instrument in real-time mode, the game
// instrument during a game, else the selected one. Its maximum is the trading window's: what
// the cash net of resting buys' reservations buys, or the holding T+1 leaves free.
//
// Units: prices in yuan, quantities in shares, cash in cents; window positions in screen pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;
struct StockRecord;
struct TradingState;

constexpr const char* kTicketClass = "ZORBUYDLG";
constexpr const char* kTicketQuoteModeText = "限价委托";
constexpr const char* kTicketNoCash = "可用资金不足，无法买入。";
constexpr const char* kTicketNoHolding = "当前没有可卖持仓。";
constexpr const char* kTicketNoHoldingT1 =
    "当前没有可卖持仓。\n若今日刚买入，T+1 规则下需下一交易日才能卖出（可在菜单「设置」里切换 T+0 规则）。";

enum TicketFieldId {
  FieldTicketCode = 2201,      // the code label: "code name"
  FieldTicketRefresh = 2202,   // "刷"
  FieldTicketPrice = 2203,     // the price box
  FieldTicketPriceSpin = 2204, // its spin: the price in cents
  FieldTicketUnlock = 2205,    // "未锁"
  FieldTicketMax = 2206,       // the maximum shown
  FieldTicketAll = 2207,       // "全部"
  FieldTicketQty = 2208,       // the quantity box
  FieldTicketQtySpin = 2209,
  FieldTicketHalf = 2210,      // 2210..2213: "1/2" .. "1/5"
  FieldTicketFifth = 2213,
  FieldTicketSubmit = 2214,
  FieldTicketCancel = 2215,
  FieldTicketPriceLabel = 2216,  // "买入价格" / "卖出价格"
  FieldTicketQtyLabel = 2217,    // "买入数量" / "卖出数量"
};

// Window sizes of the two tickets.
constexpr int kTicketWidth = 243;
constexpr Size ticketSize(int side) { return Size{kTicketWidth, side == 0 ? 338 : 331}; }

// The ticket's state while it is open.
struct QuickOrder {
  int side = 0;        // 0 buy, 1 sell
  int mode = 0;        // the account mode it trades (AccountMode)
  std::string code;    // bare code, empty when there is no instrument
  std::string name;
  bool masked = false; // a blind game's instrument: the label shows no code or name
  double price = 0;
  int64_t maximum = 0; // the maximum shown
  bool placed = false; // an order was entered
};

// The instrument the ticket trades: the live instrument in real-time mode, the game instrument
// while a game runs, else `curIdx`; -1 when that is not a valid index.
int ticketInstrument(const AppState& app);
// The price the ticket offers for instrument `idx` in `mode`: the mode's trading price when it
// has one, else the last price, the close of the last minute bar, the close of the last daily
// bar; 0 when none is positive.
double ticketPrice(const AppState& app, int idx, int mode);

// The order form's maxima for the ticket's instrument: buy, the most whole lots the mode's
// available cash buys at `price` with the account's fees; sell, the holding less what T+1
// freezes on `date`. 0 without an instrument of that code.
int64_t ticketMaximum(const TradingState& s, const std::vector<StockRecord>& stocks, int mode, int side,
                      std::string_view code, double price, int date);

// Where the ticket opens for the mouse at `mouse` on a screen `screen` wide and high: up and
// left of the mouse, pulled inside the screen's right and bottom edges, never negative.
Point ticketOrigin(Point mouse, Size screen, int side);

// The ticket over `app`, its window's top-left corner at `at`. The result is 1 when an order
// was entered.
QuickOrder newQuickOrder(const AppState& app, int side);
Dialog quickOrderSpec(AppState& app, QuickOrder& q, Point at);

// Commands 7000 and 7001: the ticket opened near the mouse; returns when it closes.
void openQuickOrder(AppState& app, int side);

}  // namespace zor
