// Quote-list benchmarks on the recording canvas, over 5,000 instruments with quotes.
//
// Goals: a frame of the full-window list (1600 x 900), sorted by any column, with the timer's
// row refresh of the painted rows before it, under 5 ms; a sort of the 5,000 rows by any column
// under 2 ms. The argument is the sort column (0 the load order, 1 code, 2 name, 3..13 the
// figures).
//   ./bench/bench_quote_list
#include <benchmark/benchmark.h>

#include <cmath>

// The tests' recording canvas, compiled into this program (the benchmarks link no test code).
#include "../tests/support/recording_canvas.cpp"
#include "app/app_state.h"
#include "app/shell/main_window.h"
#include "app/list/quote_list.h"
#include "platform/text.h"

namespace zor {
namespace {

constexpr int kW = 1600, kH = 900, kInstruments = 5000;

AppState& market() {
  static AppState app;
  static bool built = false;
  if (built) return app;
  built = true;
  for (int i = 0; i < kInstruments; ++i) {
    StockRecord s;
    s.code = strPrintf("%06d", (i * 7919) % 1000000);
    s.name = strPrintf("测试%04d", (i * 31) % 10000);
    s.index = i;
    s.prevClose = 5 + (i % 97) * 0.5;
    // Every tenth instrument has no quote yet: its figures sort as missing.
    s.lastPrice = i % 10 == 0 ? 0 : s.prevClose * (1 + 0.1 * std::sin(i * 0.37));
    s.open = s.prevClose * (1 + 0.02 * std::cos(i * 0.11));
    s.high = std::max(s.open, s.lastPrice) * 1.01;
    s.low = std::min(s.open, s.lastPrice) * 0.99;
    s.volume = 1e5 + (i % 1013) * 3e4;
    s.amount = s.volume * s.lastPrice;
    s.dayLoaded = s.minLoaded = true;
    app.market.stocks.push_back(std::move(s));
  }
  app.view.listView = true;
  app.win.screenW = 1920;
  return app;
}

void BM_ListFrameWithRowRefresh(benchmark::State& st) {
  AppState& app = market();
  sortQuoteList(app.list, app.market.stocks, int(st.range(0)), false);
  app.list.listTop = 2000;  // a page in the middle of the order
  RecordingCanvas canvas(kW, kH);
  app.win.painted = paintMainWindow(app, canvas);
  for (auto _ : st) {
    refreshQuoteList(app);
    canvas.clear();
    app.win.painted = paintMainWindow(app, canvas);
    benchmark::DoNotOptimize(canvas.primitives().data());
  }
  st.counters["rows"] = app.win.painted.quoteList.pageRows;
}
BENCHMARK(BM_ListFrameWithRowRefresh)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

void BM_Sort5000(benchmark::State& st) {
  AppState& app = market();
  bool ascending = false;
  for (auto _ : st) {
    sortQuoteList(app.list, app.market.stocks, int(st.range(0)), ascending);
    ascending = !ascending;
    benchmark::DoNotOptimize(app.list.listOrder.data());
  }
}
BENCHMARK(BM_Sort5000)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zor

BENCHMARK_MAIN();
