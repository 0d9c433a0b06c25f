#include "app/shell/context_menus.h"

#include "app/app_state.h"
#include "app/drawing/drawing_actions.h"
#include "app/drawing/drawing_windows.h"
#include "app/shell/commands.h"
#include "app/shell/main_window.h"
#include "app/shell/shell_panels.h"

namespace zor {

bool onRightButtonUp(AppState& app, int x, int y) {
  if (listShown(app) || app.view.tradeView) return false;
  const LastPainted& p = app.win.painted;
  std::vector<MenuEntry> menu;
  if (intradayShown(app) && p.intraday.valid && p.intraday.chartArea.contains(x, y)) {
    menu = intradayMenu(app);
  } else if (p.chart.valid && p.chart.chartArea.contains(x, y)) {
    // A drawing under the mouse answers with its own menu, acting on it; elsewhere the chart's.
    menu = drawingContextMenu(app, x, y);
    if (!menu.empty()) {
      int id = app.ui->popupMenu(menu, x, y);
      if (id == int(CommandId::DrawingProperties))
        openDrawingProperties(app, app.win.selectedDrawing);
      else if (id != 0)
        runCommand(app, id);
      return true;
    }
    menu = periodMenu(app);
  } else if (p.intraday.valid && p.intraday.chartArea.contains(x, y)) {
    menu = periodMenu(app);
  } else {
    return false;
  }
  int id = app.ui->popupMenu(menu, x, y);
  if (id != 0) runCommand(app, id);
  return true;
}

}  // namespace zor
