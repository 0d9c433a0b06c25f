/*
 * Holds the quote list's fourteen columns and, for each, the cell text, the cell colour and the
 * numeric sort key. Sorting never moves the instruments: it fills list.listOrder with instrument
 * indices, and painting maps each view position back to an instrument through instrumentAtViewPos.
 * paintQuoteList scales the columns to the display, forms only the rows of the current page and
 * records the table layout in LastPainted. listHeaderColumnAt reads that layout for header clicks,
 * so it answers for the layout of the last paint.
 */
#include "app/list/quote_list.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "app/app_state.h"
#include "platform/text.h"
#include "ui/table.h"

namespace zor {

namespace {

constexpr Color kLabel = rgb(192, 192, 192);
constexpr Color kYellow = rgb(240, 248, 136);  // code, name, the sorted header and its mark
// A key below any real value, used where a column's value cannot be formed; in ascending order
// such rows come first.
constexpr double kNoKey = -1e30;

struct QuoteColumn {
  const char* header;
  int baseWidth;  // pixels; scaled by (display width - 8) / 726
  bool right;     // right-aligned
};

// Keep in the order of the list's columns: sort column numbers and state queries count them.
constexpr QuoteColumn kColumns[kQuoteListColumns] = {
    {"", 26, false},      {"代码", 60, false},  {"名称", 74, false},   {"涨幅%", 54, true}, {"现价", 54, true},
    {"涨跌", 50, true},   {"总量", 58, true},   {"今开", 50, true},    {"最高", 50, true},  {"最低", 50, true},
    {"昨收", 50, true},   {"总金额", 56, true}, {"振幅%", 44, true},   {"均价", 50, true},
};
constexpr int kBaseWidthSum = 726;

// Both prices must be positive before a change or a percentage is formed, which also rules out
// dividing by a zero close.
bool hasChange(const StockRecord& s) { return s.prevClose > 0 && s.lastPrice > 0; }

double averagePrice(const StockRecord& s) {
  double avg = s.volume > 0 ? s.amount / s.volume : 0;
  // Accepted only within half to one and a half times the last price: last 10, amount 1,000,000
  // and volume 100,000 give 10, while a ratio of 1000 is rejected.
  return s.lastPrice > 0 && avg > 0.5 * s.lastPrice && avg < 1.5 * s.lastPrice ? avg : kNoKey;
}

Color changeColor(const StockRecord& s) {
  if (!hasChange(s)) return rgb(255, 255, 255);
  double pct = (s.lastPrice - s.prevClose) / s.prevClose * 100;
  // The band of ±0.005 percent counts as unchanged and is drawn white.
  return pct > 0.005 ? rgb(255, 0, 0) : pct < -0.005 ? rgb(0, 255, 0) : rgb(255, 255, 255);
}

Color cellColor(const StockRecord& s, int column) {
  switch (column) {
    case 0: return rgb(200, 203, 212);
    case 1:
    case 2: return kYellow;
    case 6: return rgb(255, 255, 0);
    // 今开 is red when the open is at or above the previous close, green below.
    case 7: return s.open >= s.prevClose ? rgb(255, 0, 0) : rgb(0, 255, 0);
    case 8: return rgb(255, 0, 0);
    case 9: return rgb(0, 255, 0);
    case 10:
    case 12: return rgb(200, 200, 200);
    case 11: return rgb(0, 224, 240);
    default: return changeColor(s);  // 涨幅%, 现价, 涨跌, 均价
  }
}

// The name column's font; every other cell is in the table's 14-pixel Arial.
const Font& yaheiFont() {
  static const Font f{"Microsoft YaHei", 16, false};
  return f;
}

// Black, a 22-pixel header in 16-pixel YaHei with the sorted column in yellow, 22-pixel rows,
// the selected instrument underlined; columns from 2 pixels in, shown while they end 4 pixels
// before the right edge, at least three.
const TableStyle& quoteListStyle() {
  // Built once on first use; every caller shares the same style object.
  static const TableStyle s = [] {
    TableStyle t;
    t.columnInset = 2;
    t.fitMargin = 4;
    t.minColumns = 3;
    t.background = rgb(0, 0, 0);
    t.closingLine = rgb(50, 54, 62);
    t.headerHeight = kQuoteListHeaderHeight;
    t.headerFont = yaheiFont();
    t.headerText = kLabel;
    t.sortedText = kYellow;
    t.sortMarkTop = 8;
    t.rowHeight = kQuoteListRowHeight;
    t.minPageRows = 1;
    t.cellFont = Font{"Arial", 14, false};
    t.textInset = 4;
    t.textTop = 3;
    t.selectedLine = rgb(200, 185, 90);
    t.rowKind = HitKind::QuoteRow;
    return t;
  }();
  return s;
}

// Zero or negative prices show as blank cells.
std::string price(double v) { return v > 0 ? strPrintf("%.2f", v) : std::string(); }

}  // namespace

int quoteListRows(int height) { return tablePageRows(quoteListStyle(), height); }

std::string largeNumberText(double v) {
  // For example 123456789 gives "1.23亿", 56789 gives "5.7万" and 999 gives "999".
  if (v >= 1e8) return strPrintf("%.2f亿", v / 1e8);
  if (v >= 1e4) return strPrintf("%.1f万", v / 1e4);
  if (v > 0) return strPrintf("%.0f", v);
  return {};
}

std::string quoteCellText(const StockRecord& s, int column, int rowNumber) {
  double last = s.lastPrice, pc = s.prevClose;
  switch (column) {
    // The number counts from 1 on the page being painted, as paintQuoteList passes it.
    case 0: return std::to_string(rowNumber);
    case 1: return stripMarketPrefix(s.code);
    case 2: return s.name;
    case 3: return hasChange(s) ? strPrintf("%.2f", (last - pc) / pc * 100) : "";
    case 4: return price(last);
    case 5: return hasChange(s) ? strPrintf("%.2f", last - pc) : "";
    // The volume column shows the recorded volume divided by 100, in the text and in the sort key
    // alike.
    case 6: return largeNumberText(s.volume / 100);
    case 7: return price(s.open);
    case 8: return price(s.high);
    case 9: return price(s.low);
    case 10: return price(pc);
    case 11: return largeNumberText(s.amount);
    // The amplitude needs a positive close and a low below the high, otherwise the cell is blank.
    case 12: return pc > 0 && s.low < s.high ? strPrintf("%.2f", (s.high - s.low) / pc * 100) : "";
    case 13: {
      double avg = averagePrice(s);
      return avg != kNoKey ? strPrintf("%.2f", avg) : "";
    }
    default: return {};
  }
}

double quoteSortKey(const StockRecord& s, int column) {
  double last = s.lastPrice, pc = s.prevClose;
  switch (column) {
    case 3: return hasChange(s) ? (last - pc) / pc * 100 : kNoKey;
    case 4: return last;
    case 5: return hasChange(s) ? last - pc : kNoKey;
    case 6: return s.volume / 100;
    case 7: return s.open;
    case 8: return s.high;
    case 9: return s.low;
    case 10: return pc;
    case 11: return s.amount;
    case 12: return pc > 0 && s.low < s.high ? (s.high - s.low) / pc * 100 : kNoKey;
    case 13: return averagePrice(s);
    default: return kNoKey;
  }
}

void sortQuoteList(QuoteListView& list, const std::vector<StockRecord>& stocks, int column, bool ascending) {
  list.listTop = 0;
  // Column 0 and out-of-range columns clear the order and reset the sort state to column 0
  // ascending.
  if (column <= 0 || column >= kQuoteListColumns) {
    list.listOrder.clear();
    list.sortColumn = 0;
    list.sortAscending = true;
    return;
  }
  list.sortColumn = column;
  list.sortAscending = ascending;
  const int n = int(stocks.size());
  std::vector<int>& order = list.listOrder;
  order.resize(size_t(n));
  std::iota(order.begin(), order.end(), 0);
  // Keys are formed once; the comparisons then touch only the key arrays. Ties fall back on
  // the load-order number so that both directions list equal keys in load order.
  auto loadOrder = [&](int a, int b) { return stocks[size_t(a)].index < stocks[size_t(b)].index; };
  // Code and name are compared byte by byte with std::string::compare.
  if (column <= 2) {
    auto key = [&](int i) -> const std::string& { return column == 1 ? stocks[size_t(i)].code : stocks[size_t(i)].name; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      int cmp = key(a).compare(key(b));
      // Only the key comparison flips with the direction; the tie break below always puts the
      // lower load index first.
      if (cmp != 0) return ascending ? cmp < 0 : cmp > 0;
      return loadOrder(a, b);
    });
    return;
  }
  std::vector<double> keys(static_cast<size_t>(n));
  // Keys are formed here once each, n calls, rather than once per comparison.
  for (int i = 0; i < n; ++i) keys[size_t(i)] = quoteSortKey(stocks[size_t(i)], column);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    double ka = keys[size_t(a)], kb = keys[size_t(b)];
    if (ka != kb) return ascending ? ka < kb : ka > kb;
    return loadOrder(a, b);
  });
}

