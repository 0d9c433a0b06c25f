// The formula editor's 测试结果: compile a source with its parameter table, run it over an
// instrument's daily bars with the defaults, and report each drawn line's latest valid value.
#pragma once

#include <string>
#include <vector>

#include "formula/formula.h"

namespace zor {

// The bars of the trial. While a game hides the instrument the code and name read "******"
// and every date "****-**-**", and the input carries no dates.
struct TrialBars {
  enum Kind { NoInstrument, NoBars, Bars } kind = NoInstrument;
  std::string code, name;
  FormulaInput input;
  std::vector<std::string> dateTexts;  // one per bar, as printed
};

struct TrialReport {
  std::string text;
  int width = 700, height = 420;  // the size of the window that shows it
};

TrialReport formulaTrialReport(const std::string& source, const std::vector<FormulaParam>& params,
                               const FormulaScope& scope, const TrialBars& bars);

}  // namespace zor
