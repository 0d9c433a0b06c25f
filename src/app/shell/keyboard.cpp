#include "app/shell/keyboard.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/drawing/draw_panel.h"
#include "app/drawing/drawing_actions.h"
#include "app/drawing/drawing_windows.h"
#include "app/shell/commands.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/main_window.h"
#include "app/game/replay_ops.h"
#include "app/bars/training_bar.h"
#include "app/game/training_ops.h"
#include "app/live/live_load.h"
#include "app/trading/trading_panel.h"
#include "chart/chart_navigation.h"
#include "platform/text.h"
#include "ui/text_field.h"

namespace zor {

namespace {

constexpr size_t kCodeEntryMax = 9;
constexpr int kScrollStep = 20;  // bars a Left or Right key scrolls

bool fieldFocused(const AppState& app) { return app.fields.focus != FieldId::None; }

bool trainingTab(const AppState& app) { return isKlineTrainingTab(app.mode.tradeTab); }

// The focused field that takes typing where it is shown: the training bar's fields on the
// training tabs, the real-time row's code field on the real-time tabs in real-time mode, the
// toolbar's replay fields outside the trading view and those tabs.
FieldId typingField(const AppState& app) {
  const FieldId f = app.fields.focus;
  if (isTrainingField(f)) return trainingTab(app) ? f : FieldId::None;
  if (f == FieldId::LiveCode)
    return isRealTimeTab(app.mode.tradeTab) && app.mode.tradeMode == TradeMode::RealTime ? f : FieldId::None;
  if (f == FieldId::ReplayDate || f == FieldId::ReplayCode)
    return !app.view.tradeView && !trainingTab(app) ? f : FieldId::None;
  return FieldId::None;
}

void zoom(AppState& app, bool in) {
  zoomChart(app.view, app.win.painted.chart, in, !app.market.stocks.empty());
}

void setPeriod(AppState& app, int period) {
  app.view.period = period;
  app.view.trend = false;
  app.view.scrollBack = 0;
  app.view.barCount = 0;
}

// The K-line game's keys: tab 2, a game running, no field taking the keys.
bool gameKey(AppState& app, int key, unsigned mods) {
  // The trading view's order entry (field 1) takes no typing: the game keeps its keys beside it.
  const bool typing = fieldFocused(app) && app.fields.focus != FieldId::OrderEntry;
  if (app.mode.tradeTab != TradeTab::KlineTraining || !app.train.active || typing || mods) return false;
  switch (key) {
    case KeyEnter:
    case KeySpace: trainNextBar(app); return true;
    case KeyLeft: trainBackBar(app); return true;
    case 'A': trnAutoplay(app); return true;
    case 'D': trnReveal(app); return true;
    case 'B': tradeFromForm(app, true); return true;
    case 'S': tradeFromForm(app, false); return true;
    default: return false;
  }
}

// Keys for a focused field: its own editing keys. Enter in a training field starts a game with
// the typed values; in the toolbar's date field it locates the typed date, in its code field it
// starts the replay; in the real-time row's code field it loads the code from the quote server. Other keys fall through only when they move the view (page, arrows, F5,
// F12); the rest are swallowed.
bool fieldKey(AppState& app, int key, bool& swallowed) {
  swallowed = false;
  const FieldId f = typingField(app);
  if (f == FieldId::None) return false;
  switch (fieldKeyDown(*fieldText(app.fields, f), key)) {
    case FieldKey::Edited: return true;
    case FieldKey::Enter:
      if (isTrainingField(f)) {
        startGameFromFields(app);
      } else if (f == FieldId::LiveCode) {
        app.fields.focus = FieldId::None;
        loadLiveStock(app);
      } else {
        // The date field chooses the day to look at; "开始训练" (or Enter in the code field)
        // starts its replay.
        app.fields.focus = FieldId::None;
        if (f == FieldId::ReplayDate)
          locateDate(app);
        else
          replayStart(app, true);
      }
      return true;
    case FieldKey::Escape:
      app.fields.focus = FieldId::None;
      return true;
    case FieldKey::None:
      swallowed = !(key >= KeyPageUp && key <= KeyDown) && key != KeyF5 && key != KeyF12;
      return false;
  }
  return false;
}

bool listKey(AppState& app, int key) {
  switch (key) {
    case KeyBackspace:
      if (!app.list.codeEntry.empty()) app.list.codeEntry.pop_back();
      return true;
    case KeyEscape:
      app.list.codeEntry.clear();
      return true;
    case KeyEnter:
      commitCodeEntry(app);
      if (!trainingTab(app) && !app.view.listView) app.view.trend = true;
      return true;
    case KeyUp:
    case KeyDown:
      selectNeighbour(app, key == KeyUp ? -1 : 1);
      scrollSelectionIntoView(app);
      return true;
    case KeyF12:
      switchTab(app, TradeTab::HistoryTraining);
      openTradingView(app, FieldId::OrderEntry);
      return true;
    default:
      return false;
  }
}

bool chartKey(AppState& app, int key) {
  ChartView& v = app.view;
  switch (key) {
    case KeyEnter:
    case KeyF5:
      if (trainingTab(app)) return false;
      v.trend = !v.trend;
      return true;
    case KeyEscape:
      v.listView = true;
      v.barCount = 0;
      return true;
    case KeyHome:
      v.scrollBack = 0;
      return true;
    case KeyEnd:
      scrollToOldest(v, app.win.painted.chart);
      return true;
    case KeyLeft:
    case KeyRight:
      scrollChart(v, key == KeyLeft ? kScrollStep : -kScrollStep);
      return true;
    case KeyUp:
    case KeyDown:
      zoom(app, key == KeyUp);
      return true;
    case '1':
    case '2':
    case '3':
      setPeriod(app, PeriodDay + (key - '1'));
      return true;
    case KeyF12:
      // On the tab of the mode.
      switchTab(app, app.mode.tradeMode == TradeMode::RealTime ? TradeTab::RealTime : TradeTab::HistoryTraining);
      openTradingView(app, FieldId::OrderEntry);
      return true;
    default:
      return false;
  }
}

bool tradingViewKey(AppState& app, int key) {
  switch (key) {
    case KeyEscape:
      app.view.tradeView = false;
      leavePanelField(app.fields);
      return true;
    case KeyBackspace:
      tradingPanelBackspace(app);
      return true;
    case KeyEnter:
      // The order form's boxes confirm nothing.
      return true;
    case KeyPageUp:
    case KeyPageDown:
      selectNeighbour(app, key == KeyPageUp ? -1 : 1);
      return true;
    case KeyLeft:
    case KeyRight:
      scrollChart(app.view, key == KeyLeft ? kScrollStep : -kScrollStep);
      return true;
    case KeyUp:
    case KeyDown:
      zoom(app, key == KeyUp);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool onKeyDown(AppState& app, int key, unsigned mods) {
  bool ctrl = mods & ModControl, alt = mods & ModAlt;
  if (!fieldFocused(app)) {
    // Esc first belongs to a drawing being placed or a chosen tool.
    if (key == KeyEscape && !ctrl && !alt && drawingEscape(app)) return true;
    // Ctrl+D over no drawing edits the defaults of new drawings (the menu item asks for one).
    if (ctrl && key == 'D') return drawingPropertiesKey(app), true;
    if (key == KeyF8 && !ctrl && !alt) {
      if (!listShown(app) && app.view.trend) runCommand(app, int(CommandId::IntradaySubIndicator));
      return true;
    }
    if (key == KeyF9 && !ctrl) {
      if (!app.view.tradeView) toggleDrawPanel(app);
      return true;
    }
    if (alt && key == KeyF11) return runCommand(app, int(CommandId::ToggleDrawings)), true;
    if (alt && key == KeyF12) return toggleDrawPanel(app), true;
  }
  if (gameKey(app, key, mods)) return true;
  if (ctrl && key == 'Z') return runCommand(app, int(CommandId::UndoDrawing)), true;
  bool swallowed = false;
  if (fieldKey(app, key, swallowed)) return true;
  if (swallowed) return false;
  if (app.view.tradeView) return tradingViewKey(app, key);
  if (listShown(app)) return listKey(app, key);
  return chartKey(app, key);
}

bool onChar(AppState& app, char32_t ch) {
  if (ch < 32 || ch > 126) return false;
  if (tradingPanelChar(app, ch)) return true;
  // A focused field takes every printable character, whether its rule keeps it or not.
  if (FieldId f = typingField(app); f != FieldId::None) {
    fieldTypeChar(*fieldText(app.fields, f), fieldRule(f), ch);
    return true;
  }
  // Digits typed on the list go to its code entry.
  if (listShown(app) && !app.view.tradeView && ch >= '0' && ch <= '9') {
    fieldTypeChar(app.list.codeEntry, FieldRule{FieldChars::Digits, kCodeEntryMax}, ch);
    return true;
  }
  return false;
}

bool commitCodeEntry(AppState& app) {
  const Market& m = app.market;
  std::string want = stripMarketPrefix(app.list.codeEntry);
  if (want.empty()) {
    if (!m.valid(app.view.curIdx)) return false;
    openStock(app, app.view.curIdx);
    return true;
  }
  int found = -1;
  for (size_t i = 0; i < m.stocks.size() && found < 0; ++i)
    if (equalsIgnoreCase(stripMarketPrefix(m.stocks[i].code), want)) found = int(i);
  for (size_t i = 0; i < m.stocks.size() && found < 0; ++i)
    if (startsWithIgnoreCase(stripMarketPrefix(m.stocks[i].code), want)) found = int(i);
  if (found < 0) return false;
  openStock(app, found);
  return true;
}

namespace {

// The view position of instrument `idx` in the list; -1 when it is not listed.
int viewPosOf(const AppState& app, int idx) {
  int n = int(app.market.stocks.size());
  for (int pos = 0; pos < n; ++pos)
    if (instrumentAtViewPos(app.list, n, pos) == idx) return pos;
  return -1;
}

}  // namespace

void selectNeighbour(AppState& app, int step) {
  int n = int(app.market.stocks.size());
  if (n == 0) return;
  int pos = viewPosOf(app, app.view.curIdx);
  pos = std::clamp(pos < 0 ? 0 : pos + step, 0, n - 1);
  int idx = instrumentAtViewPos(app.list, n, pos);
  if (idx >= 0 && idx != app.view.curIdx) selectStock(app, idx);
}

void scrollSelectionIntoView(AppState& app) {
  int n = int(app.market.stocks.size());
  int rows = std::max(1, app.win.painted.quoteList.pageRows);
  int pos = viewPosOf(app, app.view.curIdx);
  int& top = app.list.listTop;
  if (pos >= 0 && pos < top) top = pos;
  if (pos >= 0 && pos >= top + rows) top = pos + 1 - rows;
  top = std::clamp(top, 0, std::max(0, n - rows));
}

}  // namespace zor
