// The formula editor (window class ZORFMLEDIT).
#pragma once

#include <string_view>

#include "formula/formula.h"

namespace zor {

struct AppState;

// Opens the editor on a copy of `def`, or on a new formula when it is null; true when a formula
// was saved.
bool openFormulaEditor(AppState& app, const FormulaDef* def);

// Opens the editor on formula `name` from a chart panel's menu.
void editPanelFormula(AppState& app, std::string_view name);

}  // namespace zor
