/*
 * Maps a panel and the chart kind to an indicator slot and runs each panel-menu action on that
 * slot, through the picker, the usage text, the parameter window, the formula editor, the
 * clipboard copy or removal. Removal deletes only user formulas and then points the slot back at a
 * default indicator, so the panel never names a deleted formula. indicatorPanelMenuIds gives the
 * command ids in menu order from the same numbering scheme.
 */
#include "app/indicators/panel_commands.h"

#include "app/app_state.h"
#include "app/indicators/indicator_choice.h"
#include "app/indicators/indicator_picker.h"
#include "app/indicators/parameter_window.h"
#include "app/formulas/formula_editor.h"

namespace zor {

namespace {

// Removing a user formula from its panel: the formula goes, and the panel falls back to the
// indicator it shows by default. System formulas cannot be removed.
void removeIndicator(AppState& app, int slot) {
  std::string name = currentIndicatorName(app, slot);
  if (!isUserFormula(app.formulas, name)) {
    app.ui->messageBox("系统公式不可删除。", "删除当前指标", MsgWarning | MsgOk);
    return;
  }
  deleteUserFormula(app.formulas, name, *app.ui);
  // Each slot gets its own fallback: the K-line main panel MA, the sub panel MACD (and it is shown
  // again), the intraday main panel the name "MA" set directly, the intraday sub panel MACD
  // through applyIndicatorChoice. Any other slot, the volume slot among them, is left as it is.
  switch (slot) {
    case SlotMain: app.view.mainInd = MainMA; break;
    case SlotSub:
      app.view.subInd = SubMACD;
      app.view.showSub = true;
      break;
    // The intraday panels would otherwise name a formula that is gone.
    case SlotIntradayMain: app.config.fsLive.mainInd = "MA"; break;
    case SlotIntradaySub: applyIndicatorChoice(app, slot, "MACD"); break;
    default: break;
  }
}

}  // namespace

int indicatorPanelSlot(int panel, bool intraday) {
  switch (panel) {
    case PanelMain: return intraday ? SlotIntradayMain : SlotMain;
    case PanelSub: return intraday ? SlotIntradaySub : SlotSub;
    // Every other panel value, PanelVolume included, maps to SlotVolume on either chart.
    default: return SlotVolume;
  }
}

void runIndicatorPanelAction(AppState& app, int panel, int action, bool intraday) {
  int slot = indicatorPanelSlot(panel, intraday);
  switch (action) {
    case ActionChoose: openIndicatorPicker(app, slot); break;
    case ActionUsage: showIndicatorUsage(app, slot); break;
    case ActionParameters: openParameterDialog(app, slot); break;
    case ActionEditFormula: editPanelFormula(app, currentIndicatorName(app, slot)); break;
    case ActionCopySource:
      // When nothing was copied, the box shows kNoCurrentFormula under the same title instead.
      if (copyFormulaSourceToClipboard(app, currentIndicatorName(app, slot)))
        app.ui->messageBox("公式源码已复制到剪贴板。", "分享当前公式", MsgInfo | MsgOk);
      else
        app.ui->messageBox(kNoCurrentFormula, "分享当前公式", MsgInfo | MsgOk);
      break;
    case ActionRemove: removeIndicator(app, slot); break;
    default: break;
  }
}

std::vector<int> indicatorPanelMenuIds(int panel) {
  // The 0 before the remove entry is a separator; panel 1's remove id is 7500 + 16 + 6 = 7522.
  return {indicatorPanelCommand(panel, ActionChoose),     indicatorPanelCommand(panel, ActionUsage),
          indicatorPanelCommand(panel, ActionParameters), indicatorPanelCommand(panel, ActionEditFormula),
          indicatorPanelCommand(panel, ActionCopySource), 0,
          indicatorPanelCommand(panel, ActionRemove)};
}

}  // namespace zor
