// Drawing layer benchmarks on the recording canvas, over a daily chart of 8,000 bars as the
// K-line paint lays it out (1600 x 900 window, the automatic bar count).
//
// Goals: painting 500 drawings of all 64 tools in turn (regressions over the series' closes,
// circles, spirals, texts) under 3 ms; hit-testing a click against them under 0.2 ms, both for
// a click that hits nothing (every drawing's geometry is worked out) and one on the last drawing.
#include <benchmark/benchmark.h>

#include <cmath>

// The tests' recording canvas, compiled into this program (the benchmarks link no test code).
#include "../tests/support/recording_canvas.cpp"
#include "chart/chart_layout.h"
#include "chart/kline_chart.h"
#include "data/series.h"
#include "drawing/drawing_paint.h"
#include "drawing/tool_catalogue.h"
#include "platform/calendar.h"

namespace zor {
namespace {

constexpr int kW = 1600, kH = 900;
constexpr int kDrawings = 500;

StockRecord makeHistory() {
  StockRecord r;
  r.code = "600001";
  r.name = "基准测试";
  std::vector<int> dates;
  for (int date = 19900102; dates.size() < 8000; date = addDays(date, 1))
    if (weekdayOf(date) >= 1 && weekdayOf(date) <= 5) dates.push_back(date);
  double p = 10;
  for (size_t i = 0; i < dates.size(); ++i) {
    DayBar b;
    b.setDate(dates[i]);
    const double o = p, c = std::max(1.0, p * (1 + 0.02 * std::sin(double(i) * 0.37)));
    b.open = o, b.close = c, b.high = std::max(o, c) * 1.01, b.low = std::min(o, c) * 0.99;
    b.volume = 2e6, b.amount = b.volume * c;
    r.k.push_back(b);
    p = c;
  }
  barsChanged(r);
  return r;
}

struct Bench {
  Market market;
  ChartView view;
  TrainState train;
  ReplayState replay;
  FormulaStore formulas;
  ChartGeometry geometry;
  DrawingView v;
  std::vector<DrawingObject> list;

  Bench() {
    market.stocks.push_back(makeHistory());
    view.listView = false;
    view.period = PeriodDay;
    view.curIdx = 0;
    RecordingCanvas canvas(kW, kH);
    CanvasMeasure m(canvas);
    ChartContext ctx(market, view, train, replay, formulas);
    geometry = buildKLine(ctx, chartAreaRect(kW, kH, false), m).geometry;
    v = geometry.drawingView();
    // Drawings of every tool in turn, their points spread over the visible window, each tool's
    // clicks 10 to 40 bars apart and across a fifth of the price range.
    const double lo = v.lo, span = v.hi - v.lo;
    const int first = geometry.window.start, bars = geometry.window.count;
    for (int i = 0; i < kDrawings; ++i) {
      DrawingObject o;
      o.type = 1 + i % kToolCount;
      const double x = first + (i * 37) % std::max(1, bars - 40);
      const double p = lo + span * (0.2 + 0.6 * ((i * 53) % 100) / 100.0);
      o.x1 = x, o.p1 = p;
      o.x2 = x + 10 + i % 30, o.p2 = p + span * 0.2 * ((i % 2) ? 1 : -1);
      o.x3 = x + 5 + i % 20, o.p3 = p + span * 0.1;
      o.color = creationColor(o.type);
      o.text = "注释";
      o.fillColor = i % 3 == 0 ? packedRgb(0, 128, 255) : -1;
      list.push_back(o);
    }
  }
};

Bench& bench() {
  static Bench b;
  return b;
}

void BM_PaintDrawingLayer(benchmark::State& state) {
  Bench& b = bench();
  size_t primitives = 0;
  for (auto _ : state) {
    RecordingCanvas canvas(kW, kH);
    paintDrawingLayer(canvas, b.list, b.v, false);
    primitives = canvas.primitives().size();
    benchmark::DoNotOptimize(primitives);
  }
  state.counters["drawings"] = double(b.list.size());
  state.counters["primitives"] = double(primitives);
}
BENCHMARK(BM_PaintDrawingLayer)->Unit(benchmark::kMillisecond);

// Range 0: a click that hits nothing, so that every drawing's geometry is worked out and
// measured (the worst case). Range 1: a click on a drawing half way down the list.
void BM_HitTestDrawings(benchmark::State& state) {
  Bench& b = bench();
  int x = 0, y = 0;
  if (state.range(0) == 0) {
    // The plot is covered with lines 8 pixels apart at most; the price axis strip beside it is
    // still in the panel, where clicks are measured, and far enough from them.
    for (int py = b.v.plot.top; py < b.v.plot.bottom && x == 0; py += 7)
      for (int px = b.v.plot.right + 10; px < b.v.clip.right; px += 7)
        if (hitTestDrawing(b.list, b.v, px, py, false, false) < 0) {
          x = px, y = py;
          break;
        }
    if (x == 0) state.SkipWithError("no point away from every drawing");
  } else {
    const DrawingObject& middle = b.list[b.list.size() / 2];
    x = b.v.xOf(middle.x1), y = b.v.yOf(middle.p1);
  }
  int hit = -2;
  for (auto _ : state) {
    hit = hitTestDrawing(b.list, b.v, x, y, false, false);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = hit;
  state.SetLabel(state.range(0) == 0 ? "miss" : "hit");
}
BENCHMARK(BM_HitTestDrawings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zor

BENCHMARK_MAIN();
