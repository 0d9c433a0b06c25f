// The indicator-panel commands: for each of three chart panels, choose its indicator, show the
// usage text, tune the parameters, edit the formula, copy its source to the clipboard and
// remove it. Command id = 7500 + 16 × panel + action. The panel menu (a right click on a
// panel's title line) lists them.
#pragma once

#include <vector>

#include "platform/ui.h"

namespace zor {

struct AppState;

constexpr int kIndicatorPanelFirst = 7500;
constexpr int kIndicatorPanelStride = 16;

// The panels of the commands: the main panel, the sub panel (on the intraday chart the
// intraday sub panel fsSubSlot) and the volume panel.
enum IndicatorPanel : int { PanelMain = 0, PanelSub = 1, PanelVolume = 2 };

enum IndicatorPanelAction : int {
  ActionChoose = 0,
  ActionUsage = 1,
  ActionParameters = 2,
  ActionEditFormula = 3,
  ActionCopySource = 4,
  ActionRemove = 6,
};

inline constexpr int indicatorPanelCommand(int panel, int action) {
  return kIndicatorPanelFirst + kIndicatorPanelStride * panel + action;
}

// The slot a panel command serves, on the K-line or the intraday chart.
int indicatorPanelSlot(int panel, bool intraday);

// Runs `action` for `panel`.
void runIndicatorPanelAction(AppState& app, int panel, int action, bool intraday);

// The command ids of a panel's menu, in menu order; 0 stands for a separator.
std::vector<int> indicatorPanelMenuIds(int panel);

}  // namespace zor