void clickSortColumn(QuoteListView& list, const std::vector<StockRecord>& stocks, int column) {
  if (column <= 0) {
    // For example, with column 3 sorted descending, a click on 3 sorts it ascending and a click on
    // 5 sorts 5 descending.
    sortQuoteList(list, stocks, 0, true);
  } else if (column == list.sortColumn) {
    sortQuoteList(list, stocks, column, !list.sortAscending);
  } else {
    sortQuoteList(list, stocks, column, false);
  }
}

int listHeaderColumnAt(const LastPainted& p, int x, int y) { return p.quoteList.columnAt(x, y); }

void paintQuoteList(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  // Columns scale with the display, not the window.
  const double scale = double(std::max(app.win.screenW, 1280) - 8) / kBaseWidthSum;
  std::array<TableColumn, kQuoteListColumns> columns;
  for (int i = 0; i < kQuoteListColumns; ++i) {
    const QuoteColumn& q = kColumns[i];
    columns[size_t(i)] = TableColumn{q.header, int(scale * q.baseWidth), q.right ? CellAlign::Right : CellAlign::Left,
                                     i == 2 ? &yaheiFont() : nullptr, i == 0};
  }
  const TableStyle& style = quoteListStyle();
  const int count = int(app.market.stocks.size());
  TableLayout l = layoutTable(style, area, columns, count, app.list.listTop);

  // Only the page's rows are formed; a stale entry of the view order leaves its row blank.
  std::vector<TableRow> rows(size_t(l.shownRows));
  for (int k = 0; k < l.shownRows; ++k) {
    // Row k shows view position firstRow + k; a negative index leaves that row with no id and no
    // cells.
    const int idx = instrumentAtViewPos(app.list, count, l.firstRow + k);
    if (idx < 0) continue;
    const StockRecord& s = app.market.stocks[size_t(idx)];
    TableRow& row = rows[size_t(k)];
    row.id = idx;
    row.cells.resize(size_t(l.columns()));
    // Only the columns the layout fits are filled.
    for (int i = 0; i < l.columns(); ++i) row.cells[size_t(i)] = TableCell{quoteCellText(s, i, k + 1), cellColor(s, i)};
  }
  paintTable(c, style, l, columns, rows, TableSort{app.list.sortColumn, app.list.sortAscending}, app.view.curIdx,
             out.hitAreas);
  // Kept after painting so listHeaderColumnAt can map header clicks to columns.
  out.quoteList = std::move(l);
}

void paintCodeEntryBox(const AppState& app, Canvas& c) {
  if (app.list.codeEntry.empty()) return;
  int w = c.width(), h = c.height();
  // A 120 × 30 box, 20 pixels from the right and 40 from the bottom of the canvas.
  Rect box{w - 140, h - 70, w - 20, h - 40};
  c.fillRect(box, rgb(22, 18, 18));
  c.frameRect(box, rgb(54, 46, 46), 1);
  c.setFont(Font{"Microsoft YaHei UI", 14, false});
  c.textInRect(Rect{w - 140, h - 62, w - 20, h - 40}, app.list.codeEntry, rgb(235, 235, 235), AlignCenter);
}

}  // namespace zor
