/*
 * Turns a clicked bar button, given as a HitArea, into a change of the app state. Chart-view
 * buttons edit ChartView directly, replay and trading buttons hand off to the replay and live
 * operations, and any kind not handled here goes to runTrainingBarAction. A header click in list
 * view is mapped to a sort column from what the list last painted.
 */
#include "app/bars/bar_actions.h"

#include "app/app_state.h"
#include "app/list/quote_list.h"
#include "app/game/replay_ops.h"
#include "app/bars/training_bar.h"
#include "app/live/live_load.h"

namespace zor {

bool runBarAction(AppState& app, const HitArea& h) {
  ChartView& v = app.view;
  switch (h.kind) {
    case HitKind::PeriodButton:
      // Eight periods, one per period button the tab bar lays out (indices 0 to 7). A new period
      // resets the scroll, sets the zoom back to automatic and leaves intraday view.
      if (h.index < 0 || h.index > 7) return false;
      v.period = h.index;
      v.scrollBack = 0;
      v.barCount = 0;
      v.trend = false;
      return true;
    case HitKind::MainIndicatorButton:
      // Any index other than 1 selects MA, so a stray index gives MA.
      v.mainInd = h.index == 1 ? MainBOLL : MainMA;
      return true;
    case HitKind::SubIndicatorButton:
      if (h.index < 0 || h.index > 3) return false;
      v.subInd = h.index;
      return true;
    case HitKind::ChartKindButton:
      // The training tabs always show K-lines.
      if (isKlineTrainingTab(app.mode.tradeTab)) return false;
      v.trend = h.index == 1;
      return true;
    case HitKind::ToggleVolumePanel:
      v.showVol = !v.showVol;
      return true;
    case HitKind::ToggleSubPanel:
      v.showSub = !v.showSub;
      return true;
    case HitKind::ReplayStartStop:
      // One button both stops and starts: while a replay runs it asks to settle, otherwise it
      // starts one.
      if (app.replay.training)
        replayAskSettle(app);
      else
        replayStart(app, true);
      return true;
    case HitKind::ReplayNextDay:
      replayAskNextDay(app);
      return true;
    case HitKind::ReplayPause:
      replayPause(app);
      return true;
    case HitKind::ReplaySpeed:
      // Index 6 is the "全天" button after the six speeds. Any other index picks a speed and clears
      // the full-day mark, so "全天" no longer shows active.
      if (h.index == 6) {
        replayFullDay(app);
      } else {
        app.replay.fullDayShown = false;
        replaySpeed(app, h.index);
      }
      return true;
    case HitKind::F12Trading:
      openTradingView(app, FieldId::OrderEntry);
      return true;
    case HitKind::ReplayCodeField:
      app.fields.focus = FieldId::ReplayCode;
      return true;
    case HitKind::ReplayDateField:
      replayAskDateField(app);
      return true;
    case HitKind::LiveCodeField:
      app.fields.focus = FieldId::LiveCode;
      return true;
    case HitKind::LiveLoadButton:
      loadLiveStock(app);
      return true;
    default:
      // Kinds not listed here are the training bar's; its answer says whether `h` was one of them.
      return runTrainingBarAction(app, h);
  }
}

bool clickListHeader(AppState& app, int x, int y) {
  int column = listHeaderColumnAt(app.win.painted, x, y);
  // Negative when the point lies outside every header column.
  if (column < 0) return false;
  clickSortColumn(app.list, app.market.stocks, column);
  return true;
}

}  // namespace zor
