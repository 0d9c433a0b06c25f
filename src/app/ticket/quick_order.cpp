/*
 * The quick order ticket is a borderless pop-up near the mouse that buys or sells the instrument
 * shown now. openQuickOrder builds a QuickOrder from the current state with newQuickOrder, places
 * it with ticketOrigin and runs the dialog from quickOrderSpec. Every callback of that dialog
 * holds references to that one QuickOrder and to app. Price edits, spin steps, 未锁 and 刷 go through
 * setPrice and showMaximum, which keep q.price and q.maximum in step with the boxes. The fraction
 * radios and 全部 take the quantity from q.maximum. Submit reads the boxes again, calls submitOrder,
 * writes the outcome to the status line and sets q.placed.
 */
#include "app/ticket/quick_order.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/game/order_matching.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "trading/matching.h"
#include "trading/order_form.h"
#include "ui/dialog_fields.h"

namespace zor {

namespace {

const FieldBuilder kFields{Font{"宋体", 12, false}};
constexpr Color kBuyColor = rgb(220, 0, 0);
constexpr Color kSellColor = rgb(0, 160, 0);
constexpr Color kBoxLine = rgb(142, 142, 142);
constexpr Rect kHolderBox{81, 84, 197, 104};
constexpr Rect kQuoteModeBox{81, 133, 197, 153};
constexpr Rect kPriceFrame{81, 162, 141, 182};
constexpr Rect kQtyFrame{81, 217, 177, 237};

// Side 0 is a buy; any other value is a sell.
const char* sideWord(int side) { return side == 0 ? "买入" : "卖出"; }

bool validIndex(const AppState& app, int idx) { return idx >= 0 && size_t(idx) < app.market.stocks.size(); }

// A masked ticket, meaning the blind game's own instrument, shows kMaskedName twice in place of
// code and name. A record without a name shows its code alone.
std::string codeLabel(const QuickOrder& q) {
  if (q.masked) return std::string(kMaskedName) + " " + kMaskedName;
  return q.name.empty() ? q.code : q.code + " " + q.name;
}

// The decimal value a box shows; 0 for a text that is not a number.
double boxNumber(std::string_view text) {
  std::string t(trim(text));
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The whole trimmed text must parse. "12.5元" and "" give 0, and "inf" parses but is refused by
  // the finiteness test.
  if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v)) return 0;
  return v;
}

int64_t boxInteger(std::string_view text) {
  std::string t(trim(text));
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // The whole text must be a base-10 integer, so "100股" gives 0.
  if (t.empty() || end != t.c_str() + t.size()) return 0;
  return v;
}

// Recomputes the maximum for the ticket's price and shows it, tracing how it was found.
void showMaximum(AppState& app, QuickOrder& q, Dialog& d) {
  // The date comes from the trading clock of the ticket's own mode; ticketMaximum uses it only for
  // the sellable count.
  int date = AppTradingMarket(app).clock(q.mode).date;
  q.maximum = ticketMaximum(app.trading, app.market.stocks, q.mode, q.side, q.code, q.price, date);
  const Account& account = app.trading.accounts[size_t(q.mode)];
  traceLine("FSMAX side=%d tradeTab=%d tPlusOne=%d code='%s' holds=%d n=%lld", q.side, int(app.mode.tradeTab),
            app.trading.tPlusOne ? 1 : 0, q.code.c_str(), int(account.positions.size()), (long long)q.maximum);
  // Only the first 32 positions are traced, to bound the log.
  for (size_t i = 0; i < account.positions.size() && i < 32; ++i)
    traceLine("FSMAX hold[%zu] code='%s' qty=%lld", i, account.positions[i].code.c_str(),
              (long long)account.positions[i].qty);
  d.setText(FieldTicketMax, strPrintf("%lld", (long long)q.maximum));
}

void setPrice(AppState& app, QuickOrder& q, Dialog& d, double p) {
  // The negated test also refuses NaN. A refused price leaves q.price, the boxes and the maximum
  // unchanged.
  if (!(p > 0)) return;
  q.price = p;
  d.setText(FieldTicketPrice, strPrintf("%.2f", p));
  // The spin holds the price in cents, rounded half up and clamped to its 0 to 1,000,000 range.
  // For example, 9.87 gives 987.
  d.field(FieldTicketPriceSpin)->value = int(std::clamp(std::floor(p * 100 + 0.5), 0.0, 1000000.0));
  showMaximum(app, q, d);
}

