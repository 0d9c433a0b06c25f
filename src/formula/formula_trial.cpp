/*
 * Compiles the source with its parameter table and, when that passes, runs it once over the given
 * daily bars with every parameter at its default value, appending each stage's outcome to one
 * text. A compile failure, a missing instrument or an empty bar list ends the report early with
 * the reason. On success each drawn output line gets its latest valid value, its count of valid
 * bars and that bar's date, followed by the number of drawing items; the window size grows with
 * the report.
 */
#include "formula/formula_trial.h"

#include <cmath>

#include "formula/parser.h"
#include "platform/text.h"

namespace zor {

TrialReport formulaTrialReport(const std::string& source, const std::vector<FormulaParam>& params,
                               const FormulaScope& scope, const TrialBars& bars) {
  TrialReport r;
  CompiledFormula compiled;
  std::string error;
  if (!compileFormula(source, params, scope, compiled, error)) {
    r.text = "编译：失败\n\n" + error;
    return r;
  }
  r.text = "编译：通过\n参数：";
  if (params.empty()) r.text += "（无）";
  for (size_t i = 0; i < params.size(); ++i)
    r.text += strPrintf("%s%s=%g", i ? "  " : "", params[i].name.c_str(), params[i].defaultValue);
  r.text += "\n";
  if (bars.kind == TrialBars::NoInstrument) {
    r.text += "\n数据：当前没有选中的标的，无法试算。";
    return r;
  }
  // The bar count is taken from the close series; the dates are looked up by the same index.
  int n = int(bars.input.close.size());
  if (bars.kind == TrialBars::NoBars || n == 0) {
    r.text += "\n数据：(" + bars.code + " " + bars.name + ") 没有可用的日线数据，无法试算。\n       —— 公式能不能编译已经验证过了。";
    return r;
  }
  // An index past the end of dateTexts prints as an empty date rather than failing.
  auto dateOf = [&](int i) { return size_t(i) < bars.dateTexts.size() ? bars.dateTexts[size_t(i)] : std::string(); };
  r.text += strPrintf("数据：(%s %s) 日线 %d 根，最后一根 %s\n", bars.code.c_str(), bars.name.c_str(), n, dateOf(n - 1).c_str());
  r.text += "\n";
  std::vector<double> values;
  // Values follow the order of the parameter table, one default per parameter.
  for (const FormulaParam& p : params) values.push_back(p.defaultValue);
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> items;
  if (!runFormula(compiled, bars.input, values, dailyEnvironment(), lines, items, error)) {
    r.text += "试算：失败\n\n" + error;
    r.height = 460;
    return r;
  }
  r.text += "试算：通过\n\n";
  int reported = 0;
  for (const OutputLine& line : lines) {
    if (line.style == StyleNoDraw) continue;
    ++reported;
    // For values [NaN, 3, NaN, 7, NaN] this gives valid 2 and last 3, so the line reports 7 at bar
    // 3's date.
    int valid = 0, last = -1;
    for (int i = 0; i < int(line.values.size()); ++i)
      if (!std::isnan(line.values[size_t(i)])) {
        ++valid;
        last = i;
      }
    if (last >= 0)
      r.text += strPrintf("  %-10s 最新 %10.3f   有效 %d/%d 根（%s）\n", line.name.c_str(), line.values[size_t(last)], valid,
                          n, dateOf(last).c_str());
    else
      r.text += strPrintf("  %-10s 全程无有效值（条件从没成立 / 数据不足）\n", line.name.c_str());
  }
  // Reached when there are no output lines or every one is StyleNoDraw.
  if (reported == 0) r.text += "  （没有可画线的输出，本公式只有绘图指令）\n";
  r.text += strPrintf("\n绘图指令：%d 条（图标 / 文字 / 柱线 / 连线）\n", int(items.size()));
  r.width = 740;
  r.height = 520;
  return r;
}

}  // namespace zor
