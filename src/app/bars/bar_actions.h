// What the buttons of the bars around the chart do: the toolbar's replay row, the tab bar's
// chart buttons, the training bar; and a click on the quote list's header.
#pragma once

#include "platform/hit_area.h"

namespace zor {

struct AppState;

// Runs a bar button; true when `h` was one of theirs.
bool runBarAction(AppState& app, const HitArea& h);
// A click on the quote list's header in list view (the header has no hit area: its columns
// are found from what the list painted). True when it sorted.
bool clickListHeader(AppState& app, int x, int y);

}  // namespace zor
