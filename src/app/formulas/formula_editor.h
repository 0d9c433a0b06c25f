// The formula editor (window class ZORFMLEDIT).
#pragma once

#include <string_view>

namespace zor {

struct AppState;

// Opens the editor on formula `name` from a chart panel's menu.
void editPanelFormula(AppState& app, std::string_view name);

}  // namespace zor
