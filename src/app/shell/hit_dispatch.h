// What a click on a clickable area does, by its kind. Areas of press-and-release kinds act
// when the press is released over the same area (the main window calls runHitArea then);
// every other area acts on the press.
#pragma once

#include "app/ui_fields.h"
#include "platform/hit_area.h"
#include "trading/trade_tab.h"

namespace zor {

struct AppState;

// Runs the action of `h`; true when something changed (the window repaints).
bool runHitArea(AppState& app, const HitArea& h);

// The tab bar: sets the trading tab and the mode that goes with it. Leaving the K-line
// training tabs ends the game; entering them settles and ends a running replay.
void selectTab(AppState& app, TradeTab tab);

// Kinds 505 (the caption "分时指标"), 506 and 507 (the intraday sub panels' titles).
bool isIntradaySubTitle(HitKind kind);
// The intraday sub panel (0 or 1) a title area of kind 505, 506 or 507 stands for.
int intradaySubPanelOf(const AppState& app, HitKind kind);


}  // namespace zor
