// The parameter window (window class ZORPARAM): the eight parameter rows of a panel's formula,
// each an edit with a spin bound to the parameter's range. 应用所有周期 stores the typed values,
// held to their ranges, as the formula's defaults in a user formula (so they hold for every
// period and panel); 恢复成缺省 brings back the built-in's defaults the same way.
#pragma once

#include <string>
#include <vector>

#include "formula/formula.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kParameterWindowClass = "ZORPARAM";
constexpr int kParameterRows = 8;

enum ParameterField : int {
  ParamEditFirst = 4801,   // + row
  ParamSpinFirst = 4811,   // + row
  ParamNoteFirst = 4821,   // + row: "日移动平均线"
  ParamApplyAll = 4831,    // 应用所有周期
  ParamRestore = 4832,     // 恢复成缺省
  ParamClose = 4833,       // 关闭
};

// The window's title: "[MACD]指标参数调整（日线）".
std::string parameterWindowTitle(const std::string& name, int period);

// The defaults `def` takes from the rows' texts: each read as a decimal number and held to the
// parameter's range; a text that is not a number keeps the old default.
FormulaDef withTypedDefaults(const FormulaDef& def, const std::vector<std::string>& rows);

// The window for `slot`'s formula `def` at chart period `period`.
Dialog parameterWindowSpec(AppState& app, int slot, const FormulaDef& def, int period);

// The window for the panel's formula; without one a box titled "调整指标参数" says
// "找不到当前指标公式。" and nothing opens.
void openParameterDialog(AppState& app, int slot);

}  // namespace zor
