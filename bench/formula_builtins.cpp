// All 36 built-in formulas compiled and run together, as a chart that shows every indicator
// would do on each paint. Goals: 100,000 bars under 15 ms; 1.9 million bars (the 1-minute
// history) under 500 ms. bench_formula_vs_tulip prints the same figures beside the library's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/builtin_formulas.h"

namespace {

zor::FormulaInput makeBars(int n) {
  zor::FormulaInput in;
  uint64_t s = 88172645463325252ull;
  double price = 20;
  for (int i = 0; i < n; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    double r = double(s % 20001) / 10000.0 - 1;  // -1 .. 1
    double open = price;
    double close = std::max(1.0, open * (1 + 0.02 * r));
    in.open.push_back(open);
    in.close.push_back(close);
    in.high.push_back(std::max(open, close) * 1.01);
    in.low.push_back(std::min(open, close) * 0.99);
    in.volume.push_back(1e6 + 5e5 * r);
    in.amount.push_back(in.volume.back() * close);
    price = close;
  }
  in.finite = true;  // as the charts' input adapter vouches for its bars
  return in;
}

void AllBuiltins(benchmark::State& state) {
  zor::FormulaInput in = makeBars(int(state.range(0)));
  std::vector<zor::OutputLine> lines;
  std::vector<zor::DrawingItem> drawings;
  std::string error;
  for (auto _ : state) {
    for (const zor::FormulaDef& def : zor::builtinFormulas()) {
      if (!zor::compileAndRunFormula(def, in, lines, drawings, error)) state.SkipWithError(error.c_str());
      benchmark::DoNotOptimize(lines.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AllBuiltins)->Arg(10000)->Arg(100000)->Arg(1900000)->Unit(benchmark::kMillisecond);

// One formula, compiled and run over 100,000 bars at each iteration.
void runAlone(benchmark::State& state, const zor::FormulaDef& def) {
  static const zor::FormulaInput in = makeBars(100000);
  std::vector<zor::OutputLine> lines;
  std::vector<zor::DrawingItem> drawings;
  std::string error;
  for (auto _ : state) {
    if (!zor::compileAndRunFormula(def, in, lines, drawings, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(lines.data());
  }
}

// Each built-in alone, labelled with its name: where the total goes.
void EachBuiltin(benchmark::State& state) {
  const zor::FormulaDef& def = zor::builtinFormulas()[size_t(state.range(0))];
  runAlone(state, def);
  state.SetLabel(def.name);
}
BENCHMARK(EachBuiltin)->DenseRange(0, 35)->Unit(benchmark::kMicrosecond);

// MA of the close over N bars: the running sums cost the same whatever the window.
void MovingAverage(benchmark::State& state) {
  zor::FormulaDef def;
  def.name = "X";
  def.source = "X:MA(C," + std::to_string(state.range(0)) + ");";
  runAlone(state, def);
}
BENCHMARK(MovingAverage)->DenseRange(2, 26, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
