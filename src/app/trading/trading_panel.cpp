// The trading panel's layout decisions before a paint, and its paint.
#include "app/trading/trading_panel.h"

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/game/game_record.h"
#include "app/game/order_matching.h"
#include "app/list/quote_panel.h"
#include "app/trading/game_scores_page.h"
#include "app/trading/panel_layout.h"
#include "chart/chart_layout.h"
#include "platform/text.h"
#include "trading/holdings.h"
#include "ui/table.h"
#include "ui/text_field.h"

namespace zor {

namespace {

// Lays out and paints the trading panel that docks at the bottom of the main window. Each frame,
// prepareTradingPanel runs first on mutable state. It resets and rebuilds the current trade list,
// clamps every scroll offset and loads game history. paintTradingPanel then reads that state as
// const and picks one of three layouts: the game-scores page, the trade-records page, or the
// function list with an order form, funds page or list page. Every painter draws on the Canvas and
// also appends rectangles to LastPainted.hitAreas, so clicks can be mapped back to the kind and
// index of whatever was drawn under them.
constexpr Color kRed = rgb(220, 0, 0);
constexpr Color kGreen = rgb(0, 150, 0);
constexpr Color kBlue = rgb(0, 0, 220);
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kHeaderFill = rgb(212, 208, 200);
constexpr Color kBoxFrame = rgb(142, 142, 142);

const Font kSong12{"SimSun", 12, false};
const Font kSong12Bold{"SimSun", 12, true};
const Font kYaHei12{"Microsoft YaHei", 12, false};

const char* const kFunctionNames[kFunctionItems] = {"买入", "卖出", "当日委托", "当日成交", "历史委托", "历史成交", "持仓资金"};

// The index tells apart areas that share one kind, such as the fraction buttons' denominators or
// the list type on the export button.
void addArea(LastPainted& out, const Rect& r, HitKind kind, int index = 0) {
  out.hitAreas.push_back(HitArea{r.left, r.top, r.right, r.bottom, kind, index});
}

// The code of the blind game's instrument on the training account's pages; empty otherwise.
std::string maskedCodeOf(const AppState& app) {
  // Empty unless the panel is on the training account, the game is blind and its stock index is
  // valid; an empty result makes masksCode false for every code.
  if (panelMode(app) != ModeTraining || !trnBlind(app.train) || !app.market.valid(app.train.stockIdx)) return "";
  return stripMarketPrefix(app.market.stocks[size_t(app.train.stockIdx)].code);
}

// An empty mask hides nothing, so sameCode is only consulted while a blind game is running.
bool masksCode(const std::string& masked, std::string_view code) { return !masked.empty() && sameCode(code, masked); }

// Shared by the holdings table and the trade lists; callers override emptyText or pass
// HitKind::None when rows or scrolling should not be clickable.
TableStyle listStyle(HitKind rowKind, HitKind scrollKind, int headerHeight) {
  TableStyle s;
  s.background = rgb(255, 255, 255);
  s.headerHeight = headerHeight;
  s.headerFont = kSong12;
  s.headerFill = kHeaderFill;
  s.rowHeight = kListRowHeight;
  s.cellFont = kSong12;
  s.textTop = 2;
  s.textInset = 3;
  s.minColumns = 1;
  s.selectedFill = rgb(188, 188, 188);
  s.scrollBarWidth = 10;
  s.scrollTrack = rgb(230, 230, 230);
  s.scrollThumb = rgb(170, 174, 182);
  s.emptyText = "没有相应的查询信息!";
  s.emptyColor = kRed;
  s.rowKind = rowKind;
  s.scrollKind = scrollKind;
  return s;
}

// Widths come from consecutive left edges, so lefts needs one more entry than headers; for example
// lefts {0, 80, 150} give widths 80 and 70. Columns from the fifth onward are right-aligned.
std::vector<TableColumn> columnsOf(const std::vector<const char*>& headers, const std::vector<int>& lefts) {
  std::vector<TableColumn> cols;
  for (size_t i = 0; i < headers.size(); ++i)
    cols.push_back(TableColumn{headers[i], lefts[i + 1] - lefts[i], i >= 4 ? CellAlign::Right : CellAlign::Left});
  return cols;
}

// The pressed look, a darker fill and frame, marks toggles such as the active side or the selected
// fraction.
void paintButton(Canvas& c, const Rect& r, std::string_view text, Color color, bool pressed) {
  c.fillRect(r, pressed ? rgb(200, 200, 200) : rgb(236, 236, 236));
  c.frameRect(r, pressed ? rgb(100, 100, 100) : kBoxFrame);
  c.textInRect(r, text, color, AlignCenter | AlignVCenter);
}

// Two halves of a spinner at x 381-397 beside a box at row top y.
void paintSpinner(Canvas& c, int y, HitKind up, HitKind down, LastPainted& out) {
  // The two 10-pixel halves together match the 20-pixel height of the box beside them.
  Rect u{381, y, 397, y + 10}, d{381, y + 10, 397, y + 20};
  paintButton(c, u, "▲", kBlack, false);
  paintButton(c, d, "▼", kBlack, false);
  addArea(out, u, up);
  addArea(out, d, down);
}

// Focus is shown when app.fields.focus equals this field, and the caret follows the window's blink
// flag; the hit area always carries index 0.
void paintBox(const AppState& app, Canvas& c, const Rect& r, std::string_view text, Color color, FieldId field,
              HitKind kind, LastPainted& out) {
  TextFieldStyle s;
  s.frame = kBoxFrame;
  s.text = color;
  s.textTop = 3;
  s.font = &kSong12;
  TextFieldView v;
  v.rect = r;
  v.text = text;
  v.focused = app.fields.focus == field;
  v.blink = app.win.blink;
  v.ref = HitRef{kind, 0};
  paintTextField(c, s, v, out.hitAreas);
}

// All positions are offsets from the panel's top. With no valid instrument, r is null: code and
// name fall back to the form's own copy, price-derived figures show as zero, and the book is
// skipped.
void paintOrderForm(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const TradePanelState& tp = app.tradePanel;
  const OrderForm& f = tp.form;
  const int T = p.top;
  // A side of 1 means sell, and any other value is painted as buy; the colour follows, green for
  // sell and red for buy.
  const bool sell = f.side == 1;
  const Color sideColor = sell ? kGreen : kRed;
  const int idx = panelInstrument(app);
  const StockRecord* r = app.market.valid(idx) ? &app.market.stocks[size_t(idx)] : nullptr;
  // Kept even without a record, because price formatting and the quantity unit are chosen from the
  // code.
  const std::string code = r ? r->code : f.code;
  const std::string masked = maskedCodeOf(app);
  // Masking applies only when a record exists and its code is the blind game's code.
  const bool hide = r && masksCode(masked, r->code);
  c.setFont(kSong12);

  c.text(221, T + 47, "股东代码:", kBlack);
  Rect holder{280, T + 44, 397, T + 64};
  c.fillRect(holder, rgb(255, 255, 255));
  c.frameRect(holder, kBoxFrame);
  // The holder selector is drawn by hand rather than as a text field; the whole box is one hit
  // area that opens the choice.
  c.text(284, T + 47, f.holderChoice, kBlack);
  c.textInRect(Rect{382, T + 44, 397, T + 64}, "▼", kBlack, AlignCenter | AlignVCenter);
  addArea(out, holder, HitKind::HolderBox);

  c.text(221, T + 68, "代码:", kBlack);
  std::string codeShown = f.codeText;
  // Text the user typed wins; only an empty box shows the instrument's code, or the masked name
  // during a blind game.
  if (codeShown.empty() && r) codeShown = hide ? kMaskedName : stripMarketPrefix(r->code);
  paintBox(app, c, Rect{280, T + 65, 324, T + 85}, codeShown, kBlack, FieldId::OrderCode, HitKind::CodeBox, out);
  std::string name = r ? (hide ? kMaskedName : r->name) : f.name;
  c.pushClip(Rect{328, T + 65, 419, T + 85});
  c.text(328, T + 68, name, kBlack);
  c.popClip();

  // Zero when there is no record, which also makes the estimated amount zero.
  const double price = r ? shownFormPrice(f, *r) : 0;
  c.text(221, T + 89, sell ? "卖出价格:" : "买入价格:", sideColor);
  std::string priceShown = !f.priceText.empty() ? f.priceText : (r ? formPriceText(price, code) : "");
  paintBox(app, c, Rect{280, T + 86, 379, T + 106}, priceShown, kBlack, FieldId::OrderPrice, HitKind::PriceBox, out);
  paintSpinner(c, T + 86, HitKind::PriceUp, HitKind::PriceDown, out);
  c.text(401, T + 89, "元", kBlack);

  const int mode = panelMode(app);
  const Account& acct = app.trading.accounts[size_t(mode)];
  // avail is converted with yuanOf for display, but passed unconverted to formMaxBuy.
  const int64_t avail = availableCash(app.trading, mode);
  if (!sell) {
    c.text(221, T + 110, "可用资金:", kBlack);
    c.text(280, T + 110, formPriceText(yuanOf(avail), code), kBlack);
    c.text(221, T + 124, "最大可买:", kBlack);
    c.text(280, T + 124, strPrintf("%lld", (long long)(r ? formMaxBuy(avail, price, *r, acct.feeModel) : 0)), kBlack);
  } else {
    c.text(221, T + 110, "最大可卖:", kBlack);
    c.text(280, T + 110,
           strPrintf("%.2f", double(r ? formSellableOf(app, *r) : 0)), kBlack);
  }

  const char* unit = formQtyUnit(code);
  Rect all{222, T + 140, 262, T + 156};
  // qtyFraction 1 means the whole amount; 2 to 5 are the radio dots below, and each hit area
  // carries its denominator as the index.
  paintButton(c, all, std::string("全部") + unit, kBlack, f.qtyFraction == 1);
  addArea(out, all, HitKind::FractionButton, 1);
  // 40 pixels apart, so that "1/5" ends before the book at x 426.
  const int radioX[4] = {266, 306, 346, 386};
  for (int d = 2; d <= 5; ++d) {
    int x = radioX[d - 2];
    Rect dot{x, T + 142, x + 11, T + 153};
    // The selected dot is filled black and the rest white.
    c.ellipse(dot, Pen{kBoxFrame}, f.qtyFraction == d ? int64_t(rgb(0, 0, 0)) : int64_t(rgb(255, 255, 255)));
    c.text(x + 13, T + 141, strPrintf("1/%d", d), kBlack);
    addArea(out, Rect{x, T + 140, x + 38, T + 156}, HitKind::FractionButton, d);
  }

  c.text(221, T + 163, sell ? "卖出数量:" : "买入数量:", sideColor);
  std::string qtyShown = f.qtyText;
  Color qtyColor = kBlack;
  // Display order: typed text first, then a stored quantity of at least 1, and otherwise a grey
  // 100 hint. The hint only appears while the box is unfocused, so focusing the box shows it empty
  // for typing.
  if (qtyShown.empty() && f.qty >= 1) qtyShown = strPrintf("%lld", (long long)f.qty);
  if (qtyShown.empty() && app.fields.focus != FieldId::OrderQty) {
    qtyShown = "100";
    qtyColor = rgb(150, 150, 150);
  }
  paintBox(app, c, Rect{280, T + 160, 379, T + 180}, qtyShown, qtyColor, FieldId::OrderQty, HitKind::QtyBox, out);
  paintSpinner(c, T + 160, HitKind::QtyUp, HitKind::QtyDown, out);
  c.text(401, T + 163, unit, kBlack);

  c.text(221, T + 186, sell ? "预估卖出金额:" : "预估买入金额:", kBlue);
  // Uses the same shown price as the price box, multiplied by the quantity the form would submit.
  c.text(310, T + 186, strPrintf("%.2f", double(estimateQty(f)) * price), kBlue);

  Rect submit{334, T + 203, 396, T + 225};
  paintButton(c, submit, sell ? "卖出下单" : "买入下单", sideColor, false);
  addArea(out, submit, HitKind::SubmitOrder);

  // The five-level book and the limit lines.
  if (r) {
    const double step = formPriceStep(r->code);
    // Each price falls back to the other when it is zero or below 0.001. For example, lastPrice 0
    // with prevClose 10 gives ref 10 and prev 10.
    const double ref = r->lastPrice > 0.001 ? r->lastPrice : r->prevClose;
    const double prev = r->prevClose > 0.001 ? r->prevClose : r->lastPrice;
    const SimulatedBook book = simulatedBook(r->code, ref, step);
    const char* digits[5] = {"一", "二", "三", "四", "五"};
    auto priceColor = [&](double px) {
      // Prices within half a step of the previous close count as unchanged and show black; prices
      // above are red and prices below are green.
      return std::fabs(px - prev) < step / 2 ? kBlack : px > prev ? kRed : kGreen;
    };
    for (int row = 0; row < 10; ++row) {
      const bool ask = row < 5;
      // Rows 0 to 4 are asks from level 5 down to level 1 (row 0 gives k 5), and rows 5 to 9 are
      // bids from level 1 to level 5 (row 5 gives k 1). Each level moves one step away from ref.
      const int k = ask ? 5 - row : row - 4;  // level 1..5
      const double px = ask ? ref + k * step : ref - k * step;
      // The 五 row carries slot 1, as the quote panel's book shows it.
      const long vol = ask ? book.askVolume[row] : book.bidVolume[k - 1];
      // Rows are 14 pixels apart, and the bid half is pushed down 4 pixels to leave a gap between
      // the two sides.
      const int y = T + 40 + row * 14 + (ask ? 0 : 4);
      c.text(430, y, strPrintf(ask ? "卖%s" : "买%s", digits[k - 1]), kBlack);
      c.textInRect(Rect{460, y, 520, y + 14}, formPriceText(px, r->code), priceColor(px), AlignRight);
      c.textInRect(Rect{520, y, 575, y + 14}, strPrintf("%ld", vol), ask ? kBlue : kRed, AlignRight);
    }
    // Limits are ±10% of prev, rounded to the nearest step. With prev 10.03 and step 0.01, up is
    // floor(1103.3 + 0.5) × 0.01 = 11.03 and down is floor(902.7 + 0.5) × 0.01 = 9.03.
    const double up = std::floor(prev * 1.1 / step + 0.5) * step, down = std::floor(prev * 0.9 / step + 0.5) * step;
    int y = T + 190;
    c.text(430, y, "现价", kBlack);
    c.text(458, y, formPriceText(ref, r->code), priceColor(ref));
    c.text(505, y, "上限", kBlack);
    c.text(533, y, formPriceText(up, r->code), kRed);
    c.text(430, y + 15, "昨收", kBlack);
    c.text(458, y + 15, formPriceText(prev, r->code), kGreen);
    c.text(505, y + 15, "下限", kBlack);
    c.text(533, y + 15, formPriceText(down, r->code), kGreen);
  }
}

// Rows follow acct.positions in order, and the layout starts at row 0. deals is read at the same
// index as positions, so positionDeals must yield one entry per position.
void paintHoldings(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  const int mode = panelMode(app);
  const Account& acct = app.trading.accounts[size_t(mode)];
  const FundsSummary sum = fundsSummary(acct, availableCash(app.trading, mode));
  const int today = AppTradingMarket(app).clock(mode).date;
  const std::string masked = maskedCodeOf(app);
  // Built once from the fixed header and left-edge arrays.
  static const std::vector<const char*> headers(std::begin(kHoldingHeaders), std::end(kHoldingHeaders));
  static const std::vector<int> lefts(std::begin(kHoldingLefts), std::end(kHoldingLefts));
  // Numbers right-aligned; the code in bold Arial; the name and the exchange's name are text.
  static const Font codeFont{"Arial", 12, true};
  std::vector<TableColumn> cols = columnsOf(headers, lefts);
  for (size_t i = 0; i < cols.size(); ++i)
    cols[i].align = i >= 2 && cols[i].header != "交易所名称" ? CellAlign::Right : CellAlign::Left;
  cols[0].font = &codeFont;
  TableStyle s = listStyle(HitKind::HoldingRow, HitKind::None, kHoldingHeaderHeight);
  // Cleared so that an account without positions shows a blank table instead of the no-results
  // message.
  s.emptyText = {};
  TableLayout l = layoutTable(s, area, cols, int(acct.positions.size()), 0);
  const std::vector<PositionDeals> deals = positionDeals(acct, today);
  std::vector<TableRow> rows;
  for (int k = 0; k < l.shownRows; ++k) {
    const Position& p = acct.positions[size_t(l.firstRow + k)];
    const StockRecord* rec = nullptr;
    int i = findStock(app.market.stocks, p.market, p.code);
    if (app.market.valid(i)) rec = &app.market.stocks[size_t(i)];
    HoldingRowText h = holdingRow(acct, p, deals[size_t(l.firstRow + k)], app.trading.tPlusOne, today, sum.marketValue,
                                  rec, masksCode(masked, p.code));
    TableRow row;
    row.id = k;
    // The whole row takes one colour from the profit flag, red when in profit and blue otherwise.
    for (std::string& t : h.cells) row.cells.push_back(TableCell{std::move(t), h.profit ? kRed : kBlue});
    rows.push_back(std::move(row));
  }
  // The selected holding is passed relative to the first shown row.
  paintTable(c, s, l, cols, rows, {}, app.tradePanel.selectedHolding - l.firstRow, out.hitAreas);
}

// Paints a tool row, then the filter controls, then the table. History lists get two date boxes;
// other lists get a hide-cancelled checkbox. The table reads tp.list and tp.tradeListTop, which
// prepareTradingPanel has already built and clamped.
void paintListPage(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const TradePanelState& tp = app.tradePanel;
  const int T = p.top;
  const int type = tp.tradePage;
  c.setFont(kSong12);
  // The tool row.
  Rect exportAll{toolX(p, 1563), T + 34, toolX(p, 1637), T + 55};
  paintButton(c, exportAll, "导出全部", kBlack, false);
  addArea(out, exportAll, HitKind::ExportAll, type);
  if (isHistoryList(type)) {
    Rect query{toolX(p, 1735), T + 34, toolX(p, 1788), T + 55};
    paintButton(c, query, "查询", kBlack, false);
    addArea(out, query, HitKind::QueryList);
  } else {
    // The count is tp.listCount, set during prepare; it is zero if prepare did not build a list.
    c.textInRect(Rect{toolX(p, 1640), T + 34, toolX(p, 1788), T + 55}, strPrintf("共%d条", tp.listCount), kBlack,
                 AlignCenter | AlignVCenter);
  }
  Rect next{toolX(p, 1792), T + 34, toolX(p, 1845), T + 55}, first{toolX(p, 1849), T + 34, toolX(p, 1917), T + 55};
  paintButton(c, next, "下一页", kBlack, false);
  paintButton(c, first, "返回第一页", kBlack, false);
  addArea(out, next, HitKind::NextPage);
  addArea(out, first, HitKind::FirstPage);
  if (isHistoryList(type)) {
    auto dateBox = [&](int labelX, const char* label, int left, int right, int date, HitKind kind) {
      c.text(labelX, T + 38, label, kBlack);
      Rect box{left, T + 35, right, T + 54};
      c.fillRect(box, rgb(255, 255, 255));
      c.frameRect(box, kBoxFrame);
      // Dates are yyyymmdd integers, split with /10000, /100 % 100 and % 100; zero or below shows
      // the unlimited label.
      std::string text = date > 0 ? strPrintf("%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100) : "不限";
      c.text(left + 4, T + 38, text, kBlack);
      c.textInRect(Rect{right - 16, T + 35, right, T + 54}, "▼", kBlack, AlignCenter | AlignVCenter);
      addArea(out, box, kind);
    };
    dateBox(216, "起始日期:", 271, 378, tp.rangeFrom, HitKind::RangeStart);
    dateBox(384, "终止日期:", 442, 549, tp.rangeTo, HitKind::RangeEnd);
  } else {
    Rect box{214, T + 38, 228, T + 52};
    c.fillRect(box, rgb(255, 255, 255));
    c.frameRect(box, kBoxFrame);
    if (tp.hideCancelled) c.textInRect(box, "√", kBlack, AlignCenter | AlignVCenter);
    c.text(232, T + 38, "不展示撤单", kBlack);
    addArea(out, Rect{214, T + 36, 300, T + 54}, HitKind::HideCancelledBox);
  }

  const TradeListColumns& tc = tradeListColumns(type);
  std::vector<TableColumn> cols = columnsOf(tc.headers, tc.lefts);
  // Only the today's-orders list gets selectable rows; the scroll area is registered for every
  // list.
  TableStyle s = listStyle(type == ListTodayOrders ? HitKind::OrderRow : HitKind::None, HitKind::TradeListScroll,
                           kListHeaderHeight);
  const TradeList& list = tp.list;
  TableLayout l = layoutTable(s, listArea(p), cols, int(list.size()), tp.tradeListTop);
  std::vector<TableRow> rows;
  std::vector<std::string> cells;
  for (int k = 0; k < l.shownRows; ++k) {
    const size_t i = size_t(l.firstRow + k);
    tradeListCells(list, i, cells);
    TableRow row;
    row.id = k;
    // Side 1 rows are blue and all other rows are red, across every cell.
    const Color color = list.side(i) == 1 ? kBlue : kRed;
    for (std::string& t : cells) row.cells.push_back(TableCell{std::move(t), color});
    rows.push_back(std::move(row));
  }
  // A highlight is drawn only on today's orders and only when an order is selected (index of 0 or
  // more).
  const int selected = type == ListTodayOrders && tp.selectedOrder >= 0 ? tp.selectedOrder - l.firstRow : -1;
  paintTable(c, s, l, cols, rows, {}, selected, out.hitAreas);
}

// One text line of totals from fundsSummary, with the holdings table placed in the area below it.
void paintFundsPage(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const int mode = panelMode(app);
  const FundsSummary s = fundsSummary(app.trading.accounts[size_t(mode)], availableCash(app.trading, mode));
  c.setFont(kSong12);
  c.text(217, p.top + 34 + 8,
         strPrintf("人民币: 余额:%.2f  可用:%.2f  可取:%.2f  参考市值:%.2f  资产:%.2f  盈亏:%.2f  冻结:%.2f", s.cash,
                   s.available, s.available, s.marketValue, s.equity, s.profit, s.frozen),
         kBlack);
  paintHoldings(app, c, fundsHoldingsArea(p), out);
}

// Computes its own market value and cost from the positions, separately from fundsSummary. Each
// position is priced at its own lastPrice when positive, otherwise at the live price in live mode,
// or otherwise at the price on the account clock's date.
void paintSummaryStrip(const AppState& app, Canvas& c, const Rect& p) {
  const Rect strip{p.left, panelStripTop(p), p.right, p.bottom};
  c.fillRect(strip, rgb(240, 240, 240));
  c.setFont(kYaHei12);
  const int mode = panelMode(app);
  const Account& a = app.trading.accounts[size_t(mode)];
  double mv = 0, cost = 0;
  int date = AppTradingMarket(app).clock(mode).date;
  for (const Position& pos : a.positions) {
    double r = pos.lastPrice > 0 ? pos.lastPrice
               : mode == ModeLive ? positionPrice(pos, app.market.stocks)
                                  : positionPriceAt(pos, app.market.stocks, date);
    mv += double(pos.qty) * r;
    cost += double(pos.qty) * pos.avgCost;
  }
  // The percentage is 0 when there is no cost. Cost 1000 and value 1100 give +100.00 (+10.00%).
  const double profit = mv - cost, pct = cost != 0 ? profit / cost * 100 : 0;
  const int y = strip.top + 4;
  int x = 10;
  c.text(x, y, "总资产", rgb(25, 25, 25));
  x += 44;
  std::string total = strPrintf("%.2f", yuanOf(a.cashCents) + mv);
  c.text(x, y, total, rgb(200, 30, 30));
  // Each item starts after the measured width of the one before it plus 20 pixels, so items of
  // varying length never overlap.
  x += c.textSize(total).cx + 20;
  c.text(x, y, "盈亏", rgb(25, 25, 25));
  x += 30;
  std::string pl = strPrintf("%+.2f (%+.2f%%)", profit, pct);
  c.text(x, y, pl, profit > 0.001 ? kRed : profit < -0.001 ? kGreen : rgb(25, 25, 25));
  x += c.textSize(pl).cx + 20;
  c.text(x, y, "持仓", rgb(25, 25, 25));
  c.text(x + 30, y, strPrintf("%d 只", int(a.positions.size())), rgb(25, 25, 25));
  const int idx = panelInstrument(app);
  if (app.market.valid(idx)) {
    const StockRecord& r = app.market.stocks[size_t(idx)];
    // Both the name and the code are masked, but only for the blind game's own instrument.
    const bool blind = trnBlind(app.train) && idx == app.train.stockIdx;
    std::string right = blind ? std::string(kMaskedName) + " " + kMaskedName : r.name + " " + stripMarketPrefix(r.code);
    c.textInRect(Rect{strip.left, strip.top, strip.right - 20, strip.bottom}, right, rgb(25, 25, 25),
                 AlignRight | AlignVCenter);
  }
}

// The header is 20 pixels tall, and items start at funcListTop, limited to as many as fit. Hit
// kinds count up from FunctionItemFirst by the item's absolute index, not by its visible row. A
// scroll track appears only when some items do not fit.
void paintFunctionList(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const TradePanelState& tp = app.tradePanel;
  c.fillRect(Rect{0, p.top, 188, p.top + 20}, kHeaderFill);
  c.setFont(kSong12Bold);
  c.text(6, p.top + 4, "功能列表", kBlack);
  c.setFont(kSong12);
  const int fit = functionItemsFitting(p);
  // funcListTop was clamped in prepareTradingPanel, so i starts within the name table.
  for (int i = tp.funcListTop; i < kFunctionItems && i - tp.funcListTop < fit; ++i) {
    const int y = p.top + kFunctionHeader + (i - tp.funcListTop) * kFunctionItemHeight;
    Rect r{0, y, 188, y + kFunctionItemHeight};
    const bool sel = i == tp.funcListSel;
    if (sel) c.fillRect(r, rgb(0, 120, 215));
    c.fillRect(Rect{8, y + 5, 18, y + 15}, sel ? rgb(255, 255, 255) : rgb(90, 120, 170));
    c.text(24, y + 4, kFunctionNames[i], sel ? rgb(255, 255, 255) : kBlack);
    addArea(out, r, HitKind(hitKindValue(HitKind::FunctionItemFirst) + i));
  }
  // The fit > 0 check avoids a zero-height track when the panel is too short for even one item.
  if (fit < kFunctionItems && fit > 0) {
    Rect track{192, p.top + kFunctionHeader, 202, p.top + kFunctionHeader + fit * kFunctionItemHeight};
    c.fillRect(track, rgb(230, 230, 230));
    c.fillRect(scrollThumbRect(track, kFunctionItems, fit, tp.funcListTop, 0), rgb(170, 174, 182));
    addArea(out, track, HitKind::FunctionListScroll);
  }
}

// Six 32-pixel buttons, 36 pixels apart. The first two press when form.side equals their index (0
// buy, 1 sell), and a pressed sell shows green text. Hit kinds count up from TradingBuy.
void paintButtonRow(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const char* labels[6] = {"买入", "卖出", "撤", "成", "单", "T1"};
  c.setFont(kSong12);
  for (int i = 0; i < 6; ++i) {
    Rect r{216 + 36 * i, p.top + 7, 248 + 36 * i, p.top + 28};
    const bool pressed = i < 2 && app.tradePanel.form.side == i;
    paintButton(c, r, labels[i], i == 1 && pressed ? kGreen : kBlack, pressed);
    addArea(out, r, HitKind(hitKindValue(HitKind::TradingBuy) + i));
  }
}

void paintCaptionBoxes(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  // Minimise, maximise/restore and close, in that order; the middle mark changes when the panel is
  // maximised.
  const char* marks[3] = {"_", app.tradePanel.panelMaximised ? "▭" : "□", "×"};
  for (int i = 0; i < 3; ++i) {
    // Anchored to the right edge at 22-pixel spacing: right-66 to -46, -44 to -24, and -22 to -2.
    Rect r{p.right - 66 + 22 * i, p.top + 4, p.right - 46 + 22 * i, p.top + 22};
    paintButton(c, r, marks[i], kBlack, false);
    addArea(out, r, HitKind(hitKindValue(HitKind::PanelMinimise) + i));
  }
}

// Covers the whole panel with a title, the records switch, a totals line and the deal list. The
// valuation differs by tab. In training, only the position in the game's instrument is repriced,
// and every other position stays at its average cost, so it adds no gain. Other tabs reprice every
// position.
void paintRecordsPage(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const TradeTab tab = app.mode.tradeTab;
  const bool training = tab == TradeTab::KlineTraining2;
  const int mode = panelMode(app);
  const Account& a = app.trading.accounts[size_t(mode)];
  const int T = p.top;
  c.fillRect(Rect{6, T, p.right - 6, p.bottom}, rgb(250, 250, 250));
  c.setFont(kYaHei12);
  const char* title = tab == TradeTab::RealTimeRecords ? "实时交易记录查询" : training ? "训练成交记录查询" : "交易记录查询";
  c.text(10, T + 8, title, rgb(20, 20, 24));
  paintRecordsSwitch(app, c, p, out);
  // Set again because paintRecordsSwitch may leave a different font selected.
  c.setFont(kYaHei12);

  const int date = AppTradingMarket(app).clock(mode).date;
  double mv = 0, cost = 0;
  for (const Position& pos : a.positions) {
    double r = pos.avgCost;
    if (training) {
      if (app.train.active && app.market.valid(app.train.stockIdx) &&
          sameCode(pos.code, app.market.stocks[size_t(app.train.stockIdx)].code)) {
        const StockRecord& g = app.market.stocks[size_t(app.train.stockIdx)];
        r = g.lastPrice > 0 ? g.lastPrice
            : app.train.cur >= 0 && size_t(app.train.cur) < g.k.size() ? g.k[size_t(app.train.cur)].close
                                                                        : pos.avgCost;
      }
    } else {
      r = pos.lastPrice > 0 ? pos.lastPrice
          : tab == TradeTab::RealTimeRecords ? positionPrice(pos, app.market.stocks)
                                             : positionPriceAt(pos, app.market.stocks, date);
    }
    mv += double(pos.qty) * r;
    cost += double(pos.qty) * pos.avgCost;
  }
  const double cash = yuanOf(a.cashCents);
  // Values within ±0.001 count as zero and use the neutral colour.
  auto pctColor = [](double v) { return v > 0.001 ? rgb(255, 40, 40) : v < -0.001 ? rgb(30, 100, 220) : rgb(40, 40, 44); };
  const Color label = rgb(100, 100, 108), value = rgb(40, 40, 44);
  int x = 10;
  const int y = T + 30;
  // Moves x past each label (its width + 2) and each value (its width + 16), so pairs run left to
  // right without fixed positions.
  auto pair = [&](const char* l, const std::string& v, Color vc) {
    c.text(x, y, l, label);
    x += c.textSize(l).cx + 2;
    c.text(x, y, v, vc);
    x += c.textSize(v).cx + 16;
  };
  pair("可用:", strPrintf("%.2f", cash), value);
  pair("总资产:", strPrintf("%.2f", cash + mv), value);
  pair("市值:", strPrintf("%.2f", mv), value);
  const double pct = cost != 0 ? (mv - cost) / cost * 100 : 0;
  pair("盈亏:", strPrintf("%.1f%%", pct), pctColor(pct));
  if (training) {
    // Against the account's baseline, which moves with cash set in the funds dialog.
    const double base = a.baselineCents > 0 ? yuanOf(a.baselineCents) : yuanOf(kInitialCashCents);
    const double ret = (cash + mv - base) / base * 100;
    pair("回报率:", strPrintf("%.1f%%", ret), pctColor(ret));
  }

  const int hy = T + 54;
  const char* headers[8] = {"时间", "代码", "名称", "方向", "价格", "数量", "金额", "手续费"};
  // Columns are wider in training; outside training, the last right edge follows the panel's
  // width.
  const int leftX[4] = {training ? 14 : 10, training ? 134 : 120, training ? 224 : 195, training ? 324 : 265};
  const int rightX[4] = {training ? 394 : 330, training ? 484 : 395, training ? 574 : 480,
                         training ? 674 : p.right - 16};
  for (int i = 0; i < 4; ++i) c.text(leftX[i], hy, headers[i], label);
  for (int i = 0; i < 4; ++i) c.textInRect(Rect{rightX[i] - 100, hy, rightX[i], hy + 16}, headers[4 + i], label, AlignRight);

  const int rowH = recordsRowHeight(training);
  const int fit = recordsRowsFitting(p, training);
  const int n = int(a.deals.size());
  if (n == 0) {
    c.text(leftX[0], T + kRecordsRowsTop, "（暂无成交记录）", label);
    return;
  }
  // The offset is clamped so the last page is full without changing the stored offset. For
  // example, with 30 deals and 10 fitting, top is at most 20.
  const int top = std::clamp(training ? app.tradePanel.trainRecordsTop : app.tradePanel.recordsTop, 0,
                             std::max(0, n - fit));
  const std::string masked = maskedCodeOf(app);
  for (int k = 0; k < fit && top + k < n; ++k) {
    const Deal& d = a.deals[size_t(top + k)];
    const bool hide = masksCode(masked, d.code);
    const int ry = T + kRecordsRowsTop + k * rowH;
    // Dates print as 8 digits, or as stars when hidden. time is minutes since midnight, so 605
    // prints as 10:05.
    std::string when = hide ? "********" : strPrintf("%08d", d.date);
    if (d.time > 0) when += strPrintf(" %02d:%02d", d.time / 60, d.time % 60);
    c.text(leftX[0], ry, when, value);
    c.text(leftX[1], ry, hide ? kMaskedName : stripMarketPrefix(d.code), value);
    // In training, a deal without a name shows its code instead.
    c.text(leftX[2], ry, hide ? kMaskedName : (training && d.name.empty() ? d.code : d.name), value);
    c.text(leftX[3], ry, d.side == 1 ? "卖出" : "买入", d.side == 1 ? rgb(40, 180, 110) : rgb(214, 48, 48));
    const std::string nums[4] = {strPrintf("%.2f", d.price), strPrintf("%.1f", double(d.qty)),
                                 strPrintf("%.2f", yuanOf(d.amountCents)), strPrintf("%.2f", yuanOf(d.feeCents))};
    for (int i = 0; i < 4; ++i) c.textInRect(Rect{rightX[i] - 120, ry, rightX[i], ry + rowH}, nums[i], value, AlignRight);
  }
  // A scroll track appears only when deals overflow the rows that fit.
  if (n > fit && fit > 0) {
    Rect track{p.right - 6 - 14, T + kRecordsRowsTop, p.right - 6, T + kRecordsRowsTop + fit * rowH};
    c.fillRect(track, rgb(220, 222, 226));
    c.fillRect(scrollThumbRect(track, n, fit, top, 8), rgb(170, 174, 182));
    addArea(out, track, HitKind::RecordsScroll);
  }
}

}  // namespace

// The result indexes app.trading.accounts throughout this file.
int panelMode(const AppState& app) { return modeOfTab(int(app.mode.tradeTab)); }

int panelInstrument(const AppState& app) {
  // The game's instrument is only offered on the first training tab while a game is active;
  // formInstrument chooses among it, the form's own code and the current view.
  const int game = app.mode.tradeTab == TradeTab::KlineTraining && app.train.active ? app.train.stockIdx : -1;
  return formInstrument(app.market.stocks, app.tradePanel.form, game, app.view.curIdx);
}

// The bottom sits above the status line but never above the title strip, and a maximised panel
// starts at the title strip. For example, h 800, a status line of 20 and a docked height of 300
// give a top of 500 and a bottom of 780.
Rect tradingPanelRect(const AppState& app, int w, int h) {
  const int bottom = std::max(kWindowTitleStrip, h - kWindowStatusLine);
  int top = h - dockedPanelHeight(h);
  if (app.tradePanel.panelMaximised) top = kWindowTitleStrip;
  return Rect{0, std::clamp(top, kWindowTitleStrip, bottom), w, bottom};
}

TradeList currentTradeList(const AppState& app, int type) {
  const TradePanelState& tp = app.tradePanel;
  const int mode = panelMode(app);
  TradeListFilter f;
  f.today = AppTradingMarket(app).clock(mode).date;
  f.rangeFrom = tp.rangeFrom;
  f.rangeTo = tp.rangeTo;
  f.hideCancelled = tp.hideCancelled;
  // The mask is passed so the list builder can hide the blind game's instrument.
  f.maskedCode = maskedCodeOf(app);
  return buildTradeList(app.trading, mode, type, f);
}

// Resets the list and counts first, so a hidden panel or a non-list page never paints a stale
// list. It returns early when the panel is not shown, then clamps funcListTop. On the game-scores
// page, it loads history and clamps that page's scroll. On list pages, it rebuilds the list,
// clamps the list scroll and drops a selection that no longer exists.
void prepareTradingPanel(AppState& app, int w, int h) {
  TradePanelState& tp = app.tradePanel;
  tp.list = TradeList{};
  tp.listCount = tp.listRows = 0;
  if (!app.view.tradeView || app.win.tradePanelClosed) return;
  const TradeTab tab = app.mode.tradeTab;
  const bool records = tab == TradeTab::TradeRecords || tab == TradeTab::KlineTraining2 || tab == TradeTab::RealTimeRecords;
  const Rect p = tradingPanelRect(app, w, h);
  tp.funcListTop = std::clamp(tp.funcListTop, 0, std::max(0, kFunctionItems - functionItemsFitting(p)));
  if (tab == TradeTab::KlineTraining2 && tp.gameScoresShown) {
    loadGameHistory(app);  // never inside the paint
    tp.gameScoreRows = gameScoresRowsFitting(p);
    tp.gameScoresTop =
        std::clamp(tp.gameScoresTop, 0, std::max(0, int(app.history.records.size()) - std::max(1, tp.gameScoreRows)));
    return;
  }
  // The records tabs and the order-form and funds pages use no trade list, so they keep the empty
  // one set above.
  if (records || !isListPage(tp.tradePage)) return;
  tp.list = currentTradeList(app, tp.tradePage);
  tp.listCount = int(tp.list.size());
  tp.listRows = listRowsFitting(p);
  tp.tradeListTop = std::clamp(tp.tradeListTop, 0, std::max(0, tp.listCount - tp.listRows));
  // The selection is cleared when the rebuilt list no longer reaches that row.
  if (tp.selectedOrder >= tp.listCount) tp.selectedOrder = -1;
}

// The game-scores and records pages take the whole panel and add only the caption boxes.
// Otherwise, the function list, button row and records switch come first, then the page body. The
// order form is clipped above the summary strip, and the strip and caption boxes are painted last,
// over the page.
void paintTradingPanel(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  c.fillRect(p, rgb(255, 255, 255));
  c.line(Point{p.left, p.top}, Point{p.right, p.top}, Pen{kBoxFrame});
  const TradeTab tab = app.mode.tradeTab;
  if (tab == TradeTab::KlineTraining2 && app.tradePanel.gameScoresShown) {
    paintGameScoresPage(app, c, p, out);
    paintCaptionBoxes(app, c, p, out);
    return;
  }
  if (tab == TradeTab::TradeRecords || tab == TradeTab::KlineTraining2 || tab == TradeTab::RealTimeRecords) {
    paintRecordsPage(app, c, p, out);
    paintCaptionBoxes(app, c, p, out);
    return;
  }
  paintFunctionList(app, c, p, out);
  paintButtonRow(app, c, p, out);
  paintRecordsSwitch(app, c, p, out);
  switch (app.tradePanel.tradePage) {
    case PageOrderForm:
      c.pushClip(Rect{p.left, p.top, p.right, panelStripTop(p)});
      paintOrderForm(app, c, p, out);
      c.popClip();
      paintHoldings(app, c, formHoldingsArea(p), out);
      break;
    case PageFunds: paintFundsPage(app, c, p, out); break;
    default: paintListPage(app, c, p, out); break;
  }
  paintSummaryStrip(app, c, p);
  paintCaptionBoxes(app, c, p, out);
}

}  // namespace zor
