// The formula manager (window class ZORFMLMGR, "公式管理器V6.06"): the built-in and user
// formulas as a tree under four painted tabs, and the fourteen buttons that create, edit,
// delete, reorder, mark, find, preview, export, import and restore them. Opened from the
// indicator picker's 公式管理.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kFormulaManagerClass = "ZORFMLMGR";

enum FormulaManagerField : int {
  MgrTree = 4900,
  MgrNew = 4901,
  MgrEdit = 4902,
  MgrDelete = 4903,
  MgrUp = 4904,
  MgrDown = 4905,
  MgrFavourite = 4906,
  MgrFind = 4907,
  MgrPreview = 4908,
  MgrExport = 4909,
  MgrQuickExport = 4910,
  MgrImport = 4911,
  MgrTempImport = 4912,
  MgrRestore = 4913,
  MgrClose = 4914,
};

// The tabs' rectangles in client pixels, by tab.
constexpr Rect kFormulaTabRects[4] = {{8, 26, 68, 46}, {68, 26, 120, 46}, {120, 26, 172, 46}, {172, 26, 224, 46}};

// The manager over the application's formulas, on tab 0.
Dialog formulaManagerSpec(AppState& app);

// Runs the manager until it closes.
void openFormulaManager(AppState& app);

}  // namespace zor