void setQty(Dialog& d, int64_t qty) {
  // A negative quantity, such as a negative maximum, shows as 0. The spin is capped at its
  // 100,000,000 range while the text shows the full number.
  qty = std::max<int64_t>(qty, 0);
  d.setText(FieldTicketQty, strPrintf("%lld", (long long)qty));
  d.field(FieldTicketQtySpin)->value = int(std::min<int64_t>(qty, 100000000));
}

// "刷": the ticket follows the instrument shown now.
void refreshInstrument(AppState& app, QuickOrder& q, Dialog& d) {
  // Only code, name and masked are taken from the fresh order. Side and mode stay the ones the
  // ticket opened with.
  QuickOrder now = newQuickOrder(app, q.side);
  q.code = now.code;
  q.name = now.name;
  q.masked = now.masked;
  d.setText(FieldTicketCode, codeLabel(q));
  int idx = ticketInstrument(app);
  // Without a positive price for the new instrument, the old price stays and only the maximum is
  // recomputed for the new code.
  double p = validIndex(app, idx) ? ticketPrice(app, idx, q.mode) : 0;
  if (p > 0)
    setPrice(app, q, d, p);
  else
    showMaximum(app, q, d);
}

DialogReply submit(AppState& app, QuickOrder& q, Dialog& d, DialogEnv& env) {
  std::string caption = strPrintf("%s失败", sideWord(q.side));
  double price = boxNumber(d.text(FieldTicketPrice));
  int64_t qty = boxInteger(d.text(FieldTicketQty));
  // The ticket refuses here only when both the quantity is not positive and nothing can be traded.
  // A zero quantity with a positive maximum goes on to submitOrder, which gives its own error. A
  // sell names the T+1 case when tPlusOne is on.
  if (qty <= 0 && q.maximum <= 0) {
    const char* why = q.side == 0 ? kTicketNoCash : app.trading.tPlusOne ? kTicketNoHoldingT1 : kTicketNoHolding;
    env.ui.messageBox(why, caption, MsgWarning);
    return {};
  }
  OrderRequest req;
  req.mode = q.mode;
  req.code = q.code;
  req.name = q.name;
  req.side = q.side;
  // The price is read from the box, not from q.price. A text that is not a number gives 0, and
  // submitOrder judges that price.
  req.price = price;
  req.qty = qty;
  SubmitResult r = submitOrder(app.trading, AppTradingMarket(app), req);
  if (!r.ok) {
    env.ui.messageBox(r.error, caption, MsgWarning);
    return {};
  }
  // A masked ticket also hides the code and name in the status text.
  std::string code = q.masked ? kMaskedName : q.code, name = q.masked ? kMaskedName : q.name;
  std::string text =
      r.filled ? strPrintf("%s成交：%s %s  %.2f  %lld股  金额 %.2f", sideWord(q.side), code.c_str(), name.c_str(),
                           r.order.price, (long long)qty, yuanOf(r.fill.amountCents))
               : strPrintf("委托已报：%s %s %.2f %lld股（等待成交，价格到达后自动成交）", sideWord(q.side), code.c_str(),
                           r.order.price, (long long)qty);
  // The notes of files that could not be written travel with the order's own text.
  for (const char* note : {"（账户文件保存失败）", "（委托记录保存失败）"})
    if (r.status.find(note) != std::string::npos) text += note;
  setStatus(app, text);
  // openQuickOrder reads placed to decide on a repaint, and result 1 ends the run.
  q.placed = true;
  d.result = 1;
  return DialogReply{true, false, false};
}

