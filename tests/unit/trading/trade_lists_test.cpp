// The list pages' rows and cells, the export's names and bytes, and the exports read back by a
// standard CSV reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/text.h"
#include "temp_dir.h"
#include "trading/trade_lists.h"
#include "trading_fixture.h"

namespace zor {
namespace {

Order bookOrder(int64_t no, int status, int date = 20240102, int time = 600, int side = 0) {
  Order o;
  o.orderNo = no, o.code = "600000", o.name = "浦发银行", o.side = side, o.price = 9.5, o.qty = 200;
  o.status = status, o.mode = ModeHistory, o.date = date, o.time = time;
  return o;
}

Deal deal(std::string code, std::string name, int side, double price, int64_t qty, int date, int time) {
  Deal d;
  d.code = std::move(code), d.name = std::move(name), d.side = side, d.price = price, d.qty = qty;
  d.amountCents = int64_t(price * 100 + 0.5) * qty;
  d.feeCents = 506, d.date = date, d.time = time;
  return d;
}

// A history account with fills on two days and resting, cancelled and rejected book orders.
TradingState fixture() {
  TradingState s;
  Account& a = s.accounts[ModeHistory];
  a.deals = {deal("sh600000", "浦发\"银行\",A", 0, 10.00, 1000, 20240101, 600),
             deal("000001", "平安银行", 0, 12.00, 100, 20240102, 875),
             deal("600000", "浦发\"银行\",A", 1, 10.50, 300, 20240102, 880)};
  s.book.orders = {bookOrder(513000, OrderResting), bookOrder(513001, OrderCancelled),
                   bookOrder(513002, OrderRejected), bookOrder(513003, OrderResting, 20240101)};
  return s;
}

TEST(TradeLists, RowsOfEachPage) {
  TradingState s = fixture();
  TradeListFilter f;
  f.today = 20240102;
  struct {
    int type;
    bool hide;
    int from, to;
    size_t rows;
  } cases[] = {
      {ListTodayOrders, true, 0, 0, 4},   // resting, rejected, two of today's deals; cancelled hidden
      {ListTodayOrders, false, 0, 0, 5},  // the cancelled one shows
      {ListHistoryOrders, true, 0, 0, 3},
      {ListHistoryOrders, true, 20240102, 0, 2},
      {ListHistoryOrders, true, 0, 20240101, 1},
      {ListTodayFills, true, 0, 0, 2},
      {ListHistoryFills, true, 20240101, 20240101, 1},
      {ListHistoryFills, true, 20240103, 0, 0},
  };
  for (const auto& c : cases) {
    f.hideCancelled = c.hide, f.rangeFrom = c.from, f.rangeTo = c.to;
    TradeList l = buildTradeList(s, ModeHistory, c.type, f);
    EXPECT_EQ(l.size(), c.rows) << c.type << " " << c.hide << " " << c.from << "-" << c.to;
  }
  // Today's orders agree with the full merge of the book and the deals, restricted to today.
  for (bool hide : {true, false}) {
    f.hideCancelled = hide;
    TradeList today = buildTradeList(s, ModeHistory, ListTodayOrders, f);
    std::vector<int64_t> got, want;
    for (const ListedOrder& o : today.orders) got.push_back(o.order.orderNo);
    for (const ListedOrder& o : mergedOrders(s.book, s.accounts[ModeHistory], ModeHistory))
      if (o.order.date == f.today && !(hide && o.order.status == OrderCancelled)) want.push_back(o.order.orderNo);
    EXPECT_EQ(got, want) << hide;
  }
  // Derived rows are numbered as the full derivation numbers them.
  DerivedLists all = derivedFromDeals(s.accounts[ModeHistory], ModeHistory);
  for (size_t i = 0; i < all.fills.size(); ++i) {
    EXPECT_EQ(derivedFill(s.accounts[ModeHistory], i).fillNo, all.fills[i].fillNo);
    EXPECT_EQ(derivedOrder(s.accounts[ModeHistory], i, ModeHistory).orderNo, all.orders[i].orderNo);
  }
  // Other modes' orders never show.
  EXPECT_EQ(buildTradeList(s, ModeTraining, ListTodayOrders, f).size(), 0u);
  f.hideCancelled = true;
  TradeList l = buildTradeList(s, ModeHistory, ListTodayOrders, f);
  std::vector<std::string> cells;
  tradeListCells(l, 0, cells);
  EXPECT_EQ(cells[4], "已报");
  tradeListCells(l, 1, cells);
  EXPECT_EQ(cells[4], "废单");
}

TEST(TradeLists, CellsOfOrdersAndFills) {
  TradingState s = fixture();
  TradeListFilter f;
  f.today = 20240102;
  std::vector<std::string> cells;

  TradeList fills = buildTradeList(s, ModeHistory, ListTodayFills, f);
  ASSERT_EQ(fills.size(), 2u);
  tradeListCells(fills, 0, cells);
  ASSERT_EQ(cells.size(), tradeListColumns(ListTodayFills).headers.size());
  // 875 minutes is 14:35; the seconds come from the fill number.
  EXPECT_EQ(cells[0], listTimeText(875, 900000001));  // the second deal's fill number
  EXPECT_EQ(cells[0].substr(0, 6), "14:35:");
  EXPECT_EQ(cells[1], "000001");
  EXPECT_EQ(cells[5], "100.00");
  EXPECT_EQ(cells[6], "1200.00");
  EXPECT_EQ(cells[7], "0102000900000001");
  EXPECT_EQ(cells[9], "0163058921");  // Shenzhen list account
  EXPECT_EQ(cells[15], "5.06");       // the stored fee is the total
  tradeListCells(fills, 1, cells);
  EXPECT_EQ(cells[1], "600000");   // prefix dropped
  EXPECT_EQ(cells[5], "-300.00");  // sells negative
  EXPECT_EQ(cells[9], "A163058921");

  f.rangeFrom = 20240101;
  TradeList hist = buildTradeList(s, ModeHistory, ListHistoryFills, f);
  tradeListCells(hist, 0, cells);
  ASSERT_EQ(cells.size(), tradeListColumns(ListHistoryFills).headers.size());
  EXPECT_EQ(cells[0], "20240101");
  EXPECT_EQ(cells[17], "买入");

  TradeList orders = buildTradeList(s, ModeHistory, ListHistoryOrders, f);
  tradeListCells(orders, 1, cells);
  ASSERT_EQ(cells.size(), tradeListColumns(ListHistoryOrders).headers.size());
  EXPECT_EQ(cells[0], "20240102");
  EXPECT_EQ(cells[1].substr(0, 6), "14:35:");
  EXPECT_EQ(cells[6], "12.0000");
  EXPECT_EQ(cells[9], "12.0000");  // filled: its price
  EXPECT_EQ(cells[11], "限价");

  struct {
    int minutes;
    int64_t number;
    const char* want;
  } times[] = {{875, 513007, "14:35:07"}, {-5, 61, "00:00:01"}, {0, 0, "00:00:00"}, {899, 119, "14:59:59"}};
  for (const auto& t : times) EXPECT_EQ(listTimeText(t.minutes, t.number), t.want);
}

// Every cell of every list page fits its column in the list font (12 pixels: a digit or letter
// up to 7 pixels wide, as the fonts that stand in for SimSun set them, punctuation 4, any
// other character 12, and 2 pixels of inset on each side), for the largest
// values an account holds: a price of four figures, a lot of a million shares, an amount near
// the 100 million cash limit, a fill number of 16 figures and a list account of 10. A cell
// wider than its column is cut at its left and shows another number.
TEST(TradeLists, EveryCellFitsItsColumn) {
  TradingState s;
  Account& a = s.accounts[ModeHistory];
  a.deals = {deal("000001", "平安银行", 0, 1800.00, 50000, 20240102, 600),
             deal("600000", "浦发银行", 1, 1800.00, 1000000, 20240102, 890)};
  a.deals[1].amountCents = 9999999999;  // 99,999,999.99 yuan
  a.deals[1].feeCents = 9999999;
  s.book.orders = {bookOrder(9513000, OrderResting)};
  s.book.orders[0].price = 1800.125;
  s.book.orders[0].qty = 1000000;
  TradeListFilter f;
  f.today = 20240102;
  auto width = [](const std::string& text) {
    int w = 0;
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      w += c >= 0x80 ? 12 : std::isalnum(c) ? 7 : 4;
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return w;
  };
  std::vector<std::string> cells;
  for (int type : {ListTodayOrders, ListHistoryOrders, ListTodayFills, ListHistoryFills}) {
    const TradeListColumns& tc = tradeListColumns(type);
    TradeList list = buildTradeList(s, ModeHistory, type, f);
    ASSERT_GE(list.size(), 2u) << type;
    for (size_t row = 0; row < list.size(); ++row) {
      tradeListCells(list, row, cells);
      ASSERT_EQ(cells.size() + 1, tc.lefts.size());
      for (size_t k = 0; k < cells.size(); ++k) {
        const int column = tc.lefts[k + 1] - tc.lefts[k];
        EXPECT_LE(width(cells[k]) + 4, column) << "list " << type << " " << tc.headers[k] << ": " << cells[k];
        EXPECT_LE(width(tc.headers[k]) + 4, column) << "list " << type << " header " << tc.headers[k];
      }
    }
  }
}

TEST(TradeLists, BlindGameMasksTheGameInstrument) {
  TradingState s;
  s.accounts[ModeTraining].deals = {deal("600000", "浦发银行", 0, 10, 100, 20240102, 600),
                                    deal("000001", "平安银行", 0, 12, 100, 20240102, 600)};
  TradeListFilter f;
  f.today = 20240102;
  f.maskedCode = "600000";
  for (int type : {ListTodayOrders, ListHistoryOrders, ListTodayFills, ListHistoryFills}) {
    SCOPED_TRACE(type);
    TradeList l = buildTradeList(s, ModeTraining, type, f);
    ASSERT_EQ(l.size(), 2u);
    std::vector<std::string> game, other;
    tradeListCells(l, 0, game);
    tradeListCells(l, 1, other);
    for (const std::string& cell : game) {
      EXPECT_EQ(cell.find("600000"), std::string::npos) << cell;
      EXPECT_EQ(cell.find("浦发"), std::string::npos) << cell;
      EXPECT_EQ(cell.find("2024"), std::string::npos) << cell;
    }
    // Other instruments stay named and dated.
    EXPECT_NE(std::find(other.begin(), other.end(), "平安银行"), other.end());
    if (isHistoryList(type)) {
      EXPECT_EQ(game[0], "********");
      EXPECT_EQ(other[0], "20240102");
    }
  }
}

TEST(TradeLists, ExportNamesAndBytes) {
  LocalTime now;
  now.year = 2024, now.month = 3, now.day = 5, now.hour = 9, now.minute = 30, now.second = 7;
  struct {
    int type, from, to;
    const char* want;
  } cases[] = {
      {ListTodayOrders, 20240101, 0, "导出_当日委托_20240305_093007.csv"},
      {ListTodayFills, 0, 0, "导出_当日成交_20240305_093007.csv"},
      {ListHistoryOrders, 0, 0, "导出_历史委托_全部_20240305_093007.csv"},
      {ListHistoryFills, 0, 20240131, "导出_历史成交_至20240131_20240305_093007.csv"},
      {ListHistoryFills, 20240101, 0, "导出_历史成交_20240101起_20240305_093007.csv"},
      {ListHistoryOrders, 20240101, 20240131, "导出_历史委托_20240101-20240131_20240305_093007.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(exportFileName(c.type, c.from, c.to, now), c.want);

  TradingState s = fixture();
  TradeListFilter f;
  f.today = 20240102;
  std::string csv = exportCsvBytes(buildTradeList(s, ModeHistory, ListTodayFills, f));
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv.find('\r'), std::string::npos);
  EXPECT_EQ(csv.substr(3, csv.find('\n') - 3),
            "\"成交时间\",\"代码\",\"名称\",\"买卖标志\",\"成交价格\",\"成交数量\",\"成交金额\",\"成交编号\",\"委托编号\","
            "\"股东代码\",\"成交类型\",\"佣金\",\"规费\",\"印花税\",\"过户费\",\"费用合计\"");
  EXPECT_NE(csv.find("\"浦发\"\"银行\"\",A\""), std::string::npos);  // inner quotes doubled
  EXPECT_EQ(csv.back(), '\n');

  // Hidden cancelled orders stay out of the export; the rejected one stays in.
  std::string orders = exportCsvBytes(buildTradeList(s, ModeHistory, ListTodayOrders, f));
  EXPECT_EQ(orders.find("已撤"), std::string::npos);
  EXPECT_NE(orders.find("\"废单\""), std::string::npos);
}

#ifndef _WIN32
// Every export type read back by Python's csv module: the header, every cell (a name holding
// a quote and a comma, Chinese text, the number formats) as the page shows it.
TEST(TradeLists, ExportsReadBackByPythonCsv) {
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  TempDir dir("zorexport");
  TradingState s = fixture();
  TradeListFilter f;
  f.today = 20240102;
  const char* script =
      "import csv, sys\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "assert raw.startswith(b'\\xef\\xbb\\xbf') and b'\\r' not in raw\n"
      "with open(sys.argv[1], newline='', encoding='utf-8-sig') as fh:\n"
      "    rows = list(csv.reader(fh))\n"
      "with open(sys.argv[2], 'w', encoding='utf-8', newline='') as out:\n"
      "    for r in rows: out.write('\\x1f'.join(r) + '\\n')\n";
  dir.write("read.py", script);
  for (int type : {ListTodayOrders, ListHistoryOrders, ListTodayFills, ListHistoryFills}) {
    SCOPED_TRACE(type);
    TradeList l = buildTradeList(s, ModeHistory, type, f);
    ASSERT_GT(l.size(), 0u);
    dir.write("e.csv", exportCsvBytes(l));
    std::string cmd = "python3 '" + dir.file("read.py") + "' '" + dir.file("e.csv") + "' '" + dir.file("out.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string want;
    auto add = [&want](const auto& fields) {
      for (size_t i = 0; i < fields.size(); ++i) want += std::string(i ? "\x1f" : "") + fields[i];
      want += '\n';
    };
    add(tradeListColumns(type).headers);
    std::vector<std::string> cells;
    for (size_t i = 0; i < l.size(); ++i) {
      tradeListCells(l, i, cells);
      add(cells);
    }
    EXPECT_EQ(dir.read("out.txt"), want);
    EXPECT_NE(want.find("浦发\"银行\",A"), std::string::npos);
  }
}
#endif

}  // namespace
}  // namespace zor
