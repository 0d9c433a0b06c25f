/*
 * Builds the four query lists of one mode's account, lays out their columns, turns a row into cell
 * texts and writes a list out as CSV. The four lists are today's orders, today's fills, the
 * history orders and the history fills. buildTradeList only chooses rows: today's orders are
 * copied as ListedOrders, while the other lists keep indices into the account's deals and point at
 * the account. tradeListCells rebuilds each row's order or fill from its deal on every call and
 * hides code, name and date for the masked code. exportCsvBytes writes the headers, then every
 * row's cells.
 */
#include "trading/trade_lists.h"

#include <unordered_set>

#include "data/market.h"
#include "platform/csv.h"
#include "platform/text.h"
#include "trading/order_form.h"

namespace zor {

namespace {

// A bound of 0 or less is open: from 0 and to 0 accept every date.
bool inRange(int date, int from, int to) { return (from <= 0 || date >= from) && (to <= 0 || date <= to); }

constexpr const char* kMaskedName = "******";

const char* sideWord(int side) { return side == 1 ? "卖出" : "买入"; }

std::string dateText(int date, bool masked) { return masked ? "********" : strPrintf("%08d", date); }

std::string fee(int64_t cents) { return strPrintf("%.2f", yuanOf(cents)); }

}  // namespace

// A deal-list row falls back to 0 (buy) when the list has no account or its index is past the
// account's deals.
int TradeList::side(size_t row) const {
  if (type == ListTodayOrders) return orders[row].order.side;
  return account && deals[row] < account->deals.size() ? account->deals[deals[row]].side : 0;
}

namespace {

// What a deal without an order number is matched on against the book's orders.
std::string dealKey(int32_t date, int32_t time, int32_t side, int64_t qty, std::string_view code) {
  return strPrintf("%d|%d|%d|%lld|", date, time, side, (long long)qty) + stripMarketPrefix(code);
}

}  // namespace

TradeList buildTradeList(const TradingState& s, int mode, int type, const TradeListFilter& f) {
  TradeList l;
  l.type = type;
  l.maskedCode = f.maskedCode;
  const Account& a = s.accounts[size_t(mode)];
  if (type == ListTodayOrders) {
    // The merged list of the book and the deals, restricted to today. Only today's deals are
    // derived; the book decides which of them it already shows, as in the full merge.
    std::unordered_set<int64_t> numbers;
    std::unordered_set<std::string> keys;
    for (const Order& o : s.book.orders) {
      if (o.mode != mode) continue;
      // Numbers and keys come from every book order of the mode, whatever its date or status, so a
      // cancelled order hidden by hideCancelled still keeps its deal from showing as derived.
      numbers.insert(o.orderNo);
      keys.insert(dealKey(o.date, o.time, o.side, o.qty, o.code));
      if (o.date == f.today && !(f.hideCancelled && o.status == OrderCancelled)) l.orders.push_back({o, false});
    }
    for (size_t i = 0; i < a.deals.size(); ++i) {
      const Deal& d = a.deals[i];
      if (d.date != f.today) continue;
      bool shown = d.orderNo > 0 ? numbers.count(d.orderNo) != 0 : keys.count(dealKey(d.date, d.time, d.side, d.qty, d.code)) != 0;
      if (!shown) l.orders.push_back({derivedOrder(a, i, mode), true});
    }
    return l;
  }
  // Only the deal lists point at the account; the today-orders list leaves it null and carries its
  // rows itself.
  l.account = &a;
  for (size_t i = 0; i < a.deals.size(); ++i) {
    const int date = a.deals[i].date;
    // Today's fills take only today's deals; both history lists take the filter's range.
    if (type == ListTodayFills ? date == f.today : inRange(date, f.rangeFrom, f.rangeTo)) l.deals.push_back(uint32_t(i));
  }
  return l;
}

// Column widths hold the largest values an account has in the 12-pixel list font, with digits
// up to 7 pixels wide (the fonts that stand in for SimSun are wider than its 6): prices "%.4f"
// of four figures 64 pixels, order numbers of nine 68, list accounts 76, amounts and signed
// quantities of eight figures 76 to 78, fill numbers of sixteen 120.
const TradeListColumns& tradeListColumns(int type) {
  // Each second list holds one more x position than there are headers: column i runs from position
  // i to i+1, so today's orders' first column spans 0 to 57.
  static const TradeListColumns todayOrders{
      {"委托时间", "代码", "名称", "买卖标志", "状态说明", "委托价格", "委托数量", "委托编号", "成交价格", "成交数量",
       "报价方式", "委托类别", "股东代码"},
      {0, 57, 114, 171, 228, 285, 349, 406, 474, 538, 595, 652, 709, 785}};
  static const TradeListColumns historyOrders{
      {"委托日期", "委托时间", "代码", "名称", "买卖标志", "状态说明", "委托价格", "委托数量", "委托编号", "成交价格",
       "成交数量", "报价方式", "委托类别", "股东代码"},
      {0, 64, 121, 178, 235, 292, 349, 413, 470, 538, 602, 659, 716, 773, 849}};
  static const TradeListColumns todayFills{
      {"成交时间", "代码", "名称", "买卖标志", "成交价格", "成交数量", "成交金额", "成交编号", "委托编号", "股东代码",
       "成交类型", "佣金", "规费", "印花税", "过户费", "费用合计"},
      {0, 72, 129, 186, 243, 307, 383, 461, 581, 649, 725, 782, 846, 910, 974, 1038, 1102}};
  static const TradeListColumns historyFills{
      {"成交日期", "成交时间", "代码", "名称", "买卖标志", "成交价格", "成交数量", "成交编号", "委托编号", "股东代码",
       "成交金额", "净佣金", "规费", "印花税", "过户费", "其他费", "费用合计", "备注"},
      {0, 64, 121, 178, 235, 292, 356, 432, 552, 620, 696, 774, 838, 902, 966, 1030, 1094, 1158, 1215}};
  switch (type) {
    case ListHistoryOrders: return historyOrders;
    case ListTodayFills: return todayFills;
    case ListHistoryFills: return historyFills;
    default: return todayOrders;
  }
}

// Minutes since midnight give hours and minutes, and the seconds are the number modulo 60: 570
// minutes with number 900000007 gives "09:30:07". Negative minutes show as 00:00, and a negative
// remainder is moved into 0..59.
std::string listTimeText(int minutes, int64_t number) {
  int t = minutes < 0 ? 0 : minutes;
  long long sec = number % 60;
  if (sec < 0) sec += 60;
  return strPrintf("%02d:%02d:%02lld", t / 60, t % 60, sec);
}

void tradeListCells(const TradeList& l, size_t row, std::vector<std::string>& cells) {
  cells.clear();
  // Deal lists give no cells without an account or with a row or deal index out of range; today's
  // orders index orders directly, so the row must lie within them.
  if (l.type != ListTodayOrders && (!l.account || row >= l.deals.size() || l.deals[row] >= l.account->deals.size()))
    return;
  // Types up to ListHistoryOrders are order lists; history orders are rebuilt from the deal with
  // mode 0, which no cell shows.
  if (l.type <= ListHistoryOrders) {
    Order derived;
    if (l.type == ListHistoryOrders) derived = derivedOrder(*l.account, l.deals[row], 0);
    const Order& o = l.type == ListTodayOrders ? l.orders[row].order : derived;
    const bool masked = !l.maskedCode.empty() && sameCode(o.code, l.maskedCode);
    if (l.type == ListHistoryOrders) cells.push_back(dateText(o.date, masked));
    cells.push_back(listTimeText(o.time, o.orderNo));
    cells.push_back(masked ? kMaskedName : bareFormCode(o.code));
    cells.push_back(masked ? kMaskedName : o.name);
    cells.push_back(sideWord(o.side));
    cells.push_back(orderStatusWord(o.status));
    cells.push_back(strPrintf("%.4f", o.price));
    cells.push_back(strPrintf("%lld", (long long)o.qty));
    cells.push_back(strPrintf("%lld", (long long)o.orderNo));
    // The fill price shows only when at least one share filled, else 0.0000.
    cells.push_back(strPrintf("%.4f", o.filledQty >= 1 ? o.price : 0.0));
    cells.push_back(strPrintf("%lld", (long long)o.filledQty));
    cells.push_back("限价");
    cells.push_back("普通");
    cells.push_back(listHolderAccount(o.code));
    return;
  }
  const Fill x = derivedFill(*l.account, l.deals[row]);
  const bool masked = !l.maskedCode.empty() && sameCode(x.code, l.maskedCode);
  const std::string code = masked ? kMaskedName : bareFormCode(x.code);
  const std::string name = masked ? kMaskedName : x.name;
  // Sells show a negative quantity with two decimals: 100 shares sold gives "-100.00".
  const std::string qty = strPrintf("%.2f", double(x.side == 1 ? -x.qty : x.qty));
  // A fill number is "0102000" and nine zero-padded digits: 900000003 gives "0102000900000003",
  // sixteen characters.
  const std::string fillNo = strPrintf("0102000%09lld", (long long)x.fillNo);
  const std::string orderNo = strPrintf("%lld", (long long)x.orderNo);
  if (l.type == ListTodayFills) {
    // The 成交类型 column repeats the side word, as the history's last column 备注 does below.
    cells = {listTimeText(x.time, x.fillNo), code, name, sideWord(x.side), strPrintf("%.4f", x.price), qty,
             fee(x.amountCents), fillNo, orderNo, listHolderAccount(x.code), sideWord(x.side),
             fee(x.fees.commission), fee(x.fees.regulatoryFee), fee(x.fees.stampDuty), fee(x.fees.transferFee),
             fee(x.fees.totalFee)};
    return;
  }
  cells = {dateText(x.date, masked), listTimeText(x.time, x.fillNo), code, name, sideWord(x.side),
           strPrintf("%.4f", x.price), qty, fillNo, orderNo, listHolderAccount(x.code), fee(x.amountCents),
           fee(x.fees.commission), fee(x.fees.regulatoryFee), fee(x.fees.stampDuty), fee(x.fees.transferFee),
           fee(x.fees.otherFee), fee(x.fees.totalFee), sideWord(x.side)};
}

const char* tradeListName(int type) {
  switch (type) {
    case ListHistoryOrders: return "历史委托";
    case ListTodayFills: return "当日成交";
    case ListHistoryFills: return "历史成交";
    default: return "当日委托";
  }
}

std::string exportRangeSuffix(int type, int from, int to) {
  // Only the history lists name a range, and either bound at 0 or less is open: from 0 with an end
  // date gives "_至" and the end as eight digits.
  if (!isHistoryList(type)) return "";
  if (from <= 0 && to <= 0) return "_全部";
  if (from <= 0) return strPrintf("_至%08d", to);
  if (to <= 0) return strPrintf("_%08d起", from);
  return strPrintf("_%08d-%08d", from, to);
}

std::string exportFileName(int type, int from, int to, const LocalTime& now) {
  return strPrintf("导出_%s%s_%04d%02d%02d_%02d%02d%02d.csv", tradeListName(type),
                   exportRangeSuffix(type, from, to).c_str(), now.year, now.month, now.day, now.hour, now.minute,
                   now.second);
}

std::string exportCsvBytes(const TradeList& l) {
  // The bytes open with the UTF-8 byte order mark, and every line, headers included, ends with
  // '\n'.
  std::string out = "\xEF\xBB\xBF";
  auto line = [&out](const auto& fields) {
    bool first = true;
    for (const auto& f : fields) {
      if (!first) out += ',';
      first = false;
      // Every field goes through appendQuotedCsvField, separated by commas.
      appendQuotedCsvField(out, f);
    }
    out += '\n';
  };
  line(tradeListColumns(l.type).headers);
  // cells is reused; tradeListCells clears it for each row.
  std::vector<std::string> cells;
  for (size_t i = 0; i < l.size(); ++i) {
    tradeListCells(l, i, cells);
    line(cells);
  }
  return out;
}

}  // namespace zor