DialogReply onCommand(AppState& app, QuickOrder& q, Dialog& d, int id, DialogEnv& env) {
  switch (id) {
    // 未锁 applies q.price again. It rewrites the box with two decimals and brings the spin and the
    // maximum back in step.
    case FieldTicketUnlock: setPrice(app, q, d, q.price); break;
    case FieldTicketAll: setQty(d, q.maximum); break;
    case FieldTicketRefresh: refreshInstrument(app, q, d); break;
    case FieldTicketSubmit: return submit(app, q, d, env);
    // Unknown ids give the default reply. The handled commands other than submit share one reply
    // with onChange's handled changes.
    default: return {};
  }
  return DialogReply{false, true, false};
}

DialogReply onChange(AppState& app, QuickOrder& q, Dialog& d, int id) {
  if (id == FieldTicketPriceSpin && d.change.kind == ChangeKind::Step) {
    // A spin step converts cents back to a price, so 1050 gives 10.50. A negative value counts as
    // 0.
    q.price = std::max(0, d.field(id)->value) / 100.0;
    d.setText(FieldTicketPrice, strPrintf("%.2f", q.price));
    showMaximum(app, q, d);
  } else if (id == FieldTicketPrice && d.change.kind == ChangeKind::Text) {
    // Typed text drives q.price directly. A text that is not a number makes it 0, and the maximum
    // is recomputed at that price.
    q.price = boxNumber(d.text(id));
    showMaximum(app, q, d);
  } else if (id >= FieldTicketHalf && id <= FieldTicketFifth && d.change.kind == ChangeKind::Toggle) {
    // The four radios have consecutive ids, so the divisor runs from 2 to 5. The share rounds down
    // to whole lots of 100: a maximum of 1,250 with 1/3 gives 1250/3 = 416, then 4 lots, so 400.
    int64_t divisor = id - FieldTicketHalf + 2;
    setQty(d, q.maximum / divisor / 100 * 100);
  } else {
    return {};
  }
  return DialogReply{false, true, false};
}

// The two display boxes and the one choice each offers.
std::string holderBoxText() { return std::string("深圳 ") + listHolderAccount("000001"); }

struct DisplayBox {
  Rect rect;
  std::string text;
};

// The boxes are rebuilt on each call, so painting and hit-testing always use the same rectangles
// and text.
std::array<DisplayBox, 2> displayBoxes() { return {{{kHolderBox, holderBoxText()}, {kQuoteModeBox, kTicketQuoteModeText}}}; }

// A press on a display box opens a pop-up menu under it with the box's text as its only entry;
// choosing it keeps the text, so nothing changes either way.
DialogReply onTicketInput(const DialogInput& in, DialogEnv& env) {
  // Only left presses count. Every path returns the default reply, so a press never changes the
  // dialog's fields.
  if (in.kind != DialogInput::LeftDown) return {};
  for (const DisplayBox& box : displayBoxes()) {
    if (!box.rect.contains(in.x, in.y)) continue;
    // Under the box's corner on the screen, wherever the ticket has been dragged.
    env.ui.popupMenuAtScreen({MenuEntry{box.text, 1}}, in.origin.x + box.rect.left, in.origin.y + box.rect.bottom);
    return {};
  }
  return {};
}

// A display box: its text and a drop arrow at its right end.
void paintDisplayBox(Canvas& c, const Rect& r, std::string_view text) {
  c.fillRect(r, rgb(255, 255, 255));
  c.frameRect(r, kBoxLine, 1);
  c.text(r.left + 4, r.top + 4, text, rgb(0, 0, 0));
  // The arrow sits 9 pixels in from the right edge, vertically centred. For the holder box from 84
  // to 104, cy is 94, and the triangle points down.
  int cx = r.right - 9, cy = r.top + r.height() / 2;
  Point arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  c.polygon(arrow, 3, Pen{rgb(0, 0, 0), 1, PenStyle::Solid}, rgb(0, 0, 0));
}

