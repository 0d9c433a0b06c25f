// The trading window's state: which page shows, the order form, the lists' positions and
// selections, the history pages' date range and the panel's own size. It lives for the run
// and is not stored.
#pragma once

#include <cstdint>

#include "trading/order_form.h"
#include "trading/trade_lists.h"

namespace zor {

// The pages of the trading window. Pinned: the state queries report them.
enum TradePage : int32_t {
  PageOrderForm = 0,
  PageTodayOrders = 1,
  PageHistoryOrders = 2,
  PageTodayFills = 3,
  PageHistoryFills = 4,
  PageFunds = 5,
};
constexpr bool isListPage(int page) { return page >= PageTodayOrders && page <= PageHistoryFills; }

struct TradePanelState {
  int32_t tradePage = PageOrderForm;
  int32_t funcListSel = 0;  // highlighted function-list item, 0..6
  int32_t funcListTop = 0;  // first function-list item shown when they do not all fit
  OrderForm form;
  bool hideCancelled = true;  // "不展示撤单"
  int32_t tradeListTop = 0;   // first row shown of the list page
  int32_t rangeFrom = 0, rangeTo = 0;  // history pages' bounds, yyyymmdd; 0 or less open
  int32_t selectedHolding = -1;  // holdings row chosen by a double or right click
  int32_t selectedOrder = -1;    // today's-orders row chosen by a click; highlighted
  int32_t recordsTop = 0;        // first deal row of the records pages of tabs 1 and 5
  int32_t trainRecordsTop = 0;   // ... and of tab 3
  // Tab 3 shows the training account's deals or, switched, the history of finished games.
  bool gameScoresShown = false;
  int32_t gameScoresTop = 0;     // first game row shown (newest first)
  bool panelMaximised = false;

  // Decided before each paint from the state and the window size: the rows of the list page
  // shown, how many there are and how many fit. The paint reads them, never builds them.
  TradeList list;
  int32_t listCount = 0;
  int32_t listRows = 0;
  int32_t gameScoreRows = 0;  // game rows that fit on the training scores page
};

// Emptying the typed texts and the selections (switching modes and starting over): the page,
// the side and the range stay.
inline void clearPanelInputs(TradePanelState& p) {
  p.form.codeText.clear();
  p.form.priceText.clear();
  p.form.qtyText.clear();
  p.form.qtySelectAll = false;
  p.selectedHolding = p.selectedOrder = -1;
}

}  // namespace zor
