// The mode selection panel: three cards (history trading, K-line training, real-time trading)
// inside the main window, chosen by a click or the keys 1 to 3.
#pragma once

#include "platform/canvas.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kModePanelClass = "ZORMODESEL";

struct ModePanelState {
  int hover = -1;  // the card under the mouse, -1 none
};

void paintModePanel(const ModePanelState& s, Canvas& c);
Dialog modePanelSpec(ModePanelState& s);
// Shows the panel in the main window: 1 history trading, 2 K-line training, 3 real-time
// trading, 0 when it was left without a choice (1 when it cannot be shown).
int modeDialog(AppState& app);

}  // namespace zor