void paintTicket(const QuickOrder& q, const Dialog& d, Canvas& c) {
  // The title patch: a light gradient at its left edge fading into the strip.
  for (int i = 0; i < 8; ++i) {
    // There are 8 one-pixel columns over the 22-pixel strip, and the grey steps from 236 down to
    // 194.
    int v = 236 - i * 6;
    c.fillRect(Rect{i, 0, i + 1, 22}, rgb(v, v - 3, v - 10));
  }
  c.setFont(Font{"Microsoft YaHei", 12, true});
  c.text(5, 2, q.side == 0 ? "闪电买入" : "闪电卖出", rgb(0, 0, 0));
  Pen cross{rgb(143, 143, 143), 1, PenStyle::Solid};
  // The close cross is drawn here because frame.drawClose is false. It lies inside the strip's
  // close area right of x 213.
  c.line(Point{228, 5}, Point{239, 16}, cross);
  c.line(Point{238, 5}, Point{227, 16}, cross);
  c.setFont(Font{"宋体", 12, false});
  // Each frame is one pixel wider and taller than its constant, so the frame's outer line reaches
  // the constant's right and bottom coordinates.
  c.frameRect(Rect{kPriceFrame.left, kPriceFrame.top, kPriceFrame.right + 1, kPriceFrame.bottom + 1}, kBoxLine, 1);
  c.frameRect(Rect{kQtyFrame.left, kQtyFrame.top, kQtyFrame.right + 1, kQtyFrame.bottom + 1}, kBoxLine, 1);
  // The Shenzhen shareholder account, as the order lists show it for a Shenzhen code.
  for (const DisplayBox& box : displayBoxes()) paintDisplayBox(c, box.rect, box.text);
  // The maximum's sunken edge: dark above and left, light below and right.
  if (const DialogField* m = d.field(FieldTicketMax)) {
    // The edge runs one pixel outside the maximum label on every side.
    Rect r{m->rect.left - 1, m->rect.top - 1, m->rect.right + 1, m->rect.bottom + 1};
    c.fillRect(Rect{r.left, r.top, r.right, r.top + 1}, rgb(160, 160, 160));
    c.fillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, rgb(160, 160, 160));
    c.fillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, rgb(255, 255, 255));
    c.fillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, rgb(255, 255, 255));
  }
}

}  // namespace

int ticketInstrument(const AppState& app) {
  int idx = app.view.curIdx;
  // The real-time live instrument comes first, then the active game's instrument, then curIdx. The
  // result is -1 when the chosen index is out of range.
  if (app.mode.tradeMode == TradeMode::RealTime && validIndex(app, app.live.liveStockIdx))
    idx = app.live.liveStockIdx;
  else if (app.train.active && validIndex(app, app.train.stockIdx))
    idx = app.train.stockIdx;
  return validIndex(app, idx) ? idx : -1;
}

double ticketPrice(const AppState& app, int idx, int mode) {
  const StockRecord& r = app.market.stocks[size_t(idx)];
  // The market's price for the mode comes first. Otherwise the fallbacks are the last price, the
  // last minute close and the last day close, and the first positive one wins.
  double p = AppTradingMarket(app).price(mode, r);
  if (p > 0) return p;
  // A game shows nothing past its current bar: without the game's price there is none.
  if (mode == ModeTraining && app.train.active) return 0;
  if (r.lastPrice > 0) return r.lastPrice;
  if (!r.minc.empty() && r.minc.back().close > 0) return r.minc.back().close;
  if (!r.k.empty() && r.k.back().close > 0) return r.k.back().close;
  return 0;
}

int64_t ticketMaximum(const TradingState& s, const std::vector<StockRecord>& stocks, int mode, int side,
                      std::string_view code, double price, int date) {
  const StockRecord* r = code.empty() ? nullptr : findInstrument(stocks, code);
  // An empty code or an instrument not found gives a maximum of 0.
  if (!r) return 0;
  // The trading window's order form offers the same maxima.
  const Account& account = s.accounts[size_t(mode)];
  // A buy takes its maximum from the available cash at this price under the account's fee model. A
  // sell takes the count still sellable for a new order, with a negative count read as 0.
  if (side == 0) return formMaxBuy(availableCash(s, mode), price, *r, account.feeModel);
  return std::max<int64_t>(sellableForNewOrder(s, mode, r->code, date), 0);
}

