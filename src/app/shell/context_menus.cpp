#include "app/shell/context_menus.h"

#include "app/app_state.h"
#include "app/drawing/drawing_actions.h"
#include "app/drawing/drawing_windows.h"
#include "app/shell/commands.h"
#include "app/shell/hit_dispatch.h"
#include "app/indicators/panel_commands.h"
#include "app/shell/main_window.h"
#include "app/shell/shell_panels.h"
#include "app/trading/trading_panel.h"

namespace zor {

namespace {

// The panel whose title line lies under (x, y), -1 for none. An intraday sub panel's title
// also says which sub panel the panel commands then serve.
int panelTitleAt(AppState& app, int x, int y) {
  for (const HitArea& h : app.win.painted.hitAreas) {
    if (!h.contains(x, y)) continue;
    int kind = hitKindValue(h.kind);
    // 500 main, 501 sub, 502 volume.
    if (kind >= hitKindValue(HitKind::MainIndicatorTitle) && kind <= hitKindValue(HitKind::VolumePanelTitle))
      return kind - hitKindValue(HitKind::MainIndicatorTitle);
    if (isIntradaySubTitle(h.kind)) {
      app.win.fsSubSlot = intradaySubPanelOf(app, h.kind);
      return PanelSub;
    }
  }
  return -1;
}

}  // namespace

bool onRightButtonUp(AppState& app, int x, int y) {
  if (tradingPanelContextMenu(app, x, y)) return true;
  if (listShown(app)) return false;
  const LastPainted& p = app.win.painted;
  std::vector<MenuEntry> menu;
  // A panel's title line has its menu also while the trading panel sits under the chart.
  if (int panel = panelTitleAt(app, x, y); panel >= 0) {
    menu = indicatorPanelMenu(app, panel);
  } else if (app.view.tradeView) {
    return false;
  } else if (intradayShown(app) && p.intraday.valid && p.intraday.chartArea.contains(x, y)) {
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
