#include "app/formulas/formula_editor.h"

#include "app/app_state.h"

namespace zor {

bool openFormulaEditor(AppState& app, const FormulaDef*) {
  app.ui->messageBox("该功能暂未开放。", "提示", MsgOk);
  return false;
}

void editPanelFormula(AppState& app, std::string_view name) {
  const FormulaDef* def = findFormula(app.formulas, name);
  if (!def) {
    app.ui->messageBox("找不到当前指标公式。", "提示", MsgInfo | MsgOk);
    return;
  }
  FormulaDef copy = *def;
  openFormulaEditor(app, &copy);
}

}  // namespace zor
