// What the trading panel's clicks, keys and commands do.
#include <algorithm>
#include <cerrno>

#include "app/app_state.h"
#include "app/dialogs/calendar_popup.h"
#include "app/game/game_resume.h"
#include "app/game/order_matching.h"
#include "app/game/replay_ops.h"
#include "app/game/training_ops.h"
#include "app/trading/game_scores_page.h"
#include "app/trading/panel_layout.h"
#include "app/trading/trading_panel.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "ui/dialog.h"
#include "ui/table.h"

namespace zor {

namespace {

// The panel's instrument, or null when its index is not valid. Callers such as `planFormSubmit`
// and `stepFormPrice` receive the null as it is.
const StockRecord* formStock(const AppState& app) {
  int i = panelInstrument(app);
  return app.market.valid(i) ? &app.market.stocks[size_t(i)] : nullptr;
}

// True only in training mode, during a blind game, and for a record with the same code as the
// game's instrument.
bool maskedInstrument(const AppState& app, const StockRecord& r) {
  return panelMode(app) == ModeTraining && trnBlind(app.train) && app.market.valid(app.train.stockIdx) &&
         sameCode(app.market.stocks[size_t(app.train.stockIdx)].code, r.code);
}

// The function list's highlight follows the page, whichever button or item showed it: a
// highlight left on another item would also make a click on that item do nothing.
void showPage(AppState& app, int page) {
  TradePanelState& tp = app.tradePanel;
  tp.tradePage = page;
  // Every page switch puts the list back at its first row.
  tp.tradeListTop = 0;
  switch (page) {
    // The order form's highlight follows the form's side: item 0 for buy, item 1 for sell.
    case PageOrderForm: tp.funcListSel = tp.form.side == 1 ? 1 : 0; break;
    case PageTodayOrders: tp.funcListSel = 2; break;
    case PageTodayFills: tp.funcListSel = 3; break;
    case PageHistoryOrders: tp.funcListSel = 4; break;
    case PageHistoryFills: tp.funcListSel = 5; break;
    case PageFunds: tp.funcListSel = 6; break;
    default: break;
  }
}

void chooseSide(AppState& app, int side) {
  // The side is set before `showPage`, which reads it to choose highlight 0 or 1.
  chooseFormSide(app.tradePanel.form, side);
  showPage(app, PageOrderForm);
}

int64_t formAvailable(const AppState& app) { return availableCash(app.trading, panelMode(app)); }


void submitFromForm(AppState& app) {
  TradePanelState& tp = app.tradePanel;
  // On the game's trading tab the order goes through the training trade path instead of the order
  // engine.
  if (app.mode.tradeTab == TradeTab::KlineTraining) {
    tradeFromForm(app, tp.form.side == 0);
    return;
  }
  const StockRecord* r = formStock(app);
  // The plan checks the form's price and quantity against the instrument, and a failed plan shows
  // its error instead of submitting.
  FormSubmit plan = planFormSubmit(tp.form, r);
  if (!plan.ok) {
    app.ui->messageBox(plan.error, "下单", MsgInfo | MsgOk);
    return;
  }
  OrderRequest req;
  req.mode = panelMode(app);
  req.code = r->code;
  req.name = r->name;
  req.side = tp.form.side;
  // The price is rounded to the tick of the instrument's code before submission.
  req.price = roundToTick(plan.price, r->code);
  req.qty = plan.qty;
  SubmitResult res = submitOrder(app.trading, AppTradingMarket(app), req);
  traceLine("K91 tab0 submit=%d code=%s px=%.4f qty=%lld err=%s", int(res.ok), r->code.c_str(), req.price,
            (long long)req.qty, res.error.c_str());
  if (!res.ok) {
    app.ui->messageBox(res.error, tp.form.side == 1 ? "卖出下单失败" : "买入下单失败", MsgWarning | MsgOk);
    return;
  }
  // The saved game names the training account's last deal.
  if (res.filled && req.mode == ModeTraining) saveGame(app);
  if (res.filled) {
    // In a blind game the fill message names the masked placeholder instead of the instrument.
    const bool hide = maskedInstrument(app, *r);
    setStatus(app, formFilledText(req.side, hide ? std::string_view(kMaskedName) : std::string_view(r->name), req.price,
                                  req.qty));
  } else {
    // An order that did not fill immediately shows the engine's status text instead.
    setStatus(app, res.status);
  }
}

// The date boxes of the history pages: the picker opens at the box with the current bound.
void pickRange(AppState& app, const HitArea& h, bool start) {
  TradePanelState& tp = app.tradePanel;
  // The hit box is in client coordinates. Both corners are converted to the screen, so the picker
  // opens at the box.
  int left = h.left, top = h.top, right = h.right, bottom = h.bottom;
  app.ui->clientToScreen(left, top);
  app.ui->clientToScreen(right, bottom);
  int picked = pickDate(app, start ? tp.rangeFrom : tp.rangeTo, Rect{left, top, right, bottom});
  // A negative result means no date was picked, and the range stays as it was.
  if (picked < 0) return;
  (start ? tp.rangeFrom : tp.rangeTo) = picked;
  // When both bounds are set (above 0) and reversed, they are swapped so that `rangeFrom` is the
  // earlier. The list then restarts from its first row.
  if (tp.rangeFrom > 0 && tp.rangeTo > 0 && tp.rangeFrom > tp.rangeTo) std::swap(tp.rangeFrom, tp.rangeTo);
  tp.tradeListTop = 0;
}

void chooseHolder(AppState& app, const HitArea& h) {
  std::vector<MenuEntry> menu = {{kShanghaiHolderChoice, 1}, {kShenzhenHolderChoice, 2}};
  // The menu opens under the box's left edge. Any result other than 1 or 2, such as a dismissed
  // menu, leaves the choice unchanged.
  int id = app.ui->popupMenu(menu, h.left, h.bottom);
  if (id == 1) app.tradePanel.form.holderChoice = kShanghaiHolderChoice;
  if (id == 2) app.tradePanel.form.holderChoice = kShenzhenHolderChoice;
}

void runFunctionItem(AppState& app, int item) {
  TradePanelState& tp = app.tradePanel;
  if (item == tp.funcListSel) return;  // its page is the one shown
  tp.funcListSel = item;
  // Items 0 to 6 map to pages by position. Items 0 and 1 both open the order form, as buy and as
  // sell.
  static constexpr int kPages[kFunctionItems] = {PageOrderForm, PageOrderForm, PageTodayOrders, PageTodayFills,
                                                 PageHistoryOrders, PageHistoryFills, PageFunds};
  // `chooseSide` and `showPage` set the highlight again from the page, matching the one set above.
  if (item <= 1)
    chooseSide(app, item);
  else
    showPage(app, kPages[item]);
}

void closePanel(AppState& app, bool minimise) {
  // Minimising sets `tradePanelClosed` and keeps the maximised flag. Closing clears both, so the
  // panel next opens unmaximised. Either way the view leaves the panel and its input fields.
  app.win.tradePanelClosed = minimise;
  if (!minimise) app.tradePanel.panelMaximised = false;
  app.view.tradeView = false;
  leavePanelField(app.fields);
}

// The hit area of `kind` under (x, y) among those painted last.
const HitArea* paintedAt(const AppState& app, int x, int y, HitKind kind) {
  // Returns the first matching area in paint order.
  for (const HitArea& h : app.win.painted.hitAreas)
    if (h.kind == kind && h.contains(x, y)) return &h;
  return nullptr;
}

// The list row of a shown orders row, -1 when there is none.
int orderRowAt(const AppState& app, int x, int y) {
  // Only on today's orders page. The painted index is offset by the list's scroll, and a row at or
  // past `listCount` gives -1.
  if (app.tradePanel.tradePage != PageTodayOrders) return -1;
  const HitArea* h = paintedAt(app, x, y, HitKind::OrderRow);
  if (!h) return -1;
  int row = app.tradePanel.tradeListTop + h->index;
  return row < app.tradePanel.listCount ? row : -1;
}

int holdingRowAt(const AppState& app, int x, int y) {
  const HitArea* h = paintedAt(app, x, y, HitKind::HoldingRow);
  if (!h) return -1;
  // The holding index is used without a scroll offset and checked against the positions of the
  // panel mode's account.
  const Account& a = app.trading.accounts[size_t(panelMode(app))];
  return h->index < int(a.positions.size()) ? h->index : -1;
}

bool recordsShown(const AppState& app) {
  TradeTab t = app.mode.tradeTab;
  // The three records tabs: 1, 3 and 5.
  return t == TradeTab::TradeRecords || t == TradeTab::KlineTraining2 || t == TradeTab::RealTimeRecords;
}

}  // namespace

int64_t formSellableOf(const AppState& app, const StockRecord& r) {
  const int mode = panelMode(app);
  // Uses the mode's clock date for the T+1 rule, and a negative figure counts as 0.
  return std::max<int64_t>(sellableForNewOrder(app.trading, mode, r.code, AppTradingMarket(app).clock(mode).date), 0);
}

void tradeFromForm(AppState& app, bool buy) {
  // The training trade reads its quantity from the quantity field's text, so the form's quantity
  // is written there first.
  app.fields.qtyText = std::to_string(submitQty(app.tradePanel.form));
  trainTrade(app, buy);
}

bool runTradingPanelHit(AppState& app, const HitArea& h) {
  TradePanelState& tp = app.tradePanel;
  OrderForm& f = tp.form;
  const int kind = hitKindValue(h.kind);
  // The function-list items' hit kinds form one contiguous range, and the offset into it is the
  // item index, from 0 to 6.
  if (kind >= hitKindValue(HitKind::FunctionItemFirst) && kind <= hitKindValue(HitKind::FunctionItemLast)) {
    runFunctionItem(app, kind - hitKindValue(HitKind::FunctionItemFirst));
    return true;
  }
  // The scores page and the records switch are tried first, and only kinds they decline reach the
  // switch below.
  if (runGameScoresHit(app, h)) return true;
  switch (h.kind) {
    case HitKind::TradingBuy:
    case HitKind::TradingSell: chooseSide(app, h.kind == HitKind::TradingSell ? 1 : 0); return true;
    case HitKind::TradingCancelAll:
      // After cancelling everything, the orders page opens to show the result.
      setStatus(app, cancelAllPending(app.trading, panelMode(app)));
      showPage(app, PageTodayOrders);
      return true;
    case HitKind::TradingTodayFills: showPage(app, PageTodayFills); return true;
    case HitKind::TradingFormPage: showPage(app, PageOrderForm); return true;
    case HitKind::TradingReleaseT1:
      // Clears the T+1 freeze of the panel mode's account only.
      clearT1Freeze(app.trading.accounts[size_t(panelMode(app))]);
      setStatus(app, "已刷新：T+1 冻结已解除（可卖数量已更新）");
      return true;
    case HitKind::HolderBox: chooseHolder(app, h); return true;
    case HitKind::CodeBox:
      // The app's focused field and the form's own focus are set together. `tradingPanelChar` and
      // `tradingPanelBackspace` route keys by the app's focus.
      app.fields.focus = FieldId::OrderCode;
      focusFormCode(f);
      return true;
    case HitKind::PriceBox:
      app.fields.focus = FieldId::OrderPrice;
      focusFormPrice(f);
      return true;
    case HitKind::QtyBox:
      app.fields.focus = FieldId::OrderQty;
      focusFormQty(f);
      return true;
    case HitKind::PriceUp:
    // The price step receives the instrument, which may be null.
    case HitKind::PriceDown: stepFormPrice(f, formStock(app), h.kind == HitKind::PriceUp); return true;
    case HitKind::QtyUp:
    case HitKind::QtyDown: stepFormQty(f, h.kind == HitKind::QtyUp); return true;
    case HitKind::FractionButton: {
      const StockRecord* r = formStock(app);
      // `h.index` chooses the fraction. The fill is given the available cash, the sellable
      // quantity (0 without an instrument) and the account's fee model.
      fillFraction(f, h.index, r, formAvailable(app), r ? formSellableOf(app, *r) : 0,
                   app.trading.accounts[size_t(panelMode(app))].feeModel);
      return true;
    }
    case HitKind::SubmitOrder: submitFromForm(app); return true;
    case HitKind::HideCancelledBox:
      tp.hideCancelled = !tp.hideCancelled;
      return true;
    case HitKind::ExportAll: exportTradeList(app, h.index); return true;
    case HitKind::QueryList:
      tp.tradeListTop = 0;
      setStatus(app, "已按所选日期区间重新查询");
      return true;
    // Advances by the rows shown, or by 20 when no row count has been set yet (below 1).
    case HitKind::NextPage: tp.tradeListTop += tp.listRows < 1 ? 20 : tp.listRows; return true;
    case HitKind::FirstPage: tp.tradeListTop = 0; return true;
    case HitKind::RangeStart:
    case HitKind::RangeEnd: pickRange(app, h, h.kind == HitKind::RangeStart); return true;
    case HitKind::PanelMinimise: closePanel(app, true); return true;
    case HitKind::PanelMaximise:
      tp.panelMaximised = !tp.panelMaximised;
      // Toggling maximise also brings back a minimised panel.
      app.win.tradePanelClosed = false;
      return true;
    case HitKind::PanelClose: closePanel(app, false); return true;
    case HitKind::OrderRow: {
      int row = tp.tradeListTop + h.index;
      // A click on the selected order row clears the selection. The stored row includes the list's
      // scroll offset.
      tp.selectedOrder = tp.selectedOrder == row ? -1 : row;
      return true;
    }
    case HitKind::HoldingRow:
      // A holdings row is kept by its painted index, with no scroll offset.
      tp.selectedHolding = tp.selectedHolding == h.index ? -1 : h.index;
      return true;
    case HitKind::TradeListScroll:
    case HitKind::FunctionListScroll:
    case HitKind::RecordsScroll: clickScrollTrack(app, h); return true;
    default: return false;
  }
}

// Fills the bar's count, page and first row for a scroll kind from the panel state, using the
// panel rectangle at the last paint's client size. `first` is clamped to the last full page. The
// result is true only when there are more rows than a page holds, i.e. when there is a bar.
bool panelScrollBar(const AppState& app, HitKind kind, PanelScrollBar& out) {
  const TradePanelState& tp = app.tradePanel;
  const LastPainted& painted = app.win.painted;
  const Rect panel = tradingPanelRect(app, painted.clientW, painted.clientH);
  out = PanelScrollBar{};
  switch (kind) {
    case HitKind::TradeListScroll: out.count = tp.listCount, out.page = tp.listRows, out.first = tp.tradeListTop; break;
    case HitKind::GameScoresScroll:
      out.count = int(app.history.records.size()), out.page = tp.gameScoreRows, out.first = tp.gameScoresTop;
      break;
    case HitKind::FunctionListScroll:
      out.count = kFunctionItems, out.page = functionItemsFitting(panel), out.first = tp.funcListTop;
      // The function list's thumb may shrink without a minimum size.
      out.minThumb = 0;
      break;
    case HitKind::RecordsScroll: {
      // On tab 3 the training offset is used, elsewhere the records offset. The count is the deals
      // of the panel mode's account.
      const bool training = app.mode.tradeTab == TradeTab::KlineTraining2;
      out.count = int(app.trading.accounts[size_t(panelMode(app))].deals.size());
      out.page = recordsRowsFitting(panel, training);
      out.first = training ? tp.trainRecordsTop : tp.recordsTop;
      break;
    }
    default: return false;
  }
  // For example, count 50, page 20 and first 40 gives first 30.
  out.first = std::clamp(out.first, 0, std::max(0, out.count - out.page));
  return out.page > 0 && out.count > out.page;
}

void scrollPanelTo(AppState& app, HitKind kind, int first) {
  TradePanelState& tp = app.tradePanel;
  PanelScrollBar bar;
  if (!panelScrollBar(app, kind, bar)) return;
  // Callers pass offsets computed from drags and clicks, so the offset is clamped again. Since the
  // bar exists, `count − page` is positive.
  first = std::clamp(first, 0, bar.count - bar.page);
  switch (kind) {
    case HitKind::TradeListScroll: tp.tradeListTop = first; break;
    case HitKind::GameScoresScroll: tp.gameScoresTop = first; break;
    case HitKind::FunctionListScroll: tp.funcListTop = first; break;
    case HitKind::RecordsScroll:
      (app.mode.tradeTab == TradeTab::KlineTraining2 ? tp.trainRecordsTop : tp.recordsTop) = first;
      break;
    default: break;
  }
}

namespace {

// The bar of a painted track and its thumb where the paint put it; false without a bar.
bool barAndThumb(const AppState& app, const HitArea& track, PanelScrollBar& bar, Rect& thumb) {
  if (!panelScrollBar(app, track.kind, bar)) return false;
  thumb = scrollThumbRect(track.rect(), bar.count, bar.page, bar.first, bar.minThumb);
  return true;
}

}  // namespace

bool grabScrollThumb(AppState& app, const HitArea& track, int y) {
  PanelScrollBar bar;
  Rect thumb;
  // A press outside the thumb does not grab. A grab stores the kind, the track's rectangle and how
  // far below the thumb's top the press was.
  if (!barAndThumb(app, track, bar, thumb) || y < thumb.top || y >= thumb.bottom) return false;
  app.win.thumbGrab = ThumbGrab{track.kind, track.rect(), y - thumb.top};
  return true;
}

bool dragScrollThumb(AppState& app, int y) {
  const ThumbGrab& g = app.win.thumbGrab;
  PanelScrollBar bar;
  // Without a grab, or once the bar no longer exists, the drag does nothing.
  if (g.kind == HitKind::None || !panelScrollBar(app, g.kind, bar)) return false;
  // The thumb's top follows the mouse less the grab offset, and `scrollFirstAt` turns that top
  // into a first row. The result is false when the row does not change.
  const int first = scrollFirstAt(g.track, bar.count, bar.page, bar.minThumb, y - g.offset);
  if (first == bar.first) return false;
  scrollPanelTo(app, g.kind, first);
  return true;
}

void clickScrollTrack(AppState& app, const HitArea& track) {
  // Pages by the rows shown minus one (at least one): above the thumb up, below it down; a
  // click on the thumb itself is the start of a drag, not a page.
  PanelScrollBar bar;
  Rect thumb;
  if (!barAndThumb(app, track, bar, thumb)) return;
  // The press position is the last mouse y stored in the window state.
  const int y = app.win.mouseY;
  if (y >= thumb.top && y < thumb.bottom) return;
  // For example, a page of 10 rows moves 9.
  const int step = std::max(1, bar.page - 1);
  scrollPanelTo(app, track.kind, bar.first + (y < thumb.top ? -step : step));
}

bool tradingPanelChar(AppState& app, char32_t ch) {
  // Keys reach the form only while the trading view is shown. Without a focused form field they
  // fall through to other handlers.
  if (!app.view.tradeView) return false;
  OrderForm& f = app.tradePanel.form;
  switch (app.fields.focus) {
    case FieldId::OrderCode: typeFormCode(f, ch, app.market.stocks); return true;
    case FieldId::OrderPrice: typeFormPrice(f, ch); return true;
    case FieldId::OrderQty: typeFormQty(f, ch); return true;
    default: return false;
  }
}

bool tradingPanelBackspace(AppState& app) {
  if (!app.view.tradeView) return false;
  OrderForm& f = app.tradePanel.form;
  switch (app.fields.focus) {
    case FieldId::OrderCode: backFormCode(f, app.market.stocks); return true;
    case FieldId::OrderPrice: backFormPrice(f); return true;
    case FieldId::OrderQty: backFormQty(f); return true;
    default: return false;
  }
}

bool tradingPanelWheel(AppState& app, int x, int y, int notches) {
  // The wheel is ignored while the view is hidden, the panel is minimised, or the mouse is outside
  // the panel.
  if (!app.view.tradeView || app.win.tradePanelClosed) return false;
  const LastPainted& p = app.win.painted;
  const Rect panel = tradingPanelRect(app, p.clientW, p.clientH);
  if (!panel.contains(x, y)) return false;
  TradePanelState& tp = app.tradePanel;
  if (recordsShown(app)) {
    const bool training = app.mode.tradeTab == TradeTab::KlineTraining2;
    if (training && tp.gameScoresShown) {
      // The games page scrolls 3 rows per notch.
      scrollGameScores(app, 3 * notches);
      return true;
    }
    int& top = training ? tp.trainRecordsTop : tp.recordsTop;
    const int n = int(app.trading.accounts[size_t(panelMode(app))].deals.size());
    // The deals list scrolls 3 rows per notch, kept from 0 to the deal count less the rows that
    // fit.
    top = std::clamp(top - 3 * notches, 0, std::max(0, n - recordsRowsFitting(panel, training)));
    return true;
  }
  // Over the panel but outside a list, the wheel is consumed without scrolling.
  if (!isListPage(tp.tradePage) || !listArea(panel).contains(x, y)) return true;
  tp.tradeListTop = std::clamp(tp.tradeListTop - 3 * notches, 0, std::max(0, tp.listCount - tp.listRows));
  return true;
}

bool tradingPanelDoubleClick(AppState& app, int x, int y) {
  if (!app.view.tradeView) return false;
  TradePanelState& tp = app.tradePanel;
  // A double-click on an order row selects it and cancels it.
  if (int row = orderRowAt(app, x, y); row >= 0) {
    tp.selectedOrder = row;
    cancelSelectedOrder(app);
    return true;
  }
  int row = holdingRowAt(app, x, y);
  // Holding rows react only on the order form page.
  if (row < 0 || tp.tradePage != PageOrderForm) return false;
  // The position is copied, so the later selection and form changes read a fixed copy.
  const Position p = app.trading.accounts[size_t(panelMode(app))].positions[size_t(row)];
  const StockRecord* found = findInstrument(app.market.stocks, p.code);
  std::string name = p.name;
  if (found) {
    const int idx = int(found - app.market.stocks.data());
    // When the instrument is found and selected, the form takes its record's name, and outside the
    // K-line training tabs the view switches to the trend chart. Otherwise the holding's own name
    // is used.
    if (selectStock(app, idx)) {
      StockRecord& rec = app.market.stocks[size_t(idx)];
      name = rec.name;
      if (!isKlineTrainingTab(app.mode.tradeTab)) app.view.trend = true;
    }
  }
  // The form takes the code without its market prefix.
  fillFormFromHolding(tp.form, stripMarketPrefix(p.code), name);
  tp.selectedHolding = row;
  return true;
}

bool tradingPanelContextMenu(AppState& app, int x, int y) {
  if (!app.view.tradeView) return false;
  TradePanelState& tp = app.tradePanel;
  std::vector<MenuEntry> menu;
  // A right-click on an order row offers 撤销委托 (id 8100), and on a holding row 继续训练 (id 8000).
  // Anywhere else no menu opens.
  if (int row = orderRowAt(app, x, y); row >= 0) {
    tp.selectedOrder = row;
    menu.push_back({"撤销委托", 8100});
  } else if (int h = holdingRowAt(app, x, y); h >= 0) {
    tp.selectedHolding = h;
    menu.push_back({"继续训练", 8000});
  } else {
    return false;
  }
  // The selection is set and a repaint requested before the menu opens.
  app.ui->requestRepaint();
  int id = app.ui->popupMenu(menu, x, y);
  if (id == 8100) cancelSelectedOrder(app);
  if (id == 8000) continueFromHolding(app);
  return true;
}

void continueFromHolding(AppState& app) {
  const int row = app.tradePanel.selectedHolding;
  // With no holding selected, nothing happens.
  if (row < 0) return;
  replayContinueHolding(app, row);
}

void cancelSelectedOrder(AppState& app) {
  TradePanelState& tp = app.tradePanel;
  // Acts only on today's orders page, with a selection inside the listed orders.
  if (tp.tradePage != PageTodayOrders || tp.selectedOrder < 0 || size_t(tp.selectedOrder) >= tp.list.orders.size()) return;
  // The row is copied before the cancel, which may change the list.
  const ListedOrder row = tp.list.orders[size_t(tp.selectedOrder)];
  // The row is masked when the list carries a masked code and the row's code matches it.
  const bool masked = !tp.list.maskedCode.empty() && sameCode(row.order.code, tp.list.maskedCode);
  CancelOutcome out = cancelOrder(app.trading, *app.ui, row, masked);
  // A hidden cancelled row leaves the list: the highlight must not pass to the next order.
  if (out.cancelled && tp.hideCancelled) tp.selectedOrder = -1;
  // An empty status leaves the status line unchanged.
  if (!out.status.empty()) setStatus(app, out.status);
}

bool writeTradeExport(AppState& app, int type, const std::string& path, int& rows, std::string& error) {
  // Built afresh: the account may have changed while the save dialog was open.
  const TradeList list = currentTradeList(app, type);
  // The count is that of the rebuilt list, set whether or not the write succeeds.
  rows = int(list.size());
  if (writeFileAtomic(path, exportCsvBytes(list))) return true;
  // Nothing was left under the name. Whether the folder takes a new file at all tells a file
  // that could not be created from one that failed while being written.
  const int err = errno;
  const std::string probe = path + ".probe";
  // The probe is an empty file next to the target, and it is removed when it could be created.
  const bool creatable = writeFileAtomic(probe, "");
  if (creatable) removeFile(probe);
  traceLine("EXPORT FAIL errno=%d wide=[%s]", err, path.c_str());
  error = creatable ? "导出失败：写入文件时出错。" : "导出失败：无法创建文件（请检查所选目录的写权限）。";
  return false;
}

void exportTradeList(AppState& app, int type) {
  // An unknown list type, or no dialog service, does nothing.
  if (!isTradeListType(type) || !app.win.dialogs) return;
  TradePanelState& tp = app.tradePanel;
  FileDialogRequest req;
  req.save = true;
  req.title = "导出全部";
  req.filters = {{"CSV 文件 (*.csv)", "*.csv"}};
  req.defaultExtension = "csv";
  req.initialFolder = app.config.exeDir;
  // The suggested name is derived from the list type, the range's two bounds and the current local
  // time.
  req.fileName = exportFileName(type, tp.rangeFrom, tp.rangeTo, localNow());
  std::string path;
  // A cancelled dialog returns without any message.
  if (!app.win.dialogs->chooseFile(req, path)) return;
  int rows = 0;
  std::string error;
  if (!writeTradeExport(app, type, path, rows, error)) {
    app.ui->messageBox(error, "导出全部", MsgError | MsgOk);
    return;
  }
  app.ui->messageBox(strPrintf("已导出 %d 条记录。\n\n文件已保存到：\n%s", rows, path.c_str()), "导出全部", MsgInfo | MsgOk);
}

void resetTradingPanelInputs(AppState& app) { clearPanelInputs(app.tradePanel); }

}  // namespace zor
