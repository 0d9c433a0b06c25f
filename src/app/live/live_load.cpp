#include "app/live/live_load.h"

#include "app/app_state.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "trading/account.h"

namespace zor {

namespace {

constexpr const char* kMsgNeedCode = "提示：请先输入代码";
constexpr const char* kMsgConnecting = "正在连接实时行情，请稍候...";

std::string selectedCode(const AppState& app) {
  if (!app.market.valid(app.view.curIdx)) return {};
  return stripMarketPrefix(app.market.stocks[size_t(app.view.curIdx)].code);
}

LiveFetchResult fetch(AppState& app, const std::string& code, bool keepView) {
  return fetchIntradayData(app.market, app.live, app.trading.accounts[ModeLive], liveFetchInput(app, code, keepView));
}

}  // namespace

LiveFetchInput liveFetchInput(const AppState& app, std::string code, bool keepView) {
  LiveFetchInput in;
  in.code = std::move(code);
  in.host = app.config.serverHost;
  in.port = app.config.serverPort;
  in.keepView = keepView;
  in.mode = app.mode.tradeMode;
  in.now = liveNow();
  in.curIdx = app.view.curIdx;
  return in;
}

void loadLiveStock(AppState& app) {
  std::string code = app.fields.liveCode.empty() ? selectedCode(app) : app.fields.liveCode;
  if (code.empty()) {
    setStatus(app, kMsgNeedCode);
    return;
  }
  // The fetch blocks the GUI thread for up to the socket time-outs: show why first.
  setStatus(app, kMsgConnecting);
  app.ui->repaintNow();
  LiveFetchResult r = fetch(app, code, false);
  setStatus(app, r.message);
  if (!r.ok) return;
  app.fields.liveCode.clear();
  // A new instrument sits at the end of the list's view order until the next sort: positions
  // past the sorted order map to themselves, and the new index is the table's last.
  if (r.appended && !app.list.listOrder.empty() && app.list.listOrder.size() + 1 == app.market.stocks.size())
    app.list.listOrder.push_back(r.index);
  selectStock(app, r.index);
  app.view.trend = true;
  app.view.listView = false;
  app.replay.selectedDay = -1;
  app.fields.dateBox.clear();
}

bool liveRefreshDue(const AppState& app, bool tradingTime) {
  const int idx = app.live.liveStockIdx;
  return app.market.valid(idx) && app.market.stocks[size_t(idx)].minLoaded && app.live.liveOK &&
         app.mode.tradeMode == TradeMode::RealTime && tradingTime;
}

LiveFetchResult refreshLiveStock(AppState& app) {
  const std::string code = stripMarketPrefix(app.market.stocks[size_t(app.live.liveStockIdx)].code);
  return fetch(app, code, true);
}

}  // namespace zor
