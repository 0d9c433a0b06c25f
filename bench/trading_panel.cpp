// Trading-window benchmarks on the recording canvas, over a history account of 100,000 deals.
//
// Goals: preparing and painting a page of history fills (the list page decided before the
// paint, then the panel painted) under 5 ms; exporting all of them (the rows, then the CSV
// bytes) under 300 ms.
//   ./bench/bench_trading_panel
#include <benchmark/benchmark.h>

// The tests' recording canvas, compiled into this program (the benchmarks link no test code).
#include "../tests/support/recording_canvas.cpp"
#include "app/app_state.h"
#include "app/shell/main_window.h"
#include "app/trading/trading_panel.h"
#include "platform/text.h"

namespace zor {
namespace {

constexpr int kW = 1920, kH = 1040, kDeals = 100000;

AppState& account() {
  static AppState app;
  static bool built = false;
  if (built) return app;
  built = true;
  StockRecord s;
  s.code = "600000";
  s.name = "浦发银行";
  s.market = 1;
  s.lastPrice = s.prevClose = 10;
  s.dayLoaded = s.minLoaded = true;
  app.market.stocks.push_back(s);
  Account& a = app.trading.accounts[ModeHistory];
  for (int i = 0; i < kDeals; ++i) {
    Deal d;
    d.code = i % 3 ? "600000" : "000001";
    d.name = i % 3 ? "浦发银行" : "平安银行";
    d.side = i % 2;
    d.price = 10 + (i % 100) * 0.01;
    d.qty = 100 * (1 + i % 7);
    d.amountCents = int64_t(d.price * 100 + 0.5) * d.qty;
    d.feeCents = 500 + i % 50;
    d.date = 20200101 + (i / 500) % 28;
    d.time = 570 + i % 330;
    a.deals.push_back(std::move(d));
  }
  app.view.listView = false;
  app.view.tradeView = true;
  app.tradePanel.tradePage = PageHistoryFills;
  app.tradePanel.tradeListTop = kDeals / 2;
  return app;
}

void BM_HistoryFillsPage(benchmark::State& st) {
  AppState& app = account();
  RecordingCanvas canvas(kW, kH);
  const Rect panel = tradingPanelRect(app, kW, kH);
  for (auto _ : st) {
    prepareTradingPanel(app, kW, kH);
    canvas.clear();
    LastPainted out;
    paintTradingPanel(app, canvas, panel, out);
    benchmark::DoNotOptimize(canvas.primitives().data());
  }
  st.counters["rows"] = app.tradePanel.listRows;
}
BENCHMARK(BM_HistoryFillsPage)->Unit(benchmark::kMillisecond);

void BM_ExportAllHistoryFills(benchmark::State& st) {
  AppState& app = account();
  size_t bytes = 0;
  for (auto _ : st) {
    TradeListFilter f;
    TradeList l = buildTradeList(app.trading, ModeHistory, ListHistoryFills, f);
    std::string csv = exportCsvBytes(l);
    bytes = csv.size();
    benchmark::DoNotOptimize(csv.data());
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportAllHistoryFills)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor

BENCHMARK_MAIN();
