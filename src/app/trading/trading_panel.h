// The trading window: the panel below the chart in the trading view. On tabs 0, 2 and 4 a
// broker-terminal screen (function list, button row, the order form with the book and the
// holdings, four list pages, funds) over a summary strip; on tabs 1, 3 and 5 the records page
// of the tab's account. Painting reads `app.tradePanel` as `prepareTradingPanel` left it; the
// actions below are what the window's clicks, keys and commands run.
#pragma once

#include <string>

#include "platform/canvas.h"
#include "platform/hit_area.h"

namespace zor {

struct AppState;
struct LastPainted;
struct StockRecord;

// The panel's rectangle in a client area of w × h: the bottom dockedPanelHeight(h) pixels, or
// everything below the 24-pixel title strip while maximised; the status line's 24 pixels at
// the bottom stay the status line's.
Rect tradingPanelRect(const AppState& app, int w, int h);

// The shares the sell form offers for the instrument: what a new sell order may take in the
// panel's account (its resting sell orders already hold the rest).
int64_t formSellableOf(const AppState& app, const StockRecord& r);

// Before a paint: the rows of the list page shown, how many fit, and the first row clamped.
void prepareTradingPanel(AppState& app, int w, int h);
// The rows of list page `type` (1..4) of the current tab's account as they stand now.
struct TradeList;
TradeList currentTradeList(const AppState& app, int type);
// Paints the panel into `area` and registers its hit areas.
void paintTradingPanel(const AppState& app, Canvas& c, const Rect& area, LastPainted& out);

// The order form's instrument (see formInstrument), -1 when none.
int panelInstrument(const AppState& app);
// The account mode of the current tab.
int panelMode(const AppState& app);

// A click on one of the panel's kinds; false for other kinds.
bool runTradingPanelHit(AppState& app, const HitArea& h);
// The scroll bars of the panel (kinds TradeListScroll, GameScoresScroll, FunctionListScroll,
// RecordsScroll): the rows, the rows a page shows, the first row shown and the thumb's least
// height, as the last paint laid them out. False for other kinds and while all rows show.
struct PanelScrollBar {
  int count = 0, page = 0, first = 0;
  int minThumb = 8;  // pixels
};
bool panelScrollBar(const AppState& app, HitKind kind, PanelScrollBar& out);
// Shows the rows of the bar's list from `first` (clamped to the list).
void scrollPanelTo(AppState& app, HitKind kind, int first);
// A click on a bar's track at the mouse: a page up above the thumb, down below it.
void clickScrollTrack(AppState& app, const HitArea& track);
// A press at height y on a bar's track: on its thumb, the thumb is held (app.win.thumbGrab)
// and true returned; elsewhere false.
bool grabScrollThumb(AppState& app, const HitArea& track, int y);
// The mouse at height y while a thumb is held: the list shows the rows whose thumb lies
// nearest the thumb's new place. True when the first row shown changed.
bool dragScrollThumb(AppState& app, int y);
// A typed character for a focused order-form box; false when no box has the keys.
bool tradingPanelChar(AppState& app, char32_t ch);
// Backspace for a focused order-form box; false when no box has the keys.
bool tradingPanelBackspace(AppState& app);
// The wheel over the list page or the records page: 3 rows a notch; false elsewhere.
bool tradingPanelWheel(AppState& app, int x, int y, int notches);
// A double click on a holdings or orders row; false elsewhere.
bool tradingPanelDoubleClick(AppState& app, int x, int y);
// A right click on a holdings or orders row: selects it and shows its menu; false elsewhere.
bool tradingPanelContextMenu(AppState& app, int x, int y);

// Commands 8000 (continue from the selected holding) and 8100 (cancel the selected order).
void continueFromHolding(AppState& app);
void cancelSelectedOrder(AppState& app);

// B and S of the K-line game (and the form's submit on tab 2): the form's quantity, 100 when
// empty, goes to the game's trade, then an equity sample.
void tradeFromForm(AppState& app, bool buy);

// Exports list `type` (1..4) through the save dialog. Returns the status text ("" when the
// dialog was cancelled).
void exportTradeList(AppState& app, int type);
// Writes an export to `path`; false with the error box's text in `error` when it failed.
bool writeTradeExport(AppState& app, int type, const std::string& path, int& rows, std::string& error);

// The panel's part of resetting the inputs: typed texts and selections emptied.
void resetTradingPanelInputs(AppState& app);

}  // namespace zor
