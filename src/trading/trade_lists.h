// The four list pages of the trading window (today's and history orders, today's and history
// fills) and their CSV export. A list keeps the records it shows; the cells of a row are
// formatted when asked for, so a page of a long list costs only the rows shown. The page and
// the export read the same rows and the same cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "trading/order_lists.h"

namespace zor {

enum TradeListType : int {
  ListTodayOrders = 1,
  ListHistoryOrders = 2,
  ListTodayFills = 3,
  ListHistoryFills = 4,
};
constexpr bool isTradeListType(int t) { return t >= ListTodayOrders && t <= ListHistoryFills; }
constexpr bool isHistoryList(int t) { return t == ListHistoryOrders || t == ListHistoryFills; }

struct TradeListFilter {
  int today = 0;                   // the mode's order date, yyyymmdd
  int rangeFrom = 0, rangeTo = 0;  // history pages; 0 or less is open
  bool hideCancelled = true;       // today's orders leave out cancelled ones
  // The bare code of a blind game's instrument: its code, name and dates are masked in every
  // cell. Empty: nothing masked.
  std::string maskedCode;
};

// The rows of a page. Today's orders are kept whole (the book's orders and the derived ones,
// which a cancel needs as listed); the other pages keep the numbers of the account's deals they
// show, and a row's order or fill is derived when its cells are asked for. Such a list refers
// to the account it was built from and is good until that account next changes: it is built
// again before every paint.
struct TradeList {
  int type = ListTodayOrders;
  std::vector<ListedOrder> orders;  // today's orders
  const Account* account = nullptr; // the other pages' account
  std::vector<uint32_t> deals;      // ... and the deals they show, by number
  std::string maskedCode;

  size_t size() const { return type == ListTodayOrders ? orders.size() : deals.size(); }
  int side(size_t row) const;
};


// The rows of a list page of `mode`'s account: today's orders from the book merged with the
// deals (cancelled ones left out while hidden; rejected ones stay), history orders and both
// fill lists from the deals, history ones within the range.
TradeList buildTradeList(const TradingState& s, int mode, int type, const TradeListFilter& f);

// The page's columns: headers and left edges relative to the list's left (count + 1 values,
// the last one the right end).
struct TradeListColumns {
  std::vector<const char*> headers;
  std::vector<int> lefts;
};
const TradeListColumns& tradeListColumns(int type);

// The cells of one row, as the page shows them and the export writes them.
void tradeListCells(const TradeList& l, size_t row, std::vector<std::string>& cells);

// "当日委托", "历史委托", "当日成交", "历史成交".
const char* tradeListName(int type);
// "_全部", "_至20240131", "_20240101起", "_20240101-20240131"; empty for today's lists.
std::string exportRangeSuffix(int type, int rangeFrom, int rangeTo);
// "导出_历史委托_全部_20240102_093005.csv".
std::string exportFileName(int type, int rangeFrom, int rangeTo, const LocalTime& now);
// The export's bytes: the UTF-8 byte-order mark, the header line and one line per row, every
// field quoted, lines ended by a line feed.
std::string exportCsvBytes(const TradeList& l);

// "14:35:07": minutes after midnight (below 0 counts as 0) and a seconds figure made of the
// record's number mod 60.
std::string listTimeText(int minutes, int64_t number);

}  // namespace zor
