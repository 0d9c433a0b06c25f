// Runs of referenced formulas and of expressions in other periods (internal to the engine).
//
// A period frame places the run's bars in the referenced period. Its base is the series the
// period is built from: the run's own bars for a longer period that holds them (weeks of a
// daily chart), else the bars of another series (the daily bars under a weekly chart's month,
// the 5-minute bars under a daily chart). Base bars form groups, one per bar of the period;
// the chain holds each group complete, and `partial` each base bar's group as it stood at
// that base bar. A run bar reads the value at its last base bar.
//
// The values at a base bar come from the program run over the chain before its group and
// the partial bar (period_asof.cpp): most functions need only the chain's results before the
// group and the partial bar's inputs, so one pass over the chain and one over the partial
// bars give every base bar's value. A program whose values depend on later bars (ZIG, REFX,
// CONST, ...) is run over each such prefix instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/library.h"

namespace zor {

// The bit of PeriodFrame::ensure for the dates and times, beside those of InputSeries.
constexpr uint8_t kFrameDates = 1 << 6;
constexpr uint8_t kFrameAll = 0x7F;

struct PeriodFrame {
  bool identity = false;   // the run's own period: a period program is an ordinary run
  bool available = true;   // false: the period has no bars here; every value is missing
  PeriodSeries other;      // the base when it is not the run's input
  const FormulaInput* base = nullptr;
  std::vector<int32_t> group;     // per base bar: its group (0, 1, 2, ... in order)
  std::vector<int32_t> lastBase;  // per run bar: its last base bar, -1 for none
  bool ownLast = false;           // the base is the run's bars: each reads itself (lastBase empty)
  int32_t lastOf(size_t bar) const { return ownLast ? int32_t(bar) : lastBase[bar]; }
  FormulaInput chain;             // one bar per group, complete
  FormulaInput partial;           // one bar per base bar: its group up to it
  // The series of chain and partial are built when first read: bits of InputSeries and
  // kFrameDates built, and which base bars are priced (all four prices valid).
  uint8_t built = 0;
  std::vector<int32_t> starts;  // first base bar of each group, then the base's size
  bool pricesKnown = false, allPriced = false;
  std::vector<char> priced;     // per base bar, unless all are
  void ensure(uint8_t series);
  PeriodFrame() = default;
  PeriodFrame(const PeriodFrame&) = delete;
  PeriodFrame& operator=(const PeriodFrame&) = delete;
  ~PeriodFrame();  // hands the series' memory back to the thread's runs
};

// Places the bars of `input` in `period`. False (with the message) when the run's own period
// or its bars' dates are unknown.
bool buildPeriodFrame(const FormulaInput& input, const FormulaEnvironment& env, int32_t period, PeriodFrame& frame,
                      std::string& error);

class AsOfRun;

// What the runs of one top-level run share: the results of referenced formulas and of period
// programs, computed once however often they are read.
struct RunLinks {
  const FormulaEnvironment* env = nullptr;
  std::map<const CompiledFormula*, std::vector<OutputLine>> lines;   // same-period references
  std::map<int32_t, std::unique_ptr<PeriodFrame>> frames;            // by period
  std::map<int32_t, std::unique_ptr<AsOfRun>> asOf;                  // by period
  std::map<const CompiledFormula*, std::vector<double>> periodValues;  // over the run's bars
  RunLinks();
  ~RunLinks();
};

// Runs a compiled program; the top-level runFormula and the runs of referenced formulas.
bool runProgram(const CompiledFormula& compiled, const FormulaInput& input, const std::vector<double>& paramValues,
                RunLinks& links, std::vector<OutputLine>& outLines, std::vector<DrawingItem>& outDrawings,
                std::string& error, int64_t& steps);

// The values of a period program over the bars of `ctx`'s run, into `out` (n values).
bool periodProgramValues(EvalContext& ctx, const PeriodProgram& program, std::vector<double>& out);

}  // namespace zor
