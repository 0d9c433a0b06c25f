#include "app/app_state.h"

#include "data/loaders.h"
#include "platform/text.h"
#include "trading/order_form.h"

namespace zor {

bool loadAllStocks(AppState& app) {
  return loadAllStocks(app.market, app.config.dataDirs(), app.mode.tradeMode, *app.ui);
}

namespace {

constexpr size_t kTrainStatusMax = 255;  // train.status, in bytes

void select(AppState& app, int index) {
  // A drawing half placed belongs to the chart it was started on.
  if (index != app.view.curIdx) {
    discardDraft(app.drawings);
    // An order form that follows the selection drops the price and quantity typed for the
    // instrument before (a buy at another instrument's price is not what the user meant).
    if (app.tradePanel.form.code.empty()) forgetFormEntries(app.tradePanel.form);
  }
  app.view.curIdx = index;
  app.list.codeEntry = app.market.stocks[size_t(index)].code;
  // A new instrument starts with the automatic zoom at the newest bar.
  app.view.barCount = 0;
  app.view.scrollBack = 0;
  loadStockOnDemand(app, index);
}

// A running game on its tabs holds the selection: moving it would show another instrument in
// the game's place (and, while blind, hint at where the game's instrument sits in the list).
bool gameHoldsSelection(const AppState& app) { return app.train.active && isKlineTrainingTab(app.mode.tradeTab); }

}  // namespace

bool selectStock(AppState& app, int index) {
  if (!app.market.valid(index)) return false;
  if (gameHoldsSelection(app) && index != app.train.stockIdx) {
    setTrainStatus(app, "训练进行中，不能切换标的（结束训练后再切换）");
    return false;
  }
  select(app, index);
  return true;
}

void selectGameStock(AppState& app, int index) {
  if (app.market.valid(index)) select(app, index);
}

void loadStockOnDemand(AppState& app, int index) {
  Market& m = app.market;
  if (!m.valid(index)) return;
  StockRecord& rec = m.stocks[size_t(index)];
  if (!rec.dayLoaded) loadDayBars(m, rec, app.mode.tradeMode);
  // The drawings are read in every mode: a list shown or changed before its file was read
  // would overwrite the stored drawings at the next save.
  if (!rec.drawingsLoaded) {
    ensureDrawingsLoaded(app.drawings, rec.code);
    rec.drawingsLoaded = true;
  }
  if (app.replay.training) return;
  // In real-time mode minutes come from the quote server; the file minutes stay unloaded so
  // that they load on demand after the mode changes.
  if (app.mode.tradeMode == TradeMode::RealTime) return;
  if (!rec.minLoaded) {
    loadMinuteBars(m, rec, app.mode.tradeMode);
    trimMinuteCache(app);
  }
  rec.minUse = ++m.minuteClock;  // shown now: the last to be released
}

std::vector<int> instrumentsOwnedByModes(const AppState& app) {
  std::vector<int> owned;
  if (app.mode.tradeMode == TradeMode::RealTime && app.live.liveStockIdx >= 0) owned.push_back(app.live.liveStockIdx);
  if (app.replay.training || app.replay.dateView)
    owned.push_back(app.replay.replayStockIdx >= 0 ? app.replay.replayStockIdx : app.view.curIdx);
  if (app.train.active) owned.push_back(app.train.stockIdx);
  return owned;
}

void refreshQuoteList(AppState& app) {
  int rows = app.win.painted.quoteList.pageRows;
  if (!app.view.listView || app.market.stocks.empty() || rows <= 0) return;
  std::vector<int> shown = instrumentsInView(app.list, int(app.market.stocks.size()), app.list.listTop, rows);
  refreshVisibleRows(app.market, shown, app.mode.tradeMode, instrumentsOwnedByModes(app));
  trimMinuteCache(app);
}

void trimMinuteCache(AppState& app) {
  std::vector<int> inUse = {app.view.curIdx, app.live.liveStockIdx, app.replay.replayStockIdx};
  if (app.train.active) inUse.push_back(app.train.stockIdx);
  std::vector<int> onScreen;
  if (app.view.listView)
    onScreen = instrumentsInView(app.list, int(app.market.stocks.size()), app.list.listTop, app.win.painted.quoteList.pageRows);
  trimMinuteCache(app.market, inUse, onScreen);
}

void applyTradeModeChange(AppState& app) {
  applyTradeModeChange(app.market, app.mode.tradeMode, instrumentsOwnedByModes(app));
}

namespace {

int tabGroup(TradeTab t) { return isRealTimeTab(t) ? 0 : isKlineTrainingTab(t) ? 1 : 2; }

}  // namespace

void switchTab(AppState& app, TradeTab tab) {
  int from = tabGroup(app.mode.tradeTab), to = tabGroup(tab);
  app.mode.tradeTab = tab;
  if (from == to) return;
  ChartView& v = app.view;
  v.savedViews[size_t(from)] = SavedView{v.barCount, v.scrollBack};
  v.barCount = v.savedViews[size_t(to)].barCount;
  v.scrollBack = v.savedViews[size_t(to)].scrollBack;
}

void setTradeMode(AppState& app, TradeMode mode) {
  if (app.mode.tradeMode == mode) return;
  app.mode.tradeMode = mode;
  applyTradeModeChange(app);
}

void openTradingView(AppState& app, FieldId focus) {
  app.view.tradeView = true;
  app.win.tradePanelClosed = false;
  app.fields.focus = focus;
}

void setStatus(AppState& app, std::string_view text) {
  app.win.statusText = cutUtf8(text, kStatusMax);
  app.win.statusTextSerial = ++app.win.messageSerial;
  app.ui->requestRepaint();
}

void setTrainStatus(AppState& app, std::string_view text) {
  app.train.status = cutUtf8(text, kTrainStatusMax);
  app.win.trainStatusSerial = ++app.win.messageSerial;
  app.ui->requestRepaint();
}

const std::string& statusMessage(const AppState& app) {
  const WindowState& w = app.win;
  if (isKlineTrainingTab(app.mode.tradeTab) && w.trainStatusSerial > w.statusTextSerial) return app.train.status;
  return w.statusText;
}

}  // namespace zor