Point ticketOrigin(Point mouse, Size screen, int side) {
  Size size = ticketSize(side);
  // Near the right edge, that is mouse x + 143 past screen width - 8, the ticket docks 8 pixels in
  // from the right; otherwise it opens 100 pixels left of the mouse. For example, on a 1920-wide
  // screen with the mouse at x 1800, 1943 > 1912, so it docks. The y test works alike against the
  // ticket's own height.
  int x = mouse.x + 143 > screen.cx - 8 ? screen.cx - (size.cx + 8) : mouse.x - 100;
  int y = mouse.y + size.cy - 100 > screen.cy - 8 ? screen.cy - (size.cy + 8) : mouse.y - 100;
  // Negative coordinates are clamped to 0, so the ticket never starts above or left of the area.
  return Point{std::max(x, 0), std::max(y, 0)};
}

QuickOrder newQuickOrder(const AppState& app, int side) {
  QuickOrder q;
  q.side = side;
  // The mode follows the trading tab shown now and stays fixed for the life of the ticket.
  q.mode = modeOfTab(int(app.mode.tradeTab));
  int idx = ticketInstrument(app);
  // Without a valid instrument the ticket keeps its defaults: an empty code, which makes
  // ticketMaximum give 0.
  if (idx < 0) return q;
  const StockRecord& r = app.market.stocks[size_t(idx)];
  q.code = r.code;
  q.name = r.name;
  // The ticket is masked only in a blind game, and only when its instrument is the game's own.
  q.masked = trnBlind(app.train) && idx == app.train.stockIdx;
  q.price = ticketPrice(app, idx, q.mode);
  return q;
}

