// Formula runs of the charts, reused between paints. A run is reused only under a key that
// names everything it depends on: the series (the instrument's bars generation, period, mode,
// cut, length and last bar), whether dates were passed, the formula's source and parameter
// table, and the parameter values. A reused result is the very result a fresh run gives, so
// a crosshair move, a scroll or a zoom never runs a formula again. Being a pure function of its
// key, the cache serves the whole process, whichever state paints; a formula whose result
// comes to depend on other formulas must add what it read to the key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_series.h"
#include "formula/formula.h"
#include "formula/formula_store.h"

namespace zor {

struct FormulaRun {
  bool ok = false;
  std::string error;
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> items;
  // The formula, or one it refers to, calls a function that reads later bars (ZIG, REFX, ...):
  // decided when it was compiled, so it is as complete as the key of the run.
  bool readsAhead = false;
};
using FormulaRunPtr = std::shared_ptr<const FormulaRun>;

// Where the charts find the formulas a formula refers to (KDJ.K): the user formulas of
// `formulas`, then the built-ins (the built-ins alone without a store); `def` itself is named
// so that it cannot refer to itself.
FormulaScope chartFormulaScope(const FormulaStore* formulas, const FormulaDef& def);

// Runs `def` over the series. `values` are the parameter values by position (the formula's own
// defaults for the rest); `datesHidden` says the input carries no dates. `fillInput` writes the
// input when no reusable result exists; inputs are shared between the formulas of one series,
// and the memory of the input of the series shown before is reused for the next.
// `fillEnvironment` says what the run may read besides the input (the series' period, other
// periods' bars); without it the formula can refer to no other period. A kept result is reused
// only while the formulas `def` refers to are unchanged.
FormulaRunPtr runChartFormula(const FormulaDef& def, const FormulaStore* formulas, const std::vector<double>& values,
                              const SeriesKey& series,
                              bool datesHidden, const std::function<void(FormulaInput&)>& fillInput,
                              const std::function<void(FormulaEnvironment&)>& fillEnvironment = {});

// The run of `def` with its own parameter values over a K-line chart series. With the chart's
// context, references to other periods read them as the chart would show them now (a game
// or replay cut applied) and references to other formulas find the user formulas; without it,
// only longer periods made of the series' own bars, and only the built-ins.
FormulaRunPtr runSeriesFormula(const FormulaDef& def, const ChartSeries& s, const ChartContext& ctx);
FormulaRunPtr runSeriesFormula(const FormulaDef& def, const ChartSeries& s, const StockRecord& rec, TradeMode mode);

// The bars of `period` for the instrument `stockIdx` as the chart of that period would show
// them now, with their dates and times.
bool chartPeriodSeries(const ChartContext& ctx, int stockIdx, int32_t period, PeriodSeries& out);
// Price step of an instrument for the limit-price functions: 0.001 for codes starting 51, 56,
// 58, 15 or 16 (funds), else 0.01.
double priceTickOf(const StockRecord& rec);

// The parameter values a formula runs with: its parameters' current defaults.
std::vector<double> currentParamValues(const FormulaDef& def);

// Forgets every kept result and input (tests compare against fresh runs with it).
void clearChartFormulaCache();
// Number of formula runs actually carried out by this process.
uint64_t chartFormulaRunCount();

}  // namespace zor
