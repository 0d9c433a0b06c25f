// The indicator picker (window class ZORINDPICK): the formulas that fit a panel in a tree,
// under the tabs 全部 and 用户, with a preview of the chosen one; 确定 or a double click applies
// it through applyIndicatorChoice, and a refusal keeps the picker open.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kIndicatorPickerClass = "ZORINDPICK";

enum PickerField : int {
  PickerTree = 4701,
  PickerHint = 4702,
  PickerManager = 4703,  // 公式管理
  PickerOk = 4704,
  PickerCancel = 4705,
  PickerPreview = 4706,  // hidden: the text the preview box paints
};

// The picker's tabs, painted above the tree (client pixels).
constexpr Rect kPickerTabAll{8, 26, 64, 46};
constexpr Rect kPickerTabUser{64, 26, 120, 46};
constexpr Rect kPickerPreviewBox{316, 52, 568, 388};

// The picker for `slot` over the application's formulas, opening on the 全部 tab. Its result
// is 1 when a choice was applied, 0 when it was closed without one.
Dialog indicatorPickerSpec(AppState& app, int slot);

// Runs the picker; the main window is repainted after an accepted choice.
int openIndicatorPicker(AppState& app, int slot);

}  // namespace zor