Dialog quickOrderSpec(AppState& app, QuickOrder& q, Point at) {
  bool buy = q.side == 0;
  Color tone = buy ? kBuyColor : kSellColor;
  // A coloured label needs an id of its own: the window finds its colour by the control's id.
  auto toned = [tone](DialogField f) {
    f.textColor = tone;
    return f;
  };
  Dialog d;
  d.className = kTicketClass;
  d.title = buy ? "闪电买入" : "闪电卖出";
  d.frame = DialogFrame::Borderless;
  d.placement = DialogPlacement::At;
  d.size = ticketSize(q.side);
  // popupRect is in screen coordinates; openQuickOrder has already converted the origin back from
  // the work area.
  d.popupRect = Rect{at.x, at.y, at.x + d.size.cx, at.y + d.size.cy};
  ToolFrame frame;
  frame.title.clear();  // the ticket paints its title on its own patch
  frame.strip = rgb(194, 189, 178);
  frame.body = rgb(240, 240, 240);
  frame.border = rgb(194, 189, 178);
  // A press right of x 213 in the strip closes; left of 200 it drags.
  frame.closeLeft = kTicketWidth - 213;
  frame.closeRight = 0;
  frame.closeTop = 0;
  frame.closeBottom = 22;
  frame.drawClose = false;
  frame.dragRight = 200;
  d.toolFrame = frame;
  d.systemBackground = false;
  d.background = frame.body;
  d.gbCharset = true;

  // The buy and sell layouts differ by a pixel or two here and below.
  int nameX = buy ? 82 : 81, codeX = buy ? 76 : 78;
  const char* word = sideWord(q.side);
  d.fields = {
      kFields.label(fieldRect(22, 36, 56, 20), "客户姓名"),
      kFields.label(fieldRect(nameX, 36, 140, 20), app.config.userName),
      kFields.label(fieldRect(22, 61, 56, 20), "资金账号"),
      kFields.label(fieldRect(nameX, 61, 140, 20), app.config.userAcct),
      kFields.label(fieldRect(22, 84, 56, 20), "股东代码"),
      kFields.label(fieldRect(22, 109, 56, 20), "代码"),
      kFields.label(fieldRect(22, 135, 56, 20), "报价方式"),
      toned(kFields.label(fieldRect(codeX, 109, 128, 20), codeLabel(q), FieldTicketCode)),
      kFields.button(FieldTicketRefresh, fieldRect(buy ? 211 : 214, 109, buy ? 24 : 23, 20), "刷"),
      toned(kFields.label(fieldRect(22, 162, 56, 20), strPrintf("%s价格", word), FieldTicketPriceLabel)),
      kFields.edit(FieldTicketPrice, fieldRect(82, 163, 58, 18), "0.00"),
      kFields.spin(FieldTicketPriceSpin, fieldRect(141, 162, 17, 20), FieldTicketPrice, 0, 1000000, 0),
      kFields.button(FieldTicketUnlock, fieldRect(162, 162, 33, 20), "未锁"),
      kFields.label(fieldRect(199, 162, 20, 20), "元"),
      kFields.label(fieldRect(22, 190, 56, 20), buy ? "最大可买" : "最大可卖"),
      kFields.label(fieldRect(81, 190, buy ? 75 : 77, 20), "0", FieldTicketMax),
      kFields.button(FieldTicketAll, fieldRect(162, 190, 33, 20), "全部"),
      kFields.label(fieldRect(199, 190, 20, 20), "股"),
      toned(kFields.label(fieldRect(22, 217, 56, 20), strPrintf("%s数量", word), FieldTicketQtyLabel)),
      kFields.edit(FieldTicketQty, fieldRect(82, 218, 94, 18), "0"),
      kFields.spin(FieldTicketQtySpin, fieldRect(178, 217, 17, 20), FieldTicketQty, 0, 100000000, 0),
      kFields.label(fieldRect(199, 217, 20, 20), "股"),
  };
  const char* fractions[] = {"1/2", "1/3", "1/4", "1/5"};
  const int fractionX[] = {21, 67, 112, 157};
  for (int i = 0; i < 4; ++i)
    d.fields.push_back(kFields.radio(FieldTicketHalf + i, 1, fieldRect(fractionX[i], 245, 44, 16), fractions[i]));
  int y = buy ? 268 : 270;
  d.fields.push_back(toned(kFields.button(FieldTicketSubmit, fieldRect(21, y, 74, 23), buy ? "买 入" : "卖  出")));
  d.fields.push_back(kFields.button(FieldTicketCancel, fieldRect(buy ? 123 : 124, y, 72, 23), "取 消", ButtonRole::Cancel));
  d.field(FieldTicketQty)->digitsOnly = true;
  d.field(FieldTicketQtySpin)->buddyInt = true;
  for (DialogField& f : d.fields)
    if (f.kind == FieldKind::Button) f.painted = true;
  d.focus = FieldTicketQty;

  // setPrice returns early for a price that is not positive, so the maximum is then computed
  // directly. The quantity starts at one lot of 100 when the maximum allows it, and at 0
  // otherwise.
  setPrice(app, q, d, q.price);
  if (!(q.price > 0)) showMaximum(app, q, d);
  setQty(d, q.maximum >= 100 ? 100 : 0);

  // The lambdas capture q and app by reference, so q must outlive the dialog run; openQuickOrder
  // keeps it on its own stack.
  d.paint = [&q](const Dialog& dlg, Canvas& c) { paintTicket(q, dlg, c); };
  d.onCommand = [&app, &q](Dialog& dlg, int id, DialogEnv& env) { return onCommand(app, q, dlg, id, env); };
  d.onChange = [&app, &q](Dialog& dlg, int id, DialogEnv&) { return onChange(app, q, dlg, id); };
  d.onInput = [](Dialog&, const DialogInput& in, DialogEnv& env) { return onTicketInput(in, env); };
  d.cancelResult = d.failResult = 0;
  return d;
}

void openQuickOrder(AppState& app, int side) {
  DialogHost* host = app.win.dialogs;
  // Without a dialog host, no ticket opens.
  if (!host) return;
  QuickOrder q = newQuickOrder(app, side);
  Point mouse = host->cursorPos();
  Rect screen = host->workAreaAt(mouse.x, mouse.y);
  // ticketOrigin works relative to the work area under the mouse, so it applies on any monitor.
  // The result is shifted back by the area's left and top.
  Point at = ticketOrigin(Point{mouse.x - screen.left, mouse.y - screen.top}, Size{screen.width(), screen.height()}, side);
  Dialog d = quickOrderSpec(app, q, Point{at.x + screen.left, at.y + screen.top});
  runDialog(app, d);
  // The main window repaints only when an order was actually placed.
  if (q.placed) app.ui->requestRepaint();
}

}  // namespace zor
