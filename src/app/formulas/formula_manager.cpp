#include "app/formulas/formula_manager.h"

#include "app/app_state.h"

namespace zor {

void openFormulaManager(AppState& app) { app.ui->messageBox("该功能暂未开放。", "提示", MsgInfo | MsgOk); }

}  // namespace zor
