#include "app/formulas/formula_editor.h"

#include "app/app_state.h"

namespace zor {

void editPanelFormula(AppState& app, std::string_view) { app.ui->messageBox("该功能暂未开放。", "提示", MsgInfo | MsgOk); }

}  // namespace zor
