// The formula manager (window class ZORFMLMGR), opened from the indicator picker's 公式管理.
#pragma once

namespace zor {

struct AppState;

// Runs the manager until it closes.
void openFormulaManager(AppState& app);

}  // namespace zor
