/*
 * Turns a right-button release into a menu: the trading view hands it to its panel, a shown list
 * gets none, and a painted chart area gets the intraday or period menu.
 */
#include "app/shell/context_menus.h"

#include "app/app_state.h"
#include "app/shell/commands.h"
#include "app/shell/main_window.h"
#include "app/shell/shell_panels.h"
#include "app/trading/trading_panel.h"

namespace zor {

bool onRightButtonUp(AppState& app, int x, int y) {
  if (app.view.tradeView) return tradingPanelContextMenu(app, x, y);
  if (listShown(app)) return false;
  const LastPainted& p = app.win.painted;
  std::vector<MenuEntry> menu;
  // The intraday menu also needs the intraday view shown; an intraday area painted without it gets
  // the period menu.
  if (intradayShown(app) && p.intraday.valid && p.intraday.chartArea.contains(x, y)) {
    menu = intradayMenu(app);
  } else if ((p.chart.valid && p.chart.chartArea.contains(x, y)) ||
             (p.intraday.valid && p.intraday.chartArea.contains(x, y))) {
    // Drawings answer the right button with their own menu once they exist.
    menu = periodMenu(app);
  } else {
    return false;
  }
  // An id of 0 runs nothing, yet true still reports that a menu was shown.
  int id = app.ui->popupMenu(menu, x, y);
  if (id != 0) runCommand(app, id);
  return true;
}

}  // namespace zor
